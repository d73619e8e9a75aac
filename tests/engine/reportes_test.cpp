// The reports of a run as data: what the detailed listing, the summary, the not-included
// report and the error report print for the demo company.

#include "engine/support/CorridaDemo.h"
#include "engine/support/ImprimirQt.h"

#include "engine/DNmRpema.h"
#include "engine/UNoInclud_Reglas.h"
#include "data/SClientDataSet.h"
#include "library/UGnLibre.h"
#include "support/EntornoGrafico.h"
#include "support/VxTestDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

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
    ASSERT_EQ(celdas.size(), cds.RecordCount() * 8 + 3) << "the rows, then one total line of one currency";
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
    EXPECT_EQ(celdas.mid(cds.RecordCount() * 8), (QStringList{QStringLiteral("TOTAL NETO"), Monto(suma), QStringLiteral("SOLES")}));
    EXPECT_EQ(p.Pagina.Orientacion, vx::rpt::TOrientacion::Horizontal);
    EXPECT_TRUE(p.Textos(TTipoBanda::TituloReporte).isEmpty()) << "no message, no line for it";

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

TEST_P(Reportes, ElResumenAgrupaPorSucursalYMonedaConCantidadYSuma)
{
    CargarListado();
    SClientDataSet& cds = Listado();
    const TReportePreparado p = rpema.PrepararListado(TClaseListado::General, cds, Empresa());
    const QList<TGrupoListado> grupos = GruposDelListado(cds);
    ASSERT_FALSE(grupos.isEmpty());
    int filas = 0;
    for (const TGrupoListado& g : grupos)
        filas += g.Cantidad;
    EXPECT_EQ(filas, cds.RecordCount()) << "every row in one group";
    QStringList esperadas;
    for (int i = 0; i < grupos.size(); ++i)
        esperadas << QString::number(i + 1) << QString::number(grupos.at(i).Cantidad) << grupos.at(i).Sucursal
                  << Monto(grupos.at(i).Neto) << grupos.at(i).Moneda;
    EXPECT_EQ(p.Textos(TTipoBanda::Datos).mid(0, esperadas.size()), esperadas);
    EXPECT_EQ(p.Textos(TTipoBanda::EncabezadoColumnas).mid(0, 5),
              (QStringList{QStringLiteral("# Reg."), QStringLiteral("Cantidad Empleados"), QStringLiteral("Entidad"),
                           QStringLiteral("Valor Neto"), QStringLiteral("Moneda")}));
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
    // The run's result and its control table tell the same story.
    SClientDataSet tabla;
    CrearTablaNoIncluidos(tabla);
    ASSERT_EQ(corrida->Resultado.Archivos.size(), 1);
    EXPECT_EQ(AgregarNoIncluidos(tabla, no, corrida->Resultado.Archivos.first(), comparacion.Observacion), visibles);
    const TReportePreparado p = rpema.PrepararNoIncluidos(tabla, Empresa());
    EXPECT_EQ(p.Textos(TTipoBanda::Datos), esperadas);
    EXPECT_EQ(p.Textos(TTipoBanda::EncabezadoGrupo),
              QStringList{TituloDefinicion(1, corrida->Resultado.Archivos.first().Nombre)});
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
    // A SUNAT run's lines: no group heading, the key in bold.
    TResultadoCorrida sunat;
    sunat.Errores = {QStringLiteral("41520367:  Sin cuenta")};
    const auto p = errores.PrepararRptError(1, 777, Empresa(), &sunat);
    const QStringList textos = p->Textos(TTipoBanda::Datos);
    ASSERT_GE(textos.size(), 2);
    EXPECT_TRUE(p->Textos(TTipoBanda::EncabezadoGrupo).isEmpty());
    // The markup shows as bold, not as text.
    EXPECT_EQ(textos.at(0), QStringLiteral("41520367: Sin cuenta"));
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
    const auto otra = errores.PrepararRptError(1, 778, Empresa(), &sunat);
    EXPECT_FALSE(otra->Textos(TTipoBanda::Datos).join(' ').contains(QStringLiteral("Del otro programa")));
}

