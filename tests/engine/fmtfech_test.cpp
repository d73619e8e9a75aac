// The server-date format: how the parts and separators build the picture, and how the
// fields survive the settings file.

#include "engine/UFmtFech_Reglas.h"
#include "runtime/VxRuntime.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Thursday 5 March 2026 (a literal: no run-time call before main).
constexpr vx::TDateTime kHoy = 46086;

class FormatoFechaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(vx::EncodeDate(2026, 3, 5), kHoy);
        ASSERT_TRUE(m_raiz.isValid());
        vx::SetRootFolder(m_raiz.path());
        vx::SetClock([] { return kHoy + 0.75; });
    }
    void TearDown() override
    {
        vx::SetClock(nullptr);
        vx::SetRootFolder(QString());
    }
    QString RutaTextos() const { return vx::MapPath(vx::suite::TextsFile()); }
    void EscribirTextos(const QByteArray& contenido)
    {
        vx::EnsureParentFolder(vx::suite::TextsFile());
        QFile archivo(RutaTextos());
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        archivo.write(contenido);
    }

    QTemporaryDir m_raiz;
};

struct CasoArmado
{
    const char* nombre;
    bool dia, mes, ano;
    const char* orden;
    const char* formatoDia;
    const char* formatoMes;
    const char* formatoAno;
    const char* primero;
    const char* segundo;
    const char* formato; // the picture built
    const char* ejemplo; // 5 March 2026 in that picture
};

TEST_F(FormatoFechaTest, ArmarFormatoJuntaLasPartesImpresasConLosSeparadoresEnOrden)
{
    static const CasoArmado casos[] = {
        {"todas las partes, separadores distintos", true, true, true, "DMA", "dd", "mm", "yyyy",
         "/", "-", R"(dd"/"mm"-"yyyy)", "05/03-2026"},
        {"sin dia: mes y año unidos por el primer separador", false, true, true, "DMA", "dd",
         "mm", "yyyy", "/", "-", R"(mm"/"yyyy)", "03/2026"},
        {"sin mes en orden AMD: el primer separador aunque falte la parte del medio", true,
         false, true, "AMD", "d", "m", "yy", ".", "-", R"(yy"."d)", "26.5"},
        {"ninguna parte: formato vacio", false, false, false, "DMA", "dd", "mm", "yyyy", "/",
         "-", "", ""},
        {"separadores Ninguno: texto vacio entre comillas", true, true, true, "MDA", "dd", "mm",
         "yyyy", "", "", R"(mm""dd""yyyy)", "03052026"},
        {"una sola parte no lleva separador", false, true, false, "DMA", "d", "mmmm", "yy", "/",
         "/", "mmmm", "marzo"},
        {"nombres y separador de varias letras", true, true, true, "DMA", "dddd", "mmmm", "yyyy",
         " de ", ", ", R"(dddd" de "mmmm", "yyyy)", "jueves de marzo, 2026"},
        {"una comilla doble como separador no cierra el literal", true, true, true, "DMA", "d",
         "m", "yy", "\"", "a\"b", R"(d'"'m"a"'"'"b"yy)", "5\"3a\"b26"},
    };
    for (const CasoArmado& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        TFormatoFecha f;
        f.SePuedeArmar = true;
        f.ImprimirDia = caso.dia;
        f.ImprimirMes = caso.mes;
        f.ImprimirAno = caso.ano;
        f.Orden = caso.orden;
        f.FormatoDia = caso.formatoDia;
        f.FormatoMes = caso.formatoMes;
        f.FormatoAno = caso.formatoAno;
        f.PrimerSeparador = QString::fromUtf8(caso.primero);
        f.SegundoSeparador = QString::fromUtf8(caso.segundo);
        f.ArmarFormato();
        EXPECT_EQ(f.Formato, QString::fromUtf8(caso.formato));
        EXPECT_EQ(f.Ejemplo(), QString::fromUtf8(caso.ejemplo));
    }
}

TEST_F(FormatoFechaTest, MientrasNoSePuedeArmarElFormatoQuedaComoEstaba)
{
    TFormatoFecha f;
    f.Formato = QStringLiteral("yyyy");
    f.ArmarFormato();
    EXPECT_EQ(f.Formato, QStringLiteral("yyyy"));
    f.SePuedeArmar = true;
    f.ArmarFormato();
    EXPECT_EQ(f.Formato, QStringLiteral(R"(d"/"m"/"yy)"));
}

TEST_F(FormatoFechaTest, SinArchivoRigenLosValoresPorDefectoYNoSeCreaElArchivo)
{
    TFormatoFecha f;
    f.ImprimirDia = f.ImprimirMes = f.ImprimirAno = false;
    f.Orden = f.FormatoDia = f.FormatoMes = f.FormatoAno = QStringLiteral("x");
    f.PrimerSeparador = f.SegundoSeparador = QStringLiteral("x");
    f.Leer();
    EXPECT_TRUE(f.ImprimirDia && f.ImprimirMes && f.ImprimirAno);
    EXPECT_EQ(f.Orden, QStringLiteral("DMA"));
    EXPECT_EQ(f.FormatoDia, QStringLiteral("d"));
    EXPECT_EQ(f.FormatoMes, QStringLiteral("m"));
    EXPECT_EQ(f.FormatoAno, QStringLiteral("yy"));
    EXPECT_EQ(f.PrimerSeparador, QStringLiteral("/"));
    EXPECT_EQ(f.SegundoSeparador, QStringLiteral("/"));
    EXPECT_FALSE(QFile::exists(RutaTextos()));
}

