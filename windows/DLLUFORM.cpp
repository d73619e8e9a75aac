/*
 * Lets the user pick one row from a grid and copies its columns into the fields of another
 * dataset. The caller fills the public fields and calls Mostrar; Preparar then checks them and
 * opens the dataset with a condition that returns no rows, so the grid waits for the query by
 * example. Mostrar asks the UI layer for the dialog named TCaptura, and the handler set up by
 * RegistrarDialogo answers by running the instance held in Captura. A windowed answer copies the
 * row itself and reports it under "aceptado"; with any other accepted answer Mostrar applies the
 * conditions and calls Aceptar.
 */
#include "windows/DLLUFORM.h"

#include "windows/UNmPemag.h"
#include "session/VxUi.h"
#include "data/SClientDataSet.h"
#include "data/SDataSource.h"
#include "runtime/VxRuntime.h"
#include "ui/VxControles.h"
#include "ui/VxDBQbe.h"
#include "ui/VxUiGui.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

TCaptura* Captura = nullptr;

namespace {

const QString kProveedorTemporal = QStringLiteral("DtsPTemporal");

// The line number is the one the user reads, from 1, so callers pass their index plus one.
QString ErrorLineaVacia(const QString& lista, int linea)
{
    return QStringLiteral("[Error en %1][Linea (%2) vacia ]").arg(lista).arg(linea);
}

} // namespace

TCaptura::TCaptura(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Captura"));
    CdsCaptura = new SClientDataSet(this);
    CdsCaptura->setObjectName(QStringLiteral("CdsCaptura"));
    DtsCaptura = new SDataSource(this);
    DtsCaptura->SetDataSet(CdsCaptura);

    DBGrdCaptura = new TVexoraDBgrid(this);
    DBGrdCaptura->SetDataSource(DtsCaptura);
    connect(DBGrdCaptura, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& indice) {
        AceptarDesdeVentana(indice.row());
    });
    VXDBQbeCaptura = new TVXDBQbe(this);

    CmbCampo = new QComboBox(this);
    RdbIncremental = new QRadioButton(QStringLiteral("Búsqueda Incremental"), this);
    RdbPorValor = new QRadioButton(QStringLiteral("Búsqueda por Valor"), this);
    RdbIncremental->setChecked(true);
    EdtBusqueda = new QLineEdit(this);
    // Typing searches in incremental mode only; by value the search waits for Enter, because a
    // half-typed value would match nothing.
    connect(EdtBusqueda, &QLineEdit::textEdited, this, [this] {
        if (RdbIncremental->isChecked())
            Buscar(EdtBusqueda->text());
    });
    connect(EdtBusqueda, &QLineEdit::returnPressed, this, [this] { Buscar(EdtBusqueda->text()); });

    auto* aceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    // With no current cell the first row is taken.
    connect(aceptar, &QPushButton::clicked, this, [this] {
        const QModelIndex actual = DBGrdCaptura->currentIndex();
        AceptarDesdeVentana(actual.isValid() ? actual.row() : 0);
    });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* busqueda = new QHBoxLayout;
    busqueda->addWidget(new QLabel(QStringLiteral("Campo"), this));
    busqueda->addWidget(CmbCampo);
    busqueda->addWidget(RdbIncremental);
    busqueda->addWidget(RdbPorValor);
    busqueda->addWidget(EdtBusqueda, 1);
    auto* botones = new QHBoxLayout;
    botones->addWidget(VXDBQbeCaptura);
    botones->addStretch();
    botones->addWidget(aceptar);
    botones->addWidget(cancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(busqueda);
    layout->addWidget(DBGrdCaptura, 1);
    layout->addLayout(botones);
    resize(640, 420);
}

TCaptura::~TCaptura()
{
    // Clears the global only when it points here, so destroying another instance leaves the
    // registered one in place.
    if (Captura == this)
        Captura = nullptr;
}

