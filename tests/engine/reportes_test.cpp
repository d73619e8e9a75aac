// The reports of a run as data: what the detailed listing, the summary, the not-included
// report and the error report print for the demo company.

#include "engine/support/CorridaDemo.h"
#include "engine/support/ImprimirQt.h"

#include "engine/DNmRpema.h"
#include "engine/UNoInclud.h"
#include "host/data/SClientDataSet.h"
#include "library/UGnLibre.h"
#include "support/EntornoGrafico.h"
#include "support/VxTestDatabase.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using vx::rpt::TReportePreparado;
using vx::rpt::TTipoBanda;
using vx::test::TCorridaDemo;

class Reportes : public vx::test::DemoDatabaseTest
{
protected:
    void SetUp() override
    {
        DemoDatabaseTest::SetUp();
        if (IsSkipped())
            return;
        corrida = std::make_unique<TCorridaDemo>(Server(), QStringLiteral("BAN"));
        corrida->Definiciones({1});
        corrida->Correr();
        rpema.MomentoFijo = QDateTime(QDate(2026, 11, 28), QTime(9, 30, 0));
        rpema.Datos.TipoMagnetico = QStringLiteral("BAN");
        rpema.Datos.FechaInicial = vx::EncodeDate(2026, 11, 1);
        rpema.Datos.NominasSeleccionadas = QStringLiteral("Normal");
        rpema.Datos.GrupoPrototipos = QStringLiteral("Administrativos");
        rpema.Datos.CodUsua = QStringLiteral("ADMIN");
        rpema.Datos.CodProg = QStringLiteral("VNmPemag");
    }
    void CargarListado()
    {
        corrida->Engine.Listado.CargarDTS(false, 1, vx::EncodeDate(2026, 11, 1), vx::EncodeDate(2026, 11, 30));
    }
    SClientDataSet& Listado() { return *corrida->Engine.Listado.CdsListado; }
    TEmpresaReporte Empresa() { return corrida->Engine.EmpresaReporte(1); }

    std::unique_ptr<TCorridaDemo> corrida;
    TDtmNmRpema rpema;
};

QString Monto(double valor)
{
    return vx::FormatFloat(QStringLiteral("#,##0.00"), valor);
}

TEST_P(Reportes, ElListadoDetalladoNumeraCadaAbonoYSumaElTotalNeto)
{
    CargarListado();
    SClientDataSet& cds = Listado();
    ASSERT_GT(cds.RecordCount(), 2);
    const TReportePreparado p = rpema.PrepararListado(TClaseListado::Detallado, cds, Empresa());

    const QStringList celdas = p.Textos(TTipoBanda::Datos);
    ASSERT_EQ(celdas.size(), cds.RecordCount() * 8);
    double suma = 0;
    int fila = 0;
    for (cds.First(); !cds.Eof(); cds.Next(), ++fila) {
        const QStringList linea = celdas.mid(fila * 8, 8);
        const double neto = double(cds.FieldByName(QStringLiteral("CdsNeto"))->AsFloat());
        suma += neto;
        EXPECT_EQ(linea.at(0), QString::number(fila + 1));
        EXPECT_EQ(linea.at(1), cds.FieldByName(QStringLiteral("CdsTipo"))->AsString());
        EXPECT_EQ(linea.at(2), cds.FieldByName(QStringLiteral("CdsIdentificacion"))->AsString());
        EXPECT_EQ(linea.at(3), cds.FieldByName(QStringLiteral("CdsNombre"))->AsString());
        EXPECT_EQ(linea.at(5), cds.FieldByName(QStringLiteral("CdsCuenta"))->AsString());
        EXPECT_EQ(linea.at(6), Monto(neto));
        EXPECT_EQ(linea.at(7), QStringLiteral("SOLES"));
    }
    EXPECT_EQ(p.Textos(TTipoBanda::Resumen), (QStringList{QStringLiteral("TOTAL NETO"), Monto(suma)}));
    EXPECT_EQ(p.Pagina.Orientacion, vx::rpt::TOrientacion::Horizontal);

    const QStringList encabezado = p.Textos(0, TTipoBanda::EncabezadoPagina);
    EXPECT_TRUE(encabezado.contains(QStringLiteral("REPORTE DE ABONOS NOVIEMBRE - 2026"))) << encabezado.join('|').toStdString();
    EXPECT_TRUE(encabezado.contains(QStringLiteral("PLANILLA NORMAL - ADMINISTRATIVOS")));
    EXPECT_TRUE(encabezado.contains(QStringLiteral("Página: 1")));
    EXPECT_TRUE(encabezado.contains(QStringLiteral("Fecha: 28/11/2026")));
    EXPECT_TRUE(encabezado.contains(QStringLiteral("Hora: 09:30:00")));
    EXPECT_TRUE(encabezado.contains(QStringLiteral("RUC: ") + Empresa().Nit));
    const QStringList pie = p.Textos(0, TTipoBanda::PiePagina);
    EXPECT_TRUE(pie.contains(QStringLiteral("Vexora: VNmPemag")));
    EXPECT_TRUE(pie.contains(QStringLiteral("Usuario: ADMIN")));
    EXPECT_TRUE(pie.contains(LineaProductoReporte()));
}

