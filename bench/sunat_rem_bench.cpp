// Throughput of a SUNAT run of structure 18 (".rem") over a synthetic company: employees per
// second and peak memory, at 2,000, 20,000 and 100,000 employees. Each size runs in a child
// process of its own so that the peak memory (ru_maxrss) belongs to that size alone.
//
// The synthetic company of support/EmpresaSintetica gets here what a SUNAT run needs: an
// "EPS" account per contract (the SUNAT selection lists those), the document type, the
// concepts homologated to SUNAT codes (two obligatory ones, one of them without amounts),
// the SUNAT worker parameters (every 25th worker of type 67, whose "0121" becomes "2039"),
// the structure's catalogue row as PLAME (so the concept history rows are written too), and
// a second contract with its own pre-payroll rows for every 10th worker.
//
//   sunat_rem_bench                  the three sizes, one line each, then the growth of the
//                                    time per employee from the smallest size
//   sunat_rem_bench <n>              one run of n employees (VX_BENCH_CONSERVAR=1 keeps its folder)
//   sunat_rem_bench --base F.db <n>  writes the company of n employees into F.db and ends
//   sunat_rem_bench <n> F.db         one run over a copy of F.db (the run writes its history
//                                    into the copy, so F.db stays as written); only the run
//                                    is timed. VX_BENCH_COPIA=FILE copies the ".rem" there.
//   F.db may be a postgresql:// address (an empty database for --base); a run then works
//   on it in place, over the history the run before left.
//
// piso_rem_bench reads F.db for the floor of the same run (bench/escala_rem.sh).

#include "support/EmpresaSintetica.h"

#include "engine/DMgEngin.h"
#include "engine/Progreso.h"
#include "parameters/DNmGenmg.h"
#include "session/Ugnproce.h"
#include "data/SDCOMConnection.h"
#include "library/UGnLibre.h"
#include "sunat/DMgSunat.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

struct TMedida
{
    int empleados = 0;
    int contratos = 0;
    int lineas = 0;
    double segundos = 0;
    long picoKb = 0;
    qint64 bytes = 0;
    int historia = 0;   // NM_DHASS rows left
};

long PicoMemoriaKb()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

// The schema and the synthetic company with its SUNAT rows, into an open server.
vx::bench::TEmpresaSintetica CrearBase(vx::TAppServer& servidor, int empleados)
{
    servidor.CreateSchema();
    vx::bench::TEmpresaSintetica empresa;
    empresa.Empleados = empleados;
    vx::bench::CrearEmpresaSintetica(servidor, empresa);
    vx::bench::CrearDatosSunat(servidor, empresa);
    return empresa;
}

