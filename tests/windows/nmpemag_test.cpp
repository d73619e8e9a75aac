// The main window's rules, driven through its handlers with the demo company loaded.
#include "support/VentanaPrueba.h"

#include "engine/DMgEngin.h"
#include "engine/Progreso.h"
#include "parameters/DNmGenmg.h"
#include "windows/UNmPemag.h"
#include "session/Ugnproce.h"
#include "data/SClientDataSet.h"
#include "ui/VxControles.h"
#include "ui/VxDBQbe.h"
#include "library/UGnLibre.h"
#include "sunat/DMgSunat.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace {

using Ventanas = VentanaPrincipalTest;

// Returns the field names of the enabled payroll boxes in the order CasillasNomina lists them. The
// comparisons are of whole lists, so a change in that order fails them as well as a change in what
// is enabled.
QStringList CasillasHabilitadas(TFrmNmPemag& v)
{
    QStringList habilitadas;
    for (const auto& [casilla, campo] : v.CasillasNomina())
        if (casilla->isEnabled())
            habilitadas << campo;
    return habilitadas;
}

// The seven payroll fields open to the bank and AFP.Net kinds. The eighth, nom_cesa, belongs to
// the CTS kind alone.
const QStringList kTodasMenosCts = {"nom_norm", "nom_extr", "nom_adic", "nom_prim", "nom_prix", "nom_vaca", "nom_defi"};

TEST_P(Ventanas, LaCreacionDejaProgramaUsuarioYBotonesDeResultadoApagados)
{
    TFrmNmPemag& v = Ventana();
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Generación de Magnéticos para Perú"));
    EXPECT_EQ(v.CodProg(), QStringLiteral("VNmPemag"));
    EXPECT_EQ(gStNombProg, QStringLiteral("VNmPemag"));
    EXPECT_EQ(v.CodUsua(), QStringLiteral("PRUEBA"));
    // The company change during creation ran the kind handler; creation turns them off last.
    for (QPushButton* b : {v.BtnErrores, v.BtnMagnetico, v.BtnListado, v.BtnNoIncluidos, v.BtnRegistro})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_EQ(v.RGTipoMagnetico->Items(), QStringList({"BANCOS", "CTS", "AFP.Net", "SUNAT"}));
    EXPECT_EQ(v.RGTipoMagnetico->ItemIndex(), 0);
    EXPECT_EQ(v.RdGrpProcesoSunat->Items(), QStringList({"T - REGISTRO", "P - PLAME"}));
    EXPECT_EQ(v.RdGrpProcesoSunat->ItemIndex(), 0);
    // The initial title has no parentheses; the one written after a selection puts the count
    // inside them.
    EXPECT_EQ(v.LblSeleccion->text(), QStringLiteral("Selección de Empleados 0 Reg."));
    EXPECT_EQ(v.BtnRegistro->toolTip(), QStringLiteral("Generar Registro"));
}

TEST_P(Ventanas, ElTipoDecideCasillasPanelesYBotones)
{
    struct Caso
    {
        const char* nombre;
        int indice;
        QString codigo;
        QStringList casillas;
        bool grupoHabilitado, procesoSunatVisible, fechaAbono, aceptar, listado;
    };
    // SUNAT is the odd row: it has no payroll boxes and no payment date, shows its process group
    // in place of the prototype panel, and has Accept enabled before any selection is made.
    const Caso casos[] = {
        {"BancosTodasMenosCts", 0, "BAN", kTodasMenosCts, true, false, true, false, true},
        {"CtsSoloLaDeCts", 1, "AFC", {"nom_cesa"}, false, false, true, false, true},
        {"AfpTodasMenosCts", 2, "AFP", kTodasMenosCts, true, false, true, false, true},
        {"SunatNinguna", 3, "SUNAT", {}, false, true, false, true, false},
    };
    // The kinds run one after another in the same window, so each row also checks that nothing
    // enabled by the previous kind is left over.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ElegirTipo(c.indice);
        TFrmNmPemag& v = Ventana();
        EXPECT_EQ(v.TipoMagnetico(), c.codigo);
        EXPECT_EQ(CasillasHabilitadas(v), c.casillas);
        EXPECT_EQ(v.VxCmbGprot->isEnabled(), c.grupoHabilitado);
        EXPECT_EQ(!v.RdGrpProcesoSunat->isHidden(), c.procesoSunatVisible);
        EXPECT_EQ(!v.PnlGrupoPrototipos->isHidden(), !c.procesoSunatVisible);
        EXPECT_EQ(v.EdtFecApli->isEnabled(), c.fechaAbono);
        EXPECT_EQ(v.BitBtnAcepta->isEnabled(), c.aceptar);
        EXPECT_EQ(v.BtnListado->isEnabled(), c.listado);
        // FListCode runs parallel to the check list: position i holds the code of row i. Both must
        // have the same length, or a mark would point at the wrong definition.
        EXPECT_EQ(v.ChckLstBxMagneticos->count(), v.FListCode->size());
        EXPECT_GT(v.ChckLstBxMagneticos->count(), 0);
    }
}

TEST_P(Ventanas, LaListaDeBancosTraeSoloBancosYCooperativasDeLaEmpresa)
{
    ElegirTipo(0);
    // Demo company 1: banks 1, 2, 3, cooperatives 4 and 7; 5 is CTS, 6 AFP.Net.
    EXPECT_EQ(*Ventana().FListCode, QStringList({"1", "2", "3", "4", "7"}));
    // The first code is 1 and the first row shows its name, which confirms that the two lists
    // share their order.
    EXPECT_EQ(Ventana().ChckLstBxMagneticos->item(0)->text(), QStringLiteral("BANCO AURORA SOLES"));
}