TEST_P(Reportes, ElResumenAgrupaPorSucursalConCantidadYSuma)
{
    CargarListado();
    SClientDataSet& cds = Listado();
    // Consecutive rows of one entity branch are one group.
    struct Grupo
    {
        QString sucursal;
        int cantidad = 0;
        double suma = 0;
    };
    QList<Grupo> esperados;
    for (cds.First(); !cds.Eof(); cds.Next()) {
        const QString sucursal = cds.FieldByName(QStringLiteral("CdsSucursal"))->AsString();
        if (esperados.isEmpty() || esperados.last().sucursal != sucursal)
            esperados.append({sucursal});
        ++esperados.last().cantidad;
        esperados.last().suma += double(cds.FieldByName(QStringLiteral("CdsNeto"))->AsFloat());
    }
    const TReportePreparado p = rpema.PrepararListado(TClaseListado::General, cds, Empresa());
    const QStringList pies = p.Textos(TTipoBanda::PieGrupo);
    ASSERT_EQ(pies.size(), esperados.size() * 5) << pies.join('|').toStdString();
    for (int i = 0; i < esperados.size(); ++i) {
        const QStringList pie = pies.mid(i * 5, 5);
        EXPECT_EQ(pie, (QStringList{QString::number(i + 1), QString::number(esperados.at(i).cantidad),
                                    esperados.at(i).sucursal, Monto(esperados.at(i).suma), QStringLiteral("SOLES")}));
    }
    EXPECT_EQ(p.Textos(TTipoBanda::EncabezadoGrupo).mid(0, 5),
              (QStringList{QStringLiteral("# Reg."), QStringLiteral("Cantidad Empleados"), QStringLiteral("Entidad"),
                           QStringLiteral("Valor Neto"), QStringLiteral("Moneda")}));
    EXPECT_TRUE(p.Textos(TTipoBanda::Datos).isEmpty());
}

TEST_P(Reportes, LosNoIncluidosOcultanLosDelArchivoYNumeranLosDemas)
{
    // Every contract of the company: those the run wrote are hidden, the rest say why.
    const TComparacionNoIncluidos comparacion = ComparacionNoIncluidos({false, false, false, false});
    rpema.SetObservaNoIncl(comparacion.Observacion);
    SClientDataSet& no = *corrida->Engine.Control.QryNoInclud;
    AbrirComparacion(no, comparacion, 1, {});
    const auto control = corrida->Control();
    QStringList esperadas;
    int visibles = 0;
    for (no.First(); !no.Eof(); no.Next()) {
        const qint64 empleado = qint64(no.FieldByName(QStringLiteral("COD_EMPL"))->AsFloat());
        const QString contrato = no.FieldByName(QStringLiteral("NRO_CONT"))->AsString();
        QString motivo = comparacion.Observacion;
        bool enArchivo = false;
        for (const auto& fila : control)
            if (fila.CodEmpl == empleado && fila.NroCont == contrato) {
                enArchivo = fila.Estado == QLatin1String("S");
                motivo = fila.Observacion.trimmed();
                break;
            }
        if (enArchivo)
            continue;
        ++visibles;
        esperadas << QString::number(visibles) << QString::number(empleado)
                  << no.FieldByName(QStringLiteral("NOM_EMPL"))->AsString().trimmed() + QLatin1Char(' ')
                         + no.FieldByName(QStringLiteral("APE_EMPL"))->AsString().trimmed()
                  << contrato << motivo;
    }
    ASSERT_GT(visibles, 2);
    const TReportePreparado p = rpema.PrepararNoIncluidos(no, corrida->Engine.Control, Empresa());
    EXPECT_EQ(p.Textos(TTipoBanda::Datos), esperadas);
    EXPECT_TRUE(p.Textos(TTipoBanda::Datos).contains(
        QStringLiteral("No seleccionado o No Activo, o No Pensionado o No Pagado por Consignación"
                       " o No Tiene cuenta en la Entidad del Magnético o No Tenía la Cuenta Activa")));
    const QStringList encabezado = p.Textos(0, TTipoBanda::EncabezadoPagina);
    EXPECT_TRUE(encabezado.contains(QStringLiteral("NÓMINA - Magnéticos")));
    EXPECT_TRUE(encabezado.contains(QStringLiteral("Reporte de Empleados no incluidos en el Magnético")));

    // Every second visible row is shaded.
    QList<double> sombreadas, claras;
    for (const vx::rpt::TElemento& e : p.Paginas.first().Elementos)
        if (e.Banda == TTipoBanda::Datos && e.NombreMemo == QLatin1String("Numero"))
            (e.Fondo.isValid() ? sombreadas : claras) << e.Texto.toDouble();
    EXPECT_EQ(sombreadas.first(), 2);
    EXPECT_EQ(claras.first(), 1);
    for (double n : sombreadas)
        EXPECT_EQ(int(n) % 2, 0);
}

