/*
 * Lets the user compose a date format from its day, month, year, order and separator parts while a
 * live example follows each choice. FFormatoFecha holds the state: FormShow reads it from the
 * settings and loads the controls, and each handler copies its control back into one part and
 * calls Rearmar. Only BtnAceptarClick writes the settings, so leaving by Cancel drops the changes
 * with the window. MostrarFormatoFechaServidor is the way in through the UI seam; it registers the
 * dialog if needed and returns its result.
 */
#include "windows/UFmtFech.h"

#include "session/VxUi.h"
#include "runtime/VxRuntime.h"
#include "ui/VxControles.h"
#include "ui/VxUiGui.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Used both to register the dialog and to request it, so the two cannot drift apart.
const QString kNombreDialogo = QStringLiteral("TFrmFmtFecha");
const QString kTitulo = QStringLiteral("Generador de Formatos de Fecha");

// The upper year is the current one, taken when the controls are built: in 2024 the choice reads
// "Cuatro Cifras (1901 - 2024)".
QString TextoCuatroCifras()
{
    int ano = 0, mes = 0, dia = 0;
    vx::DecodeDate(vx::Date(), ano, mes, dia);
    return QStringLiteral("Cuatro Cifras (1901 - %1)").arg(ano);
}

// A separator group: the four choices, with the text box of "Otro" beside it.
TVxRadioGroup* GrupoSeparador(const QString& titulo, QLineEdit*& texto, QWidget* padre)
{
    auto* grupo = new TVxRadioGroup(titulo, EleccionesSeparador(), 1, padre);
    texto = new QLineEdit(grupo);
    texto->setMaxLength(kLongitudSeparador);
    texto->setMaximumWidth(60);
    // esOtro serves as the row, which puts the text box beside its choice because the group has a
    // single column of choices. If the group's layout were not a grid, the box would still exist
    // as a child of the group but would not be placed.
    if (auto* rejilla = qobject_cast<QGridLayout*>(grupo->layout()))
        rejilla->addWidget(texto, esOtro, 1);
    return grupo;
}

} // namespace

// The controls must exist before FormShow, which writes to them.
TFrmFmtFecha::TFrmFmtFecha(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(kTitulo);
    CrearControles();
    FormShow();
}

void TFrmFmtFecha::CrearControles()
{
    auto* imprimir = new QGroupBox(QStringLiteral(" Imprimir "), this);
    ChkDia = new QCheckBox(QStringLiteral("Día"), imprimir);
    ChkMes = new QCheckBox(QStringLiteral("Mes"), imprimir);
    ChkAno = new QCheckBox(QStringLiteral("Año"), imprimir);
    auto* columnaImprimir = new QVBoxLayout(imprimir);
    for (QCheckBox* chk : {ChkDia, ChkMes, ChkAno}) {
        columnaImprimir->addWidget(chk);
        // clicked, unlike toggled, is not emitted by setChecked, so loading the boxes in FormShow
        // does not come back through this handler.
        connect(chk, &QCheckBox::clicked, this, [this] { ChkImprimirClick(); });
    }

    RgOrden = new TVxRadioGroup(QStringLiteral(" Orden "), OrdenesFecha(), 2, this);
    RgDias = new TVxRadioGroup(QStringLiteral(" Días "),
                               {QStringLiteral("Sin cero (1 - 31)"),
                                QStringLiteral("Con Cero (01 - 31)"),
                                QStringLiteral("Abreviado (Lun - Dom)"),
                                QStringLiteral("Nombre Completo (Lunes - Domingo)")},
                               1, this);
    RgMeses = new TVxRadioGroup(QStringLiteral(" Meses "),
                                {QStringLiteral("Sin cero (1 - 12)"),
                                 QStringLiteral("Con Cero (01 - 12)"),
                                 QStringLiteral("Abreviado (Ene - Dic)"),
                                 QStringLiteral("Nombre Completo (Enero - Diciembre)")},
                                1, this);
    RgAnos = new TVxRadioGroup(QStringLiteral(" Años "),
                               {QStringLiteral("Dos cifras (01 - 99)"), TextoCuatroCifras()}, 1,
                               this);
    RgPrimerSeparador = GrupoSeparador(QStringLiteral(" Primer Separador "), EdtPrimerSeparador, this);
    RgSegundoSeparador =
        GrupoSeparador(QStringLiteral(" Segundo Separador "), EdtSegundoSeparador, this);

    connect(RgOrden, &TVxRadioGroup::Click, this, [this] { RgOrdenClick(); });
    connect(RgDias, &TVxRadioGroup::Click, this, [this] { RgDiasClick(); });
    connect(RgMeses, &TVxRadioGroup::Click, this, [this] { RgMesesClick(); });
    connect(RgAnos, &TVxRadioGroup::Click, this, [this] { RgAnosClick(); });
    connect(RgPrimerSeparador, &TVxRadioGroup::Click, this, [this] { RgPrimerSeparadorClick(); });
    connect(RgSegundoSeparador, &TVxRadioGroup::Click, this, [this] { RgSegundoSeparadorClick(); });
    // textEdited fires only for the user's typing. The setText and clear calls made in
    // MostrarSeparador and LeerSeparador therefore do not reach the change handlers.
    connect(EdtPrimerSeparador, &QLineEdit::textEdited, this, [this] { EdtPrimerSeparadorChange(); });
    connect(EdtSegundoSeparador, &QLineEdit::textEdited, this, [this] { EdtSegundoSeparadorChange(); });

    auto* ejemplo = new QGroupBox(QStringLiteral(" Ejemplo "), this);
    EdtEjemplo = new QLineEdit(ejemplo);
    EdtEjemplo->setReadOnly(true);
    (new QVBoxLayout(ejemplo))->addWidget(EdtEjemplo);

    auto* botones = new QDialogButtonBox(this);
    botones->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    botones->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    // The button box only reports the role pressed; closing is left to the handlers, so a failed
    // save can keep the window open.
    connect(botones, &QDialogButtonBox::accepted, this, [this] { BtnAceptarClick(); });
    connect(botones, &QDialogButtonBox::rejected, this, [this] { BtnCancelarClick(); });

    auto* rejilla = new QGridLayout(this);
    rejilla->addWidget(imprimir, 0, 0);
    rejilla->addWidget(RgOrden, 0, 1);
    rejilla->addWidget(RgAnos, 0, 2);
    rejilla->addWidget(RgDias, 1, 0);
    rejilla->addWidget(RgMeses, 1, 1);
    rejilla->addWidget(RgPrimerSeparador, 2, 0);
    rejilla->addWidget(RgSegundoSeparador, 2, 1);
    rejilla->addWidget(ejemplo, 3, 0, 1, 3);
    rejilla->addWidget(botones, 4, 0, 1, 3);
}