// "SELECT A FROM T" gets " WHERE 1=0" and "SELECT A FROM T WHERE A=1" gets " AND 1=0". The word
// boundaries keep a name such as WHEREX from counting as the keyword. The condition goes at the
// very end, so the statement has to end in its FROM or WHERE part.
QString TCaptura::SentenciaVacia(const QString& sentencia)
{
    static const QRegularExpression where(QStringLiteral("\\bWHERE\\b"), QRegularExpression::CaseInsensitiveOption);
    return sentencia + (where.match(sentencia).hasMatch() ? QStringLiteral(" AND 1=0") : QStringLiteral(" WHERE 1=0"));
}

// The machine's settings are read once, in one object, like every other format of the module.
QString TCaptura::FormatoFecha()
{
    const QString formato = vx::FormatSettings().ShortDateFormat;
    return formato.trimmed().isEmpty() ? QStringLiteral("dd/MM/yyyy") : formato;
}

// Stops at the first fault. The number of titles is not compared with the number of variables.
void TCaptura::ValidarDefinicion() const
{
    for (int i = 0; i < FVariables.size(); ++i)
        if (FVariables.at(i).trimmed().isEmpty())
            throw vx::EVxError(ErrorLineaVacia(QStringLiteral("VARIABLES"), i + 1));
    for (int i = 0; i < FDestino.size(); ++i)
        if (FDestino.at(i).trimmed().isEmpty())
            throw vx::EVxError(ErrorLineaVacia(QStringLiteral("DESTINO"), i + 1));
    if (FTitulos.isEmpty())
        throw vx::EVxError(QStringLiteral("[Error en TITULOS][Falta definicion de titulos]"));
}

void TCaptura::Preparar()
{
    ValidarDefinicion();
    setWindowTitle(FTitulo);
    // A connection set by the caller wins; the default is stored in the field, so later calls use
    // it too.
    if (!Conexion && FrmNmPemag)
        Conexion = FrmNmPemag->DCOMCnction;
    // The dataset is closed before its provider, connection and statement change, and opens again
    // once the parameters are bound.
    CdsCaptura->Close();
    CdsCaptura->ProviderName = FProvider.isEmpty() ? kProveedorTemporal : FProvider;
    CdsCaptura->RemoteServer = Conexion;
    // The grid starts empty: the rows come with the query by example.
    CdsCaptura->SetCommandText(SentenciaVacia(FSentencia));
    CdsCaptura->Params->Clear();
    // A statement with parameters of its own binds them here as in every later run.
    if (VXDBQbeCaptura->OnSetupParametros)
        VXDBQbeCaptura->OnSetupParametros(CdsCaptura);
    CdsCaptura->Open();
    // The field names come from the open dataset, so this has to follow Open.
    CmbCampo->clear();
    CmbCampo->addItems(CdsCaptura->FieldNames());
    DBGrdCaptura->SetColumnas(FVariables, FTitulos);
    VXDBQbeCaptura->SetDataset(CdsCaptura);
    // The query by example receives the caller's statement, without the condition that empties it.
    VXDBQbeCaptura->Kquery(FSentencia);
    VXDBQbeCaptura->Inicializar(false);
    // After a cancelled dialog FValores is therefore empty instead of holding the previous choice.
    FValores.clear();
}

int TCaptura::Mostrar()
{
    Preparar();
    QVariantMap datos{{QStringLiteral("titulo"), FTitulo}, {QStringLiteral("variables"), FVariables}};
    vx::UiRequest pedido;
    pedido.kind = QStringLiteral("TCaptura");
    pedido.caption = FTitulo;
    pedido.data = datos;
    const int resultado = vx::Ui().ShowDialog(pedido, datos);
    // When "aceptado" is true AceptarDesdeVentana has already copied the row, and going on would
    // copy it a second time.
    if (resultado != vx::mrOk || datos.value(QStringLiteral("aceptado")).toBool())
        return resultado;
    // A scripted answer: its conditions choose the rows, "fila" the row taken.
    QList<TCondicionQbe> condiciones;
    for (const QVariant& v : datos.value(QStringLiteral("condiciones")).toList()) {
        const QVariantMap m = v.toMap();
        condiciones << TCondicionQbe{m.value("campo").toString(), m.value("operador").toString(), m.value("valor")};
    }
    VXDBQbeCaptura->SetCondiciones(condiciones);
    VXDBQbeCaptura->Ejecutar();
    // "fila" counts from 0 and records from 1: 2 selects record 3, and a missing value selects
    // record 1.
    CdsCaptura->SetRecNo(datos.value(QStringLiteral("fila"), 0).toInt() + 1);
    Aceptar();
    return resultado;
}

