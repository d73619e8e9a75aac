/*
 * Builds the query that lists the contracts expected in a bank file and turns its rows into the
 * table behind the not-included report. ComparacionNoIncluidos writes the SQL and the default
 * observation from the ticked criteria, AbrirComparacion binds the values and opens it, and
 * AgregarNoIncluidos sets the open rows against the outcome of the run. CrearTablaNoIncluidos has
 * to come once before the definitions are appended one after another, since creating the table
 * again starts from an empty one.
 */
#include "engine/UNoInclud_Reglas.h"

#include "engine/DMgEngin_Corrida.h"
#include "data/SClientDataSet.h"

#include <QHash>

QString PalabraEntidad(const QString& pStTipEnti)
{
    if (pStTipEnti == QLatin1String("BAN"))
        return QStringLiteral("banco");
    if (pStTipEnti == QLatin1String("COR"))
        return QStringLiteral("corporación");
    return QString();
}

// The order is that of the fields of TCriteriosNoIncluidos, so caption 0 belongs to
// ActivosOPensionados and caption 3 to CuentaActivaAlAbono.
QStringList TextosCriteriosNoIncluidos(const QString& pStTipEnti)
{
    const QString palabra = PalabraEntidad(pStTipEnti);
    return {QStringLiteral("Estén Activos o Pensionados"),
            QStringLiteral("Su forma de pago sea por Consignación"),
            QStringLiteral("Posean cuenta de ") + palabra
                + QStringLiteral(" en la entidad de la cual se genera el magnético"),
            QStringLiteral("Su cuenta de ") + palabra + QStringLiteral(" esté activa en la fecha de abono")};
}

TComparacionNoIncluidos ComparacionNoIncluidos(const TCriteriosNoIncluidos& pCriterios)
{
    TComparacionNoIncluidos c;
    c.Criterios = pCriterios;
    // Either account criterion needs the B alias. With both off, NM_CUENT stays out of the join,
    // so contracts without an account are listed too.
    c.UsaCuentas = pCriterios.CuentaEnLaEntidad || pCriterios.CuentaActivaAlAbono;
    QStringList sql{QStringLiteral("SELECT A.COD_EMPR, A.COD_EMPL, A.NRO_CONT, E.APE_EMPL, E.NOM_EMPL"),
                    QStringLiteral("FROM NM_CONTR A, BI_EMPLE E")};
    // The FROM line is still the last one here; once the WHERE lines are in, this would extend the
    // wrong one.
    if (c.UsaCuentas)
        sql.last() += QStringLiteral(", NM_CUENT B");
    sql << QStringLiteral("WHERE A.COD_EMPR = :PSM_COD_EMPR")
        << QStringLiteral("  AND A.COD_EMPR = E.COD_EMPR ")
        << QStringLiteral("  AND A.COD_EMPL = E.COD_EMPL ");
    if (c.UsaCuentas)
        sql << QStringLiteral("  AND A.COD_EMPR = B.COD_EMPR") << QStringLiteral("  AND A.COD_EMPL = B.COD_EMPL")
            << QStringLiteral("  AND A.NRO_CONT = B.NRO_CONT")
            << QStringLiteral("  AND UPPER(B.TIP_ENTI) = UPPER(:PST_TIP_ENTI)");

    c.Observacion = QStringLiteral("No seleccionado");
    struct TCriterio
    {
        bool Marcado;
        const char* Condicion;
        const char* Frase;
    };
    // The entity code is bound like every other value, never spliced into the text.
    const TCriterio criterios[] = {
        {pCriterios.ActivosOPensionados, "  and a.ind_acti in ('A','P')", " o No Activo, o No Pensionado"},
        {pCriterios.PagoPorConsignacion, "  and a.for_pago = 'G'", " o No Pagado por Consignación"},
        {pCriterios.CuentaEnLaEntidad, "  and b.cod_enti = :PSM_COD_ENTI", " o No Tiene cuenta en la Entidad del Magnético"},
        {pCriterios.CuentaActivaAlAbono, "  and b.fec_inic <= :PDT_FEC_INIC", " o No Tenía la Cuenta Activa"},
    };
    // A ticked criterion narrows the query; an unticked one lets in contracts that may fail it, so
    // its phrase joins the observation as a possible reason. With just PagoPorConsignacion off,
    // the three other conditions are added and the text is "No seleccionado o No Pagado por
    // Consignación".
    for (const TCriterio& criterio : criterios) {
        if (criterio.Marcado)
            sql << QString::fromUtf8(criterio.Condicion);
        else
            c.Observacion += QString::fromUtf8(criterio.Frase);
    }
    // One order on every server, so the report lists the same rows the same way.
    sql << QStringLiteral(" ORDER BY A.COD_EMPL, A.NRO_CONT");
    c.Sentencia = sql.join(QLatin1Char('\n'));
    return c;
}