// The run keeps its errors as plain text; the report marks each key in bold when it prints
// them, and the printed text is the line itself.
TEST_P(Reportes, LosErroresDeLaCorridaSonTextoLlanoYElReporteLosMarca)
{
    const QStringList llanas = {QStringLiteral("44120358:  Valor de Ingresos menos Egresos menor o igual a cero"),
                                QStringLiteral("45236781:  Empleado no liquidado en esta fecha de acumulado")};
    EXPECT_EQ(corrida->Resultado.Errores, llanas);
    EXPECT_EQ(corrida->Resultado.Archivos.value(0).Errores, llanas);
    const auto p = corrida->Engine.Errores.PrepararRptError(1, 0, Empresa(), &corrida->Resultado);
    QStringList marcadas, impresas;
    for (const vx::rpt::TPaginaPreparada& pagina : p->Paginas)
        for (const vx::rpt::TElemento& e : pagina.Elementos)
            if (e.Banda == TTipoBanda::Datos && e.NombreMemo == QLatin1String("TXT_ERRO") && e.Html &&
                e.Texto.contains(QStringLiteral("<b>"))) {
                marcadas << e.Texto;
                impresas << e.TextoPlano();
            }
    EXPECT_EQ(marcadas, QStringList({QStringLiteral("<b>44120358:</b>  Valor de Ingresos menos Egresos menor o igual a cero"),
                                     QStringLiteral("<b>45236781:</b>  Empleado no liquidado en esta fecha de acumulado")}));
    // Printed as HTML text: the blanks after the key are one.
    EXPECT_EQ(impresas, QStringList({llanas.at(0).simplified(), llanas.at(1).simplified()}));
}

// A bank run of every bank definition of company 1: the error and not-included reports
// cover each of the five, the first one's employees as well as the last one's.
class ReportesCincoDefiniciones : public vx::test::DemoDatabaseTest
{
protected:
    void SetUp() override
    {
        DemoDatabaseTest::SetUp();
        if (IsSkipped())
            return;
        corrida = std::make_unique<TCorridaDemo>(Server(), QStringLiteral("BAN"));
        corrida->Definiciones(kDefiniciones);
        corrida->Correr();
        ASSERT_EQ(corrida->Resultado.Archivos.size(), kDefiniciones.size());
        rpema.MomentoFijo = QDateTime(QDate(2026, 11, 28), QTime(9, 30, 0));
    }
    QStringList Titulos() const
    {
        QStringList titulos;
        for (const TArchivoCorrida& a : corrida->Resultado.Archivos)
            titulos << TituloDefinicion(a.Codigo, a.Nombre);
        return titulos;
    }
    const QList<short> kDefiniciones = {1, 2, 3, 4, 7};
    std::unique_ptr<TCorridaDemo> corrida;
    TDtmNmRpema rpema;
};

TEST_P(ReportesCincoDefiniciones, ElReporteDeErroresTieneUnGrupoPorDefinicionConSusLineas)
{
    const auto p = corrida->Engine.Errores.PrepararRptError(1, 0, corrida->Engine.EmpresaReporte(1), &corrida->Resultado);
    EXPECT_EQ(p->Textos(TTipoBanda::EncabezadoGrupo), Titulos());
    QStringList esperadas;
    int conErrores = 0;
    for (const TArchivoCorrida& a : corrida->Resultado.Archivos) {
        QStringList lineas;
        if (FaltanEmpleados(a))
            lineas << CuentaDeEmpleados(a);
        lineas += a.AvisosDefinicion + a.Errores;
        conErrores += a.Errores.isEmpty() ? 0 : 1;
        esperadas += lineas.isEmpty() ? QStringList{QStringLiteral("Sin errores.")} : lineas;
    }
    EXPECT_GE(conErrores, 2) << "the demo has errors in more than the last definition";
    EXPECT_FALSE(corrida->Resultado.Archivos.first().Errores.isEmpty());
    // The log's marks print as bold, not as text.
    for (QString& linea : esperadas)
        linea = linea.remove(QRegularExpression(QStringLiteral("</?b>"))).simplified();
    QStringList impresas = p->Textos(TTipoBanda::Datos).mid(0, esperadas.size());
    for (QString& linea : impresas)
        linea = linea.simplified();
    EXPECT_EQ(impresas, esperadas);
}

