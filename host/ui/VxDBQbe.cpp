#include "host/ui/VxDBQbe.h"

#include "host/VxUi.h"
#include "host/data/SClientDataSet.h"

namespace {

const QStringList kOperadores = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("<"),
                                 QStringLiteral(">"),  QStringLiteral("<="), QStringLiteral(">="),
                                 QStringLiteral("LIKE")};

QString NombreParametro(int i)
{
    return QStringLiteral("QBE_%1").arg(i + 1);
}

} // namespace

TVXDBQbe::TVXDBQbe(QWidget* parent) : QPushButton(parent)
{
    setText(QStringLiteral("Consultar"));
    setToolTip(QStringLiteral("Consulta por ejemplo"));
    connect(this, &QPushButton::clicked, this, &TVXDBQbe::Click);
}

void TVXDBQbe::SetDataset(SClientDataSet* dataset)
{
    FDataset = dataset;
}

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
        if (f->FieldKind() == fkData && !FExcluidos.contains(f->FieldName(), Qt::CaseInsensitive))
            campos << f->FieldName();
    }
    return campos;
}

void TVXDBQbe::PrepararCampos()
{
    if (!FDataset || FDataset->Active() || FSentencia.isEmpty())
        return;
    FDataset->SetCommandText(QStringLiteral("SELECT QBE.* FROM (\n%1\n) QBE\nWHERE 1 = 0").arg(FSentencia));
    FDataset->Params->Clear();
    if (OnSetupParametros)
        OnSetupParametros(FDataset);
    FDataset->Open();
}

void TVXDBQbe::SetCondiciones(const QList<TCondicionQbe>& condiciones)
{
    if (!condiciones.isEmpty())
        PrepararCampos();
    const QStringList campos = CamposDisponibles();
    for (const TCondicionQbe& c : condiciones) {
        if (!campos.contains(c.Campo, Qt::CaseInsensitive))
            throw vx::EVxError(QStringLiteral("No se puede consultar por el campo \"%1\".").arg(c.Campo));
        if (!kOperadores.contains(c.Operador.trimmed().toUpper()))
            throw vx::EVxError(QStringLiteral("Operador no valido: \"%1\".").arg(c.Operador));
    }
    FCondiciones = condiciones;
}

// The statement is wrapped so that the conditions apply to its columns whatever its own
// shape (joins, aliases, its own WHERE).
QString TVXDBQbe::SentenciaConCondiciones() const
{
    if (FCondiciones.isEmpty())
        return FSentencia;
    QStringList partes;
    for (int i = 0; i < FCondiciones.size(); ++i) {
        const TCondicionQbe& c = FCondiciones.at(i);
        // The field name was checked against the dataset's own columns in SetCondiciones.
        partes << QStringLiteral("QBE.%1 %2 :%3")
                      .arg(c.Campo.toLower(), c.Operador.trimmed().toUpper(), NombreParametro(i));
    }
    return QStringLiteral("SELECT QBE.* FROM (\n%1\n) QBE\nWHERE %2")
        .arg(FSentencia, partes.join(QStringLiteral(" AND ")));
}

QVariantList TVXDBQbe::ValoresCondiciones() const
{
    QVariantList valores;
    for (const TCondicionQbe& c : FCondiciones) {
        const TField* f = FDataset ? FDataset->FindField(c.Campo) : nullptr;
        const bool texto = !f || c.Operador.trimmed().toUpper() == QLatin1String("LIKE");
        valores << (texto ? c.Valor : ConvertToFieldType(c.Valor, f->DataType(), c.Campo));
    }
    return valores;
}

void TVXDBQbe::Ejecutar()
{
    if (!FDataset)
        throw vx::EVxError(QStringLiteral("La consulta no tiene un conjunto de datos asignado."));
    const QVariantList valores = ValoresCondiciones();
    const QString sentencia = SentenciaConCondiciones();
    FDataset->Close();
    FDataset->SetCommandText(sentencia);
    FDataset->Params->Clear();
    if (OnSetupParametros)
        OnSetupParametros(FDataset);
    for (int i = 0; i < valores.size(); ++i)
        FDataset->Params->CreateParam(ftUnknown, NombreParametro(i))->SetValue(valores.at(i));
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
    SetCondiciones(condiciones);
    Ejecutar();
}
