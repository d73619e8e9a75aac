// The run session: user choices to the engine's request, and the message of each bad choice.
#include "run/USesionCorrida.h"

#include "host/data/SClientDataSet.h"
#include "host/runtime/VxDateTime.h"
#include "host/runtime/VxError.h"

#include <gtest/gtest.h>

#include <QDate>
#include <functional>

namespace {

// Goes through the platform's own conversion, so the dates put into a session and the dates
// expected from its request are the same numbers and can be compared with plain equality.
vx::TDateTime Dia(int anio, int mes, int dia)
{
    return vx::FromQDate(QDate(anio, mes, dia));
}

// A bank run of company 2 as a user would choose it; each case changes one thing.
TSesionCorrida Base()
{
    TSesionCorrida s;
    s.Empresa = 2;
    s.Usuario = QStringLiteral("ANA");
    s.Tipo = QStringLiteral("BAN");
    s.Catalogo.Empresas = {QStringLiteral("1"), QStringLiteral("2")};
    // The catalogue order 3, 5, 7 is the order the request must follow. The session below names 7
    // before 3, so a result that merely copied the user's order would fail.
    s.Catalogo.Items = {{QStringLiteral("3"), QStringLiteral("BCP")}, {QStringLiteral("5"), QStringLiteral("BBVA")},
                        {QStringLiteral("7"), QStringLiteral("Otro")}};
    s.Catalogo.Grupos = {QStringLiteral("10"), QStringLiteral("20")};
    s.Items = {QStringLiteral("7"), QStringLiteral("3")};
    s.FecInic = Dia(2026, 3, 1);
    s.FecFina = Dia(2026, 3, 31);
    s.FecApli = Dia(2026, 3, 30);
    // Deliberately reversed: the request must hand the letters back as "NE".
    s.Nominas = QStringLiteral("EN");
    s.Grupo = QStringLiteral("20");
    // Employees chosen by code. They count while the session has no dataset in Seleccion; once a
    // dataset is set, this list is left out of the request.
    s.Empleados = {101, 102};
    s.MascaraIdentificacion = QStringLiteral("00000000");
    return s;
}

} // namespace

TEST(SesionCorrida, UnaCorridaDeBancosDaElPedidoCompleto)
{
    TSesionCorrida s = Base();
    // A path for code 3 and none for 7, so one output carries its path while the other must come
    // out with an empty one instead of failing.
    s.Rutas.insert(QStringLiteral("3"), QStringLiteral("/tmp/bcp.txt"));
    const TPedidoCorrida p = s.Pedido();
    EXPECT_EQ(p.Empresa, 2);
    EXPECT_EQ(p.Tipo, QStringLiteral("BAN"));
    EXPECT_EQ(p.Usuario, QStringLiteral("ANA"));
    // ASSERT rather than EXPECT, because the at() calls that follow would index past the end of a
    // shorter list.
    ASSERT_EQ(p.Salidas.size(), 2);
    // the kind's order, not the order they were named in
    EXPECT_EQ(p.Salidas.at(0).Codigo, 3);
    EXPECT_EQ(p.Salidas.at(0).Ruta, QStringLiteral("/tmp/bcp.txt"));
    EXPECT_EQ(p.Salidas.at(1).Codigo, 7);
    EXPECT_TRUE(p.Salidas.at(1).Ruta.isEmpty());
    EXPECT_EQ(p.FecInic, Dia(2026, 3, 1));
    EXPECT_EQ(p.FecFina, Dia(2026, 3, 31));
    EXPECT_EQ(p.FecApli, Dia(2026, 3, 30));
    EXPECT_EQ(p.Nominas, QStringLiteral("NE")) << "payroll letters in the boxes' order";
    EXPECT_EQ(p.GrupoPrototipos, QStringLiteral("20"));
    EXPECT_EQ(p.Seleccion.Empleados, (QList<qint64>{101, 102}));
    // With no dataset given, the employee list is the selection and the dataset pointer stays
    // null.
    EXPECT_EQ(p.Seleccion.Abierta, nullptr);
    EXPECT_EQ(p.MascaraIdentificacion, QStringLiteral("00000000"));
    // Base never sets CodigoReporte11, so "1" is the value a session has when the user makes no
    // choice.
    EXPECT_EQ(p.Sunat.CodigoReporte11, QStringLiteral("1"));
}