TEST_P(ReportesCincoDefiniciones, LosNoIncluidosTienenUnGrupoPorDefinicionConSuEntidad)
{
    const TComparacionNoIncluidos comparacion = ComparacionNoIncluidos({true, true, true, true});
    SClientDataSet& no = *corrida->Engine.Control.QryNoInclud;
    SClientDataSet& definiciones = *corrida->Engine.QryNmCaban;
    SClientDataSet tabla;
    CrearTablaNoIncluidos(tabla);
    QStringList esperados; // each definition's left-out employees, by the run's own reasons
    for (const TArchivoCorrida& a : corrida->Resultado.Archivos) {
        ASSERT_TRUE(definiciones.Locate(QStringLiteral("COD_MAGN"), a.Codigo));
        TFilaComparacion fila;
        fila.TipEnti = definiciones.FieldByName(QStringLiteral("TIP_ENTI"))->AsString();
        fila.CodEnti = definiciones.FieldByName(QStringLiteral("COD_ENTI"))->AsInteger();
        fila.FecApli = vx::EncodeDate(2026, 11, 28);
        AbrirComparacion(no, comparacion, 1, fila);
        AgregarNoIncluidos(tabla, no, a, comparacion.Observacion);
        for (no.First(); !no.Eof(); no.Next())
            for (const TEmpleadoCorrida& e : a.NoIncluidos)
                if (e.CodEmpl == qint64(no.FieldByName(QStringLiteral("COD_EMPL"))->AsFloat()))
                    esperados << QStringLiteral("%1|%2|%3").arg(a.Codigo).arg(e.CodEmpl).arg(e.Motivo.trimmed());
    }
    ASSERT_FALSE(esperados.isEmpty());
    EXPECT_TRUE(esperados.first().startsWith(QStringLiteral("1|"))) << "the first definition left some out";
    const TReportePreparado p = rpema.PrepararNoIncluidos(tabla, corrida->Engine.EmpresaReporte(1));
    EXPECT_EQ(p.Textos(TTipoBanda::EncabezadoGrupo), Titulos());
    // What each group shows of those employees: its identification and its reason.
    QStringList vistos;
    QString grupo;
    QStringList fila;
    for (const vx::rpt::TPaginaPreparada& pagina : p.Paginas)
        for (const vx::rpt::TElemento& e : pagina.Elementos) {
            if (e.Banda == TTipoBanda::EncabezadoGrupo)
                grupo = e.TextoPlano().section(QLatin1Char(':'), 0, 0).section(QLatin1Char(' '), 1);
            if (e.Banda != TTipoBanda::Datos)
                continue;
            if (e.NombreMemo == QLatin1String("Identificacion"))
                fila = {grupo, e.TextoPlano()};
            if (e.NombreMemo == QLatin1String("Motivo") && fila.size() == 2) {
                vistos << fila.join('|') + QLatin1Char('|') + e.TextoPlano();
                fila.clear();
            }
        }
    for (const QString& esperado : std::as_const(esperados))
        EXPECT_TRUE(vistos.contains(esperado)) << esperado.toStdString();
}

VX_INSTANTIATE_ENGINES(Reportes);
VX_INSTANTIATE_ENGINES(ReportesCincoDefiniciones);