void AbrirComparacion(SClientDataSet& pQryNoInclud, const TComparacionNoIncluidos& pComparacion,
                      int pSmCodEmpr, const TFilaComparacion& pFila)
{
    pQryNoInclud.Close();
    pQryNoInclud.SetCommandText(pComparacion.Sentencia);
    TParams& p = *pQryNoInclud.Params;
    p.Clear();
    p.CreateParam(ftSmallint, QStringLiteral("PSM_COD_EMPR"))->SetAsSmallInt(pSmCodEmpr);
    // These tests repeat the ones that put each placeholder in the statement, so that parameters
    // and placeholders match. With CuentaActivaAlAbono as the one account criterion, the entity
    // type and the date are bound but no entity code.
    if (pComparacion.UsaCuentas)
        p.CreateParam(ftString, QStringLiteral("PST_TIP_ENTI"))->SetAsString(pFila.TipEnti);
    if (pComparacion.Criterios.CuentaEnLaEntidad)
        p.CreateParam(ftSmallint, QStringLiteral("PSM_COD_ENTI"))->SetAsSmallInt(pFila.CodEnti);
    if (pComparacion.Criterios.CuentaActivaAlAbono)
        p.CreateParam(ftDateTime, QStringLiteral("PDT_FEC_INIC"))->SetAsDateTime(pFila.FecApli);
    pQryNoInclud.Open();
}

void CrearTablaNoIncluidos(SClientDataSet& pTabla)
{
    pTabla.Close();
    pTabla.FieldDefs->Clear();
    pTabla.FieldDefs->Add(QStringLiteral("DEFINICION"), ftString, 120);
    pTabla.FieldDefs->Add(QStringLiteral("COD_EMPL"), ftFloat);
    pTabla.FieldDefs->Add(QStringLiteral("NRO_CONT"), ftString, 12);
    pTabla.FieldDefs->Add(QStringLiteral("NOM_EMPL"), ftString, 60);
    pTabla.FieldDefs->Add(QStringLiteral("APE_EMPL"), ftString, 60);
    pTabla.FieldDefs->Add(QStringLiteral("MOTIVO"), ftMemo);
    pTabla.CreateDataSet();
}

int AgregarNoIncluidos(SClientDataSet& pTabla, SClientDataSet& pQryNoInclud, const TArchivoCorrida& pArchivo,
                       const QString& pStObservacion)
{
    // The separator keeps number and contract apart: employee 1 with contract "23" and employee 12
    // with "3" would otherwise both give "123". Trimming lets a padded contract number match an
    // unpadded one.
    const auto clave = [](qint64 empleado, const QString& contrato) {
        return QString::number(empleado) + QChar(0x1F) + contrato.trimmed();
    };
    QHash<QString, QString> motivos; // what the run says of each contract it took up
    for (const TEmpleadoCorrida& e : pArchivo.Incluidos)
        motivos.insert(clave(e.CodEmpl, e.NroCont), QString()); // in the file
    // An empty value means the contract is in the file, so a blank reason is replaced by
    // pStObservacion, which must not be empty itself. Coming after the loop above, this one wins
    // for a contract found in both lists, which is then reported.
    for (const TEmpleadoCorrida& e : pArchivo.NoIncluidos)
        motivos.insert(clave(e.CodEmpl, e.NroCont), e.Motivo.trimmed().isEmpty() ? pStObservacion : e.Motivo.trimmed());
    const QString grupo = TituloDefinicion(pArchivo.Codigo, pArchivo.Nombre);
    const auto agregar = [&](const QVariant& empleado, const QString& contrato, const QString& nombre,
                             const QString& apellido, const QString& motivo) {
        pTabla.Append();
        pTabla.FieldByName(QStringLiteral("DEFINICION"))->SetAsString(grupo);
        pTabla.FieldByName(QStringLiteral("COD_EMPL"))->SetValue(empleado);
        pTabla.FieldByName(QStringLiteral("NRO_CONT"))->SetAsString(contrato);
        pTabla.FieldByName(QStringLiteral("NOM_EMPL"))->SetAsString(nombre);
        pTabla.FieldByName(QStringLiteral("APE_EMPL"))->SetAsString(apellido);
        pTabla.FieldByName(QStringLiteral("MOTIVO"))->SetAsString(motivo);
        pTabla.Post();
    };
    int agregados = 0;
    for (pQryNoInclud.First(); !pQryNoInclud.Eof(); pQryNoInclud.Next()) {
        const double empleado = double(pQryNoInclud.FieldByName(QStringLiteral("COD_EMPL"))->AsFloat());
        const QString contrato = pQryNoInclud.FieldByName(QStringLiteral("NRO_CONT"))->AsString();
        // COD_EMPL is read as a floating-point value; rounding it to a whole number gives plain
        // digits for the key, 1234.0 becoming "1234".
        const auto hallado = motivos.constFind(clave(qint64(qRound64(empleado)), contrato));
        if (hallado != motivos.cend() && hallado->isEmpty())
            continue;
        agregar(empleado, contrato, pQryNoInclud.FieldByName(QStringLiteral("NOM_EMPL"))->AsString(),
                pQryNoInclud.FieldByName(QStringLiteral("APE_EMPL"))->AsString(),
                hallado != motivos.cend() ? *hallado : pStObservacion);
        ++agregados;
    }
    // The placeholder row keeps the definition's group in the report. It is not counted, so the
    // result is still 0.
    if (agregados == 0)
        agregar(QVariant(), QString(), QString(), QString(),
                QStringLiteral("Todos los empleados de la comparación están en el archivo."));
    return agregados;
}