TEST_P(Reportes, ElReporteDeErroresLlevaLasCuentasYLosErroresYParteLosLargos)
{
    TMgErrores& errores = corrida->Engine.Errores;
    errores.FStCodUsua = QStringLiteral("ADMIN");
    errores.FStNomProg = QStringLiteral("VNmPemag");
    // A long text with markup, logged by another program of the session (the second band;
    // the server keeps it whole), long enough to run over a page.
    QString largo = QStringLiteral("<b>Del otro programa:</b> ");
    for (int i = 0; i < 900; ++i)
        largo += QStringLiteral("palabra%1 ").arg(i);
    Server().Execute(QStringLiteral("INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA,"
                                    " COD_PROG, RMT_THRD, FEC_PROC, TXT_ERRO)"
                                    " VALUES ('ADMIN', :H, 'A', 1, 777, 'ADMIN', 'OTRO', 0, :H, :T)"),
                     {{QStringLiteral("H"), {}, QDateTime(QDate(2026, 11, 28), QTime(9, 0))},
                      {QStringLiteral("T"), {}, largo}});
    corrida->Libreria.GrabarLogCli(41520367, QStringLiteral("Sin cuenta"));
    const QStringList cuentas{QStringLiteral("Empleados seleccionados: 9; en el archivo: 7")};

    const auto p = errores.PrepararRptError(1, 777, Empresa(), cuentas);
    const QStringList textos = p->Textos(TTipoBanda::Datos);
    ASSERT_GE(textos.size(), 4);
    EXPECT_EQ(textos.first(), cuentas.first());
    // Then the run's own error lines and what was logged after it (markup shown as text).
    EXPECT_EQ(textos.at(1), QStringLiteral("44120358: Valor de Ingresos menos Egresos menor o igual a cero"));
    EXPECT_TRUE(textos.contains(QStringLiteral("41520367: Sin cuenta")));
    // The long text is split across pages and nothing of it is lost.
    EXPECT_GE(p->CuentaPaginas(), 2);
    const QString todo = textos.join(QLatin1Char(' ')).simplified();
    EXPECT_TRUE(todo.contains(QStringLiteral("Del otro programa: palabra0 palabra1")));
    EXPECT_TRUE(todo.endsWith(QStringLiteral("palabra899")));
    EXPECT_EQ(todo.count(QStringLiteral("palabra")), 900);
    int negritas = 0;
    for (const vx::rpt::TPaginaPreparada& pagina : p->Paginas)
        for (const vx::rpt::TElemento& e : pagina.Elementos)
            negritas += e.Html && e.Texto.contains(QStringLiteral("<b>")) ? 1 : 0;
    EXPECT_GE(negritas, 2); // the local key and the other program's title
    const QStringList encabezado = p->Textos(0, TTipoBanda::EncabezadoPagina);
    EXPECT_TRUE(encabezado.contains(QStringLiteral("Nómina-Magnéticos Perú")));
    EXPECT_TRUE(encabezado.contains(QStringLiteral("Reporte errores proceso")));

    // Another session's rows are not this report's.
    const auto otra = errores.PrepararRptError(1, 778, Empresa());
    EXPECT_FALSE(otra->Textos(TTipoBanda::Datos).join(' ').contains(QStringLiteral("Del otro programa")));
}

VX_INSTANTIATE_ENGINES(Reportes);

TEST(PalabraMoneda, LaMonedaDesconocidaConservaLaPalabraAnterior)
{
    EXPECT_EQ(PalabraMoneda(QStringLiteral(" pen "), QStringLiteral("DOLAR")), QStringLiteral("SOLES"));
    EXPECT_EQ(PalabraMoneda(QString(), QStringLiteral("DOLAR")), QStringLiteral("SOLES"));
    EXPECT_EQ(PalabraMoneda(QStringLiteral("usd"), QStringLiteral("SOLES")), QStringLiteral("DOLAR"));
    EXPECT_EQ(PalabraMoneda(QStringLiteral("SOLES"), QStringLiteral("DOLAR")), QStringLiteral("DOLAR"));
}