TEST(PalabraMoneda, CadaLineaTieneLaPalabraDeSuPropiaMoneda)
{
    const struct
    {
        const char* moneda;
        const char* palabra;
    } casos[] = {
        {" pen ", "SOLES"}, {"", "SOLES"}, {"SOLES", "SOLES"}, {"usd", "DOLAR"},
        {"Dolares", "DOLAR"}, {" eur ", "EUR"}, // an unknown code is its own word, never the last line's
    };
    for (const auto& c : casos)
        EXPECT_EQ(PalabraMoneda(QString::fromUtf8(c.moneda)), QString::fromUtf8(c.palabra)) << c.moneda;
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
    cds->FieldDefs->Add(QStringLiteral("CdsTipEnti"), ftString, 3);
    cds->FieldDefs->Add(QStringLiteral("CdsCodEnti"), ftInteger);
    cds->FieldDefs->Add(QStringLiteral("CdsCodSucu"), ftInteger);
    cds->CreateDataSet();
    for (const QStringList& f : filas) {
        cds->Append();
        for (int i = 0; i < f.size(); ++i)
            cds->Fields(i)->SetAsString(f[i]);
        for (int i = int(f.size()); i < cds->FieldCount(); ++i)
            if (cds->Fields(i)->DataType() == ftInteger)
                cds->Fields(i)->SetAsInteger(0);
        cds->Post();
    }
    return cds;
}

TEST(LibroDelListado, ColumnasDelReporteYPalabraDeLaMoneda)
{
    auto cds = TablaListado({
        {"AHORROS", "40123456", "PEÑA JOSÉ", "AUR", "191-1", "1500.5", "PEN"},
        {"CORRIENTE", "00000007", "QUISPE ANA", "", "001-99", "0.75", " usd "},
        {"AHORROS", "12345678", "D'ÁVILA LUÍS", "", "CUSPP", "2000", "EUR"},   // its own word
        {"AHORROS", "12345679", "SOTO TERESA", "", "1910", "10", ""},          // SOLES
        {"CHEQUE", "00000101", "ÑIQUE ROSA", "", "", "1150", "SOLES"},        // the cheques' SOLES
    });
    cds->First();
    cds->Next(); // the caller's row stays current
    const vx::rpt::TLibroListado libro = LibroDelListado(*cds, {QStringLiteral("TÍTULO")});
    EXPECT_EQ(libro.Titulos, QStringList{QStringLiteral("TÍTULO")});
    EXPECT_EQ(libro.Columnas, QStringList({"# Reg.", "Tipo Cta.", "Identificación", "Nombres y Apellidos", "Entidad",
                                           "Nro. Cuenta", "Valor Neto", "Moneda"}));
    EXPECT_EQ(libro.ColumnasImporte, QList<int>{6});
    EXPECT_EQ(libro.EtiquetaTotal, QStringLiteral("TOTAL NETO"));
    EXPECT_EQ(libro.ColumnaTotales, 7) << "one total per currency word";
    const QList<QVariantList> esperadas = {
        {1.0, "AHORROS", "40123456", "PEÑA JOSÉ", "AUR", "191-1", 1500.5, "SOLES"},
        {2.0, "CORRIENTE", "00000007", "QUISPE ANA", "", "001-99", 0.75, "DOLAR"},
        {3.0, "AHORROS", "12345678", "D'ÁVILA LUÍS", "", "CUSPP", 2000.0, "EUR"},
        {4.0, "AHORROS", "12345679", "SOTO TERESA", "", "1910", 10.0, "SOLES"},
        {5.0, "CHEQUE", "00000101", "ÑIQUE ROSA", "", "", 1150.0, "SOLES"},
    };
    ASSERT_EQ(libro.Filas.size(), esperadas.size());
    for (int i = 0; i < esperadas.size(); ++i)
        EXPECT_EQ(libro.Filas[i], esperadas[i]) << "fila " << i + 1;
    EXPECT_EQ(cds->FieldByName(QStringLiteral("CdsNombre"))->AsString(), QStringLiteral("QUISPE ANA"));
}

