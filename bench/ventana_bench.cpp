// A bank run driven through the main window, as the user and the batch runner drive it:
// selection (Ver Selección and the query by example) and Accept, over a synthetic company
// at two sizes. Reports the seconds of each step and employees per second, so that a
// window-side cost that grows faster than the employees shows.
//
//   ventana_bench            2,000 and 10,000 employees
//   ventana_bench <n>        one size

#include "support/EmpresaSintetica.h"

#include "engine/DMgEngin.h"
#include "parameters/DNmGenmg.h"
#include "windows/UNmPemag.h"
#include "session/Ugnproce.h"
#include "session/VxUi.h"
#include "data/SClientDataSet.h"
#include "ui/VxControles.h"
#include "ui/VxDBQbe.h"
#include "library/UGnLibre.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void Medir(int empleados)
{
    QTemporaryDir carpeta;
    vx::SetRootFolder(carpeta.path());
    vx::TAppServer servidor;
    servidor.Open(QStringLiteral("sqlite:") + carpeta.filePath(QStringLiteral("bench.db")));
    servidor.CreateSchema();
    vx::bench::TEmpresaSintetica empresa;
    empresa.Empleados = empleados;
    vx::bench::CrearEmpresaSintetica(servidor, empresa);

    vx::ScriptedUi ui;
    vx::SetUi(&ui);
    TFrmFormaProcesos::AsignarServidorSesion(&servidor);
    gStParEmp = QString::number(empresa.CodEmpr);
    DtmGnLibre = new TDtmGnLibre(Application());
    DtmNmGenmg = new TDtmNmGenmg(Application());
    DtmMgEngine = new TDtmMgEngine(Application());
    {
        TFrmNmPemag ventana;
        ventana.RGTipoMagnetico->SetItemIndex(0);
        ventana.RGTipoMagneticoClick();
        const int item = int(ventana.FListCode->indexOf(QString::number(empresa.CodMagn)));
        ventana.ChckLstBxMagneticos->item(item)->setCheckState(Qt::Checked);
        ventana.ChkNomNorm->setChecked(true);
        const QDate inicio(empresa.Anio, empresa.Mes, 1);
        ventana.EdtFecInic->setText(inicio.toString(QStringLiteral("dd/MM/yyyy")));
        ventana.EdtFecInicExit();
        ventana.EdtFecFina->setText(inicio.addMonths(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
        ventana.EdtFecFinaExit();
        ventana.EdtFecApli->setText(ventana.EdtFecFina->text());
        ventana.EdtFecApliExit();

        QElapsedTimer reloj;
        reloj.start();
        ventana.SpdBtnVerSeleccionClick();
        ventana.VXDBQbe1->Ejecutar();
        const double seleccion = reloj.nsecsElapsed() / 1e9;
        const int seleccionados = DtmNmGenmg->QryEmpleados->RecordCount();
        reloj.restart();
        ventana.BitBtnAceptaClick();
        const double corrida = reloj.nsecsElapsed() / 1e9;
        std::printf("%7d empleados (%d seleccionados): selección %.2f s, Aceptar %.2f s, %.0f empleados/s\n",
                    empleados, seleccionados, seleccion, corrida, corrida > 0 ? seleccionados / corrida : 0.0);
    }
    delete DtmMgEngine;
    DtmMgEngine = nullptr;
    delete DtmNmGenmg;
    DtmNmGenmg = nullptr;
    delete DtmGnLibre;
    DtmGnLibre = nullptr;
    TFrmFormaProcesos::AsignarServidorSesion(nullptr);
    vx::SetUi(nullptr);
    vx::SetRootFolder(QString());
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1) {
        Medir(QString::fromLocal8Bit(argv[1]).toInt());
        return 0;
    }
    for (int n : {2000, 10000})
        Medir(n);
    return 0;
}