TEST_F(FormatoFechaTest, LosCamposEscritosSeLeenIgualYElFormatoQuedaEnElArchivo)
{
    EscribirTextos("[Otra]\r\nClave=valor\r\n");
    TFormatoFecha escrito;
    escrito.SePuedeArmar = true;
    escrito.ImprimirDia = false;
    escrito.Orden = QStringLiteral("AMD");
    escrito.FormatoDia = QStringLiteral("dddd");
    escrito.FormatoMes = QStringLiteral("mm");
    escrito.FormatoAno = QStringLiteral("yyyy");
    escrito.PrimerSeparador = QStringLiteral(".");
    escrito.SegundoSeparador = QStringLiteral(" "); // the file trims blanks around values
    escrito.ArmarFormato();
    escrito.Escribir();

    TFormatoFecha leido;
    leido.Leer();
    EXPECT_FALSE(leido.ImprimirDia);
    EXPECT_TRUE(leido.ImprimirMes && leido.ImprimirAno);
    EXPECT_EQ(leido.Orden, escrito.Orden);
    EXPECT_EQ(leido.FormatoDia, escrito.FormatoDia);
    EXPECT_EQ(leido.FormatoMes, escrito.FormatoMes);
    EXPECT_EQ(leido.FormatoAno, escrito.FormatoAno);
    EXPECT_EQ(leido.PrimerSeparador, QStringLiteral("."));
    EXPECT_EQ(EleccionDeSeparador(leido.PrimerSeparador), esOtro);
    EXPECT_EQ(leido.SegundoSeparador, QStringLiteral(" "));

    const vx::TIniFile ini(vx::suite::TextsFile());
    EXPECT_EQ(ini.ReadString(kSeccionFormatoFecha, QStringLiteral("Formato"), {}),
              QStringLiteral(R"(yyyy"."mm)"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Otra"), QStringLiteral("Clave"), {}),
              QStringLiteral("valor"));
}

TEST_F(FormatoFechaTest, ValoresQueElDialogoNoPuedeMostrarSeLeenComoPorDefecto)
{
    EscribirTextos("[FormatoFechaServidor]\r\n"
                   "ImprimirMes=false\r\n"
                   "Orden=mad\r\n"
                   "FormatoDia=ddddd\r\n"
                   "FormatoMes=MMM\r\n"
                   "FormatoAno=y\r\n"
                   "PrimerSeparador=abcdefg\r\n"
                   "SegundoSeparador=\r\n");
    TFormatoFecha f;
    f.Leer();
    EXPECT_FALSE(f.ImprimirMes);
    EXPECT_EQ(f.Orden, QStringLiteral("MAD"));
    EXPECT_EQ(f.FormatoDia, QStringLiteral("d"));
    EXPECT_EQ(f.FormatoMes, QStringLiteral("mmm"));
    EXPECT_EQ(f.FormatoAno, QStringLiteral("yy"));
    EXPECT_EQ(f.PrimerSeparador, QStringLiteral("abcde"));
    EXPECT_EQ(f.SegundoSeparador, QString());
}

TEST(EleccionesFormatoFecha, LasEleccionesDelDialogoCorrespondenALosCampos)
{
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(FormatoDiaDeIndice(i), QString(i + 1, QLatin1Char('d')));
        EXPECT_EQ(FormatoMesDeIndice(i), QString(i + 1, QLatin1Char('m')));
        EXPECT_EQ(IndiceFormatoParte(FormatoDiaDeIndice(i)), i);
        EXPECT_EQ(IndiceFormatoParte(FormatoMesDeIndice(i)), i);
    }
    EXPECT_EQ(IndiceFormatoAno(QStringLiteral("yy")), 0);
    EXPECT_EQ(IndiceFormatoAno(QStringLiteral("yyyy")), 1);
    EXPECT_EQ(FormatoAnoDeIndice(0), QStringLiteral("yy"));
    EXPECT_EQ(FormatoAnoDeIndice(1), QStringLiteral("yyyy"));

    static const struct
    {
        const char* separador;
        TEleccionSeparador eleccion;
    } separadores[] = {
        {"", esNinguno}, {"/", esSlash}, {"-", esGuion}, {".", esOtro}, {"//", esOtro},
        {" ", esOtro},
    };
    for (const auto& caso : separadores) {
        SCOPED_TRACE(caso.separador);
        const QString separador = QString::fromUtf8(caso.separador);
        EXPECT_EQ(EleccionDeSeparador(separador), caso.eleccion);
        EXPECT_EQ(SeparadorDeEleccion(caso.eleccion, separador), separador);
    }
    EXPECT_EQ(SeparadorDeEleccion(esSlash, QStringLiteral("x")), QStringLiteral("/"));
    EXPECT_EQ(SeparadorDeEleccion(esOtro, QStringLiteral("123456")), QStringLiteral("12345"));
    EXPECT_EQ(EleccionesSeparador().at(esGuion), QStringLiteral("Guión"));
}

} // namespace