void TCaptura::Aceptar()
{
    if (!CdsCaptura->Active() || CdsCaptura->IsEmpty())
        return;
    // The values are gathered before the destination is touched, so an unknown column throws with
    // the destination unchanged.
    FValores.clear();
    for (const QString& variable : FVariables) {
        const TField* origen = CdsCaptura->FindField(variable.trimmed());
        if (!origen)
            throw vx::EVxError(QStringLiteral("[Error en VARIABLES][no existe variable <%1> en Query ]").arg(variable.trimmed()));
        FValores << origen->Value();
    }
    if (!FDataSetDestino)
        return;
    // The shorter list ends the copy: three values with two destination fields copy two.
    for (int i = 0; i < FValores.size() && i < FDestino.size(); ++i) {
        // A field can be set only in edit or insert state, so an empty destination gets a new
        // record and otherwise the current one is edited. Nothing is posted here.
        if (FDataSetDestino->State() != dsEdit && FDataSetDestino->State() != dsInsert) {
            if (FDataSetDestino->IsEmpty())
                FDataSetDestino->Append();
            else
                FDataSetDestino->Edit();
        }
        FDataSetDestino->FieldByName(FDestino.at(i).trimmed())->SetValue(FValores.at(i));
    }
}

void TCaptura::AceptarDesdeVentana(int fila)
{
    // An exception must not leave a Qt slot; it becomes a message and the dialog stays open for
    // another choice.
    try {
        if (CdsCaptura->Active() && fila >= 0 && fila < CdsCaptura->RecordCount())
            CdsCaptura->SetRecNo(fila + 1);
        Aceptar();
        FAceptadoEnVentana = true;
        accept();
    } catch (const std::exception& e) {
        vx::MessageDlg(QString::fromUtf8(e.what()), vx::MsgKind::Error, vx::mbOK);
    }
}

// Incremental: the first row whose chosen column begins with the text; by value: equal to it.
void TCaptura::Buscar(const QString& texto)
{
    if (!CdsCaptura->Active() || CmbCampo->currentText().isEmpty() || texto.isEmpty())
        return;
    // Both modes ignore case; the partial key is what makes "gar" find "Garcia".
    const TLocateOptions opciones = RdbIncremental->isChecked() ? (loCaseInsensitive | loPartialKey) : loCaseInsensitive;
    if (CdsCaptura->Locate(CmbCampo->currentText(), QVariant(texto), opciones))
        DBGrdCaptura->selectRow(CdsCaptura->RecNo() - 1);
}

void TCaptura::RegistrarDialogo()
{
    // The handler reads Captura when the dialog is requested, not when it is registered, so it may
    // be registered first. Without an instance the answer is a cancel.
    vx::RegistrarDialogo(QStringLiteral("TCaptura"), [](const vx::UiRequest&, QVariantMap& data) {
        if (!Captura)
            return int(vx::mrCancel);
        // The same instance serves one request after another, so the mark of the previous one is
        // cleared.
        Captura->FAceptadoEnVentana = false;
        const int resultado = Captura->exec() == QDialog::Accepted ? vx::mrOk : vx::mrCancel;
        data.insert(QStringLiteral("aceptado"), Captura->FAceptadoEnVentana);
        return resultado;
    });
}
