// The general library's error logs: the local list the runs fill and the database log on
// GN_DLOGE with its write-behind cache and its clean-up through the server.
#include "host/data/SDCOMConnection.h"
#include "host/data/SDatabase.h"
#include "library/UGnLibre.h"

#include "support/VxTestDatabase.h"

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

// ---------------------------------------------------------------------------- database log

class LogBase : public vx::test::DatabaseTest
{
protected:
    vx::test::Content DatabaseContent() const override { return vx::test::Content::Schema; }

    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        Server().Execute(QStringLiteral("INSERT INTO GN_PROGR (COD_PROG, NOM_PROG) VALUES ('VNMPEMAG', 'Magneticos')"));
        base.SetAppServer(&Server());
        conexion.SetAppServer(&Server());
    }

    void Iniciar(TDtmGnLibre& libreria, qint32 sesion = 77, qint32 hilo = 3, bool cache = false)
    {
        const vx::TDateTime fecha = vx::EncodeDate(2026, 12, 22);
        if (cache)
            libreria.InicLogCache(QStringLiteral("vnmpemag"), 1, sesion, &base, QStringLiteral("usr"), fecha, {}, hilo);
        else
            libreria.InicLog(QStringLiteral("vnmpemag"), 1, sesion, &base, QStringLiteral("usr"), fecha, {}, hilo);
    }

    qint64 Contar(const QString& tabla, const QString& condicion = QStringLiteral("1 = 1"))
    {
        return Server().Query(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabla, condicion))
            .rows.first().first().toLongLong();
    }

    QStringList Textos()
    {
        QStringList textos;
        for (const QVariantList& fila :
             Server().Query(QStringLiteral("SELECT TXT_ERRO FROM GN_DLOGE ORDER BY RMT_ERRO")).rows)
            textos.append(fila.first().toString());
        return textos;
    }

    SDatabase base;
    SDCOMConnection conexion;
};

TEST_P(LogBase, LaFilaDeLaSesionCreceLineaPorLinea)
{
    TDtmGnLibre libreria;
    Iniciar(libreria);
    EXPECT_EQ(libreria.gStCodProg, QStringLiteral("VNMPEMAG"));
    libreria.GrabarLog(5, QStringLiteral("  uno"));
    libreria.GrabarLogQ2(QStringLiteral("[ODBC]dos "));
    libreria.GrabarLog(QStringLiteral("0042"), QStringLiteral("tres"));
    EXPECT_TRUE(libreria.gBoIndErro);
    EXPECT_EQ(Textos(), QStringList{QStringLiteral("<b>5:</b>    uno\r\ndos \r\n<b>42:</b>  tres")});
    const QVariantList fila = Server().Query(QStringLiteral(
        "SELECT ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, RMT_THRD FROM GN_DLOGE")).rows.first();
    EXPECT_EQ(fila, (QVariantList{"A", 1, 77, "usr", "VNMPEMAG", 3}));
}

TEST_P(LogBase, UnMensajeVacioNoBorraLasLineasSiguientes)
{
    // A row that starts without text must still take the lines logged after it.
    for (const QString& primero : {QString(), QStringLiteral("")}) {
        Server().Execute(QStringLiteral("DELETE FROM GN_DLOGE"));
        TDtmGnLibre libreria;
        Iniciar(libreria);
        libreria.GrabarLogQ2(primero);
        libreria.GrabarLogQ2(QStringLiteral("dos"));
        EXPECT_EQ(Textos(), QStringList{QStringLiteral("\r\ndos")}) << (primero.isNull() ? "nulo" : "vacio");
    }
}

TEST_P(LogBase, OtroHiloUOtraSesionEscribenOtraFila)
{
    TDtmGnLibre hiloTres;
    Iniciar(hiloTres, 77, 3);
    TDtmGnLibre hiloCuatro;
    Iniciar(hiloCuatro, 77, 4);
    TDtmGnLibre otraSesion;
    Iniciar(otraSesion, 78, 3);
    hiloTres.GrabarLogQ2(QStringLiteral("a"));
    hiloCuatro.GrabarLogQ2(QStringLiteral("b"));
    otraSesion.GrabarLogQ2(QStringLiteral("c"));
    hiloTres.GrabarLogQ2(QStringLiteral("d"));
    EXPECT_EQ(Textos(), (QStringList{"a\r\nd", "b", "c"}));
}

TEST_P(LogBase, ProgramaAusenteDelMaestroQuedaVacio)
{
    TDtmGnLibre libreria;
    libreria.InicLog(QStringLiteral("OTRO"), 1, 77, &base, QStringLiteral("usr"), 0, {}, 1);
    EXPECT_EQ(libreria.gStCodProg, QString());
}