// Soles and dollars paid through one branch, its rows apart in the listing, a second branch
// between them and a cheque: the rows the demo run had in that shape.
std::unique_ptr<SClientDataSet> ListadoDosMonedas()
{
    return TablaListado({
        {"AHORROS", "00000001", "ACOSTA ANA", "AURORA - OF. PRINCIPAL", "191-1", "100.00", "PEN", "BAN", "1", "1"},
        {"AHORROS", "00000002", "BAZAN LUIS", "AURORA - OF. PRINCIPAL", "191-2", "50.00", "USD", "BAN", "1", "1"},
        {"AHORROS", "00000003", "CANO EVA", "PACIFICO - LIMA", "200-3", "30.00", "PEN", "BAN", "2", "1"},
        {"CORRIENTE", "00000004", "DIAZ JOSE", "AURORA - OF. PRINCIPAL", "191-4", "20.50", "PEN", "BAN", "1", "1"},
        {"AHORROS", "00000005", "ESPINO RUTH", "AURORA - OF. PRINCIPAL", "191-5", "10.25", "USD", "BAN", "1", "1"},
        {"AHORROS", "00000006", "FLORES IVAN", "AURORA - OF. PRINCIPAL", "191-6", "7.00", "PEN", "BAN", "1", "2"},
        {"CHEQUE", "00000007", "GOMEZ ROSA", "", "", "5.00", "SOLES"},
    });
}

class ReporteDosMonedas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hojaAntes = vx::rpt::HojaDeSesion();
        rpema.MomentoFijo = QDateTime(QDate(2026, 11, 28), QTime(9, 30, 0));
        rpema.Datos.TipoMagnetico = QStringLiteral("BAN");
        rpema.Datos.FechaInicial = vx::EncodeDate(2026, 11, 1);
    }
    void TearDown() override { vx::rpt::HojaDeSesion() = hojaAntes; }
    vx::rpt::THojaSesion hojaAntes;
    TDtmNmRpema rpema;
    std::unique_ptr<SClientDataSet> cds = ListadoDosMonedas();
};

TEST_F(ReporteDosMonedas, ElResumenAgrupaPorSucursalYMonedaYTotalizaCadaMoneda)
{
    const TReportePreparado p = rpema.PrepararListado(TClaseListado::General, *cds, {});
    // One line per branch (its codes: branch 2 of the same name is another) and currency,
    // wherever its rows are, then one total per currency.
    EXPECT_EQ(p.Textos(TTipoBanda::Datos), QStringList({
                                               "1", "2", "AURORA - OF. PRINCIPAL", "120.50", "SOLES",
                                               "2", "2", "AURORA - OF. PRINCIPAL", "60.25", "DOLAR",
                                               "3", "1", "PACIFICO - LIMA", "30.00", "SOLES",
                                               "4", "1", "AURORA - OF. PRINCIPAL", "7.00", "SOLES",
                                               "5", "1", "", "5.00", "SOLES",
                                               "5", "TOTAL NETO", "162.50", "SOLES",
                                               "2", "TOTAL NETO", "60.25", "DOLAR",
                                           }));
}

TEST_F(ReporteDosMonedas, ElDetalladoTerminaConUnTotalPorMoneda)
{
    const TReportePreparado p = rpema.PrepararListado(TClaseListado::Detallado, *cds, {});
    const QStringList celdas = p.Textos(TTipoBanda::Datos);
    ASSERT_EQ(celdas.size(), cds->RecordCount() * 8 + 2 * 3);
    QStringList palabras;
    for (int i = 0; i < cds->RecordCount(); ++i)
        palabras << celdas.at(i * 8 + 7);
    EXPECT_EQ(palabras, QStringList({"SOLES", "DOLAR", "SOLES", "SOLES", "DOLAR", "SOLES", "SOLES"}));
    EXPECT_EQ(celdas.mid(cds->RecordCount() * 8),
              QStringList({"TOTAL NETO", "162.50", "SOLES", "TOTAL NETO", "60.25", "DOLAR"}));
}

