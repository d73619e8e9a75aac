/*
 * Narrows and sorts a given SQL statement by conditions the user picks, then opens it in a
 * dataset. A click makes sure the columns are known, hands fields, operators and current
 * conditions to the dialog, and passes the answer on to be checked, stored and run. The SQL text
 * and the bound values come from two separate methods that agree only through the positions in
 * FCondiciones, so both must walk that list alike. The dataset and the statement have to be set
 * before Ejecutar, and new conditions reach the dataset only when it runs.
 */
#include "ui/VxDBQbe.h"

#include "session/VxUi.h"
#include "data/SClientDataSet.h"
#include "ui/VxControles.h"

namespace {

const QStringList kOperadores = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("<"),
                                 QStringLiteral(">"),  QStringLiteral("<="), QStringLiteral(">="),
                                 QStringLiteral("LIKE"), QStringLiteral("IN")};

// Trims and upper-cases as the check in SetCondiciones does, so an operator accepted there as " in
// " is also treated as a list here.
bool EsLista(const TCondicionQbe& c)
{
    return c.Operador.trimmed().toUpper() == QLatin1String("IN");
}

// The values of an "IN" condition: a list, or a text of values separated by commas.
QVariantList ValoresLista(const QVariant& valor)
{
    // The text "10, 20,,30" gives the three values 10, 20 and 30. A single value cannot contain a
    // comma, since every comma separates.
    if (valor.typeId() != QMetaType::QString)
        return valor.toList();
    QVariantList lista;
    for (const QString& v : valor.toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
        lista << v.trimmed();
    return lista;
}

QString NombreParametro(int i)
{
    return QStringLiteral("QBE_%1").arg(i + 1);
}

// Value 2 of condition 1, both counted from 0, is QBE_2_3. The second underscore keeps list names
// apart from the plain QBE_23 of another condition.
QString NombreParametro(int i, int j)
{
    return QStringLiteral("QBE_%1_%2").arg(i + 1).arg(j + 1);
}

} // namespace

TVXDBQbe::TVXDBQbe(QWidget* parent) : QPushButton(parent)
{
    setText(QStringLiteral("Consultar"));
    setToolTip(QStringLiteral("Consulta por ejemplo"));
    // A condition may be refused, the statement may fail on the server.
    connect(this, &QPushButton::clicked, this, [this] { vx::AccionDeUsuario([this] { Click(); }); });
}

void TVXDBQbe::SetDataset(SClientDataSet* dataset)
{
    FDataset = dataset;
}

// Drops only the conditions; the dataset, the statement, the order and the excluded fields stay as
// they were set.
void TVXDBQbe::Inicializar(bool usuarioAuditor)
{
    FUsuarioAuditor = usuarioAuditor;
    FCondiciones.clear();
}

void TVXDBQbe::Kquery(const QString& sentencia)
{
    FSentencia = sentencia;
}

void TVXDBQbe::ExcluirCampos(const QStringList& campos)
{
    FExcluidos = campos;
}

QStringList TVXDBQbe::CamposDisponibles() const
{
    QStringList campos;
    if (!FDataset)
        return campos;
    for (int i = 0; i < FDataset->FieldCount(); ++i) {
        const TField* f = FDataset->Fields(i);
        // Fields of another kind than fkData have no column in the statement, so a condition
        // written as QBE.name could not refer to them.
        if (f->FieldKind() == fkData && !FExcluidos.contains(f->FieldName(), Qt::CaseInsensitive))
            campos << f->FieldName();
    }
    return campos;
}

void TVXDBQbe::PrepararCampos()
{
    // An open dataset already has its fields, so it is left alone. Otherwise the wrapped statement
    // is opened with a condition that is never true, which brings the columns and no rows.
    if (!FDataset || FDataset->Active() || FSentencia.isEmpty())
        return;
    FDataset->SetCommandText(QStringLiteral("SELECT QBE.* FROM (\n%1\n) QBE\nWHERE 1 = 0").arg(FSentencia));
    FDataset->Params->Clear();
    // The statement's own parameters are still inside the wrapped text, so they need values even
    // though no row comes back.
    if (OnSetupParametros)
        OnSetupParametros(FDataset);
    FDataset->Open();
}

void TVXDBQbe::SetCondiciones(const QList<TCondicionQbe>& condiciones)
{
    // An empty list has nothing to check, so conditions can be cleared without opening the
    // dataset.
    if (!condiciones.isEmpty())
        PrepararCampos();
    const QStringList campos = CamposDisponibles();
    for (const TCondicionQbe& c : condiciones) {
        if (!campos.contains(c.Campo, Qt::CaseInsensitive))
            throw vx::EVxError(QStringLiteral("No se puede consultar por el campo \"%1\".").arg(c.Campo));
        if (!kOperadores.contains(c.Operador.trimmed().toUpper()))
            throw vx::EVxError(QStringLiteral("Operador no valido: \"%1\".").arg(c.Operador));
    }
    // Stored only after the whole list has passed, so a refused condition leaves the previous ones
    // in force.
    FCondiciones = condiciones;
}

