// The statements, filters and place names that the main window, the engine and the tests
// share: one text each, so a run built from a request selects what the window shows.
#include "parameters/DNmGenmg.h"

#include "data/SClientDataSet.h"
#include "data/SDataSet.h"
#include "runtime/VxError.h"
#include "server/VxAppServer.h"

#include <algorithm>

namespace {

// The text ends inside its WHERE, so each further condition must start with "and". The joins are
// inner ones: a contract without an account does not appear, and one with two accounts gives two
// rows.
const char* const kColumnasEmpleados =
    "SELECT c.cod_empr, c.cod_empl, e.nom_empl, e.ape_empl, e.tip_docu, c.nro_cont,\n"
    "       c.cod_tnom, n.nom_tnom, c.cod_cenp, c.cod_ccos, c.cod_arbo, c.ide_arbo,\n"
    "       c.cod_niv1, c.cod_niv2, c.cod_niv3, c.cod_niv4, c.cod_niv5, c.cod_niv6, c.cod_niv7,\n"
    "       c.rmt_nive, c.ind_acti, t.tip_enti, t.cod_enti, t.cla_cuen, t.nro_cuen, t.cod_sucu,\n"
    "       c.cod_gpro, e.DTO_RESI, e.MPI_RESI, e.LOC_RESI, e.PAI_RESI, e.DIR_RESI,\n"
    "       c.FEC_DEJA, c.FEC_INGR, c.TIP_RETE, c.TIP_CONT, t.tip_mone, c.COD_MDEJ,\n"
    "       e.REL_EMPL, c.SUE_BASI, e.FEC_NACI, e.PAI_NACI, e.SEX_EMPL, e.PRI_APEE, e.SDO_APEE,\n"
    "       e.PAI_EXTR, e.TEL_RESI, e.BOX_MAIL, e.PAI_EXPE, e.IND_DISC, c.COD_ESCA, c.TIP_CNFJ\n"
    "  FROM NM_CONTR c, NM_CUENT t, BI_EMPLE e, NM_TNOMI n\n"
    " WHERE c.cod_empr = t.cod_empr and c.cod_empl = t.cod_empl and c.nro_cont = t.nro_cont\n"
    "   and c.cod_empr = e.cod_empr and c.cod_empl = e.cod_empl\n"
    "   and c.cod_empr = n.cod_empr and c.cod_tnom = n.cod_tnom\n"
    "   and c.fec_ingr <= :FECFINA\n";

struct TFiltroTipo
{
    const char* Tipo;
    const char* FormaPago;   // condition on the contract's way of payment
    const char* Entidad;     // condition on the account's entity type
};

// The texts are appended as they stand, so each one brings its own "and" and line break. An empty
// FormaPago, as for AFC, means that the way of payment does not matter.
constexpr TFiltroTipo kFiltros[] = {
    {"BAN", "   and c.for_pago = 'G'\n", "   and ( t.tip_enti = 'BAN' or t.tip_enti = 'COR')\n"},
    {"AFC", "", "   and t.tip_enti = 'AFC'\n"},
    {"AFP", "   and c.for_pago <> 'E'\n", "   and t.tip_enti = 'AFP'\n"},
};

} // namespace