// Can be called again to drop unsaved choices and reload from the settings. SePuedeArmar stays
// false while the controls are only partly loaded and is raised before the single Rearmar at the
// end.
void TFrmFmtFecha::FormShow()
{
    TFormatoFecha& f = FFormatoFecha;
    f.SePuedeArmar = false;
    f.Leer();
    ChkDia->setChecked(f.ImprimirDia);
    ChkMes->setChecked(f.ImprimirMes);
    ChkAno->setChecked(f.ImprimirAno);
    // indexOf gives -1 when the stored order is not in the list.
    RgOrden->SetItemIndex(int(OrdenesFecha().indexOf(f.Orden)));
    RgDias->SetItemIndex(IndiceFormatoParte(f.FormatoDia));
    RgMeses->SetItemIndex(IndiceFormatoParte(f.FormatoMes));
    RgAnos->SetItemIndex(IndiceFormatoAno(f.FormatoAno));
    MostrarSeparador(f.PrimerSeparador, RgPrimerSeparador, EdtPrimerSeparador);
    MostrarSeparador(f.SegundoSeparador, RgSegundoSeparador, EdtSegundoSeparador);
    f.SePuedeArmar = true;
    Rearmar();
}

// Shows a stored separator: one of the fixed choices only marks its button, while any other text
// marks "Otro" and appears in the box, which is enabled just for that case.
void TFrmFmtFecha::MostrarSeparador(const QString& separador, TVxRadioGroup* grupo,
                                    QLineEdit* texto)
{
    const TEleccionSeparador eleccion = EleccionDeSeparador(separador);
    grupo->SetItemIndex(eleccion);
    texto->setText(eleccion == esOtro ? separador : QString());
    texto->setEnabled(eleccion == esOtro);
}

// The reverse of MostrarSeparador, but it also changes the box: a fixed choice empties and
// disables it. After typing "#" under "Otro" and picking a fixed choice, going back to "Otro"
// starts with an empty box.
QString TFrmFmtFecha::LeerSeparador(TVxRadioGroup* grupo, QLineEdit* texto)
{
    const bool otro = grupo->ItemIndex() == esOtro;
    if (!otro)
        texto->clear();
    texto->setEnabled(otro);
    return SeparadorDeEleccion(grupo->ItemIndex(), texto->text());
}

// Every handler that changes a part must end up here, or the composed format and the example would
// lag behind the controls.
void TFrmFmtFecha::Rearmar()
{
    FFormatoFecha.ArmarFormato();
    EdtEjemplo->setText(FFormatoFecha.Ejemplo());
}