// The statement is wrapped so that the conditions apply to its columns whatever its own
// shape (joins, aliases, its own WHERE).
QString TVXDBQbe::SentenciaConCondiciones() const
{
    if (FCondiciones.isEmpty() && Orden.isEmpty())
        return FSentencia;
    QStringList partes;
    for (int i = 0; i < FCondiciones.size(); ++i) {
        const TCondicionQbe& c = FCondiciones.at(i);
        // The field name was checked against the dataset's own columns in SetCondiciones.
        const QString campo = QStringLiteral("QBE.") + c.Campo.toLower();
        if (EsLista(c)) {
            QStringList marcas;
            const int n = int(ValoresLista(c.Valor).size());
            for (int j = 0; j < n; ++j)
                marcas << QLatin1Char(':') + NombreParametro(i, j);
            // An empty list would give "IN ()", which standard SQL does not accept; "1 = 0"
            // matches no row instead, and ParametrosCondiciones adds no parameter for it.
            partes << (n == 0 ? QStringLiteral("1 = 0")
                              : QStringLiteral("%1 IN (%2)").arg(campo, marcas.join(QStringLiteral(", "))));
        } else {
            // With COD_EMPL and ">=" as the second condition, this gives "QBE.cod_empl >= :QBE_2".
            partes << QStringLiteral("%1 %2 :%3").arg(campo, c.Operador.trimmed().toUpper(), NombreParametro(i));
        }
    }
    QString sentencia = QStringLiteral("SELECT QBE.* FROM (\n%1\n) QBE").arg(FSentencia);
    if (!partes.isEmpty())
        sentencia += QStringLiteral("\nWHERE ") + partes.join(QStringLiteral(" AND "));
    if (!Orden.isEmpty()) {
        QStringList columnas;
        // "COD_EMPL, NRO_CONT" becomes "ORDER BY QBE.cod_empl, QBE.nro_cont".
        for (const QString& c : Orden.split(QLatin1Char(','), Qt::SkipEmptyParts))
            columnas << QStringLiteral("QBE.") + c.trimmed().toLower();
        sentencia += QStringLiteral("\nORDER BY ") + columnas.join(QStringLiteral(", "));
    }
    return sentencia;
}

QList<QPair<QString, QVariant>> TVXDBQbe::ParametrosCondiciones() const
{
    QList<QPair<QString, QVariant>> parametros;
    for (int i = 0; i < FCondiciones.size(); ++i) {
        const TCondicionQbe& c = FCondiciones.at(i);
        const TField* f = FDataset ? FDataset->FindField(c.Campo) : nullptr;
        // A LIKE pattern such as "12%" is not a valid number or date, so it is bound as given; so
        // is a value whose field cannot be found.
        const bool texto = !f || c.Operador.trimmed().toUpper() == QLatin1String("LIKE");
        auto valor = [&](const QVariant& v) { return texto ? v : ConvertToFieldType(v, f->DataType(), c.Campo); };
        if (EsLista(c)) {
            const QVariantList lista = ValoresLista(c.Valor);
            for (int j = 0; j < lista.size(); ++j)
                parametros.append({NombreParametro(i, j), valor(lista.at(j))});
        } else {
            parametros.append({NombreParametro(i), valor(c.Valor)});
        }
    }
    return parametros;
}

void TVXDBQbe::Ejecutar()
{
    if (!FDataset)
        throw vx::EVxError(QStringLiteral("La consulta no tiene un conjunto de datos asignado."));
    // Worked out before Close because the field types are read from the dataset. If a conversion
    // throws, the dataset still has its earlier statement and rows.
    const auto parametros = ParametrosCondiciones();
    const QString sentencia = SentenciaConCondiciones();
    FDataset->Close();
    FDataset->SetCommandText(sentencia);
    FDataset->Params->Clear();
    if (OnSetupParametros)
        OnSetupParametros(FDataset);
    // Added after OnSetupParametros, so a handler that rebuilds the parameter list cannot remove
    // them.
    for (const auto& [nombre, valor] : parametros)
        FDataset->Params->CreateParam(ftUnknown, nombre)->SetValue(valor);
    FDataset->Open();
    if (OnDespuesDeAbrir)
        OnDespuesDeAbrir(FDataset);
}

void TVXDBQbe::Click()
{
    PrepararCampos();
    QVariantList campos;
    for (const QString& c : CamposDisponibles())
        campos << c;
    QVariantList actuales;
    for (const TCondicionQbe& c : FCondiciones)
        actuales << QVariantMap{{"campo", c.Campo}, {"operador", c.Operador}, {"valor", c.Valor}};
    // The same map carries the data in and the answer out: the dialog replaces "condiciones",
    // which is read back below.
    QVariantMap datos{{QStringLiteral("campos"), campos},
                      {QStringLiteral("operadores"), QVariant(kOperadores)},
                      {QStringLiteral("condiciones"), actuales}};
    vx::UiRequest pedido;
    pedido.kind = QStringLiteral("TVXDBQbe");
    pedido.caption = QStringLiteral("Consulta por Ejemplo");
    pedido.data = datos;
    if (vx::Ui().ShowDialog(pedido, datos) != vx::mrOk)
        return;
    QList<TCondicionQbe> condiciones;
    for (const QVariant& v : datos.value(QStringLiteral("condiciones")).toList()) {
        const QVariantMap m = v.toMap();
        condiciones << TCondicionQbe{m.value("campo").toString(), m.value("operador").toString(),
                                     m.value("valor")};
    }
    // Throws on a bad field or operator, in which case Ejecutar is not reached.
    SetCondiciones(condiciones);
    Ejecutar();
}
