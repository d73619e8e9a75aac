// Writes the synthetic company of bench/support into a SQLite file, with the schema, so that
// the whole batch runner can be timed on it:
//
//   base_sintetica_bench FILE N      N employees; FILE is replaced
//   base_sintetica_bench postgresql://USER@/DB?host=DIR N   the same into an empty database
//   vexora-batch --db sqlite:FILE run --kind BANCOS --items 1 --from 2024-03-01 --to 2024-03-31

#include "support/EmpresaSintetica.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "uso: %s ARCHIVO EMPLEADOS\n", argv[0]);
        return 2;
    }
    const QString archivo = QString::fromLocal8Bit(argv[1]);
    bool ok = false;
    const int empleados = QString::fromLocal8Bit(argv[2]).toInt(&ok);
    if (!ok || empleados < 1) {
        std::fprintf(stderr, "número de empleados no válido: %s\n", argv[2]);
        return 2;
    }
    const bool postgres = archivo.startsWith(QLatin1String("postgresql:"));
    if (!postgres)
        QFile::remove(archivo);
    QElapsedTimer reloj;
    reloj.start();
    vx::TAppServer servidor;
    servidor.Open(postgres ? archivo : QStringLiteral("sqlite:") + archivo);
    servidor.CreateSchema();
    vx::bench::TEmpresaSintetica empresa;
    empresa.Empleados = empleados;
    vx::bench::CrearEmpresaSintetica(servidor, empresa);
    std::printf("empleados=%d archivo=%s segundos=%.1f\n", empleados, argv[1], reloj.nsecsElapsed() / 1e9);
    return 0;
}