QString TDtmNmGenmg::SentenciaEmpleados(const QString& pStTipo, bool pBoConGrupo)
{
    QString sentencia = QString::fromLatin1(kColumnasEmpleados);
    // This type returns early and is not narrowed by group. It also takes inactive contracts that
    // ended before the period if NM_ACUMU has something within it: one that ended on 28 February
    // still enters a March run when there is a March row.
    if (pStTipo == QLatin1String("SUNAT")) {
        // The company is bound here too: without it the grid would list every company's
        // workers.
        sentencia += QStringLiteral(
            "   and t.tip_enti = 'EPS'\n"
            "   and t.cod_empr = :PSM_COD_EMPR\n"
            "   and ( c.ind_acti <> 'I' or c.fec_deja >= :FECINIC\n"
            "         or exists (select 1 from NM_ACUMU a\n"
            "                     where a.cod_empr = c.cod_empr and a.cod_empl = c.cod_empl\n"
            "                       and a.fec_acum between :FECINIC and :FECFINA) )\n");
        return sentencia;
    }
    // An inactive contract stays in if it ended on or after the first day: for a period from 1
    // March, one ended on 10 March is listed and one ended on 28 February is not.
    sentencia += QStringLiteral("   and ( c.ind_acti <> 'I' or c.fec_deja >= :FECINIC )\n");
    for (const TFiltroTipo& f : kFiltros) {
        if (pStTipo != QLatin1String(f.Tipo))
            continue;
        sentencia += QLatin1String(f.FormaPago);
        sentencia += QStringLiteral("   and t.cod_empr = :PSM_COD_EMPR\n");
        sentencia += QLatin1String(f.Entidad);
    }
    if (pBoConGrupo)
        sentencia += QStringLiteral("   and c.cod_gpro = :PSM_COD_GPRO\n");
    return sentencia;
}

QString TDtmNmGenmg::OrdenEmpleados()
{
    // PrepararSeleccion splits this text at the commas and puts "QBE." before each part, so it
    // must stay a list of plain column names; an expression with a comma inside would be cut in
    // two.
    return QStringLiteral("cod_empl, nro_cont, tip_enti, cod_enti");
}

QStringList TDtmNmGenmg::CamposCalculadosEmpleados()
{
    // The last three are the names TCamposLugar::Ubicar looks for and CalcularLugares fills. A
    // name changed only here would leave its column empty without an error, since a missing output
    // field is skipped.
    return {QStringLiteral("DtfNmbEmpresa"), QStringLiteral("DtfNomDepartamento"), QStringLiteral("DtfNomMunicipio"),
            QStringLiteral("DtfNomLocalidad")};
}

void TDtmNmGenmg::EtiquetasEmpleados(SDataSet& pEmpleados)
{
    static const QList<std::pair<const char*, const char*>> etiquetas = {
        {"cod_empl", "Identificación"}, {"nom_empl", "Nombres"},        {"ape_empl", "Apellidos"},
        {"nro_cont", "Contrato"},       {"cod_tnom", "Tipo nómina"},    {"nom_tnom", "Nómina"},
        {"cod_cenp", "Centro de pago"}, {"cod_ccos", "Centro de costo"}, {"cod_arbo", "Árbol"},
        {"ide_arbo", "Nodo del árbol"}, {"cod_niv1", "Nivel 1"},        {"cod_niv2", "Nivel 2"},
        {"cod_niv3", "Nivel 3"},        {"cod_niv4", "Nivel 4"},        {"cod_niv5", "Nivel 5"},
        {"cod_niv6", "Nivel 6"},        {"cod_niv7", "Nivel 7"},        {"rmt_nive", "Nivel remunerativo"},
        {"cla_cuen", "Clase de cuenta"}, {"nro_cuen", "Número de cuenta"}, {"tip_mone", "Moneda"},
        {"DtfNmbEmpresa", "Empresa"},   {"DtfNomDepartamento", "Departamento"},
        {"DtfNomMunicipio", "Municipio"}, {"DtfNomLocalidad", "Localidad"},
    };
    // A field the dataset lacks is passed over, so the same table serves selections with and
    // without the calculated fields.
    for (const auto& [campo, etiqueta] : etiquetas)
        if (TField* f = pEmpleados.FindField(QString::fromLatin1(campo)))
            f->DisplayLabel = QString::fromUtf8(etiqueta);
}