TEST_F(ReporteDosMonedas, ElMensajeSaleBajoLosTitulosDeLaPrimeraPagina)
{
    rpema.SetMensaje(QStringLiteral("  Abono de noviembre [no es variable]  "));
    for (TClaseListado clase : {TClaseListado::Detallado, TClaseListado::General}) {
        const TReportePreparado p = rpema.PrepararListado(clase, *cds, {});
        EXPECT_EQ(p.Textos(0, TTipoBanda::TituloReporte, QStringLiteral("Mensaje")),
                  QStringList{QStringLiteral("Abono de noviembre [no es variable]")});
        // Below the second title line.
        double titulo = 0, mensaje = 0;
        for (const vx::rpt::TElemento& e : p.Paginas.first().Elementos) {
            if (e.NombreMemo == QLatin1String("Titulo2"))
                titulo = e.RectMm.bottom();
            if (e.NombreMemo == QLatin1String("Mensaje"))
                mensaje = e.RectMm.top();
        }
        EXPECT_GE(mensaje, titulo);
    }
}

// The MediaBox of every page of a PDF, in points.
QList<QSizeF> PaginasDelPdf(const QByteArray& pdf)
{
    QList<QSizeF> paginas;
    const QRegularExpression caja(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]"));
    for (auto it = caja.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        const auto m = it.next();
        paginas << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return paginas;
}

TEST_F(ReporteDosMonedas, LaHojaDePreparadaPaginaSirveATodosLosReportesYSuPdf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char* papel;
        const char* orientacion; // nullptr: each report keeps its own
        double ancho, alto;      // points of the portrait sheet
    } casos[] = {
        {"Letter", nullptr, 612, 792},
        {"A4", nullptr, 595, 842},
        {"a4", "vertical", 595, 842},
        {"Legal", "horizontal", 612, 1008},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.papel);
        vx::rpt::HojaDeSesion() = {};
        QVariantMap datos{{QStringLiteral("papel"), QString::fromLatin1(c.papel)}};
        if (c.orientacion)
            datos.insert(QStringLiteral("orientacion"), QString::fromLatin1(c.orientacion));
        vx::rpt::ElegirHojaDeSesion(datos);
        for (TClaseListado clase : {TClaseListado::Detallado, TClaseListado::General}) {
            const TReportePreparado p = rpema.PrepararListado(clase, *cds, {});
            const bool horizontal = c.orientacion ? QLatin1String(c.orientacion) == QLatin1String("horizontal")
                                                  : clase == TClaseListado::Detallado;
            const QString ruta = dir.filePath(QStringLiteral("listado.pdf"));
            vx::rpt::ExportarPdf(p, ruta);
            QFile pdf(ruta);
            ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
            const QList<QSizeF> paginas = PaginasDelPdf(pdf.readAll());
            ASSERT_EQ(paginas.size(), p.CuentaPaginas());
            for (const QSizeF& hoja : paginas) {
                EXPECT_NEAR(hoja.width(), horizontal ? c.alto : c.ancho, 1.0);
                EXPECT_NEAR(hoja.height(), horizontal ? c.ancho : c.alto, 1.0);
            }
            // Nothing laid out past the printable width of the sheet.
            for (const vx::rpt::TElemento& e : p.Paginas.first().Elementos)
                EXPECT_LE(e.RectMm.right(), p.Pagina.AnchoHojaMm() - p.Pagina.MargenDerecho + 0.01) << e.NombreMemo.toStdString();
        }
    }
    EXPECT_THROW(vx::rpt::ElegirHojaDeSesion({{QStringLiteral("papel"), QStringLiteral("Servilleta")}}), vx::EVxError);
    EXPECT_THROW(vx::rpt::ElegirHojaDeSesion({{QStringLiteral("orientacion"), QStringLiteral("diagonal")}}), vx::EVxError);
}

} // namespace
