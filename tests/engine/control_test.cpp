#include "engine/DMgEngin_Control.h"
#include "engine/DMgEngin_Errores.h"
#include "session/VxUi.h"
#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "library/UGnLibre_Log.h"
#include "support/VxTestDatabase.h"

#include <gtest/gtest.h>

#include <ostream>

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A small employee selection: the columns the control table takes from it.
class Empleados
{
public:
    explicit Empleados(bool conContrato = true)
    {
        ds.FieldDefs->Add(QStringLiteral("cod_empr"), ftSmallint);
        ds.FieldDefs->Add(QStringLiteral("cod_empl"), ftFloat);
        if (conContrato)
            ds.FieldDefs->Add(QStringLiteral("nro_cont"), ftString, 12);
        ds.CreateDataSet();
    }
    void Agregar(int empresa, double empleado, const QString& contrato)
    {
        ds.Append();
        ds.FieldByName(QStringLiteral("cod_empr"))->SetAsInteger(empresa);
        ds.FieldByName(QStringLiteral("cod_empl"))->SetAsFloat(empleado);
        if (TField* f = ds.FindField(QStringLiteral("nro_cont")))
            f->SetAsString(contrato);
        ds.Post();
    }
    SClientDataSet ds;
};

struct FilaControl
{
    int empresa;
    double empleado;
    QString contrato, estado, observacion;
    bool operator==(const FilaControl&) const = default;
};

void PrintTo(const FilaControl& f, std::ostream* os)
{
    *os << f.empresa << "/" << f.empleado << "/" << f.contrato.toStdString() << "/"
        << f.estado.toStdString() << "/" << f.observacion.toStdString();
}

QList<FilaControl> Filas(SClientDataSet& ds)
{
    QList<FilaControl> filas;
    for (ds.First(); !ds.Eof(); ds.Next())
        filas.append({ds.FieldByName(QStringLiteral("cod_empr"))->AsInteger(),
                      double(ds.FieldByName(QStringLiteral("cod_empl"))->AsFloat()),
                      ds.FieldByName(QStringLiteral("nro_cont"))->AsString(),
                      ds.FieldByName(QStringLiteral("est_liqu"))->AsString(),
                      ds.FieldByName(QStringLiteral("obs_erva"))->AsString()});
    return filas;
}

// Control rows as a run leaves them, one per employee in processing order.
void GrabarEnOrden(TMgControl& control, Empleados& emp, const QList<QPair<QChar, QString>>& resultados)
{
    int i = 0;
    for (emp.ds.First(); !emp.ds.Eof(); emp.ds.Next(), ++i)
        control.GrabarControl(emp.ds, resultados[i].first, resultados[i].second);
}

const QString kNeto = QStringLiteral("Valor de Ingresos menos Egresos menor o igual a cero");

} // namespace

TEST(Control, UnaFilaPorEmpleadoEnOrdenConSuEstado)
{
    TMgControl control;
    control.LimpiarTablaDeControl();
    Empleados emp;
    emp.Agregar(3, 15, QStringLiteral("C-01"));
    emp.Agregar(3, 16, QStringLiteral("C-02"));
    emp.Agregar(3, 9, QStringLiteral("C-01"));
    GrabarEnOrden(control, emp, {{'S', QString()}, {'N', kNeto}, {'S', QString()}});

    const QList<FilaControl> esperadas = {
        {3, 15, QStringLiteral("C-01"), QStringLiteral("S"), QString()},
        {3, 16, QStringLiteral("C-02"), QStringLiteral("N"), kNeto},
        {3, 9, QStringLiteral("C-01"), QStringLiteral("S"), QString()},
    };
    EXPECT_EQ(Filas(control.CdsCntmg()), esperadas);
    EXPECT_EQ(control.RegistrosDeControl(), 3);
}

TEST(Control, LimpiarDejaSoloLaSegundaDefinicion)
{
    TMgControl control;
    EXPECT_EQ(control.RegistrosDeControl(), 0);
    Empleados emp;
    emp.Agregar(3, 15, QStringLiteral("C-01"));
    emp.Agregar(3, 16, QStringLiteral("C-01"));

    control.LimpiarTablaDeControl();
    GrabarEnOrden(control, emp, {{'S', QString()}, {'S', QString()}});
    control.LimpiarTablaDeControl();
    emp.ds.Last();
    control.GrabarControl(emp.ds, 'N', kNeto);

    const QList<FilaControl> esperadas = {{3, 16, QStringLiteral("C-01"), QStringLiteral("N"), kNeto}};
    EXPECT_EQ(Filas(control.CdsCntmg()), esperadas);
    EXPECT_FALSE(control.LocalizarControl(15, QStringLiteral("C-01")));
}