TEST_P(Ventanas, ElCambioDeEmpresaTraeSusDatosYSusGrupos)
{
    // The two companies differ in tax number and in groups, so data left from the first one would
    // show up when the second is loaded.
    const struct
    {
        const char* nombre;
        QString empresa, nit;
        QStringList grupos;
    } casos[] = {
        {"Distribuidora", "1", "20604128731", {"TODOS", "ADMINISTRATIVOS", "OPERARIOS", "PRACTICANTES"}},
        {"Lumbrera", "2", "20609871513", {"TODOS", "GENERAL"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_TRUE(Ventana().SeleccionarEmpresa(c.empresa));
        EXPECT_EQ(gStCodiEmpr, c.empresa);
        EXPECT_EQ(Ventana().FStNitEmpresa, c.nit);
        // Peru's identity numbers have 8 digits, and the string of zeros checked next has one zero
        // for each of them.
        EXPECT_EQ(Ventana().FInIdeNdig, 8); // Peru
        EXPECT_EQ(Ventana().FStCerosIdentificacion, QStringLiteral("00000000"));
        QStringList grupos;
        for (int i = 0; i < Ventana().VxCmbGprot->count(); ++i)
            grupos << Ventana().VxCmbGprot->itemText(i);
        EXPECT_EQ(grupos, c.grupos);
        EXPECT_EQ(Ventana().VxCmbGprot->CodigoActual(), QStringLiteral("0"));
        EXPECT_TRUE(Ventana().SpdBtnVerDatos->isChecked());
    }
}

TEST_P(Ventanas, UnGrupoDePrototiposAcotaLaSeleccion)
{
    ElegirTipo(0);
    Marcar({"1"});
    Ventana().ChkNomNorm->setChecked(true);
    Periodo("01/11/2026", "30/11/2026", "30/11/2026");
    // The group is chosen before the selection is made, because the employee query takes it as one
    // of its limits.
    ASSERT_TRUE(Ventana().VxCmbGprot->SeleccionarCodigo("2"));
    SeleccionarTodos();
    SClientDataSet& e = *DtmNmGenmg->QryEmpleados;
    // The loop below would pass on an empty result without checking anything, so rows are required
    // first.
    ASSERT_GT(e.RecordCount(), 0);
    for (e.First(); !e.Eof(); e.Next())
        EXPECT_EQ(e.FieldByName("cod_gpro")->AsInteger(), 2);
}

TEST_P(Ventanas, VerSeleccionSinMagneticoNiNominaVuelveAVerDatos)
{
    struct Caso
    {
        const char* nombre;
        QStringList marcados;
        bool nominaNormal;
        QString mensaje;
    };
    const Caso casos[] = {
        {"NingunMagnetico", {}, true, "No Existe Selección de Magnéticos para proceso."},
        {"NingunaNomina", {"1"}, false, "Debe Seleccionar Al Menos Un Tipo de Nómina."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ElegirTipo(0);
        Marcar(c.marcados);
        Ventana().ChkNomNorm->setChecked(c.nominaNormal);
        // Requests from the preparation steps are dropped, so the list compared below holds just
        // what the click asked.
        Ui().asked.clear();
        // The click cannot go on, so Ejecutar returns false and the reason reaches the user as a
        // message.
        EXPECT_FALSE(Ventana().Ejecutar([&] { Ventana().SpdBtnVerSeleccionClick(); }));
        EXPECT_EQ(Ui().messageTexts(), QStringList{c.mensaje});
        // The button was pressed but the window ends in the data view, with the dates still open
        // to editing and Accept off, so the user can supply what is missing.
        EXPECT_TRUE(Ventana().SpdBtnVerDatos->isChecked());
        EXPECT_FALSE(Ventana().SpdBtnVerSeleccion->isChecked());
        EXPECT_FALSE(Ventana().BitBtnAcepta->isEnabled());
        EXPECT_TRUE(Ventana().GrpFechas->isEnabled());
    }
}

TEST_P(Ventanas, VerSeleccionEscribeUnaFilaPorMagneticoYElTituloCuenta)
{
    ElegirTipo(0);
    Marcar({"1", "3"});
    Ventana().ChkNomNorm->setChecked(true);
    Periodo("01/11/2026", "30/11/2026", "30/11/2026");
    SeleccionarTodos();

    SClientDataSet& corrida = *DtmNmGenmg->QryNmPemag;
    // The run table gets one row for each marked definition, here 1 and 3, and the checked payroll
    // kind is stored in it as S.
    ASSERT_EQ(corrida.RecordCount(), 2);
    corrida.First();
    EXPECT_EQ(corrida.FieldByName("cod_magn")->AsInteger(), 1);
    EXPECT_EQ(corrida.FieldByName("nom_norm")->AsString(), QStringLiteral("S"));
    // The number in the title is that of the employee rows, not of the two run rows above.
    const int empleados = DtmNmGenmg->QryEmpleados->RecordCount();
    EXPECT_GT(empleados, 0);
    EXPECT_EQ(Ventana().LblSeleccion->text(), QStringLiteral(" Selección de Empleados (%1 Reg.) ").arg(empleados));
    // In the selection view Accept is on and the dates are locked, so the period cannot drift away
    // from the employees already chosen.
    EXPECT_TRUE(Ventana().BitBtnAcepta->isEnabled());
    EXPECT_FALSE(Ventana().GrpFechas->isEnabled());
}

// The employee statement of each kind, on the demo's own contracts: 41520367 (bank, CTS,
// pension and health accounts) is made a cash payee here; 40987256 left inside the period,
// 40651237 left before it but has accumulated payroll in it, 43578102 left before it with
// nothing accumulated.
TEST_P(Ventanas, CadaTipoSeleccionaSusCuentasYContratos)
{
    // The change has to be in the database before the first selection. It makes payment in cash
    // the reason for this employee to be missing from the bank and AFP rows, since the accounts
    // are there.
    Server().Execute("UPDATE NM_CONTR SET FOR_PAGO = 'E' WHERE COD_EMPR = 1 AND COD_EMPL = 41520367");
    struct Caso
    {
        const char* nombre;
        int tipo;
        QString magnetico;          // empty: the first SUNAT structure
        // A pointer to a data member, so each row can name the payroll box it needs. It is null
        // for SUNAT, where no box is enabled.
        QCheckBox* TFrmNmPemag::*nomina;
        QStringList entidades;
        // Employees that must be in the selection and employees that must not. The lists name
        // chosen examples and are not the full result, which may hold others.
        QList<qint64> dentro, fuera;
    };
    const Caso casos[] = {
        {"BancosSoloTransferencias", 0, "1", &TFrmNmPemag::ChkNomNorm, {"BAN", "COR"}, {40987256}, {41520367, 40651237, 43578102}},
        {"CtsAunqueSeaEnEfectivo", 1, "5", &TFrmNmPemag::ChkNomCesa, {"AFC"}, {41520367}, {}},
        {"AfpMenosEfectivo", 2, "6", &TFrmNmPemag::ChkNomNorm, {"AFP"}, {40987256}, {41520367}},
        {"SunatConAcumuladoDelPeriodo", 3, {}, nullptr, {"EPS"}, {41520367, 40987256, 40651237}, {43578102}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ElegirTipo(c.tipo);
        ASSERT_FALSE(Ventana().FListCode->isEmpty());
        // SUNAT has no fixed code in the table, so its first listed structure is marked. The
        // assertion before this keeps first() from being called on an empty list.
        Marcar({c.magnetico.isEmpty() ? Ventana().FListCode->first() : c.magnetico});
        if (c.nomina)
            (Ventana().*c.nomina)->setChecked(true);
        Periodo("01/11/2026", "30/11/2026", "30/11/2026");
        SeleccionarTodos();
        SClientDataSet& e = *DtmNmGenmg->QryEmpleados;
        ASSERT_GT(e.RecordCount(), 0);
        for (e.First(); !e.Eof(); e.Next()) {
            // The type of entity separates the kinds: a bank selection may hold BAN or COR rows,
            // while the CTS, AFP and SUNAT ones hold a single type.
            EXPECT_TRUE(c.entidades.contains(e.FieldByName("tip_enti")->AsString())) << e.FieldByName("tip_enti")->AsString().toStdString();
            EXPECT_EQ(e.FieldByName("cod_empr")->AsInteger(), 1);
            EXPECT_GT(e.FieldByName("cod_empl")->AsLargeInt(), 0); // the client filter hides code 0
        }
        // Locate moves the cursor of the data set, so these searches wait until the walk over the
        // rows has ended.
        for (qint64 empleado : c.dentro)
            EXPECT_TRUE(e.Locate("cod_empl", empleado)) << empleado;
        for (qint64 empleado : c.fuera)
            EXPECT_FALSE(e.Locate("cod_empl", empleado)) << empleado;
        // Back to the data view before the next kind, because the selection view locks the
        // controls that the next row has to set.
        Ventana().SpdBtnVerDatosClick();
    }
}

TEST_P(Ventanas, LaConsultaPorEjemploAcotaConValoresEnlazados)
{
    ElegirTipo(0);
    Marcar({"1"});
    Ventana().ChkNomNorm->setChecked(true);
    Periodo("01/11/2026", "30/11/2026", "30/11/2026");
    Ventana().SpdBtnVerSeleccionClick();
    // A value that would break a statement spliced into the text.
    Ventana().VXDBQbe1->SetCondiciones({{"nom_empl", "=", "x' OR '1'='1"}});
    Ventana().VXDBQbe1->Ejecutar();
    // No employee bears that text as a name, so zero rows is the right answer. Had the quotes
    // ended the literal, the OR would have changed the condition.
    EXPECT_EQ(DtmNmGenmg->QryEmpleados->RecordCount(), 0);
    // New conditions replace the earlier ones: with the name condition still in force this would
    // again give no rows. The list value becomes an IN with two codes, and two rows come back.
    Ventana().VXDBQbe1->SetCondiciones({{"cod_empl", "IN", QVariantList{41520367, 42687105}}});
    Ventana().VXDBQbe1->Ejecutar();
    EXPECT_EQ(DtmNmGenmg->QryEmpleados->RecordCount(), 2);
    EXPECT_EQ(Ventana().LblSeleccion->text(), QStringLiteral(" Selección de Empleados (2 Reg.) "));
    // The exception comes from setting the condition, before any query is run with it.
    EXPECT_THROW(Ventana().VXDBQbe1->SetCondiciones({{"TIP_RETE", "=", "N"}}), std::exception);
}

// Each row's place names are the server function's answers for its address codes; an address
// the server does not know stops the selection with the server's own message.
TEST_P(Ventanas, LosNombresDeLugarVienenDeLocalizacionYSuFalloSeMuestra)
{
    // The expected names are read straight from the place tables, joined on the same address
    // codes. An employee without a match at some level drops out of this list and is not compared.
    const vx::RowSet lugares = Server().Query(
        "SELECT e.COD_EMPL, d.NOM_DPTO, m.NOM_MPIO, l.NOM_LOCA FROM BI_EMPLE e"
        " JOIN GN_DEPTO d ON d.COD_PAIS = e.PAI_RESI AND d.COD_DPTO = e.DTO_RESI"
        " JOIN GN_MUNIC m ON m.COD_PAIS = e.PAI_RESI AND m.COD_DPTO = e.DTO_RESI AND m.COD_MPIO = e.MPI_RESI"
        " JOIN GN_LOCAL l ON l.COD_PAIS = e.PAI_RESI AND l.COD_DPTO = e.DTO_RESI AND l.COD_MPIO = e.MPI_RESI"
        " AND l.COD_LOCA = e.LOC_RESI WHERE e.COD_EMPR = 1 AND e.COD_EMPL > 0");
    ElegirTipo(0);
    Marcar({"1"});
    Ventana().ChkNomNorm->setChecked(true);
    Periodo("01/11/2026", "30/11/2026", "30/11/2026");
    SeleccionarTodos();
    SClientDataSet& e = *DtmNmGenmg->QryEmpleados;
    int comparados = 0;
    for (const QVariantList& lugar : lugares.rows) {
        // These rows cover employees of the company who may not be in the bank selection, so those
        // not found are skipped.
        if (!e.Locate("cod_empl", lugar.at(0)))
            continue;
        ++comparados;
        // The table text is trimmed on this side, so padding in the column does not count as a
        // difference.
        EXPECT_EQ(e.FieldByName("DtfNomDepartamento")->AsString(), lugar.at(1).toString().trimmed());
        EXPECT_EQ(e.FieldByName("DtfNomMunicipio")->AsString(), lugar.at(2).toString().trimmed());
        EXPECT_EQ(e.FieldByName("DtfNomLocalidad")->AsString(), lugar.at(3).toString().trimmed());
    }
    // Skipping could leave nothing compared, so at least two employees must have been checked for
    // the loop to mean anything.
    ASSERT_GT(comparados, 1);

    // Department 99 makes one address unknown to the server, and the employee it belongs to is in
    // the selection made above.
    Server().Execute("UPDATE BI_EMPLE SET DTO_RESI = 99 WHERE COD_EMPR = 1 AND COD_EMPL = 41520367");
    const vx::RowSet direccion =
        Server().Query("SELECT PAI_RESI, DTO_RESI, MPI_RESI, LOC_RESI FROM BI_EMPLE WHERE COD_EMPR = 1 AND COD_EMPL = 41520367");
    QVariantList salida;
    QString mensaje;
    // The function is called directly with the broken address to learn its message. It returns 0
    // and reports the problem in the text, so the text is what tells success from failure.
    ASSERT_EQ(Server().ExecRemoteFunction("Localizacion", direccion.rows.at(0), salida, mensaje), 0);
    ASSERT_FALSE(mensaje.isEmpty());
    Ui().asked.clear();
    // Running the query again reads the changed address. The failure must surface with exactly the
    // message obtained above.
    EXPECT_FALSE(Ventana().Ejecutar([&] { Ventana().VXDBQbe1->Ejecutar(); }));
    EXPECT_EQ(Ui().messageTexts(), QStringList{mensaje});
}

TEST_P(Ventanas, AceptarSinEmpleadosSoloAvisa)
{
    ElegirTipo(0);
    Marcar({"1"});
    Ventana().ChkNomNorm->setChecked(true);
    Periodo("01/11/2026", "30/11/2026", "30/11/2026");
    // In the data view there is no selection to take.
    Ui().asked.clear();
    Ventana().BitBtnAceptaClick();
    // Exactly one request means that the warning was the whole effect: no question and no report
    // came with it.
    ASSERT_EQ(Ui().asked.size(), 1);
    EXPECT_EQ(Ui().asked.first().text, QStringLiteral("Debe Seleccionar Empleados Antes de Continuar"));
    EXPECT_EQ(Ui().asked.first().msgKind, vx::MsgKind::Warning);
    EXPECT_FALSE(Ventana().BtnMagnetico->isEnabled());
    EXPECT_FALSE(Ventana().BtnErrores->isEnabled());
    // The progress window is not even created, because the check on the selection comes before the
    // run starts.
    EXPECT_EQ(Ventana().FrmInfoP50, nullptr);
}

TEST_P(Ventanas, UnaGeneracionLimpiaDeshabilitaErroresYHabilitaLoDemas)
{
    ElegirTipo(0);
    Marcar({"1"});
    Ventana().ChkNomNorm->setChecked(true);
    Periodo("01/11/2026", "30/11/2026", "30/11/2026");
    Ventana().SpdBtnVerSeleccionClick();
    // Two employees paid without fault (the demo keeps others with faults on purpose).
    Ventana().VXDBQbe1->SetCondiciones({{"cod_empl", "IN", QVariantList{41520367, 42687105}}});
    Ventana().VXDBQbe1->Ejecutar();
    Ui().asked.clear();
    Ventana().BitBtnAceptaClick();
    // On failure the error lines of the run are printed, which tells what went wrong without a
    // debugger.
    EXPECT_EQ(Ui().messageTexts().last(), QStringLiteral("La generación del magnético ha terminado exitosamente."))
        << Ventana().UltimoResultado().Errores.join('\n').toStdString();
    EXPECT_EQ(Ui().asked.last().msgKind, vx::MsgKind::Information);
    // With nothing to report the error button stays off, while the file, listing, register and
    // not-included buttons open.
    EXPECT_FALSE(Ventana().BtnErrores->isEnabled());
    for (QPushButton* b : {Ventana().BtnMagnetico, Ventana().BtnListado, Ventana().BtnRegistro, Ventana().BtnNoIncluidos})
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
    // Ready for the next run with what was typed for this one.
    EXPECT_EQ(Ventana().ItemsMarcados(), QList<int>{int(Ventana().FListCode->indexOf("1"))});
    EXPECT_TRUE(Ventana().ChkNomNorm->isChecked());
    EXPECT_EQ(Ventana().EdtFecInic->text(), QStringLiteral("01/11/2026"));
    EXPECT_TRUE(QFileInfo::exists(Raiz() + "/Ruda/nm/wrk/AURORA_PEN.TXT"));
}

// A definition whose checks find a gap still writes its file; the window says so after the
// outcome, and the listing button shows the run's listing and exports it where it says.
TEST_P(Ventanas, LosAvisosDeLaDefinicionSeMuestranYElListadoSeExporta)
{
    // Moves field 2 and those after it one place to the right in record 1. If field 1 ends at 10
    // and field 2 began at 11, it now begins at 12 and position 11 belongs to no field.
    Server().Execute("UPDATE NM_DEBAN SET POS_INIC = POS_INIC + 1, POS_FINA = POS_FINA + 1 "
                     "WHERE COD_EMPR = 1 AND COD_MAGN = 1 AND ORD_REGI = 1 AND ORD_CAMP >= 2");
    ElegirTipo(0);
    Marcar({"1"});
    Ventana().ChkNomNorm->setChecked(true);
    Periodo("01/11/2026", "30/11/2026", "30/11/2026");
    Ventana().SpdBtnVerSeleccionClick();
    Ventana().VXDBQbe1->SetCondiciones({{"cod_empl", "IN", QVariantList{41520367, 42687105}}});
    Ventana().VXDBQbe1->Ejecutar();
    Ui().asked.clear();
    Ventana().BitBtnAceptaClick();
    const QStringList mensajes = Ui().messageTexts();
    ASSERT_GE(mensajes.size(), 2);
    // The order matters: the outcome is next to last and the notices close the sequence. The run
    // still counts as successful in spite of them.
    EXPECT_EQ(mensajes.at(mensajes.size() - 2), QStringLiteral("La generación del magnético ha terminado exitosamente."));
    EXPECT_TRUE(mensajes.last().startsWith(QStringLiteral("Avisos de las definiciones (los archivos se escribieron igual):\r"
                                                          "Definición 1: Registro 1, campo 2: ")))
        << mensajes.last().toStdString();
    EXPECT_EQ(Ui().asked.last().msgKind, vx::MsgKind::Warning);
    EXPECT_TRUE(QFileInfo::exists(Raiz() + "/Ruda/nm/wrk/AURORA_PEN.TXT"));

    Ui().asked.clear();
    // Stands in for the user at the listing dialog. It checks that the request carries the bank
    // kind, asks for the Excel export through datos and closes with OK.
    Ui().dialogAnswers.insert("TFrmFiltList", [](const vx::UiRequest& r, QVariantMap& datos) {
        EXPECT_EQ(r.data.value("tipo").toString(), QStringLiteral("BAN"));
        datos.insert("excel", true);
        return int(vx::mrOk);
    });
    Ventana().BtnListadoClick();
    Ui().dialogAnswers.remove("TFrmFiltList");
    const QString libro = Raiz() + "/Ruda/nm/wrk/VNmPemag.xlsx";
    EXPECT_TRUE(QFileInfo::exists(libro));
    EXPECT_TRUE(Ui().messageTexts().contains(QStringLiteral("El listado se exportó a \"%1\".").arg(libro)));
    std::shared_ptr<const vx::rpt::TReportePreparado> listado;
    // The prepared report travels inside the preview request. If there were several previews the
    // last one would be kept; with none the pointer stays empty and the assertion below stops the
    // test.
    for (const vx::UiRequest& r : Ui().asked)
        if (r.kind == "VistaPreviaReporte")
            listado = r.data.value("reporte").value<std::shared_ptr<const vx::rpt::TReportePreparado>>();
    ASSERT_TRUE(listado);
    // Two payments of eight columns, then the one currency's total line.
    EXPECT_EQ(listado->Textos(vx::rpt::TTipoBanda::Datos).size(), 2 * 8 + 3);
}

TEST_P(Ventanas, UnaGeneracionConErroresHabilitaErroresYPregunta)
{
    const struct
    {
        const char* nombre;
        int respuesta;
        bool muestraErrores;
    } casos[] = {
        {"NoVerElReporte", vx::mrNo, false},
        {"SiMuestraLosErrores", vx::mrYes, true},
    };
    // Both answers are tried on the same failing definition, so the answer is the one thing that
    // can decide whether the report appears.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        ElegirTipo(0);
        Marcar({"7"}); // a cooperative definition without field rows
        Ventana().ChkNomNorm->setChecked(true);
        Periodo("01/11/2026", "30/11/2026", "30/11/2026");
        SeleccionarTodos();
        Ui().asked.clear();
        // The answer is queued before Accept, because the question is asked from inside the click.
        Ui().messageAnswers = {c.respuesta};
        Ventana().BitBtnAceptaClick();
        QList<vx::UiRequest> mensajes;
        bool reporte = false;
        // Messages and report previews arrive in one list. They are separated here to require
        // exactly one question and to note whether a report followed it.
        for (const vx::UiRequest& r : Ui().asked) {
            if (r.kind == "message")
                mensajes << r;
            reporte = reporte || r.kind == "VistaPreviaReporte";
        }
        ASSERT_EQ(mensajes.size(), 1);
        const vx::UiRequest& pregunta = mensajes.first();
        EXPECT_EQ(pregunta.text,
                  QStringLiteral("La generación del magnético ha terminado con errores\r¿Desea Ver el reporte de errores?"));
        EXPECT_EQ(pregunta.buttons, vx::mbYes | vx::mbNo);
        EXPECT_EQ(pregunta.msgKind, vx::MsgKind::Error);
        EXPECT_EQ(reporte, c.muestraErrores);
        // When the answer was No there is no preview, and this loop has nothing to check.
        for (const vx::UiRequest& r : Ui().asked)
            if (r.kind == "VistaPreviaReporte") {
                // The error report: where the selection went comes first, then the error lines.
                const auto preparado = r.data.value(QStringLiteral("reporte"))
                                           .value<std::shared_ptr<const vx::rpt::TReportePreparado>>();
                ASSERT_TRUE(preparado);
                const QStringList lineas = preparado->Textos(vx::rpt::TTipoBanda::Datos);
                // Two lines are the minimum: the account of the selection and at least one error
                // after it.
                ASSERT_GE(lineas.size(), 2);
                EXPECT_TRUE(lineas.first().contains(QStringLiteral("Empleados seleccionados: "))) << lineas.first().toStdString();
                EXPECT_TRUE(preparado->Textos(vx::rpt::TTipoBanda::EncabezadoPagina).contains(QStringLiteral("Reporte errores proceso")));
            }
        // Unlike after a clean run, the error button is now on. The file button is on as well, so
        // a run with errors does not close the way to what it produced.
        EXPECT_TRUE(Ventana().BtnErrores->isEnabled());
        EXPECT_TRUE(Ventana().BtnMagnetico->isEnabled());
        EXPECT_FALSE(Ventana().FBoErrorGeneracion); // cleared for the next run
    }
}

// The progress model of a run, keeping every total it is started with.
class ProgresoEspia : public TProgreso
{
public:
    // Keeps a reference to the caller's list, so that list must live at least as long as this
    // model.
    explicit ProgresoEspia(QList<int>& totales) : m_totales(totales) {}
    void Inicializar(int pCantidadDeRegistros, bool pResetAll) override
    {
        m_totales << pCantidadDeRegistros;
        // The base class still has to run, or the progress would never be started and the window
        // would have nothing to follow.
        TProgreso::Inicializar(pCantidadDeRegistros, pResetAll);
    }

private:
    QList<int>& m_totales;
};

TEST_P(Ventanas, ElTotalDelProgresoCuentaPorLaMonedaDeCadaDefinicion)
{
    ElegirTipo(0);
    Marcar({"1", "3"}); // 1 pays accounts in PEN only, 3 has no currency: every employee
    Ventana().ChkNomNorm->setChecked(true);
    Periodo("01/11/2026", "30/11/2026", "30/11/2026");
    SeleccionarTodos();
    SClientDataSet& e = *DtmNmGenmg->QryEmpleados;
    // The same rows are counted in both ways. With 5 employees of whom 3 are in soles, the first
    // definition adds 3 and the second 5, so the expected total is 8.
    int todos = 0, enSoles = 0;
    for (e.First(); !e.Eof(); e.Next()) {
        ++todos;
        enSoles += e.FieldByName("tip_mone")->AsString() == "PEN" ? 1 : 0;
    }
    ASSERT_GT(enSoles, 0);
    // Some employee must be paid in another currency. If both counts were equal, a total that
    // ignored the currency would pass too.
    ASSERT_LT(enSoles, todos);
    QList<int> totales;
    // The factory must be replaced before Accept, which is when the window builds its model. It
    // captures totales by reference, so the totals remain here after the run.
    Ventana().CrearModeloProgreso = [&] { return std::make_unique<ProgresoEspia>(totales); };
    Ventana().BitBtnAceptaClick();
    ASSERT_FALSE(totales.isEmpty());
    // Only the first start is compared, as the list keeps any later one too.
    EXPECT_EQ(totales.first(), enSoles + todos);
    // Counting by currency must not leave its own filter behind, or the selection would stay cut
    // down after the run.
    EXPECT_EQ(e.Filter(), QStringLiteral("cod_empl > 0")); // the selection is whole again
}

TEST_P(Ventanas, MagneticoMuestraLosArchivosDeLaCorrida)
{
    ElegirTipo(0);
    Marcar({"3"});
    Ventana().ChkNomNorm->setChecked(true);
    Periodo("01/11/2026", "30/11/2026", "30/11/2026");
    SeleccionarTodos();
    Ventana().BitBtnAceptaClick();
    // Drops what the run asked, so the single request left is the viewer's.
    Ui().asked.clear();
    Ventana().BtnMagneticoClick();
    ASSERT_EQ(Ui().asked.size(), 1);
    const vx::UiRequest& visor = Ui().asked.first();
    EXPECT_EQ(visor.kind, QStringLiteral("TFrmVerMagnetico"));
    // The viewer receives one row for each file, and this run had one definition.
    const QVariantList filas = visor.data.value("filas").toList();
    ASSERT_EQ(filas.size(), 1);
    // Where the file is on this machine, as the SUNAT files are shown.
    EXPECT_EQ(filas.first().toMap().value("dir_fisi").toString(), Raiz() + QStringLiteral("/Ruda/nm/wrk/PACIFICO.TXT"));
    EXPECT_EQ(visor.data.value("ruta").toString(), DtmMgEngine->FPathArchivoMagnetico);
}

TEST_P(Ventanas, LaSeleccionVaEnOrdenDeCodigoYFormatoDeFechaAbreSuDialogo)
{
    ElegirTipo(0);
    Marcar({"1"});
    Ventana().ChkNomNorm->setChecked(true);
    Periodo("01/11/2026", "30/11/2026", "30/11/2026");
    SeleccionarTodos();
    SClientDataSet& e = *DtmNmGenmg->QryEmpleados;
    ASSERT_GT(e.RecordCount(), 1);
    // Starts below any real code, so the first row passes. Equal codes are accepted because an
    // employee may appear in more than one row.
    qint64 anterior = -1;
    for (e.First(); !e.Eof(); e.Next()) {
        EXPECT_GE(e.FieldByName("cod_empl")->AsLargeInt(), anterior);
        anterior = e.FieldByName("cod_empl")->AsLargeInt();
    }

    Ui().asked.clear();
    Ventana().BtnFormatoFechaClick();
    ASSERT_EQ(Ui().asked.size(), 1);
    EXPECT_EQ(Ui().asked.first().kind, QStringLiteral("TFrmFmtFecha"));
}

TEST_P(Ventanas, VerDatosDevuelveLaEdicionDeParametros)
{
    ElegirTipo(0);
    Marcar({"1"});
    Ventana().ChkNomNorm->setChecked(true);
    Periodo("01/11/2026", "30/11/2026", "30/11/2026");
    SeleccionarTodos();
    // The grid must be active first, so that finding it disabled afterwards is the effect of going
    // back to the data.
    ASSERT_TRUE(Ventana().DBGrdSeleccion->isEnabled());
    Ventana().SpdBtnVerDatosClick();
    EXPECT_TRUE(Ventana().SpdBtnVerDatos->isChecked());
    EXPECT_FALSE(Ventana().SpdBtnVerSeleccion->isChecked());
    EXPECT_FALSE(Ventana().DBGrdSeleccion->isEnabled());
    EXPECT_TRUE(Ventana().GrpFechas->isEnabled());
    EXPECT_TRUE(Ventana().GrpTiposNomina->isEnabled());
    EXPECT_FALSE(Ventana().VXDBQbe1->isEnabled());
    EXPECT_FALSE(Ventana().BitBtnAcepta->isEnabled());
    // The listing button is left out of this list because the bank kind itself keeps it enabled.
    for (QPushButton* b : {Ventana().BtnErrores, Ventana().BtnNoIncluidos, Ventana().BtnRegistro})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    // The kind handler ran, and what was typed is back.
    EXPECT_EQ(Ventana().ItemsMarcados(), QList<int>{int(Ventana().FListCode->indexOf("1"))});
}

TEST_P(Ventanas, UnaFechaMalEscritaSeDeshaceConSuMensaje)
{
    ElegirTipo(0);
    Periodo("01/11/2026", "30/11/2026", "30/11/2026");
    // Each character is one the field accepts, but February has no 31st, so the mistake can be
    // noticed only when the field is left.
    Ventana().EdtFecInic->setText("31/02/2026");
    Ui().asked.clear();
    EXPECT_FALSE(Ventana().Ejecutar([&] { Ventana().EdtFecInicExit(); }));
    EXPECT_EQ(Ui().messageTexts(), QStringList{"Formato de fecha no válido"});
    // The text, the field of the data set and the window's own date are checked one by one: the
    // three must keep the last valid value, 1 November.
    EXPECT_EQ(Ventana().EdtFecInic->text(), QStringLiteral("01/11/2026"));
    EXPECT_EQ(DtmNmGenmg->QryNmPemag1->FieldByName("fec_inic")->AsDateTime(), vx::EncodeDate(2026, 11, 1));
    EXPECT_EQ(Ventana().FDtFechaInicial, vx::EncodeDate(2026, 11, 1));
}

TEST_P(Ventanas, SeleccionarTodoSoloObedeceAlRaton)
{
    ElegirTipo(0);
    TFrmNmPemag& v = Ventana();
    v.chkTodos->setChecked(true);
    v.chkTodosClick(); // no mouse press before: a change made by the program
    EXPECT_TRUE(v.ItemsMarcados().isEmpty());

    // The press tells the click handler that the user is acting. The box is already checked, so
    // the click marks every row.
    v.chkTodosMouseDown();
    v.chkTodosClick();
    for (int i = 0; i < v.ChckLstBxMagneticos->count(); ++i)
        EXPECT_EQ(v.ChckLstBxMagneticos->item(i)->checkState(), Qt::Checked);

    v.ChckLstBxMagneticos->item(0)->setCheckState(Qt::Unchecked); // the list's own click
    // Unmarking a single row makes "all" untrue, so the box follows. The rest of the rows need not
    // be touched for that.
    EXPECT_FALSE(v.chkTodos->isChecked());
}

VX_INSTANTIATE_ENGINES(Ventanas);

// The SUNAT kind: the checked structures run through the SUNAT run, structure 12 brings up
// the parameters dialog first and its answer reaches the structure, and the window ends as
// for a layout run.
TEST_P(Ventanas, AceptarSunatPreguntaLosParametrosYCorreLasEstructuras)
{
    QList<int> corridas;
    // Stays at -1 if the routine of structure 12 never runs, which cannot be confused with the
    // answer of 1.
    int opcion12 = -1;
    // Recorders take the place of the routines for 4 and 12, so the test sees which structures run
    // without depending on their files.
    DtmMgSunat->AsignarRutina(4, [&](TDtmMgSunat&) { corridas << 4; });
    DtmMgSunat->AsignarRutina(12, [&](TDtmMgSunat& s) {
        corridas << 12;
        opcion12 = s.Parametros.OpcionReporte12;
    });
    Ui().dialogAnswers[QStringLiteral("TFrmParametrosSunat")] = [](const vx::UiRequest&, QVariantMap& datos) {
        datos.insert(QStringLiteral("reporte12"), 1);
        return int(vx::mrOk);
    };
    ElegirTipo(3);
    // Structure 4 is marked under the first process and then the process is changed. That mark
    // must not survive the change, so the run is expected to hold 12 alone.
    Ventana().RdGrpProcesoSunat->SetItemIndex(0);
    Ventana().RdGrpProcesoSunatClick();
    Marcar({"4"});
    Ventana().RdGrpProcesoSunat->SetItemIndex(1);
    Ventana().RdGrpProcesoSunatClick();
    Marcar({"12"});
    Periodo("01/11/2026", "30/11/2026", "30/11/2026");
    Ventana().SpdBtnVerSeleccionClick();
    Ventana().VXDBQbe1->Ejecutar();
    ASSERT_GT(DtmNmGenmg->QryEmpleados->RecordCount(), 0);
    Ui().asked.clear();
    Ventana().BitBtnAceptaClick();
    QStringList dialogos;
    for (const vx::UiRequest& r : Ui().asked)
        if (r.kind != QLatin1String("message"))
            dialogos << r.kind;
    EXPECT_TRUE(dialogos.contains(QStringLiteral("TFrmParametrosSunat"))) << dialogos.join(' ').toStdString();
    EXPECT_EQ(corridas, QList<int>({12}));
    // The routine reads the option while it runs, so a 1 here shows that the dialog's answer was
    // stored before the structures started.
    EXPECT_EQ(opcion12, 1);
    EXPECT_EQ(Ui().messageTexts().last(), QStringLiteral("La generación del magnético ha terminado exitosamente."))
        << Ventana().UltimoResultado().Errores.join('\n').toStdString();
}

// The parameters dialog is asked for the structures of the request that need it, and only
// for them: the window reads them from the request's structures.
TEST_P(Ventanas, LosParametrosSunatSonLosDeLasEstructurasDelPedido)
{
    struct Caso
    {
        int proceso;
        const char* estructura;
        bool pregunta, genera012;
    };
    // Structure 4 belongs to process 0 and needs no parameters; 12 belongs to process 1 and needs
    // its own.
    for (const Caso& c : {Caso{0, "4", false, false}, Caso{1, "12", true, true}}) {
        SCOPED_TRACE(c.estructura);
        QList<int> corridas;
        const int numero = QString::fromLatin1(c.estructura).toInt();
        // The number is captured by value and the list by reference; both belong to this turn of
        // the loop, as does the run that uses them.
        DtmMgSunat->AsignarRutina(numero, [&corridas, numero](TDtmMgSunat&) { corridas << numero; });
        ElegirTipo(3);
        Ventana().RdGrpProcesoSunat->SetItemIndex(c.proceso);
        Ventana().RdGrpProcesoSunatClick();
        Marcar({c.estructura});
        Periodo("01/11/2026", "30/11/2026", "30/11/2026");
        Ventana().SpdBtnVerSeleccionClick();
        Ventana().VXDBQbe1->Ejecutar();
        Ui().asked.clear();
        Ventana().BitBtnAceptaClick();
        QList<vx::UiRequest> dialogos;
        for (const vx::UiRequest& r : Ui().asked)
            if (r.kind == QLatin1String("TFrmParametrosSunat"))
                dialogos << r;
        // Without a need for parameters the dialog must not appear at all, and with one it appears
        // once.
        ASSERT_EQ(dialogos.size(), c.pregunta ? 1 : 0);
        if (c.pregunta) {
            // The request flags one section of the dialog. Sections 011 and 022 stay off because
            // their structures were not asked for.
            EXPECT_FALSE(dialogos.first().data.value(QStringLiteral("genera011")).toBool());
            EXPECT_EQ(dialogos.first().data.value(QStringLiteral("genera012")).toBool(), c.genera012);
            EXPECT_FALSE(dialogos.first().data.value(QStringLiteral("genera022")).toBool());
        }
        EXPECT_EQ(corridas, QList<int>({numero}));
    }
}

// A selection belongs to the kind (and SUNAT process) it was made for: changing them
// discards it, and Accept then takes the current kind's selection, never the other one.
TEST_P(Ventanas, CambiarElTipoDescartaLaSeleccionDeOtroTipo)
{
    QList<int> trabajadores;   // the workers each run of structure 4 walks
    DtmMgSunat->AsignarRutina(4, [&trabajadores](TDtmMgSunat& s) { trabajadores << s.Empleados().RecordCount(); });
    // What the SUNAT selection of the period holds.
    ElegirTipo(3);
    Marcar({"4"});
    Periodo("01/11/2026", "30/11/2026", "30/11/2026");
    SeleccionarTodos();
    const int sunat = DtmNmGenmg->QryEmpleados->RecordCount();
    // The size of the full selection is the reference for later runs. It must exceed 1 to be told
    // apart from the selection narrowed to one worker below.
    ASSERT_GT(sunat, 1);

    // A bank selection narrowed to one worker, then the SUNAT kind without "Consultar".
    ElegirTipo(0);
    Marcar({"1"});
    Ventana().ChkNomNorm->setChecked(true);
    Periodo("01/11/2026", "30/11/2026", "30/11/2026");
    SeleccionarTodos();
    Ventana().VXDBQbe1->SetCondiciones({{"cod_empl", "IN", QVariantList{41520367}}});
    Ventana().VXDBQbe1->Ejecutar();
    ASSERT_EQ(DtmNmGenmg->QryEmpleados->RecordCount(), 1);
    ElegirTipo(3);
    // Changing the kind closes the employee query, so the single bank worker cannot reach the
    // SUNAT run.
    EXPECT_FALSE(DtmNmGenmg->QryEmpleados->Active());
    Marcar({"4"});
    Periodo("01/11/2026", "30/11/2026", "30/11/2026");
    // Accept is pressed with no selection open. The run makes the one of the current kind and
    // walks the full count, not 1.
    Ventana().BitBtnAceptaClick();
    EXPECT_EQ(trabajadores, QList<int>({sunat}));

    // The same with the SUNAT process: a PLAME selection is not the T-REGISTRO one.
    Ventana().RdGrpProcesoSunat->SetItemIndex(1);
    Ventana().RdGrpProcesoSunatClick();
    EXPECT_FALSE(DtmNmGenmg->QryEmpleados->Active());
    // A selection of the current kind is kept as the user narrowed it.
    Ventana().RdGrpProcesoSunat->SetItemIndex(0);
    // Going back to process 0 does not bring its old selection back, so a new one is made and
    // narrowed.
    Ventana().RdGrpProcesoSunatClick();
    Marcar({"4"});
    Ventana().SpdBtnVerSeleccionClick();
    Ventana().VXDBQbe1->SetCondiciones({{"cod_empl", "IN", QVariantList{41520367}}});
    Ventana().VXDBQbe1->Ejecutar();
    Ventana().BitBtnAceptaClick();
    // The second run walks 1 worker: an open selection of the current kind is used as it stands
    // and is not rebuilt in full.
    EXPECT_EQ(trabajadores, QList<int>({sunat, 1}));
}

// A file the pre-flight check finds fault with: its findings are shown after the outcome.
TEST_P(Ventanas, LosHallazgosDeLaRevisionSunatSeMuestranAlTerminar)
{
    // This routine hands its own description of structure 4 to the normal execution, so a file is
    // really written and then checked.
    DtmMgSunat->AsignarRutina(4, [](TDtmMgSunat& s) {
        TEstructuraSunat e;
        e.Numero = 4;
        e.Registro = 4;
        e.Extension = QStringLiteral(".ide");
        e.Campos = 3;   // a line the frame writes but SUNAT's 41 fields do not fit
        // Gives one line for each worker walked: the identification and one more field holding X.
        // It refers to s, which stays alive because the lines are requested inside
        // EjecutarEstructura.
        e.Lineas = [&s] { return QStringList{s.IdentificacionTrabajador() + QStringLiteral("X|")}; };
        s.EjecutarEstructura(e);
    });
    ElegirTipo(3);
    Marcar({"4"});
    Periodo("01/11/2026", "30/11/2026", "30/11/2026");
    Ventana().SpdBtnVerSeleccionClick();
    // One worker is enough, and it keeps the file to a single line.
    Ventana().VXDBQbe1->SetCondiciones({{"cod_empl", "IN", QVariantList{41520367}}});
    Ventana().VXDBQbe1->Ejecutar();
    Ui().asked.clear();
    Ventana().BitBtnAceptaClick();
    ASSERT_FALSE(Ui().asked.isEmpty());
    const auto validacion = std::find_if(Ui().asked.begin(), Ui().asked.end(), [](const vx::UiRequest& r) {
        return r.kind == QLatin1String("TFrmValidacionSunat");
    });
    // If the findings dialog was not requested the iterator is the end one, so the test must stop
    // before reading through it.
    ASSERT_NE(validacion, Ui().asked.end());
    EXPECT_FALSE(validacion->data.value(QStringLiteral("observaciones")).toStringList().isEmpty());
    const QStringList rutas = validacion->data.value(QStringLiteral("rutas")).toStringList();
    // The dialog also receives the paths of the checked files: one structure ran, so one path with
    // that structure's extension is expected.
    ASSERT_EQ(rutas.size(), 1);
    EXPECT_TRUE(rutas.first().endsWith(QStringLiteral(".ide")));
    // The findings are warnings: the outcome is the run's own.
    EXPECT_EQ(Ui().messageTexts().last(), QStringLiteral("La generación del magnético ha terminado exitosamente."));
}

// The rule is a static function, so it is tried without a window, a database or an engine
// parameter.
TEST(VentanaTeclas, LasFechasSoloAceptanDigitosSeparadorYControles)
{
    const struct
    {
        const char* nombre;
        QChar tecla;
        bool aceptada;
    } casos[] = {
        {"Digito", '7', true},       {"Separador", '/', true},   {"Retroceso", '\b', true},
        {"Tabulador", '\t', true},   {"Retorno", '\r', true},    {"Campana", '\a', true},
        {"Letra", 'a', false},       {"Guion", '-', false},      {"Espacio", ' ', false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TFrmNmPemag::TeclaFechaPermitida(c.tecla), c.aceptada) << c.nombre;
}

} // namespace