// The added condition starts with AND, so the statement received must already have a WHERE. A type
// other than the three gives an empty string, not the statement unchanged.
QString TDtmNmGenmg::SentenciaDefiniciones(const QString& pStSentenciaProveedor, const QString& pStTipo)
{
    QString entidades;
    if (pStTipo == QLatin1String("BAN"))
        entidades = QStringLiteral(" AND TIP_ENTI in ('BAN','COR')");
    else if (pStTipo == QLatin1String("AFC"))
        entidades = QStringLiteral(" AND TIP_ENTI in ('AFC')");
    else if (pStTipo == QLatin1String("AFP"))
        entidades = QStringLiteral(" AND TIP_ENTI in ('AFP')");
    else
        return QString();
    QString sentencia = pStSentenciaProveedor.trimmed();
    // The condition must go before the final ordering. The last ORDER BY is taken so that one in
    // an earlier subquery is not mistaken for it. For AFC, "... WHERE a = 1 ORDER BY b" becomes
    // "... WHERE a = 1 AND TIP_ENTI in ('AFC')", followed by "ORDER BY b" on a new line.
    const qsizetype orden = sentencia.lastIndexOf(QStringLiteral("ORDER BY"), -1, Qt::CaseInsensitive);
    if (orden < 0)
        return sentencia + entidades;
    return sentencia.left(orden).trimmed() + entidades + QStringLiteral("\n ") + sentencia.mid(orden);
}

void TDtmNmGenmg::PrepararSeleccion(SClientDataSet& pDataset, const QString& pStTipo, const QString& pStGrupo,
                                    vx::TDateTime pDtFecInic, vx::TDateTime pDtFecFina, int pSmCodEmpr,
                                    const QList<qint64>& pEmpleados)
{
    const bool conGrupo = !pStGrupo.isEmpty();
    // Wrapped as a subquery, so the employee condition and the ordering can use the output
    // columns. Inside, cod_empl exists in several of the joined tables and would need its alias.
    QString sentencia = QStringLiteral("SELECT QBE.* FROM (\n%1\n) QBE").arg(SentenciaEmpleados(pStTipo, conGrupo));
    QStringList marcas;
    // One parameter for each employee: three give ":PEMP_1, :PEMP_2, :PEMP_3". An empty list adds
    // no condition, which selects all the employees and not none.
    for (int i = 0; i < pEmpleados.size(); ++i)
        marcas << QStringLiteral(":PEMP_%1").arg(i + 1);
    if (!marcas.isEmpty())
        sentencia += QStringLiteral("\nWHERE QBE.cod_empl IN (%1)").arg(marcas.join(QStringLiteral(", ")));
    QStringList orden;
    for (const QString& c : OrdenEmpleados().split(QLatin1Char(',')))
        orden << QStringLiteral("QBE.") + c.trimmed();
    sentencia += QStringLiteral("\nORDER BY ") + orden.join(QStringLiteral(", "));
    pDataset.SetCommandText(sentencia);
    // The list is built anew, so a group or employee parameter of an earlier selection does not
    // remain without a place in the new text.
    pDataset.Params->Clear();
    pDataset.Params->CreateParam(ftDateTime, QStringLiteral("FECFINA"))->SetAsDateTime(pDtFecFina);
    pDataset.Params->CreateParam(ftDateTime, QStringLiteral("FECINIC"))->SetAsDateTime(pDtFecInic);
    pDataset.Params->CreateParam(ftSmallint, QStringLiteral("PSM_COD_EMPR"))->SetAsSmallInt(short(pSmCodEmpr));
    if (conGrupo)
        pDataset.Params->CreateParam(ftSmallint, QStringLiteral("PSM_COD_GPRO"))->SetAsString(pStGrupo);
    // The names count from 1 and the list from 0, as where the markers were made; both loops must
    // agree. A double holds whole numbers exactly up to 2^53.
    for (int i = 0; i < pEmpleados.size(); ++i)
        pDataset.Params->CreateParam(ftFloat, QStringLiteral("PEMP_%1").arg(i + 1))->SetAsFloat(double(pEmpleados.at(i)));
}