TEST(Control, LocalizarPorEmpleadoYContrato)
{
    TMgControl control;
    EXPECT_FALSE(control.LocalizarControl(15, QStringLiteral("C-01"))); // no table yet
    control.LimpiarTablaDeControl();
    Empleados emp;
    emp.Agregar(3, 15, QStringLiteral("C-01"));
    emp.Agregar(3, 15, QStringLiteral("C-02"));
    GrabarEnOrden(control, emp, {{'S', QString()}, {'N', QStringLiteral("segundo")}});

    ASSERT_TRUE(control.LocalizarControl(15, QStringLiteral("C-02")));
    EXPECT_EQ(control.CdsCntmg().FieldByName(QStringLiteral("obs_erva"))->AsString(), QStringLiteral("segundo"));
    EXPECT_FALSE(control.LocalizarControl(15, QStringLiteral("C-03")));
    EXPECT_FALSE(control.LocalizarControl(16, QStringLiteral("C-01")));
}

TEST(Control, ReglaDeLaObservacion)
{
    TMgControl control;
    control.LimpiarTablaDeControl();
    Empleados emp;
    emp.Agregar(3, 15, QStringLiteral("C-01"));
    emp.Agregar(3, 16, QStringLiteral("C-01"));
    emp.Agregar(3, 16, QStringLiteral("C-02"));
    emp.Agregar(3, 17, QStringLiteral("C-01"));
    emp.Agregar(3, 17, QStringLiteral("C-01")); // a second row of the same contract
    GrabarEnOrden(control, emp, {{'S', QString()},
                                 {'N', QStringLiteral("  ") + kNeto + QStringLiteral("  ")},
                                 {'S', QStringLiteral("ignorada")},
                                 {'N', QStringLiteral("primera")},
                                 {'S', QString()}});

    const QString defecto = QStringLiteral("No seleccionado o No Activo, o No Pensionado");
    struct Caso { const char* nombre; double empleado; const char* contrato; QString esperada; };
    const Caso casos[] = {
        {"incluido en el archivo", 15, "C-01", QStringLiteral("NI")},
        {"fallido muestra su error sin blancos", 16, "C-01", kNeto},
        {"otro contrato del mismo empleado incluido", 16, "C-02", QStringLiteral("NI")},
        {"la primera fila del contrato manda", 17, "C-01", QStringLiteral("primera")},
        {"sin fila de control: observacion por defecto", 18, "C-01", defecto},
        {"contrato sin fila: observacion por defecto", 15, "C-02", defecto},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(control.ObservacionNoIncluido(c.empleado, QString::fromUtf8(c.contrato), defecto), c.esperada);
    }
}

TEST(Control, SinTablaTodosTienenLaObservacionPorDefecto)
{
    TMgControl control;
    EXPECT_EQ(control.ObservacionNoIncluido(15, QStringLiteral("C-01"), QStringLiteral("No seleccionado")),
              QStringLiteral("No seleccionado"));
}

TEST(Control, FallaAlGrabarAvisaYSigue)
{
    vx::ScriptedUi ui;
    vx::SetUi(&ui);
    TMgControl control;
    control.LimpiarTablaDeControl();
    Empleados sinContrato(false);
    sinContrato.Agregar(3, 15, QString());

    control.GrabarControl(sinContrato.ds, 'S', QString());

    ASSERT_EQ(ui.asked.size(), 1);
    EXPECT_EQ(ui.asked[0].text, QStringLiteral("Error al insertar Empleado en Control"));
    EXPECT_EQ(ui.asked[0].msgKind, vx::MsgKind::Error);
    EXPECT_EQ(control.RegistrosDeControl(), 0);
    EXPECT_EQ(control.CdsCntmg().State(), dsBrowse);

    Empleados emp;
    emp.Agregar(3, 16, QStringLiteral("C-01"));
    control.GrabarControl(emp.ds, 'S', QString());
    EXPECT_EQ(control.RegistrosDeControl(), 1);
    vx::SetUi(nullptr);
}

