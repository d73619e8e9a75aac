/*
 * Builds the main window afresh for each test and drives it as a user would, setting a control and
 * then calling its handler. SetUp goes from the database to the root, the seam, the session
 * values, the data modules and last the window; TearDown starts from the window and works back.
 * The helpers are meant to be called in the order of a run: kind, items, period, selection.
 */
#include "VentanaPrueba.h"

#include "engine/DMgEngin.h"
#include "engine/DNmRpema.h"
#include "sunat/DMgSunat.h"
#include "parameters/DNmGenmg.h"
#include "windows/UNmPemag.h"
#include "session/Ugnproce.h"
#include "runtime/VxPaths.h"
#include "ui/VxControles.h"
#include "ui/VxDBQbe.h"
#include "library/UGnLibre.h"

#include <QLineEdit>
#include <QListWidget>

void VentanaPrincipalTest::SetUp()
{
    DemoDatabaseTest::SetUp();
    // Returning here leaves only this function; GoogleTest then skips the test body but still
    // calls TearDown.
    if (IsSkipped())
        return;
    m_raiz = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_raiz->isValid());
    vx::SetRootFolder(m_raiz->path());
    m_seam = std::make_unique<SeamGuionado>();
    TFrmFormaProcesos::AsignarServidorSesion(&Server());
    gStParEmp = QStringLiteral("1");
    gStCodiUsua = QStringLiteral("PRUEBA");
    DtmGnLibre = new TDtmGnLibre(Application());
    DtmNmGenmg = new TDtmNmGenmg(Application());
    DtmMgEngine = new TDtmMgEngine(Application());
    DtmMgSunat = new TDtmMgSunat(Application(), *DtmMgEngine);
    DtmNmRpema = new TDtmNmRpema(Application());
    m_ventana = std::make_unique<TFrmNmPemag>();
    FrmNmPemag = m_ventana.get();
}

void VentanaPrincipalTest::TearDown()
{
    m_ventana.reset();
    delete DtmNmRpema;
    // Built with a reference to the engine module, so it goes before it.
    delete DtmMgSunat;
    DtmMgSunat = nullptr;
    delete DtmMgEngine;
    DtmMgEngine = nullptr;
    delete DtmNmGenmg;
    DtmNmGenmg = nullptr;
    delete DtmGnLibre;
    DtmGnLibre = nullptr;
    TFrmFormaProcesos::AsignarServidorSesion(nullptr);
    m_seam.reset();
    vx::SetRootFolder(QString());
    m_raiz.reset();
    DemoDatabaseTest::TearDown();
}

void VentanaPrincipalTest::ElegirTipo(int indice)
{
    Ventana().RGTipoMagnetico->SetItemIndex(indice);
    Ventana().RGTipoMagneticoClick();
}

void VentanaPrincipalTest::Marcar(const QStringList& codigos)
{
    for (const QString& codigo : codigos) {
        const int i = int(Ventana().FListCode->indexOf(codigo));
        // An unknown code gives -1. The assertion ends this helper, leaving later codes unticked,
        // but the calling test goes on.
        ASSERT_GE(i, 0) << "no hay magnético " << codigo.toStdString();
        Ventana().ChckLstBxMagneticos->item(i)->setCheckState(Qt::Checked);
    }
}

void VentanaPrincipalTest::Periodo(const QString& inicial, const QString& final, const QString& abono)
{
    // Setting the text does not make the edit lose focus, so each exit handler is called by hand.
    Ventana().EdtFecInic->setText(inicial);
    Ventana().EdtFecInicExit();
    Ventana().EdtFecFina->setText(final);
    Ventana().EdtFecFinaExit();
    Ventana().EdtFecApli->setText(abono);
    Ventana().EdtFecApliExit();
}

void VentanaPrincipalTest::SeleccionarTodos()
{
    Ventana().SpdBtnVerSeleccionClick();
    Ventana().VXDBQbe1->Ejecutar();
}
