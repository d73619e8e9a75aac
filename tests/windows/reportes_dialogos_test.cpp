// The listing options and the not-included comparison as the user sees them.
#include "support/AplicacionPrueba.h"

#include "windows/UFiltLis.h"
#include "windows/UNoInclud.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// Excel rules out Cheques, and General rules out Excel, which gives Cheques back. The ticks are
// set in that order so each step has an effect to see.
TEST(FrmFiltList, LasCasillasSiguenLasReglasDelListado)
{
    TFrmFiltList dialogo(QStringLiteral("BAN"));
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Propiedades de Listado"));
    EXPECT_TRUE(dialogo.RbAmbas->isChecked());
    EXPECT_TRUE(dialogo.RbDetallado->isChecked());
    // Ticked before Excel is, so that the unticked state checked below is a tick taken away and
    // not a box that was never set.
    dialogo.ChkCheques->setChecked(true);
    dialogo.ChkExcel->setChecked(true);
    EXPECT_FALSE(dialogo.ChkCheques->isEnabled());
    EXPECT_FALSE(dialogo.ChkCheques->isChecked());
    dialogo.RbGeneral->setChecked(true);
    EXPECT_FALSE(dialogo.ChkExcel->isEnabled());
    EXPECT_FALSE(dialogo.ChkExcel->isChecked());
    EXPECT_TRUE(dialogo.ChkCheques->isEnabled());

    // For AFP the general listing cannot be chosen, so the detailed one has to be the option left
    // selected.
    TFrmFiltList afp(QStringLiteral("AFP"));
    EXPECT_FALSE(afp.RbGeneral->isEnabled());
    EXPECT_TRUE(afp.RbDetallado->isChecked());
}

// The code COR puts the word "corporación" into both account captions.
TEST(FrmNoInclud, CuatroCriteriosMarcadosConLaPalabraDeLaEntidad)
{
    TFrmNoInclud dialogo(QStringLiteral("COR"));
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Selección de Comparación"));
    EXPECT_EQ(dialogo.ChkEntidad->text(),
              QStringLiteral("Posean cuenta de corporación en la entidad de la cual se genera el magnético"));
    EXPECT_EQ(dialogo.ChkCuentaActiva->text(), QStringLiteral("Su cuenta de corporación esté activa en la fecha de abono"));
    dialogo.show();
    for (QCheckBox* c : {dialogo.ChkActivos, dialogo.ChkConsignacion, dialogo.ChkEntidad, dialogo.ChkCuentaActiva})
        EXPECT_TRUE(c->isChecked()) << c->text().toStdString();
    // One criterion is turned off so the trip through the data map carries both true and false;
    // with all four true, a reader that ignored the map and returned ticked defaults would pass
    // too.
    dialogo.ChkConsignacion->setChecked(false);
    const TCriteriosNoIncluidos c = dialogo.Criterios();
    EXPECT_TRUE(c.ActivosOPensionados);
    EXPECT_FALSE(c.PagoPorConsignacion);
    const TCriteriosNoIncluidos leidos = TFrmNoInclud::CriteriosDeDatos(TFrmNoInclud::DatosDeCriterios(c));
    EXPECT_EQ(leidos.PagoPorConsignacion, false);
    EXPECT_EQ(leidos.CuentaActivaAlAbono, true);
}

} // namespace
