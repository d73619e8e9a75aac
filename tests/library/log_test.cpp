// The general library's error log: the local list the runs fill, the log file's lines and
// the error report's variables.
#include "library/UGnLibre.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// ---------------------------------------------------------------------------- local list

TEST(LogLocal, LineaConClaveYMensajeLimpio)
{
    struct Caso
    {
        const char* nombre;
        QVariant clave;
        QString mensaje;
        QString linea;
    };
    const QString largo(1100, u'x');
    const Caso casos[] = {
        {"clave numerica y blancos alrededor", 1234, "  falta la cuenta  ", "<b>1234:</b>  falta la cuenta"},
        {"texto de digitos pierde ceros", QStringLiteral("000123"), "m", "<b>123:</b>  m"},
        {"clave nula queda vacia", QVariant(), "m", "<b>:</b>  m"},
        {"clave vacia es cero", QStringLiteral(""), "m", "<b>0:</b>  m"},
        {"clave de texto tal cual", QStringLiteral("AFP01"), "m", "<b>AFP01:</b>  m"},
        {"etiquetas del driver y prefijo dbo",
         QVariant(7),
         "[Microsoft][ODBC][SQL Server Native Client 11.0]No existe el objeto dbo.BI_EMPLE",
         "<b>7:</b>  No existe el objeto BI_EMPLE"},
        {"etiquetas sin importar mayusculas", QVariant(7), "[odbc][FIREDAC][sql server]error", "<b>7:</b>  error"},
        {"linea cortada a 1024", QVariant(1), largo, ("<b>1:</b>  " + largo).left(1024)},
    };
    for (const Caso& caso : casos) {
        TDtmGnLibre libreria;
        libreria.InicLog_2();
        libreria.GrabarLogCli(caso.clave, caso.mensaje);
        EXPECT_TRUE(libreria.gBoIndErro) << caso.nombre;
        EXPECT_EQ(libreria.LineasError(), QStringList{caso.linea}) << caso.nombre;
    }
}

TEST(LogLocal, SinClaveMensajeLimpioRecortadoYCortado)
{
    TDtmGnLibre libreria;
    libreria.InicLog_2();
    libreria.GrabarLogQ2Cli(QStringLiteral("  [Phys]dbo.tabla bloqueada \r\n"));
    libreria.GrabarLogQ2Cli(QString(2000, u'y'));
    EXPECT_EQ(libreria.LineasError(), (QStringList{QStringLiteral("tabla bloqueada"), QString(1024, u'y')}));
}

TEST(LogLocal, InicLog2EmpiezaDeCeroTrasErrores)
{
    TDtmGnLibre libreria;
    libreria.InicLog_2();
    libreria.GrabarLogCli(1, QStringLiteral("anterior"));
    ASSERT_TRUE(libreria.gBoIndErro);
    libreria.InicLog_2();
    EXPECT_FALSE(libreria.gBoIndErro);
    EXPECT_TRUE(libreria.LineasError().isEmpty());
    libreria.GrabarLogQ2Cli(QStringLiteral("nuevo"));
    EXPECT_EQ(libreria.LineasError(), QStringList{QStringLiteral("nuevo")});
}

TEST(LogLocal, CopiarErroresAgregaEnOrdenYNoPierdeUnPaqueteMalo)
{
    TDtmGnLibre libreria;
    libreria.InicLog_2();
    libreria.GrabarLogQ2Cli(QStringLiteral("propio"));
    libreria.CopiarErrores(TGnLibreLog::SerializarListaErrores({"otro uno", "otro dos"}));
    libreria.CopiarErrores(QStringLiteral("no es un paquete"));
    EXPECT_EQ(libreria.LineasError(),
              (QStringList{"propio", "otro uno", "otro dos", "no es un paquete"}));
}

TEST(LogLocal, GrabarTituloEscribeLaLineaConUnBlancoAlFinal)
{
    QTemporaryDir carpeta;
    const QString ruta = carpeta.path() + QStringLiteral("/errores.txt");
    TDtmGnLibre libreria;
    libreria.GrabarTitulo(QStringLiteral("sin archivo")); // nothing open: nothing written, no error
    vx::TVxTextWriter archivo;
    archivo.Rewrite(ruta);
    libreria.gTxArcErro = &archivo;
    libreria.GrabarTitulo(QStringLiteral("Definición 01"));
    libreria.GrabarTitulo(QString());
    archivo.Close();
    libreria.GrabarTitulo(QStringLiteral("ya cerrado"));
    QFile escrito(ruta);
    ASSERT_TRUE(escrito.open(QIODevice::ReadOnly));
    EXPECT_EQ(escrito.readAll(), QByteArray("Definici\xf3n 01 \r\n \r\n"));
}

// ---------------------------------------------------------------------------- report

TEST(LogReporte, VariablesDelReporteDeErrores)
{
    TDtmGnLibre libreria;
    libreria.gStCodUsua = QStringLiteral("usr");
    libreria.gStCodProg = QStringLiteral("VNMPEMAG");
    libreria.gStRptDefinicion = QStringLiteral("Nomina");
    const struct
    {
        const char* nombre;
        bool conocida;
        QString valor;
    } casos[] = {
        {"gStCodUsua", true, "usr"},
        {"gStNomProg", true, "VNMPEMAG"},
        {"gStTituloReporte", true, "Reporte Errores"},
        {"gStRptDefinicion", true, "Nomina"},
        {"gStDateFormat", false, "sin tocar"},
        {"gstcodusua", false, "sin tocar"},
    };
    for (const auto& caso : casos) {
        QVariant valor(QStringLiteral("sin tocar"));
        EXPECT_EQ(libreria.RptErroresGetValue(QString::fromLatin1(caso.nombre), valor), caso.conocida) << caso.nombre;
        EXPECT_EQ(valor.toString(), caso.valor) << caso.nombre;
    }
    libreria.gStTituloRpt = QStringLiteral("Errores del cierre");
    QVariant titulo;
    libreria.RptErroresGetValue(QStringLiteral("gStTituloReporte"), titulo);
    EXPECT_EQ(titulo.toString(), QStringLiteral("Errores del cierre"));
}

} // namespace