// One handler serves the three boxes, so it reads all of them instead of finding out which was
// clicked.
void TFrmFmtFecha::ChkImprimirClick()
{
    FFormatoFecha.ImprimirDia = ChkDia->isChecked();
    FFormatoFecha.ImprimirMes = ChkMes->isChecked();
    FFormatoFecha.ImprimirAno = ChkAno->isChecked();
    Rearmar();
}

void TFrmFmtFecha::RgOrdenClick()
{
    // value() returns its second argument for an index outside the list, so with no valid choice
    // the current order is kept.
    FFormatoFecha.Orden = OrdenesFecha().value(RgOrden->ItemIndex(), FFormatoFecha.Orden);
    Rearmar();
}

void TFrmFmtFecha::RgDiasClick()
{
    FFormatoFecha.FormatoDia = FormatoDiaDeIndice(RgDias->ItemIndex());
    Rearmar();
}

void TFrmFmtFecha::RgMesesClick()
{
    FFormatoFecha.FormatoMes = FormatoMesDeIndice(RgMeses->ItemIndex());
    Rearmar();
}

void TFrmFmtFecha::RgAnosClick()
{
    FFormatoFecha.FormatoAno = FormatoAnoDeIndice(RgAnos->ItemIndex());
    Rearmar();
}

void TFrmFmtFecha::RgPrimerSeparadorClick()
{
    FFormatoFecha.PrimerSeparador = LeerSeparador(RgPrimerSeparador, EdtPrimerSeparador);
    Rearmar();
    // LeerSeparador has just enabled the box if "Otro" was chosen, so this test sends the cursor
    // there only when there is something to type.
    if (EdtPrimerSeparador->isEnabled())
        EdtPrimerSeparador->setFocus();
}

void TFrmFmtFecha::RgSegundoSeparadorClick()
{
    FFormatoFecha.SegundoSeparador = LeerSeparador(RgSegundoSeparador, EdtSegundoSeparador);
    Rearmar();
    if (EdtSegundoSeparador->isEnabled())
        EdtSegundoSeparador->setFocus();
}

void TFrmFmtFecha::EdtPrimerSeparadorChange()
{
    // The handler is public and can be called directly; without this test, text in the box could
    // replace a fixed separator.
    if (RgPrimerSeparador->ItemIndex() != esOtro)
        return;
    FFormatoFecha.PrimerSeparador = SeparadorDeEleccion(esOtro, EdtPrimerSeparador->text());
    Rearmar();
}

void TFrmFmtFecha::EdtSegundoSeparadorChange()
{
    if (RgSegundoSeparador->ItemIndex() != esOtro)
        return;
    FFormatoFecha.SegundoSeparador = SeparadorDeEleccion(esOtro, EdtSegundoSeparador->text());
    Rearmar();
}

void TFrmFmtFecha::BtnAceptarClick()
{
    try {
        FFormatoFecha.Escribir();
    } catch (const std::exception& e) {
        // The dialog stays open with the user's choices, so nothing is lost.
        vx::MessageDlg(QString::fromUtf8(e.what()), vx::MsgKind::Error, vx::mbOK);
        return;
    }
    // Reached only when Escribir has returned without throwing, so a caller never gets mrOk after
    // a reported error.
    accept();
}

void TFrmFmtFecha::BtnCancelarClick()
{
    reject();
}

void TFrmFmtFecha::RegistrarDialogo()
{
    vx::RegistrarDialogo(kNombreDialogo, [](const vx::UiRequest&, QVariantMap& data) {
        // A missing "padre", or one that is not a widget, ends up as a null parent and the dialog
        // opens without an owner. Nothing is put into data: the outcome is the saved settings and
        // the returned code.
        TFrmFmtFecha dialogo(qobject_cast<QWidget*>(data.value(QStringLiteral("padre")).value<QObject*>()));
        return dialogo.exec() == QDialog::Accepted ? int(vx::mrOk) : int(vx::mrCancel);
    });
}

int MostrarFormatoFechaServidor(QWidget* parent)
{
    // Registered here on first use, so the windowed seam can answer it wherever the button
    // is wired, without a list of dialogs to keep in step.
    if (!vx::DialogoRegistrado(kNombreDialogo))
        TFrmFmtFecha::RegistrarDialogo();
    vx::UiRequest request;
    request.kind = kNombreDialogo;
    request.caption = kTitulo;
    // The pointer is stored as QObject* because the registered answer reads it back as that type.
    // The map does not own it, so the parent has to outlive the modal call.
    QVariantMap data{{QStringLiteral("padre"), QVariant::fromValue<QObject*>(parent)}};
    return vx::Ui().ShowDialog(request, data);
}
