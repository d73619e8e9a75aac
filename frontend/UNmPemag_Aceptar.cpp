// Accept and the result buttons of the main window.
#include "frontend/UNmPemag.h"

#include "engine/DMgEngin.h"
#include "engine/Progreso.h"
#include "frontend/genmg/DNmGenmg.h"
#include "frontend/UINFOP50.h"
#include "frontend/UParametrosSUNAT.h"
#include "host/Ugnproce.h"
#include "host/VxUi.h"
#include "host/data/SClientDataSet.h"
#include "host/runtime/VxPaths.h"
#include "host/data/SDataSource.h"
#include "host/ui/VxControles.h"
#include "host/ui/VxDBQbe.h"
#include "library/UGnLibre.h"
#include "sunat/DMgSunat.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

namespace {

const QString kTituloProgreso = QStringLiteral("Información del Proceso de Generación de Magnéticos");

vx::TDateTime FechaDelPeriodo(const QLineEdit* pEdit)
{
    vx::TDateTime fecha = 0;
    if (!vx::TryStrToDate(pEdit->text().trimmed(), fecha))
        throw vx::EVxError(QStringLiteral("Tipo de dato no corresponde a una fecha válida"));
    return fecha;
}

} // namespace

void TFrmNmPemag::BitBtnAceptaClick(QObject*)
{
    FFrmInfoTerminado.reset(); // the last run's window gives way to this one's
    // A selection made for another kind was discarded: the run takes the current kind's.
    if (FBoSeleccionDescartada || (!FStSeleccionDe.isEmpty() && FStSeleccionDe != ClaveSeleccion())) {
        SpdBtnVerSeleccionClick(this);
        VXDBQbe1->SetCondiciones({});
        VXDBQbe1->Ejecutar();
    }
    auto progreso = std::make_unique<TFrmInfoP50>(this, CrearModeloProgreso());
    FrmInfoP50 = progreso.get();
    DtmMgEngine->FInContadorErrores = 0;
    DtmMgEngine->FLstMagneticos->clear();
    // The run walks and filters the employees many times: the grid follows once, at the end.
    DtsEmpleados->SetEnabled(false);
    // Whatever happens, the progress window is finished and freed.
    // Whatever happens, the progress is finished; a window that was shown stays open, its
    // "Salir" enabled, for the user to read (and close) after the final question.
    const auto alSalir = qScopeGuard([this, &progreso] {
        DtsEmpleados->SetEnabled(true);
        if (!progreso->Progreso().SalirHabilitado)
            progreso->Progreso().Finalizar();
        FrmInfoP50 = nullptr;
        if (progreso->isVisible())
            FFrmInfoTerminado = std::move(progreso);
        progreso.reset();
        QApplication::restoreOverrideCursor();
    });

    SClientDataSet& empleados = *DtmNmGenmg->QryEmpleados;
    // Accept after "Ver Selección" with no query made: the selection of the kind as it
    // stands, every employee it lists.
    if (!empleados.Active() && SpdBtnVerSeleccion->isChecked() && VXDBQbe1->isEnabled())
        VXDBQbe1->Ejecutar();
    try {
        TSesionCorrida sesion;
        sesion.Seleccion = &empleados;
        sesion.ValidarSeleccion();
    } catch (const vx::EVxError& e) {
        vx::MessageDlg(e.message(), vx::MsgKind::Warning, vx::mbOK);
        return;
    }
    if (TipoMagnetico() == QLatin1String("SUNAT"))
        AceptarSunat(*progreso);
    else
        AceptarMagnetico(*progreso);
    TerminarGeneracion();
}

