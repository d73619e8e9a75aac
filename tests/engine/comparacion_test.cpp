#include "engine/UFiltLis_Reglas.h"
#include "engine/UNoInclud_Reglas.h"

#include <gtest/gtest.h>

#include <ostream>

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

struct CasoComparacion
{
    TCriteriosNoIncluidos criterios;
    bool usaCuentas;
    QStringList condiciones;      // in the statement, in this order
    QStringList ausentes;         // not in the statement
    QString observacion;
};

TEST(ComparacionNoIncluidos, CadaCriterioEsUnaCondicionOUnaFraseDeLaObservacion)
{
    const QString base = QStringLiteral("No seleccionado");
    const CasoComparacion casos[] = {
        {{true, true, true, true}, true,
         {QStringLiteral("FROM NM_CONTR A, BI_EMPLE E, NM_CUENT B"), QStringLiteral("UPPER(B.TIP_ENTI) = UPPER(:PST_TIP_ENTI)"),
          QStringLiteral("a.ind_acti in ('A','P')"), QStringLiteral("a.for_pago = 'G'"),
          QStringLiteral("b.cod_enti = :PSM_COD_ENTI"), QStringLiteral("b.fec_inic <= :PDT_FEC_INIC")},
         {},
         base},
        {{false, false, false, false}, false,
         {QStringLiteral("FROM NM_CONTR A, BI_EMPLE E\n"), QStringLiteral("WHERE A.COD_EMPR = :PSM_COD_EMPR")},
         {QStringLiteral("NM_CUENT"), QStringLiteral("ind_acti"), QStringLiteral("for_pago"), QStringLiteral(":PSM_COD_ENTI")},
         base + QStringLiteral(" o No Activo, o No Pensionado o No Pagado por Consignación"
                               " o No Tiene cuenta en la Entidad del Magnético o No Tenía la Cuenta Activa")},
        {{true, false, false, true}, true,
         {QStringLiteral("NM_CUENT B"), QStringLiteral("a.ind_acti"), QStringLiteral("b.fec_inic <= :PDT_FEC_INIC")},
         {QStringLiteral("for_pago"), QStringLiteral("b.cod_enti")},
         base + QStringLiteral(" o No Pagado por Consignación o No Tiene cuenta en la Entidad del Magnético")},
    };
    for (const CasoComparacion& caso : casos) {
        const TComparacionNoIncluidos c = ComparacionNoIncluidos(caso.criterios);
        SCOPED_TRACE(c.Sentencia.toStdString());
        EXPECT_EQ(c.UsaCuentas, caso.usaCuentas);
        EXPECT_EQ(c.Observacion, caso.observacion);
        qsizetype desde = 0;
        for (const QString& condicion : caso.condiciones) {
            const qsizetype en = c.Sentencia.indexOf(condicion, desde);
            EXPECT_GE(en, 0) << condicion.toStdString();
            desde = en < 0 ? desde : en;
        }
        for (const QString& ausente : caso.ausentes)
            EXPECT_FALSE(c.Sentencia.contains(ausente)) << ausente.toStdString();
        EXPECT_TRUE(c.Sentencia.endsWith(QLatin1String("ORDER BY A.COD_EMPL, A.NRO_CONT")));
    }
}

TEST(ComparacionNoIncluidos, LosTextosNombranLaEntidad)
{
    EXPECT_EQ(TextosCriteriosNoIncluidos(QStringLiteral("COR")).at(2),
              QStringLiteral("Posean cuenta de corporación en la entidad de la cual se genera el magnético"));
    EXPECT_EQ(TextosCriteriosNoIncluidos(QStringLiteral("COR")).at(3),
              QStringLiteral("Su cuenta de corporación esté activa en la fecha de abono"));
    EXPECT_EQ(TextosCriteriosNoIncluidos(QStringLiteral("BAN")).at(3),
              QStringLiteral("Su cuenta de banco esté activa en la fecha de abono"));
    EXPECT_EQ(TextosCriteriosNoIncluidos(QStringLiteral("AFP")).at(2),
              QStringLiteral("Posean cuenta de  en la entidad de la cual se genera el magnético"));
}

TEST(OpcionesListado, LasReglasDelDialogo)
{
    TOpcionesListado afp = OpcionesInicialesListado(QStringLiteral("AFP"));
    EXPECT_FALSE(afp.ListadoHabilitado);
    EXPECT_EQ(afp.Listado, TClaseListado::Detallado);

    TOpcionesListado o = OpcionesInicialesListado(QStringLiteral("BAN"));
    EXPECT_TRUE(o.ListadoHabilitado);
    EXPECT_EQ(o.Filtrar, TFiltroListado::Ambas);
    EXPECT_TRUE(o.ExcelHabilitado);
    o.IncluirCheques = true;
    MarcarExportarExcel(o, true);
    EXPECT_TRUE(o.ExportarExcel);
    EXPECT_FALSE(o.IncluirCheques);
    EXPECT_FALSE(o.ChequesHabilitado);
    ElegirClaseListado(o, TClaseListado::General);
    EXPECT_FALSE(o.ExcelHabilitado);
    EXPECT_FALSE(o.ExportarExcel);
    EXPECT_TRUE(o.ChequesHabilitado);

    // What a script asks passes through the same rules.
    TOpcionesListado pedidas;
    pedidas.Listado = TClaseListado::General;
    pedidas.ExportarExcel = true;
    pedidas.IncluirCheques = true;
    const TOpcionesListado general = OpcionesElegidasListado(QStringLiteral("BAN"), pedidas);
    EXPECT_EQ(general.Listado, TClaseListado::General);
    EXPECT_FALSE(general.ExportarExcel);
    EXPECT_TRUE(general.IncluirCheques);
    EXPECT_EQ(OpcionesElegidasListado(QStringLiteral("AFP"), pedidas).Listado, TClaseListado::Detallado);
    pedidas.Listado = TClaseListado::Detallado;
    const TOpcionesListado excel = OpcionesElegidasListado(QStringLiteral("BAN"), pedidas);
    EXPECT_TRUE(excel.ExportarExcel);
    EXPECT_FALSE(excel.IncluirCheques);
}

} // namespace