TEST(SesionCorrida, UnaCorridaDelSunatNoLlevaNominasNiGrupoNiAbono)
{
    TSesionCorrida s = Base();
    // Base has already filled the payroll letters, the group and the application date. They stay
    // set on purpose: the request must drop them for this type, not just pass on blanks.
    s.Tipo = QStringLiteral("SUNAT");
    s.Proceso = QStringLiteral("P");
    // The catalogue has to change along with the type, since chosen items are checked against it
    // and Base lists just 3, 5 and 7.
    s.Catalogo.Items = {{QStringLiteral("11"), QStringLiteral("Altas")}, {QStringLiteral("18"), QStringLiteral("Rem")}};
    s.Items = {QStringLiteral("18"), QStringLiteral("11")};
    s.CodigoReporte11 = QStringLiteral("3");
    s.OpcionReporte12 = 1;
    s.Provision = 4;
    EXPECT_TRUE(s.HayParametrosSunat());
    const TPedidoCorrida p = s.Pedido();
    EXPECT_EQ(p.Tipo, QStringLiteral("SUNAT"));
    ASSERT_EQ(p.Salidas.size(), 2);
    EXPECT_EQ(p.Salidas.at(0).Codigo, 11);
    EXPECT_EQ(p.Sunat.Proceso, QStringLiteral("P"));
    EXPECT_EQ(p.Sunat.CodigoReporte11, QStringLiteral("3"));
    EXPECT_EQ(p.Sunat.OpcionReporte12, 1);
    EXPECT_EQ(p.Sunat.Provision.toInt(), 4);
    EXPECT_TRUE(p.Nominas.isEmpty());
    EXPECT_TRUE(p.GrupoPrototipos.isEmpty());
    // Zero stands for no date, although the session still holds 30 March.
    EXPECT_EQ(p.FecApli, 0);
    // The answer follows the chosen items: 11 is still in the catalogue and its report code is
    // still "3", yet with 18 alone there are no such parameters to ask for.
    s.Items = {QStringLiteral("18")};
    EXPECT_FALSE(s.HayParametrosSunat());
}

TEST(SesionCorrida, CadaEleccionMalaDiceSuMensaje)
{
    struct Caso
    {
        const char* nombre;
        // Receives a fresh valid session and spoils it, so the message that comes back can be put
        // down to this change.
        std::function<void(TSesionCorrida&)> cambio;
        const char* mensaje;
    };
    // Cases that look alike differ in where the fault lies: clearing the session's items means
    // nothing was chosen, while clearing the catalogue's means there was nothing to choose from,
    // and that is reported even though 7 and 3 are still named. In "NC" the N passes and the C is
    // refused. The reversed period ends on 28 February, before its start on 1 March.
    const Caso casos[] = {
        {"sin empresas", [](TSesionCorrida& s) { s.Catalogo.Empresas.clear(); }, "La base de datos no tiene empresas."},
        {"empresa que no existe", [](TSesionCorrida& s) { s.Empresa = 9; }, "La empresa 9 no existe."},
        {"grupo que no existe", [](TSesionCorrida& s) { s.Grupo = QStringLiteral("30"); },
         "El grupo de prototipos 30 no existe."},
        {"ningún magnético", [](TSesionCorrida& s) { s.Items.clear(); },
         "No Existe Selección de Magnéticos para proceso."},
        {"el tipo no tiene magnéticos", [](TSesionCorrida& s) { s.Catalogo.Items.clear(); },
         "La empresa no tiene magnéticos de tipo BANCOS."},
        {"magnético de otro tipo", [](TSesionCorrida& s) { s.Items << QStringLiteral("4"); },
         "El magnético \"4\" no está en la lista de BANCOS (hay: 3, 5, 7)."},
        {"nómina CTS en bancos", [](TSesionCorrida& s) { s.Nominas = QStringLiteral("NC"); },
         "El tipo de nómina C (CTS) no se puede elegir para BANCOS."},
        {"nómina normal en CTS",
         [](TSesionCorrida& s) {
             // The letters stay "EN", and neither is allowed for this type. The message names E,
             // the first one in the order given, not in the order of the boxes.
             s.Tipo = QStringLiteral("AFC");
             s.Grupo.clear();
         },
         "El tipo de nómina E (Extranómina) no se puede elegir para CTS."},
        {"sin nómina", [](TSesionCorrida& s) { s.Nominas.clear(); }, "Debe Seleccionar Al Menos Un Tipo de Nómina."},
        {"sin fecha inicial", [](TSesionCorrida& s) { s.FecInic = 0; },
         "No se ha ingresado la fecha inicial del periodo"},
        {"sin fecha final", [](TSesionCorrida& s) { s.FecFina = 0; }, "No se ha ingresado la fecha final del periodo"},
        {"periodo al revés", [](TSesionCorrida& s) { s.FecFina = Dia(2026, 2, 28); },
         "Error en el rango de fechas: la Fecha Final debe ser mayor o igual a la Fecha Inicial del proceso."},
        {"tipo desconocido", [](TSesionCorrida& s) { s.Tipo = QStringLiteral("XYZ"); },
         "Tipo de magnético desconocido: \"XYZ\"."},
    };
    for (const Caso& c : casos) {
        // Built anew on every turn so that one case's change does not leak into the next.
        TSesionCorrida s = Base();
        c.cambio(s);
        try {
            s.Pedido();
            // Reached when Pedido returns normally. It records the failure and lets the loop go
            // on, so one wrongly accepted case does not hide the rest.
            ADD_FAILURE() << c.nombre << ": accepted";
        } catch (const vx::EVxError& e) {
            // The whole text is compared, not a part of it. The expected messages are UTF-8
            // literals with accents, hence fromUtf8.
            EXPECT_EQ(e.message(), QString::fromUtf8(c.mensaje)) << c.nombre;
        }
    }
}

