// One set of choices, made in the main window and given as the runner's options: the run
// session builds the same request from both.
#include "support/VentanaPrueba.h"

#include "batch/UDriverBatch.h"
#include "frontend/UNmPemag.h"
#include "host/ui/VxControles.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>

namespace {

using SesionVentana = VentanaPrincipalTest;

struct Caso
{
    const char* nombre;
    int tipo;                  // the radio item
    QStringList items;         // empty: every item the kind lists
    QString nominas;           // letters ticked
    QString grupo;             // empty: TODOS
    int fuente;                // 0 P, 1 A
    QStringList opciones;      // the same choices for the runner
};

void Igual(const TPedidoCorrida& v, const TPedidoCorrida& b, const char* nombre)
{
    EXPECT_EQ(v.Empresa, b.Empresa) << nombre;
    EXPECT_EQ(v.Tipo, b.Tipo) << nombre;
    EXPECT_EQ(v.Usuario, b.Usuario) << nombre;
    ASSERT_EQ(v.Salidas.size(), b.Salidas.size()) << nombre;
    for (int i = 0; i < v.Salidas.size(); ++i)
        EXPECT_EQ(v.Salidas.at(i).Codigo, b.Salidas.at(i).Codigo) << nombre;
    EXPECT_EQ(v.FecInic, b.FecInic) << nombre;
    EXPECT_EQ(v.FecFina, b.FecFina) << nombre;
    EXPECT_EQ(v.FecApli, b.FecApli) << nombre;
    EXPECT_EQ(v.Nominas, b.Nominas) << nombre;
    EXPECT_EQ(v.FntData, b.FntData) << nombre;
    EXPECT_EQ(v.SecEmpl, b.SecEmpl) << nombre;
    EXPECT_EQ(v.GrupoPrototipos, b.GrupoPrototipos) << nombre;
    EXPECT_EQ(v.Sunat.Proceso, b.Sunat.Proceso) << nombre;
    EXPECT_EQ(v.Sunat.CodigoReporte11, b.Sunat.CodigoReporte11) << nombre;
    EXPECT_EQ(v.Sunat.OpcionReporte12, b.Sunat.OpcionReporte12) << nombre;
}

} // namespace

TEST_P(SesionVentana, LaVentanaYElEjecutorPidenLoMismo)
{
    const QStringList comunes = {"run", "--company", "1", "--user", "PRUEBA", "--from", "2026-11-01",
                                 "--to", "2026-11-30", "--pay-date", "2026-11-28"};
    const Caso casos[] = {
        {"bancos con dos nóminas y un grupo", 0, {"3", "1"}, "NE", "2", 0,
         {"--kind", "BANCOS", "--items", "1,3", "--payroll", "E,N", "--group", "2"}},
        {"bancos acumulados, la nómina por omisión", 0, {"1"}, "N", "", 1,
         {"--kind", "BANCOS", "--items", "1", "--source", "A"}},
        {"CTS, todo lo que lista", 1, {}, "C", "", 0, {"--kind", "CTS"}},
        {"AFP.Net con gratificaciones", 2, {}, "PX", "", 0, {"--kind", "afp.net", "--payroll", "P,X"}},
    };
    for (const Caso& c : casos) {
        ElegirTipo(c.tipo);
        Marcar(c.items.isEmpty() ? *Ventana().FListCode : c.items);
        ASSERT_FALSE(Ventana().ItemsMarcados().isEmpty()) << c.nombre;
        const auto casillas = Ventana().CasillasNomina();
        for (int i = 0; i < casillas.size(); ++i)
            casillas.at(i).first->setChecked(c.nominas.contains(TSesionCorrida::LetrasNomina().at(i)));
        Periodo("01/11/2026", "30/11/2026", "28/11/2026");
        if (!c.grupo.isEmpty())
            ASSERT_TRUE(Ventana().VxCmbGprot->SeleccionarCodigo(c.grupo)) << c.nombre;
        Ventana().RGFuenteDatos->SetItemIndex(c.fuente);
        Ventana().RGFuenteDatosClick();
        SeleccionarTodos();
        const TPedidoCorrida ventana = Ventana().PedidoDeLaVentana();

        TSesionCorrida sesion = SesionDeOpciones(LeerOpcionesBatch(comunes + c.opciones));
        const TSesionCorrida listas = Ventana().SesionDeLaVentana();
        sesion.Catalogo = listas.Catalogo;
        if (c.items.isEmpty())
            sesion.ElegirTodosLosItems();
        Igual(ventana, sesion.Pedido(), c.nombre);
        Ventana().SpdBtnVerDatosClick();
    }
}

TEST_P(SesionVentana, UnaCorridaDelSunatPideLoMismo)
{
    ElegirTipo(3);
    ASSERT_FALSE(Ventana().FListCode->isEmpty());
    const QString estructura = Ventana().FListCode->first();
    Marcar({estructura});
    Ventana().EdtFecInic->setText("01/10/2026");
    Ventana().EdtFecInicExit();
    Ventana().EdtFecFina->setText("31/10/2026");
    Ventana().EdtFecFinaExit();
    SeleccionarTodos();
    const TPedidoCorrida ventana = Ventana().SesionDeLaVentana().Pedido();

    TSesionCorrida sesion = SesionDeOpciones(LeerOpcionesBatch(
        {"run", "--company", "1", "--user", "PRUEBA", "--kind", "SUNAT", "--items", estructura, "--from", "2026-10-01",
         "--to", "2026-10-31"}));
    sesion.Catalogo = Ventana().SesionDeLaVentana().Catalogo;
    Igual(ventana, sesion.Pedido(), "SUNAT");
    EXPECT_EQ(ventana.FntData, QStringLiteral("A")) << "a new SUNAT row proposes the accumulated data";
}

VX_INSTANTIATE_ENGINES(SesionVentana);
