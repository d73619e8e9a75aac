// The synthetic company with what a T-REGISTRO run needs, written into a SQLite file:
//
//   sunat_registro_bench --base FILE N     N employees; FILE is replaced
//   sunat_registro_bench --base postgresql://USER@/DB?host=DIR N   into an empty database
//   vexora-batch --db sqlite:FILE run --kind SUNAT --process T --items all
//                --from 2024-03-01 --to 2024-03-31
//
// On top of the ".rem" company (support/EmpresaSintetica): the T-REGISTRO catalogue rows of
// the demo company, every contract entered in the period, and complete SUNAT parameters
// (those of a demo worker) for every contract. piso_registro_bench reads FILE for the floor
// of the same run (bench/escala_registro.sh).

#include "support/EmpresaSintetica.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4 || qstrcmp(argv[1], "--base") != 0) {
        std::fprintf(stderr, "uso: %s --base ARCHIVO EMPLEADOS\n", argv[0]);
        return 2;
    }
    const QString archivo = QString::fromLocal8Bit(argv[2]);
    bool ok = false;
    const int empleados = QString::fromLocal8Bit(argv[3]).toInt(&ok);
    if (!ok || empleados < 1) {
        std::fprintf(stderr, "número de empleados no válido: %s\n", argv[3]);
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
    vx::bench::CrearDatosSunat(servidor, empresa);
    vx::bench::CrearDatosRegistro(servidor, empresa);
    std::printf("empleados=%d archivo=%s segundos=%.1f\n", empleados, argv[2], reloj.nsecsElapsed() / 1e9);
    return 0;
}