// Takes one dataset through three states: closed, open without rows, and open with one posted
// employee. Just the last gives a request.
TEST(SesionCorrida, UnaSeleccionAbiertaVaciaNoCorre)
{
    SClientDataSet empleados;
    // The field must be defined before CreateDataSet, which builds the columns from these
    // definitions.
    empleados.FieldDefs->Add(QStringLiteral("cod_empl"), ftFloat);
    TSesionCorrida s = Base();
    // The session keeps a pointer, so the later changes to the dataset reach the next Pedido
    // without setting it again. Base's list 101, 102 is still there and does not rescue a closed
    // dataset.
    s.Seleccion = &empleados;
    try {
        s.Pedido();
        ADD_FAILURE() << "a closed selection was accepted";
    } catch (const vx::EVxError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Debe Seleccionar Empleados Antes de Continuar"));
    }
    empleados.CreateDataSet();
    EXPECT_THROW(s.Pedido(), vx::EVxError) << "an open selection without employees";
    empleados.Append();
    empleados.FieldByName(QStringLiteral("cod_empl"))->SetAsInteger(101);
    // Post stores the appended row; until then it is still being edited.
    empleados.Post();
    const TPedidoCorrida p = s.Pedido();
    // The very same dataset is passed on, not a copy, so it has to outlive the request that points
    // to it.
    EXPECT_EQ(p.Seleccion.Abierta, &empleados);
    EXPECT_TRUE(p.Seleccion.Empleados.isEmpty()) << "an open selection is used as it stands";
}

TEST(SesionCorrida, LasNominasDeCadaTipo)
{
    // A display name in lower case is accepted as well as a code, and a name that is not known
    // gives an empty text instead of an exception.
    EXPECT_EQ(TSesionCorrida::CodigoTipo(QStringLiteral("afp.net")), QStringLiteral("AFP"));
    EXPECT_EQ(TSesionCorrida::CodigoTipo(QStringLiteral("AFC")), QStringLiteral("AFC"));
    EXPECT_TRUE(TSesionCorrida::CodigoTipo(QStringLiteral("BANCO")).isEmpty());
    for (const QChar letra : TSesionCorrida::LetrasNomina()) {
        // C is the one letter AFC takes, and the one letter BAN and AFP refuse; SUNAT takes none.
        // Looping over LetrasNomina makes a letter added later fall under the same rule.
        const bool cts = letra == QLatin1Char('C');
        EXPECT_EQ(TSesionCorrida::NominaPermitida(QStringLiteral("AFC"), letra), cts) << letra.toLatin1();
        EXPECT_EQ(TSesionCorrida::NominaPermitida(QStringLiteral("BAN"), letra), !cts) << letra.toLatin1();
        EXPECT_EQ(TSesionCorrida::NominaPermitida(QStringLiteral("AFP"), letra), !cts) << letra.toLatin1();
        EXPECT_FALSE(TSesionCorrida::NominaPermitida(QStringLiteral("SUNAT"), letra)) << letra.toLatin1();
    }
    EXPECT_EQ(TSesionCorrida::NominasPorOmision(QStringLiteral("AFC")), QStringLiteral("C"));
    EXPECT_EQ(TSesionCorrida::NominasPorOmision(QStringLiteral("BAN")), QStringLiteral("N"));
    // One zero per digit: 3 gives "000", and 0 gives an empty mask.
    EXPECT_EQ(TSesionCorrida::MascaraDeDigitos(3), QStringLiteral("000"));
    EXPECT_TRUE(TSesionCorrida::MascaraDeDigitos(0).isEmpty());
}