TEST(TextosDelReporte, SetMensajeYObservacionGuardanSoloCambios)
{
    TDtmNmRpema l;
    l.SetMensaje(QStringLiteral("  Pago de marzo  "));
    EXPECT_EQ(l.gStMensaje, QStringLiteral("Pago de marzo"));
    l.SetMensaje(QStringLiteral("PAGO DE MARZO"));
    EXPECT_EQ(l.gStMensaje, QStringLiteral("Pago de marzo")) << "only the case differs";
    l.SetMensaje(QStringLiteral("Pago de abril"));
    EXPECT_EQ(l.gStMensaje, QStringLiteral("Pago de abril"));

    l.SetObservaNoIncl(QStringLiteral(" No seleccionado o No Activo, o No Pensionado "));
    EXPECT_EQ(l.gStObservaNoIncl, QStringLiteral("No seleccionado o No Activo, o No Pensionado"));
    l.SetObservaNoIncl(QStringLiteral("No seleccionado"));
    EXPECT_EQ(l.gStObservaNoIncl, QStringLiteral("No seleccionado"));
}

// The listing table as CargarDTS leaves it.
std::unique_ptr<SClientDataSet> TablaListado(const QList<QStringList>& filas)
{
    auto cds = std::make_unique<SClientDataSet>();
    for (const char* campo : {"CdsTipo", "CdsIdentificacion", "CdsNombre", "CdsSucursal", "CdsCuenta"})
        cds->FieldDefs->Add(QString::fromLatin1(campo), ftString, 70);
    cds->FieldDefs->Add(QStringLiteral("CdsNeto"), ftFloat);
    cds->FieldDefs->Add(QStringLiteral("CdsMoneda"), ftString, 20);
    cds->CreateDataSet();
    for (const QStringList& f : filas) {
        cds->Append();
        for (int i = 0; i < f.size(); ++i)
            cds->Fields(i)->SetAsString(f[i]);
        cds->Post();
    }
    return cds;
}

TEST(LibroDelListado, ColumnasDelReporteYPalabraDeLaMoneda)
{
    auto cds = TablaListado({
        {"AHORROS", "40123456", "PEÑA JOSÉ", "AUR", "191-1", "1500.5", "PEN"},
        {"CORRIENTE", "00000007", "QUISPE ANA", "", "001-99", "0.75", " usd "},
        {"AHORROS", "12345678", "D'ÁVILA LUÍS", "", "CUSPP", "2000", "EUR"},   // keeps DOLAR
        {"AHORROS", "12345679", "SOTO TERESA", "", "1910", "10", ""},          // SOLES
        {"CHEQUE", "00000101", "ÑIQUE ROSA", "", "", "1150", "SOLES"},        // keeps SOLES
    });
    cds->First();
    cds->Next(); // the caller's row stays current
    const vx::rpt::TLibroListado libro = LibroDelListado(*cds, {QStringLiteral("TÍTULO")});
    EXPECT_EQ(libro.Titulos, QStringList{QStringLiteral("TÍTULO")});
    EXPECT_EQ(libro.Columnas, QStringList({"# Reg.", "Tipo Cta.", "Identificación", "Nombres y Apellidos", "Entidad",
                                           "Nro. Cuenta", "Valor Neto", "Moneda"}));
    EXPECT_EQ(libro.ColumnasImporte, QList<int>{6});
    EXPECT_EQ(libro.EtiquetaTotal, QStringLiteral("TOTAL NETO"));
    const QList<QVariantList> esperadas = {
        {1.0, "AHORROS", "40123456", "PEÑA JOSÉ", "AUR", "191-1", 1500.5, "SOLES"},
        {2.0, "CORRIENTE", "00000007", "QUISPE ANA", "", "001-99", 0.75, "DOLAR"},
        {3.0, "AHORROS", "12345678", "D'ÁVILA LUÍS", "", "CUSPP", 2000.0, "DOLAR"},
        {4.0, "AHORROS", "12345679", "SOTO TERESA", "", "1910", 10.0, "SOLES"},
        {5.0, "CHEQUE", "00000101", "ÑIQUE ROSA", "", "", 1150.0, "SOLES"},
    };
    ASSERT_EQ(libro.Filas.size(), esperadas.size());
    for (int i = 0; i < esperadas.size(); ++i)
        EXPECT_EQ(libro.Filas[i], esperadas[i]) << "fila " << i + 1;
    EXPECT_EQ(cds->FieldByName(QStringLiteral("CdsNombre"))->AsString(), QStringLiteral("QUISPE ANA"));
}

} // namespace