// pBase empty: a new database of `empleados` employees; else a copy of pBase (written by
// --base for the same size).
TMedida Correr(int empleados, const QString& pBase)
{
    QTemporaryDir carpeta;
    // VX_BENCH_CONSERVAR=1 keeps the root folder (database and file) to look at.
    if (qEnvironmentVariableIntValue("VX_BENCH_CONSERVAR") == 1) {
        carpeta.setAutoRemove(false);
        std::fprintf(stderr, "carpeta: %s\n", qPrintable(carpeta.path()));
    }
    vx::SetRootFolder(carpeta.path());
    vx::SetClock([] { return vx::EncodeDate(2024, 3, 29) + vx::EncodeTime(9, 0, 0, 0); });

    const QString archivoBase = carpeta.filePath(QStringLiteral("bench.db"));
    // A PostgreSQL base is run in place (its history of the period is written over).
    const bool postgres = pBase.startsWith(QLatin1String("postgresql:"));
    if (!postgres && !pBase.isEmpty() && !QFile::copy(pBase, archivoBase)) {
        std::fprintf(stderr, "no se pudo copiar %s\n", qPrintable(pBase));
        std::exit(2);
    }
    vx::TAppServer servidor;
    servidor.Open(postgres ? pBase : QStringLiteral("sqlite:") + archivoBase);
    vx::bench::TEmpresaSintetica empresa;
    empresa.Empleados = empleados;
    if (pBase.isEmpty())
        empresa = CrearBase(servidor, empleados);

    SDCOMConnection conexion;
    conexion.SetAppServer(&servidor);
    Application()->Tag = empresa.CodEmpr;
    TDtmGnLibre libreria;
    DtmGnLibre = &libreria;
    TDtmNmGenmg genmg;
    genmg.AsignarConexion(&conexion);
    genmg.FStTipoMagnetico = QStringLiteral("SUNAT");
    TDtmMgEngine engine(nullptr, &genmg);
    engine.Conectar(&conexion);
    TDtmMgSunat sunat(nullptr, engine);
    sunat.Conectar(&conexion);

    TPedidoCorrida pedido;
    pedido.Empresa = empresa.CodEmpr;
    pedido.Tipo = QStringLiteral("SUNAT");
    pedido.Salidas.append({18, QString()});
    pedido.FecInic = vx::EncodeDate(empresa.Anio, empresa.Mes, 1);
    pedido.FecFina = vx::EncodeDate(empresa.Anio, empresa.Mes, QDate(empresa.Anio, empresa.Mes, 1).daysInMonth());
    pedido.FntData = QStringLiteral("P");
    pedido.Usuario = QStringLiteral("BENCH");
    pedido.Sunat.Proceso = QStringLiteral("P");

    TProgreso mudo;
    QElapsedTimer reloj;
    reloj.start();
    const TResultadoCorrida resultado = sunat.Generar(pedido, mudo);
    TMedida m;
    m.segundos = reloj.nsecsElapsed() / 1e9;
    m.picoKb = PicoMemoriaKb();
    if (const TArchivoCorrida* a = resultado.Archivo(18)) {
        QSet<qint64> distintos;
        for (const TEmpleadoCorrida& t : a->Incluidos)
            distintos.insert(t.CodEmpl);
        m.empleados = int(distintos.size());
        m.lineas = a->Lineas;
        m.bytes = QFileInfo(a->Ruta).size();
        const QString copia = qEnvironmentVariable("VX_BENCH_COPIA");
        if (!copia.isEmpty()) {
            QFile::remove(copia);
            if (!QFile::copy(a->Ruta, copia))
                std::fprintf(stderr, "no se pudo copiar el archivo a %s\n", qPrintable(copia));
        }
        if (!a->Producido)
            std::fprintf(stderr, "el archivo no se produjo: %s\n", qPrintable(a->Motivo));
    }
    m.contratos = servidor.Query(QStringLiteral("SELECT COUNT(*) FROM NM_HIASS WHERE TIP_REGI = 18")).rows.value(0).value(0).toInt();
    m.historia = servidor.Query(QStringLiteral("SELECT COUNT(*) FROM NM_DHASS WHERE TIP_REGI = 18")).rows.value(0).value(0).toInt();
    if (!resultado.Mensaje.isEmpty())
        std::fprintf(stderr, "la corrida no pudo hacerse: %s\n", qPrintable(resultado.Mensaje));
    if (!resultado.Errores.isEmpty())
        std::fprintf(stderr, "la corrida registró errores: %s\n", qPrintable(resultado.Errores.join(QLatin1Char('\n'))));
    DtmGnLibre = nullptr;
    return m;
}

void Imprimir(const TMedida& m)
{
    std::printf("empleados=%d contratos=%d segundos=%.3f empleados_por_segundo=%.0f us_por_empleado=%.1f "
                "pico_memoria_kb=%ld lineas=%d bytes_archivo=%lld filas_dhass=%d\n",
                m.empleados, m.contratos, m.segundos, m.empleados / m.segundos, 1e6 * m.segundos / m.empleados,
                m.picoKb, m.lineas, static_cast<long long>(m.bytes), m.historia);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args[0] == QLatin1String("--base")) {
        // A PostgreSQL address names an empty database to write into.
        const bool postgres = args[1].startsWith(QLatin1String("postgresql:"));
        if (!postgres)
            QFile::remove(args[1]);
        vx::TAppServer servidor;
        servidor.Open(postgres ? args[1] : QStringLiteral("sqlite:") + args[1]);
        CrearBase(servidor, args[2].toInt());
        return 0;
    }
    if (!args.isEmpty()) {
        Imprimir(Correr(args[0].toInt(), args.value(1)));
        return 0;
    }
    const int tamanos[] = {2000, 20000, 100000};
    double usPorEmpleado[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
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
    for (int i = 1; i < 3; ++i)
        if (usPorEmpleado[0] > 0)
            std::printf("crecimiento_tiempo_por_empleado_%d_a_%d=%.2f (limite 1.20)\n", tamanos[0], tamanos[i],
                        usPorEmpleado[i] / usPorEmpleado[0]);
    return 0;
}