// A value the table cannot take is refused when the row is written, not when it is read.
TEST(Control, ValorQueLaTablaNoTomaFallaAlGrabar)
{
    vx::ScriptedUi ui;
    vx::SetUi(&ui);
    TMgControl control;
    control.LimpiarTablaDeControl();
    SClientDataSet texto;
    texto.FieldDefs->Add(QStringLiteral("cod_empr"), ftString, 5);
    texto.FieldDefs->Add(QStringLiteral("cod_empl"), ftFloat);
    texto.FieldDefs->Add(QStringLiteral("nro_cont"), ftString, 12);
    texto.CreateDataSet();
    texto.Append();
    texto.FieldByName(QStringLiteral("cod_empr"))->SetAsString(QStringLiteral("x"));
    texto.FieldByName(QStringLiteral("cod_empl"))->SetAsFloat(15);
    texto.Post();

    control.GrabarControl(texto, 'S', QString());
    ASSERT_EQ(ui.asked.size(), 1);
    EXPECT_EQ(ui.asked[0].text, QStringLiteral("Error al insertar Empleado en Control"));
    EXPECT_EQ(control.RegistrosDeControl(), 0);
    EXPECT_EQ(Filas(control.CdsCntmg()), QList<FilaControl>());
    EXPECT_EQ(ui.asked.size(), 1);
    vx::SetUi(nullptr);
}

// Rows written after the table was read join it in order, cut to the table's sizes.
TEST(Control, FilasDespuesDeLeerSiguenEnOrden)
{
    TMgControl control;
    control.LimpiarTablaDeControl();
    Empleados emp;
    emp.Agregar(3, 15, QStringLiteral("C-01"));
    emp.Agregar(3, 16, QStringLiteral("C-0123456789XY"));
    emp.ds.First();
    control.GrabarControl(emp.ds, 'S', QString());
    ASSERT_TRUE(control.LocalizarControl(15, QStringLiteral("C-01")));
    emp.ds.Last();
    const QString larga = QString(260, QLatin1Char('e'));
    control.GrabarControl(emp.ds, 'N', larga);
    EXPECT_EQ(control.RegistrosDeControl(), 2);
    const QList<FilaControl> esperadas = {
        {3, 15, QStringLiteral("C-01"), QStringLiteral("S"), QString()},
        {3, 16, QStringLiteral("C-0123456789"), QStringLiteral("N"), larga.left(250)},
    };
    EXPECT_EQ(Filas(control.CdsCntmg()), esperadas);
    EXPECT_EQ(control.ObservacionNoIncluido(16, QStringLiteral("C-0123456789"), QString()), larga.left(250));
}

// The not-included report walks QryNoInclud and asks the observation of each row.
class ControlNoIncluidos : public vx::test::DatabaseTest
{
protected:
    vx::test::Content DatabaseContent() const override { return vx::test::Content::Schema; }
};

TEST_P(ControlNoIncluidos, ObservacionDeCadaFilaDelProveedor)
{
    auto& s = Server();
    for (int empleado : {15, 16, 17}) {
        s.Execute(QStringLiteral("INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL) VALUES (3, :C, 'A', 'B')"),
                  {{QStringLiteral("C"), {}, empleado}});
        s.Execute(QStringLiteral("INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, COD_TNOM, IND_ACTI, FEC_INGR, FOR_PAGO)"
                                 " VALUES (3, :C, 'C-01', 1, 'A', :F, 'G')"),
                  {{QStringLiteral("C"), {}, empleado}, {QStringLiteral("F"), {}, QDate(2020, 1, 1)}});
    }
    TMgControl control;
    control.LimpiarTablaDeControl();
    Empleados emp;
    emp.Agregar(3, 15, QStringLiteral("C-01"));
    emp.Agregar(3, 16, QStringLiteral("C-01"));
    GrabarEnOrden(control, emp, {{'S', QString()}, {'N', kNeto}});

    SDCOMConnection conexion;
    conexion.SetAppServer(&s);
    control.ConectarControl(&conexion);
    control.QryNoInclud->ParamByName(QStringLiteral("PSM_COD_EMPR"))->SetValue(3);
    control.QryNoInclud->Open();
    QStringList observaciones;
    for (control.QryNoInclud->First(); !control.QryNoInclud->Eof(); control.QryNoInclud->Next())
        observaciones << control.ObservacionNoIncluido(QStringLiteral("No seleccionado"));
    EXPECT_EQ(observaciones, (QStringList{QStringLiteral("NI"), kNeto, QStringLiteral("No seleccionado")}));
}

VX_INSTANTIATE_ENGINES(ControlNoIncluidos);

