// Throughput of a bank-file run over a synthetic company: employees per second and peak
// memory, at 2,000 and 20,000 employees. Each size runs in a child process of its own so
// that the peak memory (ru_maxrss) belongs to that size alone.
//
//   engine_bench            both sizes, one line each, then the growth of the time per employee
//   engine_bench <n>        one run of n employees
//   engine_bench <n> FILE   the same over the company base_sintetica_bench wrote into FILE

#include "support/EmpresaSintetica.h"

#include "engine/DMgEngin.h"
#include "engine/Progreso.h"
#include "parameters/DNmGenmg.h"
#include "windows/UNmPemag.h"
#include "session/Ugnproce.h"
#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "library/UGnLibre.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <cstdio>

namespace {

struct TMedida
{
    int empleados = 0;
    double segundos = 0;
    double segundosSeleccion = 0; // of segundos: opening the selection
    long picoKb = 0;
    qint64 bytes = 0;
};

long PicoMemoriaKb()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

TMedida Correr(int empleados, const QString& base)
{
    QTemporaryDir carpeta;
    vx::SetRootFolder(carpeta.path());
    vx::SetClock([] { return vx::EncodeDate(2024, 3, 29) + vx::EncodeTime(9, 0, 0, 0); });

    vx::TAppServer servidor;
    vx::bench::TEmpresaSintetica empresa;
    empresa.Empleados = empleados;
    if (base.isEmpty()) {
        servidor.Open(QStringLiteral("sqlite:") + carpeta.filePath(QStringLiteral("bench.db")));
        servidor.CreateSchema();
        vx::bench::CrearEmpresaSintetica(servidor, empresa);
    } else {
        servidor.Open(QStringLiteral("sqlite:") + base);
    }

    SDCOMConnection conexion;
    conexion.SetAppServer(&servidor);
    Application()->Tag = empresa.CodEmpr;
    TDtmGnLibre libreria;
    DtmGnLibre = &libreria;
    TDtmNmGenmg genmg;
    genmg.AsignarConexion(&conexion);
    genmg.FStTipoMagnetico = QStringLiteral("BAN");
    TDtmMgEngine engine(nullptr, &genmg);
    engine.Conectar(&conexion);

    engine.QryNmCaban->ParamByName(QStringLiteral("PSM_COD_EMPR"))->SetAsInteger(empresa.CodEmpr);
    engine.QryNmCaban->Open();

    genmg.AbrirConsultaCabeceraGenmg();
    genmg.CambioEmpresaArchivoIni();
    SClientDataSet& parametros = *genmg.QryNmPemag1;
    parametros.Append();
    genmg.LlenarDatos();
    parametros.FieldByName(QStringLiteral("fec_inic"))->SetAsDateTime(vx::EncodeDate(2024, 3, 1));
    parametros.FieldByName(QStringLiteral("fec_fina"))->SetAsDateTime(vx::EncodeDate(2024, 3, 31));
    parametros.FieldByName(QStringLiteral("nom_norm"))->SetAsString(QStringLiteral("S"));
    parametros.FieldByName(QStringLiteral("fnt_data"))->SetAsString(QStringLiteral("P"));
    genmg.CopiarDatos();
    genmg.InsertaRegistroMagnetico(*genmg.QryNmPemag, empresa.CodMagn, QString(), engine.QryNmCaban.get());

    SClientDataSet& seleccion = *genmg.QryEmpleados;
    seleccion.SetCommandText(TFrmNmPemag::SentenciaEmpleados(QStringLiteral("BAN"), false));
    seleccion.ParamByName(QStringLiteral("PSM_COD_EMPR"))->SetAsInteger(empresa.CodEmpr);
    seleccion.ParamByName(QStringLiteral("FECINIC"))->SetAsDateTime(vx::EncodeDate(2024, 3, 1));
    seleccion.ParamByName(QStringLiteral("FECFINA"))->SetAsDateTime(vx::EncodeDate(2024, 3, 31));

    QElapsedTimer reloj;
    reloj.start();
    seleccion.Open();
    const double seleccionAbierta = reloj.nsecsElapsed() / 1e9;
    TProgreso mudo;
    TUbicacionPorSeam ubicacion;
    const TResultadoCorrida resultado = engine.Generar(engine.PedidoDeParametros(), mudo, ubicacion);
    TMedida m;
    m.segundos = reloj.nsecsElapsed() / 1e9;
    m.segundosSeleccion = seleccionAbierta;
    m.empleados = engine.TotalesMagnetico.CE;
    m.picoKb = PicoMemoriaKb();
    m.bytes = QFileInfo(vx::MapPath(genmg.QryNmPemag->FieldByName(QStringLiteral("dir_fisi"))->AsString())).size();
    if (!resultado.Errores.isEmpty() || !resultado.Mensaje.isEmpty())
        std::fprintf(stderr, "la corrida registró errores: %s\n",
                     qPrintable((resultado.Errores + QStringList(resultado.Mensaje)).join(QLatin1Char('\n'))));
    DtmGnLibre = nullptr;
    return m;
}

void Imprimir(const TMedida& m)
{
    std::printf("empleados=%d segundos=%.3f empleados_por_segundo=%.0f us_por_empleado=%.1f "
                "pico_memoria_kb=%ld bytes_archivo=%lld seleccion_s=%.3f\n",
                m.empleados, m.segundos, m.empleados / m.segundos, 1e6 * m.segundos / m.empleados,
                m.picoKb, static_cast<long long>(m.bytes), m.segundosSeleccion);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1) {
        Imprimir(Correr(QString::fromLocal8Bit(argv[1]).toInt(),
                        argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString()));
        return 0;
    }
    double usPorEmpleado[2] = {0, 0};
    const int tamanos[2] = {2000, 20000};
    for (int i = 0; i < 2; ++i) {
        QProcess hijo;
        hijo.start(QCoreApplication::applicationFilePath(), {QString::number(tamanos[i])});
        hijo.waitForFinished(-1);
        const QString salida = QString::fromLocal8Bit(hijo.readAllStandardOutput()).trimmed();
        std::printf("%s\n", qPrintable(salida));
        std::fprintf(stderr, "%s", hijo.readAllStandardError().constData());
        for (const QString& par : salida.split(QLatin1Char(' ')))
            if (par.startsWith(QLatin1String("us_por_empleado=")))
                usPorEmpleado[i] = par.section(QLatin1Char('='), 1).toDouble();
    }
    if (usPorEmpleado[0] > 0)
        std::printf("crecimiento_tiempo_por_empleado=%.2f (limite 1.50)\n",
                    usPorEmpleado[1] / usPorEmpleado[0]);
    return 0;
}
