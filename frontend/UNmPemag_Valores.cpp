// What the user typed into the main window: kept across the view switch and a run, and
// remembered between sessions in a small file under the root.
#include "frontend/UNmPemag.h"

#include "frontend/genmg/DNmGenmg.h"
#include "host/Ugnproce.h"
#include "host/data/SClientDataSet.h"
#include "host/runtime/VxPaths.h"
#include "host/runtime/VxTextFile.h"
#include "host/ui/VxControles.h"
#include "host/ui/VxDBQbe.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>

namespace {

// Written as the first line of the saved file. RecordarValores passes over it without a special
// case, since it holds no equals sign.
const QString kSeccion = QStringLiteral("[VNmPemag]");

} // namespace

// Texts are trimmed and definitions are kept by code, not by position, so DevolverValores can find
// them again in a list whose order or length has changed.
TValoresVentana TFrmNmPemag::TomarValores() const
{
    TValoresVentana v;
    v.Empresa = CodigoEmpresaSeleccionada();
    v.Tipo = RGTipoMagnetico->ItemIndex();
    v.Proceso = RdGrpProcesoSunat->ItemIndex();
    // The guard drops a ticked item that has no code behind it, and copes with a code list that
    // does not exist yet.
    for (int i : ItemsMarcados())
        if (FListCode && i < FListCode->size())
            v.Marcados << FListCode->at(i);
    v.Inicial = EdtFecInic->text().trimmed();
    v.Final = EdtFecFina->text().trimmed();
    v.Abono = EdtFecApli->text().trimmed();
    v.Fuente = RGFuenteDatos->ItemIndex();
    // One letter per payroll box, in the order CasillasNomina gives them: three boxes with the
    // first and last ticked add "SNS". DevolverValores reads the letters back by position, so a
    // change in that order changes the meaning of files already saved.
    for (const auto& [casilla, campo] : CasillasNomina())
        v.Nominas += casilla->isChecked() ? QLatin1Char('S') : QLatin1Char('N');
    v.Secuencia = EdtSecEmpl->text().trimmed();
    v.Grupo = VxCmbGprot->CodigoActual();
    return v;
}

// The values back into the controls and the parameter row, as if typed (in either view):
// what the kind in force does not allow (a payroll box it disables, a definition it does not
// list, a payment date for SUNAT) is left out, and a date that does not parse stays as the
// kind proposes it.
void TFrmNmPemag::DevolverValores(const TValoresVentana& v)
{
    const bool esSunat = TipoMagnetico() == QLatin1String("SUNAT");
    if (!esSunat && !v.Grupo.isEmpty())
        VxCmbGprot->SeleccionarCodigo(v.Grupo);
    {
        // Signals stay blocked while the items are ticked, so the list's handlers do not run for
        // each one; the single click call after the block handles them together. Items are only
        // ticked here, never cleared.
        const QSignalBlocker bloqueo(ChckLstBxMagneticos);
        for (int i = 0; i < ChckLstBxMagneticos->count() && i < FListCode->size(); ++i)
            if (v.Marcados.contains(FListCode->at(i)))
                ChckLstBxMagneticos->item(i)->setCheckState(Qt::Checked);
    }
    ChckLstBxMagneticosClick(this);
    // The end of the period first out of the way, so that any start is accepted; then the
    // start, the end and the payment date.
    const auto esFecha = [](const QString& texto) {
        vx::TDateTime fecha = 0;
        return !texto.isEmpty() && vx::TryStrToDate(texto, fecha);
    };
    if (esFecha(v.Inicial) || esFecha(v.Final)) {
        TField* final = CampoParametroParaEditar(QStringLiteral("fec_fina"));
        final->Clear();
        MostrarParametros();
    }
    // The order of the entries is the order of assignment. The payment date has no member of the
    // window to fill, hence its null destination.
    const QList<std::tuple<QLineEdit*, QString, QString, vx::TDateTime*>> fechas = {
        {EdtFecInic, v.Inicial, QStringLiteral("fec_inic"), &FDtFechaInicial},
        {EdtFecFina, v.Final, QStringLiteral("fec_fina"), &FDtFechaFinal},
        {EdtFecApli, v.Abono, QStringLiteral("fec_apli"), nullptr},
    };
    for (const auto& [edit, texto, campo, destino] : fechas) {
        if (!esFecha(texto) || (edit == EdtFecApli && esSunat))
            continue;
        edit->setText(texto);
        Ejecutar([&] { AsignarFechaDesdeEdicion(edit, campo, destino); });
    }
    // One index walks the boxes, the saved letters and LetrasNomina, so the three must keep the
    // same order. A short string leaves the remaining boxes alone: "SN" ticks the first, clears
    // the second and touches no other, where the kind permits them.
    const QList<QPair<QCheckBox*, QString>> casillas = CasillasNomina();
    for (int i = 0; i < casillas.size() && i < v.Nominas.size(); ++i)
        if (TSesionCorrida::NominaPermitida(TipoMagnetico(), TSesionCorrida::LetrasNomina().at(i)))
            casillas.at(i).first->setChecked(v.Nominas.at(i) == QLatin1Char('S'));
    // The handler is called by hand after the index is set, and only on a real change. The -1 of a
    // missing key fails the range test and leaves the source as it is.
    if ((v.Fuente == 0 || v.Fuente == 1) && v.Fuente != RGFuenteDatos->ItemIndex()) {
        RGFuenteDatos->SetItemIndex(v.Fuente);
        RGFuenteDatosClick(this);
    }
    // An unchanged sequence does not put the parameter row into edit, and text that is not a whole
    // number, such as "12a", is ignored.
    if (!v.Secuencia.isEmpty() && v.Secuencia != EdtSecEmpl->text().trimmed()) {
        bool entero = false;
        const int secuencia = v.Secuencia.toInt(&entero);
        if (entero) {
            CampoParametroParaEditar(QStringLiteral("sec_empl"))->SetAsInteger(secuencia);
            MostrarParametros();
        }
    }
}

