// The library's own error report: the company of the page header (its logo too), the local
// list in the first band and the session's error-log rows in the second.
#include "library/UGnLibre.h"
#include "library/UGnLibre_Reportes.h"

#include "host/data/SClientDataSet.h"
#include "host/data/SDCOMConnection.h"
#include "support/EntornoGrafico.h"
#include "support/VxTestDatabase.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace {

using vx::rpt::TTipoBanda;

QByteArray LogoPng()
{
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    return bytes;
}

class ReporteErroresLibreria : public vx::test::DatabaseTest
{
protected:
    vx::test::Content DatabaseContent() const override { return vx::test::Content::Schema; }
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        Server().Execute(QStringLiteral("INSERT INTO GN_PROGR (COD_PROG, NOM_PROG) VALUES ('VNMPEMAG', 'Magneticos')"));
        Server().Execute(QStringLiteral("INSERT INTO GN_EMPRE (COD_EMPR, NOM_EMPR, NIT_EMPR, BMP_REPO)"
                                        " VALUES (1, 'ANDINA S.A.C.', 20604128731, :L)"),
                         {{QStringLiteral("L"), {}, LogoPng()}});
        conexion.SetAppServer(&Server());
        empresa.ProviderName = QStringLiteral("DtsPGnEmpre");
        empresa.RemoteServer = &conexion;
        empresa.ParamByName(QStringLiteral("PSM_COD_EMPR"))->SetAsSmallInt(1);
        empresa.Open();
    }
    SDCOMConnection conexion;
    SClientDataSet empresa;
};

TEST_P(ReporteErroresLibreria, ElReporteLlevaLaEmpresaLaListaLocalYElRegistroDeLaSesion)
{
    // The session's row as another program of the suite writes it.
    Server().Execute(QStringLiteral("INSERT INTO GN_DLOGE (COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, RMT_THRD, TXT_ERRO)"
                                    " VALUES (1, 77, 'usr', 'VNMPEMAG', 3, :T)"),
                     {{QStringLiteral("T"), QMetaType::QString, QStringLiteral("<b>5:</b>  en el servidor")}});
    TDtmGnLibre libreria;
    libreria.gSmCodigoEmpresa = 1;
    libreria.gStCodUsua = QStringLiteral("usr");
    libreria.InicLog_2();
    libreria.GrabarLogCli(7, QStringLiteral("en la lista local"));

    const auto p = libreria.PrepararRptError(77, empresa);
    EXPECT_EQ(p->Textos(TTipoBanda::Datos),
              (QStringList{QStringLiteral("7: en la lista local"), QStringLiteral("5: en el servidor")}));
    const QStringList encabezado = p->Textos(0, TTipoBanda::EncabezadoPagina);
    EXPECT_TRUE(encabezado.contains(QStringLiteral("ANDINA S.A.C.")));
    EXPECT_TRUE(encabezado.contains(QStringLiteral("RUC: 20604128731")));
    EXPECT_TRUE(encabezado.contains(QStringLiteral("Reporte Errores"))) << "the title when none is set";
    bool logo = false;
    for (const vx::rpt::TElemento& e : p->Paginas.first().Elementos)
        logo = logo || (e.Banda == TTipoBanda::EncabezadoPagina && !e.Imagen.isNull());
    EXPECT_TRUE(logo);
    EXPECT_TRUE(p->Textos(0, TTipoBanda::PiePagina).contains(QStringLiteral("Usuario: usr")));

    // Another session of the company shows only the local list.
    libreria.gStTituloRpt = QStringLiteral("Errores de la nómina");
    const auto otra = libreria.PrepararRptError(78, empresa);
    EXPECT_EQ(otra->Textos(TTipoBanda::Datos), QStringList{QStringLiteral("7: en la lista local")});
    EXPECT_TRUE(otra->Textos(0, TTipoBanda::EncabezadoPagina).contains(QStringLiteral("Errores de la nómina")));
}

VX_INSTANTIATE_ENGINES(ReporteErroresLibreria);

TEST(HtmlDeTextoError, LasMarcasDelRegistroValenYLoDemasSeVeComoEsta)
{
    const struct
    {
        const char* texto;
        const char* html;
    } casos[] = {
        {"<b>41520367:</b>  Sin cuenta", "<b>41520367:</b>  Sin cuenta"},
        {"Neto < 0 & sin <cuenta>", "Neto &lt; 0 &amp; sin &lt;cuenta&gt;"},
        {"<B>X</B><br>y<BR/>z", "<b>X</b><br>y<br>z"},
        {"<script>x</script>", "&lt;script&gt;x&lt;/script&gt;"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(HtmlDeTextoError(QString::fromUtf8(c.texto)), QString::fromUtf8(c.html)) << c.texto;
}

} // namespace