TEST_P(LogBase, ElUsuarioDelLogSeTomaSoloCuandoNoHayUno)
{
    TDtmGnLibre libreria;
    libreria.InicLog(QStringLiteral("VNMPEMAG"), 1, 77, &base, QStringLiteral("  "), 0, {}, 1);
    EXPECT_EQ(libreria.gStCodUsua, QStringLiteral("  "));
    libreria.InicLog(QStringLiteral("VNMPEMAG"), 1, 77, &base, QStringLiteral("usr"), 0, {}, 1);
    EXPECT_EQ(libreria.gStCodUsua, QStringLiteral("usr")) << "un usuario en blanco no cuenta";
    libreria.InicLog(QStringLiteral("VNMPEMAG"), 1, 77, &base, QStringLiteral("otro"), 0, {}, 1);
    EXPECT_EQ(libreria.gStCodUsua, QStringLiteral("usr"));
}

TEST_P(LogBase, ErrorDeEscrituraLlevaElPrefijo)
{
    TDtmGnLibre libreria;
    Iniciar(libreria);
    Server().Execute(QStringLiteral("DROP TABLE GN_DLOGE"));
    try {
        libreria.GrabarLogQ2(QStringLiteral("x"));
        FAIL() << "sin error";
    } catch (const vx::EVxError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Error GrabarLog: "))) << e.what();
    }
}

TEST_P(LogBase, LaCacheEscribeCincuentaFilasDeUnaVez)
{
    TDtmGnLibre libreria;
    Iniciar(libreria, 77, 3, true);
    for (int i = 1; i < 50; ++i)
        libreria.GrabarLog(i, QStringLiteral("fila"));
    EXPECT_EQ(Contar("GN_DLOGE"), 0);
    EXPECT_EQ(libreria.FilasPendientesCache(), 49);
    libreria.GrabarLogQ2(QStringLiteral("la 50"));
    EXPECT_EQ(Contar("GN_DLOGE"), 50);
    EXPECT_EQ(libreria.FilasPendientesCache(), 0);
    libreria.GrabarLogQ2(QStringLiteral("la 51"));
    libreria.AplicarLogCache();
    EXPECT_EQ(Contar("GN_DLOGE"), 51);
    EXPECT_EQ(Contar("GN_DLOGE", "TXT_ERRO = '<b>49:</b>  fila'"), 1);
}

TEST_P(LogBase, UnNuevoLogNoTiraLasFilasPendientesDelAnterior)
{
    TDtmGnLibre libreria;
    Iniciar(libreria, 77, 3, true);
    libreria.GrabarLogQ2(QStringLiteral("pendiente uno"));
    libreria.GrabarLogQ2(QStringLiteral("pendiente dos"));
    Iniciar(libreria, 78, 3, false);
    libreria.GrabarLogQ2(QStringLiteral("directa"));
    EXPECT_EQ(Textos(), QStringList{QStringLiteral("directa")});
    libreria.AplicarLogCache();
    EXPECT_EQ(Contar("GN_DLOGE", "RMT_LOGP = 77"), 2) << "las filas del log anterior, con su clave";
    EXPECT_EQ(Contar("GN_DLOGE", "RMT_LOGP = 78"), 1);
}

TEST_P(LogBase, UnaFallaDeLaCacheNoEscribeNadaYConservaLasFilas)
{
    // The 30th row is refused: the 29 before it must not stay written either.
    if (IsPostgreSQL())
        Server().Execute(QStringLiteral("ALTER TABLE GN_DLOGE ADD CONSTRAINT SIN_FALLA CHECK (TXT_ERRO <> 'falla')"));
    else
        Server().Execute(QStringLiteral("CREATE TRIGGER SIN_FALLA BEFORE INSERT ON GN_DLOGE WHEN NEW.TXT_ERRO = 'falla' "
                                        "BEGIN SELECT RAISE(ABORT, 'rechazada'); END"));
    TDtmGnLibre libreria;
    Iniciar(libreria, 77, 3, true);
    for (int i = 1; i <= 50; ++i)
        libreria.GrabarLogQ2(i == 30 ? QStringLiteral("falla") : QStringLiteral("bien"));
    EXPECT_EQ(Contar("GN_DLOGE"), 0);
    EXPECT_EQ(libreria.FilasPendientesCache(), 50);

    Server().Execute(IsPostgreSQL() ? QStringLiteral("ALTER TABLE GN_DLOGE DROP CONSTRAINT SIN_FALLA")
                                    : QStringLiteral("DROP TRIGGER SIN_FALLA"));
    libreria.AplicarLogCache();
    EXPECT_EQ(Contar("GN_DLOGE"), 50);
    EXPECT_EQ(libreria.FilasPendientesCache(), 0);
}