QString TFrmNmPemag::ArchivoValores()
{
    return vx::MapPath(vx::suite::ModuleSettingsFile());
}

// Each value becomes one key=value line and the whole file is rewritten. Codes 3 and 7 give
// "Definiciones=3,7", which is split at the commas on reading, so a code must not contain one.
// Write errors reach the caller.
void TFrmNmPemag::GuardarValores() const
{
    const TValoresVentana v = TomarValores();
    const QStringList lineas = {
        kSeccion,
        QStringLiteral("Empresa=") + v.Empresa,
        QStringLiteral("Tipo=%1").arg(v.Tipo),
        QStringLiteral("Proceso=%1").arg(v.Proceso),
        QStringLiteral("Definiciones=") + v.Marcados.join(QLatin1Char(',')),
        QStringLiteral("Inicial=") + v.Inicial,
        QStringLiteral("Final=") + v.Final,
        QStringLiteral("Abono=") + v.Abono,
        QStringLiteral("Fuente=%1").arg(v.Fuente),
        QStringLiteral("Nominas=") + v.Nominas,
        QStringLiteral("Secuencia=") + v.Secuencia,
        QStringLiteral("Grupo=") + v.Grupo,
    };
    vx::WriteTextLines(ArchivoValores(), lineas);
}

// Restores in order of dependence: company, kind, process, then the rest, because DevolverValores
// checks each value against the kind in force.
void TFrmNmPemag::RecordarValores()
{
    // Set before anything can fail or return early, so the file is tried once per window.
    FBoRecordarValores = true;
    if (!QFileInfo::exists(ArchivoValores()))
        return;
    QHash<QString, QString> claves;
    try {
        for (const QString& linea : vx::ReadTextLines(ArchivoValores())) {
            // The split is at the first equals sign, so a value may contain others. Lines without
            // a key are skipped, and a repeated key keeps its last value.
            const qsizetype igual = linea.indexOf(QLatin1Char('='));
            if (igual > 0)
                claves.insert(linea.left(igual).trimmed().toLower(), linea.mid(igual + 1).trimmed());
        }
    } catch (const std::exception&) {
        return; // an unreadable file remembers nothing
    }
    TValoresVentana v;
    v.Empresa = claves.value(QStringLiteral("empresa"));
    v.Tipo = claves.value(QStringLiteral("tipo"), QStringLiteral("-1")).toInt();
    v.Proceso = claves.value(QStringLiteral("proceso"), QStringLiteral("-1")).toInt();
    v.Marcados = claves.value(QStringLiteral("definiciones")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    v.Inicial = claves.value(QStringLiteral("inicial"));
    v.Final = claves.value(QStringLiteral("final"));
    v.Abono = claves.value(QStringLiteral("abono"));
    v.Fuente = claves.value(QStringLiteral("fuente"), QStringLiteral("-1")).toInt();
    v.Nominas = claves.value(QStringLiteral("nominas"));
    v.Secuencia = claves.value(QStringLiteral("secuencia"));
    v.Grupo = claves.value(QStringLiteral("grupo"));
    // A company the session named wins over the remembered one.
    if (gStParEmp.trimmed().isEmpty() && !v.Empresa.isEmpty() && v.Empresa != CodigoEmpresaSeleccionada())
        SeleccionarEmpresa(v.Empresa);
    // Only the four known kinds are accepted; the click handler must run before DevolverValores
    // uses the kind.
    if (v.Tipo >= 0 && v.Tipo <= 3 && v.Tipo != RGTipoMagnetico->ItemIndex()) {
        RGTipoMagnetico->SetItemIndex(v.Tipo);
        RGTipoMagneticoClick(this);
    }
    if ((v.Proceso == 0 || v.Proceso == 1) && v.Proceso != RdGrpProcesoSunat->ItemIndex()) {
        RdGrpProcesoSunat->SetItemIndex(v.Proceso);
        RdGrpProcesoSunatClick(this);
    }
    DevolverValores(v);
}

// For callers that must go on when the file cannot be written: the error becomes a logged warning.
void TFrmNmPemag::GuardarValoresSinFallar() const
{
    try {
        GuardarValores();
    } catch (const std::exception& e) {
        qWarning("%s", e.what());
    }
}

// A window can be shown many times; the flag keeps later shows from overwriting what the user has
// typed since.
void TFrmNmPemag::showEvent(QShowEvent* event)
{
    TFrmFormaProcesos::showEvent(event);
    if (!FBoRecordarValores)
        Ejecutar([this] { RecordarValores(); });
}