// The checked structures, the period and the parameters dialog's choices when structure 11,
// 12 or 22 is among them; the SUNAT run takes them as its request.
void TFrmNmPemag::AceptarSunat(TFrmInfoP50& pProgreso)
{
    TSesionCorrida sesion = SesionDeLaVentana();
    DtmMgEngine->gBoGenera011 = DtmMgEngine->gBoGenera012 = DtmMgEngine->gBoGenera022 = false;
    for (int i : ItemsMarcados()) {
        const int numero = ChckLstBxMagneticos->item(i)->text().section(QLatin1Char('.'), 0, 0).trimmed().toInt();
        DtmMgEngine->FLstMagneticos->append(ChckLstBxMagneticos->item(i)->text());
        DtmMgEngine->gBoGenera011 = DtmMgEngine->gBoGenera011 || numero == 11;
        DtmMgEngine->gBoGenera012 = DtmMgEngine->gBoGenera012 || numero == 12;
        DtmMgEngine->gBoGenera022 = DtmMgEngine->gBoGenera022 || numero == 22;
    }
    sesion.ValidarItems();
    // An empty end is the session's to name; a text that is not a date, the window's.
    sesion.FecInic = sesion.FecFina = 0;
    if (!EdtFecInic->text().trimmed().isEmpty() && !EdtFecFina->text().trimmed().isEmpty()) {
        FDtFechaInicial = FechaDelPeriodo(EdtFecInic);
        FDtFechaFinal = FechaDelPeriodo(EdtFecFina);
        sesion.FecInic = FDtFechaInicial;
        sesion.FecFina = FDtFechaFinal;
    }
    sesion.ValidarPeriodo();

    if (sesion.HayParametrosSunat()) {
        DtmMgSunat->AbrirCatalogo(sesion.Empresa);
        const TEleccionParametrosSunat eleccion = PedirParametrosSunat(
            *DtmMgSunat->SClntNmMdape, *DtmMgSunat->SClntNmPropa, sesion.Empresa,
            {DtmMgEngine->gBoGenera011, DtmMgEngine->gBoGenera012, DtmMgEngine->gBoGenera022});
        FStCodigoReporte11 = eleccion.CodigoReporte11;
        FInOpcionReporte12 = eleccion.OpcionReporte12;
        sesion.Provision = eleccion.Provision;
    }
    sesion.CodigoReporte11 = FStCodigoReporte11;
    sesion.OpcionReporte12 = FInOpcionReporte12;
    const TPedidoCorrida pedido = sesion.Pedido();

    pProgreso.Progreso().Caption = kTituloProgreso;
    pProgreso.Progreso().Inicializar(int(pedido.Salidas.size()), true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FResultado = DtmMgSunat->Generar(pedido, pProgreso.Progreso());
    QApplication::restoreOverrideCursor();
}

TSesionCorrida TFrmNmPemag::SesionDeLaVentana() const
{
    TSesionCorrida s;
    s.Empresa = Application()->Tag;
    s.Usuario = CodUsua();
    s.Tipo = TipoMagnetico();
    s.Proceso = RdGrpProcesoSunat->ItemIndex() == 1 ? QStringLiteral("P") : QStringLiteral("T");
    s.Catalogo.Empresas = cmbEmpresa->Codigos();
    for (int i = 0; FListCode && i < FListCode->size() && i < ChckLstBxMagneticos->count(); ++i)
        s.Catalogo.Items.append({FListCode->at(i), ChckLstBxMagneticos->item(i)->text()});
    for (int i : ItemsMarcados())
        if (FListCode && i < FListCode->size())
            s.Items << FListCode->at(i);
    s.Catalogo.Grupos = VxCmbGprot->Codigos();
    s.Grupo = VxCmbGprot->currentIndex() > 0 ? VxCmbGprot->CodigoActual() : QString();
    const QList<QPair<QCheckBox*, QString>> casillas = CasillasNomina();
    for (int i = 0; i < casillas.size(); ++i)
        if (casillas.at(i).first->isChecked())
            s.Nominas += TSesionCorrida::LetrasNomina().at(i);
    s.FecInic = FDtFechaInicial;
    s.FecFina = FDtFechaFinal;
    s.FntData = RGFuenteDatos->ItemIndex() == 0 ? QStringLiteral("P") : QStringLiteral("A");
    s.Seleccion = DtmNmGenmg->QryEmpleados.get();
    s.CodigoReporte11 = FStCodigoReporte11;
    s.OpcionReporte12 = FInOpcionReporte12;
    s.MascaraIdentificacion = FStCerosIdentificacion;
    return s;
}

TPedidoCorrida TFrmNmPemag::PedidoDeLaVentana()
{
    FDtFechaInicial = FechaDelPeriodo(EdtFecInic);
    FDtFechaFinal = FechaDelPeriodo(EdtFecFina);
    TSesionCorrida sesion = SesionDeLaVentana();
    // "Ver Selección" fixed the run's files, period and payroll in the generation rows.
    const TPedidoCorrida filas = DtmMgEngine->PedidoDeParametros();
    sesion.Items.clear();
    for (const TSalidaCorrida& salida : filas.Salidas) {
        sesion.Items << QString::number(salida.Codigo);
        sesion.Rutas.insert(QString::number(salida.Codigo), salida.Ruta);
    }
    sesion.FecInic = filas.FecInic;
    sesion.FecFina = filas.FecFina;
    sesion.FecApli = filas.FecApli;
    sesion.Nominas = filas.Nominas;
    sesion.FntData = filas.FntData;
    sesion.SecEmpl = filas.SecEmpl;
    return sesion.Pedido();
}

void TFrmNmPemag::AceptarMagnetico(TFrmInfoP50& pProgreso)
{
    const TPedidoCorrida pedido = PedidoDeLaVentana();
    // The listing's titles name the run's prototype group, not what the combo shows later.
    FInGrupoCorrida = VxCmbGprot->currentIndex();
    FStGrupoCorrida = VxCmbGprot->currentText();

    // The progress counts every employee of every definition's currency.
    SClientDataSet& empleados = *DtmNmGenmg->QryEmpleados;
    const int total = EmpleadosDeLaCorrida(pedido, *DtmMgEngine->QryNmCaban, empleados);

    pProgreso.Progreso().Caption = kTituloProgreso;
    pProgreso.Progreso().Inicializar(total, true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TUbicacionPorSeam ubicacion;
    FResultado = DtmMgEngine->Generar(pedido, pProgreso.Progreso(), ubicacion);
    QApplication::restoreOverrideCursor();
    empleados.SetFilter(QStringLiteral("cod_empl > 0"));
    AnotarRutasElegidas();
}

// The viewer and the follow-up dialogs show the paths the file-location dialog chose.
void TFrmNmPemag::AnotarRutasElegidas()
{
    SClientDataSet& corrida = *DtmNmGenmg->QryNmPemag;
    if (!corrida.Active())
        return;
    for (corrida.First(); !corrida.Eof(); corrida.Next()) {
        const TArchivoCorrida* archivo = FResultado.Archivo(corrida.FieldByName(QStringLiteral("cod_magn"))->AsInteger());
        if (!archivo || archivo->Ruta.isEmpty())
            continue;
        if (vx::MapPath(corrida.FieldByName(QStringLiteral("dir_fisi"))->AsString()) == archivo->Ruta)
            continue;
        corrida.Edit();
        corrida.FieldByName(QStringLiteral("dir_fisi"))->SetAsString(archivo->Ruta);
        corrida.Post();
    }
}

// The ending of a run: the outcome, the follow-up buttons, the window back to its start.
void TFrmNmPemag::TerminarGeneracion()
{
    // The progress says how the run ended before the window asks anything.
    const auto concluir = [this](bool exito) {
        if (!FrmInfoP50)
            return;
        FrmInfoP50->Progreso().Finalizar();
        FrmInfoP50->Progreso().Concluir(exito);
    };
    if (FResultado.Desenlace == TDesenlaceCorrida::NoSePudo) {
        concluir(false);
        // Nothing was written: the reason, and the window as it was.
        vx::MessageDlg(FResultado.Mensaje, vx::MsgKind::Error, vx::mbOK);
        return;
    }
    FBoErrorGeneracion = FBoErrorGeneracion || FResultado.HuboErrores() || DtmMgEngine->FInContadorErrores > 0
                         || (DtmGnLibre && DtmGnLibre->gBoIndErro);
    DtmMgEngine->FInContadorErrores = 0;
    BtnErrores->setEnabled(FBoErrorGeneracion);
    concluir(!FBoErrorGeneracion);
    MostrarResumen();
    if (FBoErrorGeneracion) {
        BtnErrores->setEnabled(true);
        const int respuesta = vx::MessageDlg(
            QStringLiteral("La generación del magnético ha terminado con errores\r¿Desea Ver el reporte de errores?"),
            vx::MsgKind::Error, vx::mbYes | vx::mbNo);
        if (respuesta == vx::mrYes)
            BtnErroresClick(this);
    } else {
        BtnErrores->setEnabled(false);
        vx::MessageDlg(QStringLiteral("La generación del magnético ha terminado exitosamente."),
                       vx::MsgKind::Information, vx::mbOK);
    }
    MostrarAvisosDefiniciones();
    MostrarValidacionSunat();
    BtnMagnetico->setEnabled(true);
    BtnListado->setEnabled(true);
    if (TipoMagnetico() == QLatin1String("BAN")) {
        BtnRegistro->setEnabled(true);
        BtnNoIncluidos->setEnabled(true);
    }
    // The window is ready for the next run with what the user typed for this one.
    const TValoresVentana valores = TomarValores();
    RGTipoMagneticoClick(this);
    DevolverValores(valores);
    if (FBoRecordarValores)
        GuardarValoresSinFallar();
    QApplication::restoreOverrideCursor();
    FBoErrorGeneracion = false;
}

// What the definition checks found in the definitions the run used: the files were written
// all the same (a gap, a field that writes nothing), but the user should know before sending
// them.
void TFrmNmPemag::MostrarAvisosDefiniciones()
{
    QStringList avisos;
    for (const TArchivoCorrida& a : FResultado.Archivos)
        for (const QString& aviso : a.AvisosDefinicion)
            avisos << QStringLiteral("Definición %1: %2").arg(a.Codigo).arg(aviso);
    if (avisos.isEmpty())
        return;
    vx::MessageDlg(QStringLiteral("Avisos de las definiciones (los archivos se escribieron igual):\r")
                       + avisos.join(QLatin1Char('\r')),
                   vx::MsgKind::Warning, vx::mbOK);
}

// The pre-flight check's findings of a SUNAT run, after its outcome: warnings to read, the
// files stay as written.
void TFrmNmPemag::MostrarValidacionSunat()
{
    if (FResultado.Observaciones.isEmpty())
        return;
    QStringList rutas;
    for (const TArchivoCorrida& a : FResultado.Archivos)
        if (a.Producido)
            rutas << a.Ruta;
    vx::UiRequest pedido;
    pedido.kind = QStringLiteral("TFrmValidacionSunat");
    pedido.caption = QStringLiteral("Validación de los archivos del SUNAT");
    pedido.data = {{QStringLiteral("rutas"), rutas}, {QStringLiteral("observaciones"), FResultado.Observaciones}};
    QVariantMap datos = pedido.data;
    vx::Ui().ShowDialog(pedido, datos);
}

QVariantList TFrmNmPemag::FilasGeneracion() const
{
    QVariantList filas;
    // A SUNAT run's files are those of its result: one per structure, named by the run.
    if (TipoMagnetico() == QLatin1String("SUNAT")) {
        for (const TArchivoCorrida& a : FResultado.Archivos)
            if (a.Producido)
                filas << QVariantMap{{QStringLiteral("cod_magn"), a.Codigo},
                                     {QStringLiteral("nom_magn"), a.Nombre},
                                     {QStringLiteral("dir_fisi"), a.Ruta}};
        return filas;
    }
    SClientDataSet& corrida = *DtmNmGenmg->QryNmPemag;
    if (!corrida.Active())
        return filas;
    const TBookmark marca = corrida.GetBookmark();
    for (corrida.First(); !corrida.Eof(); corrida.Next())
        filas << QVariantMap{{QStringLiteral("cod_magn"), corrida.FieldByName(QStringLiteral("cod_magn"))->Value()},
                             {QStringLiteral("nom_magn"), corrida.FieldByName(QStringLiteral("nom_magn"))->AsString()},
                             // where the file is on this machine, not the suite's form of the path
                             {QStringLiteral("dir_fisi"),
                              vx::MapPath(corrida.FieldByName(QStringLiteral("dir_fisi"))->AsString())}};
    if (marca && corrida.BookmarkValid(marca))
        corrida.GotoBookmark(marca);
    return filas;
}

void TFrmNmPemag::BtnMagneticoClick(QObject*)
{
    QVariantMap datos{{QStringLiteral("filas"), FilasGeneracion()},
                      {QStringLiteral("ruta"), DtmMgEngine->FPathArchivoMagnetico}};
    vx::UiRequest pedido;
    pedido.kind = QStringLiteral("TFrmVerMagnetico");
    pedido.caption = QStringLiteral("Ver Magnético");
    pedido.data = datos;
    vx::Ui().ShowDialog(pedido, datos);
}

TFrmInfoP50* TFrmNmPemag::FrmInfoTerminado() const
{
    return FFrmInfoTerminado.get();
}