QString TDtmNmGenmg::FiltroMoneda(const QString& pStTipMone)
{
    if (pStTipMone.isEmpty())
        return QStringLiteral("cod_empl > 0");
    QString moneda = pStTipMone;
    // The value goes inside a quoted literal of the filter, so a quote in it is doubled: "A'B" is
    // written as 'A''B'.
    moneda.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("cod_empl > 0 and tip_mone = '%1'").arg(moneda);
}

// The fields are found by name once per selection (again when it is another one, or was
// opened again with other fields): this runs for every row.
void TDtmNmGenmg::TCamposLugar::Ubicar(SDataSet& pDataset)
{
    // The field count tells a reopened dataset from the earlier one when its number of fields
    // differs. Only the four inputs are checked here; the outputs may be missing, and
    // CalcularLugares tests them on each use.
    const bool vigentes = Dataset == &pDataset && Campos == pDataset.FieldCount() &&
                          std::all_of(std::begin(Entrada), std::end(Entrada),
                                      [](const TField* f) { return f && f->Index() >= 0; });
    if (vigentes)
        return;
    static const QString kEntrada[4] = {QStringLiteral("PAI_RESI"), QStringLiteral("DTO_RESI"),
                                        QStringLiteral("MPI_RESI"), QStringLiteral("LOC_RESI")};
    static const QString kSalida[3] = {QStringLiteral("DtfNomDepartamento"), QStringLiteral("DtfNomMunicipio"),
                                       QStringLiteral("DtfNomLocalidad")};
    // Forgotten first and set again only after all the lookups, so if one throws, the next call
    // does not take a half-filled set for a valid one.
    Dataset = nullptr;
    for (int i = 0; i < 4; ++i)
        Entrada[i] = pDataset.FieldByName(kEntrada[i]);
    for (int i = 0; i < 3; ++i)
        Salida[i] = pDataset.FindField(kSalida[i]);
    Dataset = &pDataset;
    Campos = pDataset.FieldCount();
}

void TDtmNmGenmg::CalcularLugares(SDataSet* pDataset, vx::TAppServer& pServidor)
{
    TCamposLugar& c = FCamposLugar;
    c.Ubicar(*pDataset);
    // Every name is set below (empty when the lookup has none); a failed lookup leaves them
    // all empty. Clearing them first as well would assign each field twice per row.
    const auto vaciar = [&c] {
        for (TField* f : c.Salida)
            if (f && f->Index() >= 0)
                f->Clear();
    };
    QHash<QString, QVariantList>::const_iterator it;
    try {
        QVariantList entrada(4);
        QString& llave = c.Llave;
        // The string is a member emptied in place, so its memory can be reused from row to row.
        llave.resize(0);
        for (int i = 0; i < 4; ++i) {
            entrada[i] = c.Entrada[i]->Value();
            if (i > 0)
                llave += QLatin1Char('|');
            // A null becomes "-", so it differs from an empty text: the values 1, null, 5 and 7
            // give "1|-|5|7". The order of the parts is that of the fields in Ubicar.
            llave += entrada.at(i).isNull() ? QStringLiteral("-") : entrada.at(i).toString();
        }
        it = FCacheLugares.constFind(llave);
        // Rows with the same four values ask the server only once. A failed call throws before the
        // insert, so it is not remembered and the next row with that key asks again.
        if (it == FCacheLugares.constEnd()) {
            QVariantList salida;
            QString mensaje;
            if (pServidor.ExecRemoteFunction(QStringLiteral("Localizacion"), entrada, salida, mensaje) == 0)
                throw vx::EVxError(mensaje);
            it = FCacheLugares.insert(llave, salida);
        }
    } catch (...) {
        // The row must not keep the place names of another one when its lookup fails; the error
        // still reaches the caller.
        vaciar();
        throw;
    }
    // The names start at position 1 of the answer; position 0 is not used here. If the answer is
    // shorter, value() returns an empty QVariant, so the field gets that instead of a read beyond
    // the end.
    for (int i = 0; i < 3; ++i)
        if (TField* f = c.Salida[i]; f && f->Index() >= 0)
            f->SetValue(it->value(i + 1));
}
