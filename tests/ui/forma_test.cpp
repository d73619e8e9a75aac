// The base process window: the session's alias opens the connection, the company list
// comes from GN_EMPRE and keeps the application's Tag, resizes and the close handler.
#include "session/Ugnproce.h"
#include "session/VxUi.h"
#include "data/SDCOMConnection.h"
#include "runtime/VxRuntime.h"
#include "ui/Ugnproce_Forma.h"
#include "ui/VxControles.h"

#include "support/VxTestDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Built at the first call and shared afterwards; a test must call it before creating a window. The
// arguments are static because QApplication keeps references to them.
QApplication& App()
{
    static int argc = 1;
    static char nombre[] = "forma_test";
    static char* argv[] = {nombre, nullptr};
    // Never destroyed: Qt's own statics go first at exit.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Counts the company changes a derived window sees.
class FormaContadora : public TFrmFormaProcesos
{
public:
    void cmbEmpresaChange(QObject* Sender) override
    {
        // The base handler goes first because it updates the Tag; the list then records the new
        // company, not the one before.
        TFrmFormaProcesos::cmbEmpresaChange(Sender);
        cambios.append(Application()->Tag);
    }
    void FormClose(QObject* Sender, TCloseAction& Action) override
    {
        cerrada = true;
        TFrmFormaProcesos::FormClose(Sender, Action);
    }
    QList<int> cambios;
    bool cerrada = false;
};

// Each test gets the schema without the demo data, three companies of its own and a temporary root
// folder holding the connections file.
class Forma : public vx::test::DatabaseTest
{
protected:
    vx::test::Content DatabaseContent() const override { return vx::test::Content::Schema; }

    void SetUp() override
    {
        App();
        DatabaseTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be tested here before the database is used.
        if (IsSkipped() || HasFailure())
            return;
        // Paths under C:\Vexora are resolved inside this folder from now on, so the file written
        // below never touches the real one.
        vx::SetRootFolder(raiz.path());
        Server().Execute(QStringLiteral("INSERT INTO GN_EMPRE (COD_EMPR, NOM_EMPR) VALUES "
                                        "(1, 'Andina SAC'), (4, 'Costa Norte SA'), (7, 'Selva EIRL')"));
        vx::TIniFile(QStringLiteral("C:\\Vexora\\Version\\Conexiones.ini"))
            .WriteString(QStringLiteral("Prueba"), QStringLiteral("Base"), Database().Address());
        gStAliasCnx = QStringLiteral("prueba"); // sections are found regardless of case
        // These session values are global and would carry over from one test to the next.
        gStParEmp.clear();
        gStParPas.clear();
        Application()->Tag = 0;
    }

    void TearDown() override
    {
        vx::SetRootFolder(QString());
        DatabaseTest::TearDown();
    }

    QTemporaryDir raiz;
};

TEST_P(Forma, ElAliasAbreLaConexionYListaLasEmpresas)
{
    // The company has to be set before FormCreate, which reads it to choose the first selection.
    gStParEmp = QStringLiteral("4");
    FormaContadora forma;
    forma.FormCreate(&forma);
    EXPECT_TRUE(forma.DCOMCnction->Connected());
    EXPECT_EQ(forma.cmbEmpresa->Codigos(), (QStringList{"1", "4", "7"}));
    EXPECT_EQ(forma.cmbEmpresa->currentText(), QStringLiteral("4 - Costa Norte SA"));
    EXPECT_EQ(Application()->Tag, 4);
    EXPECT_EQ(forma.cambios, QList<int>{4}) << "una sola vez al crear";

    forma.cmbEmpresa->setCurrentIndex(2); // the user picks another company
    EXPECT_EQ(Application()->Tag, 7);
    EXPECT_EQ(forma.CodigoEmpresaSeleccionada(), QStringLiteral("7"));
    EXPECT_TRUE(forma.SeleccionarEmpresa(QStringLiteral("1")));
    EXPECT_EQ(Application()->Tag, 1);
    // A code that is not in the list changes nothing and runs no handler, which is why the list
    // below ends with three changes.
    EXPECT_FALSE(forma.SeleccionarEmpresa(QStringLiteral("99")));
    EXPECT_EQ(Application()->Tag, 1);
    EXPECT_EQ(forma.cambios, (QList<int>{4, 7, 1}));
}

// A company change that fails (the server went away) is shown, not thrown into the event loop.
class FormaQueFalla : public TFrmFormaProcesos
{
public:
    void cmbEmpresaChange(QObject* Sender) override
    {
        TFrmFormaProcesos::cmbEmpresaChange(Sender);
        if (fallar)
            throw vx::EVxError(QStringLiteral("Se perdió la conexión con el servidor."));
    }
    // Off at first because FormCreate itself triggers a company change, which must succeed for the
    // window to be ready.
    bool fallar = false;
};

TEST_P(Forma, UnCambioDeEmpresaQueFallaSeMuestraYNoSale)
{
    FormaQueFalla forma;
    forma.FormCreate(&forma);
    vx::ScriptedUi ui;
    vx::SetUi(&ui);
    forma.fallar = true;
    // Changing the combo follows the user's path, where the failure becomes a message;
    // SeleccionarEmpresa below lets it reach its caller.
    EXPECT_NO_THROW(forma.cmbEmpresa->setCurrentIndex(1));
    vx::SetUi(nullptr);
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Se perdió la conexión con el servidor.")});
    EXPECT_THROW(forma.SeleccionarEmpresa(QStringLiteral("7")), vx::EVxError) << "a program's choice sees the failure";
}

TEST_P(Forma, EmpresaNoListadaTomaLaPrimera)
{
    gStParEmp = QStringLiteral("55");
    FormaContadora forma;
    forma.FormCreate(&forma);
    EXPECT_EQ(Application()->Tag, 1);
}

TEST_P(Forma, LaContrasenaSoloPasaPorElDriverDuranteLaApertura)
{
    // A value inherited from the environment would make the check after the opening fail for the
    // wrong reason.
    qunsetenv("PGPASSWORD");
    gStParPas = QStringLiteral("clave-de-prueba");
    FormaContadora forma;
    forma.FormCreate(&forma);
    EXPECT_TRUE(forma.DCOMCnction->Connected());
    EXPECT_FALSE(qEnvironmentVariableIsSet("PGPASSWORD"));
    // The password must not be empty here: QString::contains is true for an empty text.
    EXPECT_FALSE(forma.DCOMCnction->Address.contains(gStParPas));
    EXPECT_FALSE(forma.DCOMCnction->AppServer()->Address().contains(gStParPas));
}

TEST_P(Forma, CerrarCorreElManejadorYCierraLaConexion)
{
    // The unload closes a window the host may never have shown: only its handle exists.
    for (const bool mostrada : {true, false}) {
        // A new window for each pass, since the first one is closed and disconnected by then.
        FormaContadora forma;
        forma.FormCreate(&forma);
        if (mostrada)
            forma.show();
        else
            forma.winId();
        forma.close();
        EXPECT_TRUE(forma.cerrada) << (mostrada ? "mostrada" : "solo con handle");
        EXPECT_FALSE(forma.DCOMCnction->Connected()) << (mostrada ? "mostrada" : "solo con handle");
    }
}

TEST_P(Forma, UnServidorCompartidoReemplazaAlAlias)
{
    gStAliasCnx.clear();
    // The shared server is set for the whole class, so it is withdrawn right after FormCreate; the
    // window keeps using it.
    TFrmFormaProcesos::AsignarServidorSesion(&Server());
    FormaContadora forma;
    forma.FormCreate(&forma);
    TFrmFormaProcesos::AsignarServidorSesion(nullptr);
    // The very same object is expected, not a second connection to the same database.
    EXPECT_EQ(forma.DCOMCnction->AppServer(), &Server());
    EXPECT_EQ(forma.cmbEmpresa->Codigos().size(), 3);
    FormaContadora sinServidor;
    EXPECT_THROW(sinServidor.FormCreate(&sinServidor), vx::EVxError) << "sin alias ni servidor compartido";
}

// Parameterised tests run only once instantiated; this repeats each of them for every engine in
// the list.
VX_INSTANTIATE_ENGINES(Forma);

TEST(FormaAlias, AliasVacioODesconocidoEsUnErrorClaro)
{
    App();
    QTemporaryDir raiz;
    vx::SetRootFolder(raiz.path());
    vx::TIniFile(QStringLiteral("C:\\Vexora\\Version\\Conexiones.ini"))
        .WriteString(QStringLiteral("Otra"), QStringLiteral("Base"), QStringLiteral("sqlite:C:\\Vexora\\Datos\\o.db"));
    struct Caso
    {
        const char* nombre;
        QString alias;
        QString mensaje;
    };
    const Caso casos[] = {
        {"alias en blanco", QStringLiteral("  "), QStringLiteral("No se ha indicado el alias")},
        {"alias sin seccion", QStringLiteral("Nomina"), QStringLiteral("\"Nomina\" no está configurado")},
    };
    for (const Caso& caso : casos) {
        // A plain try is used because the message matters as well as the type; reaching the line
        // after the call is the failure.
        try {
            TFrmFormaProcesos::DireccionDeAlias(caso.alias);
            ADD_FAILURE() << caso.nombre << ": sin error";
        } catch (const vx::EVxError& e) {
            EXPECT_TRUE(e.message().contains(caso.mensaje)) << caso.nombre << ": " << e.what();
        }
    }
    // The section is found in another case, and the C:\Vexora prefix of the stored path is
    // replaced by the root folder, with forward slashes.
    EXPECT_EQ(TFrmFormaProcesos::DireccionDeAlias(QStringLiteral("OTRA")),
              QStringLiteral("sqlite:") + raiz.path() + QStringLiteral("/Datos/o.db"));
    vx::SetRootFolder(QString());
}

TEST(FormaTamano, CambiarTamanoYAlturaRedimensionan)
{
    App();
    TFrmFormaProcesos forma;
    forma.CambiarTamano(640, 480);
    EXPECT_EQ(forma.size(), QSize(640, 480));
    // Only the height changes: the width stays at 640 from the call before.
    forma.CambiarAltura(300);
    EXPECT_EQ(forma.size(), QSize(640, 300));
    // FormCreate is not called here, so the button's text is already there after construction.
    EXPECT_EQ(forma.BitBtnAcepta->text(), QStringLiteral("&Aceptar"));
}

} // namespace