TEST_P(LogBase, LimpiezaBorraSoloLasFilasDeLaSesion)
{
    TDtmGnLibre sesion;
    Iniciar(sesion, 77, 3);
    sesion.GrabarLogQ2(QStringLiteral("de la sesion"));
    TDtmGnLibre otroHilo;
    Iniciar(otroHilo, 77, 9);
    otroHilo.GrabarLogQ2(QStringLiteral("de la sesion, otro hilo"));
    TDtmGnLibre otra;
    Iniciar(otra, 78, 3);
    otra.GrabarLogQ2(QStringLiteral("otra sesion"));
    Server().Execute(QStringLiteral("INSERT INTO GN_DLOGE (COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, RMT_THRD, TXT_ERRO) "
                                    "VALUES (1, 77, 'OTRO', 'VNMPEMAG', 3, 'otro usuario')"));
    Server().Execute(QStringLiteral("INSERT INTO GN_LOGPR (COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG) VALUES "
                                    "(1, 77, 'usr ', 'VNMPEMAG'), (1, 78, 'usr', 'VNMPEMAG'), (2, 77, 'usr', 'VNMPEMAG')"));
    Server().Execute(QStringLiteral("INSERT INTO GN_RGPRO (COD_EMPR, RMT_IPRO, COD_USUA, COD_PROG) VALUES "
                                    "(1, 77, 'usr', 'vnmpemag'), (1, 78, 'usr', 'VNMPEMAG')"));

    sesion.LimpiarLogErrores(&conexion, 1, 77, QStringLiteral(" Usr "), QStringLiteral("vnmpemag"));
    EXPECT_EQ(Textos(), (QStringList{"otra sesion", "otro usuario"}));
    EXPECT_EQ(Contar("GN_LOGPR"), 2);
    EXPECT_EQ(Contar("GN_LOGPR", "RMT_LOGP = 77 AND COD_EMPR = 1"), 0);

    sesion.LimpiarRegistroProc(&conexion, 1, 77, QStringLiteral("USR"), QStringLiteral("VNMPEMAG"));
    EXPECT_EQ(Contar("GN_RGPRO"), 1);
    EXPECT_EQ(Contar("GN_RGPRO", "RMT_IPRO = 78"), 1);
}

TEST_P(LogBase, FallasDeLimpiezaNombranLoQueNoSeBorro)
{
    struct Caso
    {
        const char* tabla;
        const char* prefijo;
        bool registro;
    };
    const Caso casos[] = {
        {"GN_DLOGE", "Error al Borrar el Detalle del Log de Errores: ", false},
        {"GN_LOGPR", "Error al Borrar el Log de Errores: ", false},
        {"GN_RGPRO", "Error al Borrar el Registro del Proceso: ", true},
    };
    TDtmGnLibre libreria;
    for (const Caso& caso : casos) {
        Server().Execute(QStringLiteral("ALTER TABLE %1 RENAME TO %1_X").arg(caso.tabla));
        try {
            if (caso.registro)
                libreria.LimpiarRegistroProc(&conexion, 1, 77, "usr", "VNMPEMAG");
            else
                libreria.LimpiarLogErrores(&conexion, 1, 77, "usr", "VNMPEMAG");
            ADD_FAILURE() << caso.tabla << ": sin error";
        } catch (const vx::EVxError& e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(caso.prefijo))) << e.what();
            EXPECT_GT(e.message().size(), QString::fromUtf8(caso.prefijo).size()) << "sin el texto del servidor";
        }
        Server().Execute(QStringLiteral("ALTER TABLE %1_X RENAME TO %1").arg(caso.tabla));
    }
}

VX_INSTANTIATE_ENGINES(LogBase);

// ---------------------------------------------------------------------------- settings

TEST(LogConexion, SentenciasPorDriver)
{
    EXPECT_EQ(TGnLibreLog::SentenciasConexion("mssql"), (QStringList{"SET NOCOUNT OFF", "SET DATEFORMAT dmy"}));
    EXPECT_EQ(TGnLibreLog::SentenciasConexion("ORA"),
              QStringList{"ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'"});
    EXPECT_TRUE(TGnLibreLog::SentenciasConexion("SQLITE").isEmpty());
    EXPECT_TRUE(TGnLibreLog::SentenciasConexion("PG").isEmpty());
}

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

TEST(LogConexion, VersionMSSQLDelArchivoDeTextos)
{
    QTemporaryDir raiz;
    vx::SetRootFolder(raiz.path());
    TDtmGnLibre libreria;
    EXPECT_EQ(libreria.VersionMSSQL(), 65) << "sin archivo";
    vx::TIniFile textos(QStringLiteral("C:\\Vexora\\Version\\Textos.ini"));
    textos.WriteString("VERSION", "MSSQL", "90");
    EXPECT_EQ(libreria.VersionMSSQL(), 90);
    textos.WriteString("VERSION", "MSSQL", "nueve");
    EXPECT_EQ(libreria.VersionMSSQL(), 65) << "no es un numero";
    vx::SetRootFolder(QString());
}

} // namespace
