// vexora-batch definitions export / import / check as processes on the demo database (SQLite
// and PostgreSQL), and a run that lists a definition's warnings before its file.
#include "apps/support/EjecutarBatch.h"
#include "support/VxTestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class DefinicionesBatch : public vx::test::DemoDatabaseTest
{
protected:
    TSalidaBatch Batch(const QStringList& argumentos)
    {
        return EjecutarBatch(argumentos + QStringList{"--db", Database().Address(), "--root", FRaiz.path()}, 240000);
    }
    // One company's definition rows, every column but COD_EMPR.
    QStringList Filas(int empresa, int codigo)
    {
        QStringList filas;
        for (const char* sql : {"SELECT * FROM NM_CABAN WHERE COD_EMPR = :E AND COD_MAGN = :M",
                                "SELECT * FROM NM_DEBAN WHERE COD_EMPR = :E AND COD_MAGN = :M ORDER BY ORD_REGI, ORD_CAMP"}) {
            const vx::RowSet rs = Server().Query(QString::fromLatin1(sql), {{QStringLiteral("E"), QMetaType::Int, empresa},
                                                                          {QStringLiteral("M"), QMetaType::Int, codigo}});
            for (const QVariantList& fila : rs.rows) {
                QStringList valores;
                for (qsizetype i = 0; i < fila.size(); ++i)
                    if (rs.columns.at(i).name.compare(QLatin1String("COD_EMPR"), Qt::CaseInsensitive) != 0)
                        valores << (fila.at(i).isNull() ? QStringLiteral("<NULL>") : fila.at(i).toString());
                filas << valores.join(QLatin1Char('|'));
            }
        }
        return filas;
    }
    QTemporaryDir FRaiz;
};

TEST_P(DefinicionesBatch, CheckSaleConUnoCuandoHayHallazgos)
{
    const TSalidaBatch todas = Batch({"definitions", "check"});
    EXPECT_EQ(todas.codigo, 1) << todas.errores.toStdString();
    EXPECT_EQ(todas.salida,
              QStringLiteral("Definición 7 \"COOPERATIVA (SIN DETALLE)\":\n"
                             "  Error: Cabecera: el registro de detalle (REG_REPI) 2 no existe; ningún empleado llegaría "
                             "al archivo.\n"
                             "Definiciones revisadas de la empresa 1: 7; con hallazgos: 1 (1 errores, 0 avisos)\n"));

    const TSalidaBatch limpias = Batch({"definitions", "check", "--items", "1,2"});
    EXPECT_EQ(limpias.codigo, 0);
    EXPECT_EQ(limpias.salida,
              QStringLiteral("Definiciones revisadas de la empresa 1: 2; con hallazgos: 0 (0 errores, 0 avisos)\n"));
    EXPECT_EQ(Batch({"definitions", "check", "--company", "2"}).codigo, 0);

    struct TCaso { QStringList argumentos; const char* error; };
    const TCaso imposibles[] = {
        {{"definitions", "check", "--company", "9"}, "vexora-batch: La empresa 9 no existe.\n"},
        {{"definitions", "check", "--items", "99"}, "vexora-batch: El magnético 99 no existe en la empresa 1 (hay: 1, 2, 3, 4, 5, 6, 7).\n"},
        {{"definitions"}, "vexora-batch: Falta la acción: definitions export, import, check o catalog (vea definitions --help).\n"},
        {{"definitions", "export"}, "vexora-batch: definitions export necesita una carpeta (y solo una).\n"},
        {{"definitions", "check", "--replace"}, "vexora-batch: --replace solo vale con definitions import.\n"},
        {{"definitions", "check", "--kind", "BANCOS"}, "vexora-batch: Opción desconocida para definitions: \"--kind\".\n"},
    };
    for (const TCaso& c : imposibles) {
        const TSalidaBatch r = Batch(c.argumentos);
        EXPECT_EQ(r.codigo, 2) << c.argumentos.join(' ').toStdString();
        EXPECT_EQ(r.errores, QString::fromUtf8(c.error)) << c.argumentos.join(' ').toStdString();
    }
    const TSalidaBatch ayuda = EjecutarBatch({"definitions", "--help"});
    EXPECT_EQ(ayuda.codigo, 0);
    EXPECT_TRUE(ayuda.salida.startsWith(QStringLiteral("Uso:\n  vexora-batch definitions export")));
}

TEST_P(DefinicionesBatch, ExportarEImportarEnOtraEmpresa)
{
    QTemporaryDir carpeta;
    const QString dir = carpeta.filePath(QStringLiteral("defs"));
    const TSalidaBatch exportadas = Batch({"definitions", "export", "--items", "1,3", dir});
    ASSERT_EQ(exportadas.codigo, 0) << exportadas.errores.toStdString();
    const QString uno = dir + QStringLiteral("/definicion_1_1.json");
    const QString tres = dir + QStringLiteral("/definicion_1_3.json");
    EXPECT_EQ(exportadas.salida,
              QStringLiteral("Exportada: %1 (definición 1 \"BANCO AURORA SOLES\", 31 campos)\n"
                             "Exportada: %2 (definición 3 \"BANCO PACIFICO DOBLE REGISTRO\", 14 campos)\n"
                             "Definiciones exportadas de la empresa 1: 2\n")
                  .arg(uno, tres));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList({"definicion_1_1.json", "definicion_1_3.json"}));

    // Company 2 has a definition 1 of its own: without --replace nothing is imported.
    const QStringList antes = Filas(2, 1);
    const TSalidaBatch sinReemplazo = Batch({"definitions", "import", uno, tres, "--company", "2"});
    EXPECT_EQ(sinReemplazo.codigo, 1);
    EXPECT_EQ(sinReemplazo.salida,
              QStringLiteral("%1: rechazada: ya existe la definición 1 de la empresa 2 (\"BANCO AURORA PLANILLA\"); para "
                             "reemplazarla pida reemplazar\n"
                             "%2: nueva: definición 3 \"BANCO PACIFICO DOBLE REGISTRO\" de la empresa 2 (no se importó)\n"
                             "No se importó nada: 1 de 2 archivos rechazados.\n")
                  .arg(uno, tres));
    EXPECT_EQ(Filas(2, 1), antes);
    EXPECT_TRUE(Filas(2, 3).isEmpty());

    const TSalidaBatch conReemplazo = Batch({"definitions", "import", uno, tres, "--company", "2", "--replace"});
    EXPECT_EQ(conReemplazo.codigo, 0) << conReemplazo.errores.toStdString();
    EXPECT_EQ(conReemplazo.salida,
              QStringLiteral("%1: reemplaza: definición 1 \"BANCO AURORA SOLES\" de la empresa 2\n"
                             "%2: nueva: definición 3 \"BANCO PACIFICO DOBLE REGISTRO\" de la empresa 2\n"
                             "Definiciones importadas a la empresa 2: 1 nuevas, 1 reemplazadas, 0 idénticas (sin cambios).\n")
                  .arg(uno, tres));
    EXPECT_EQ(Filas(2, 1), Filas(1, 1));
    EXPECT_EQ(Filas(2, 3), Filas(1, 3));
    ASSERT_FALSE(Filas(2, 3).isEmpty());

    const TSalidaBatch otraVez = Batch({"definitions", "import", uno, tres, "--company", "2"});
    EXPECT_EQ(otraVez.codigo, 0);
    EXPECT_TRUE(otraVez.salida.endsWith(
        QStringLiteral("Definiciones importadas a la empresa 2: 0 nuevas, 0 reemplazadas, 2 idénticas (sin cambios).\n")));

    const TSalidaBatch falta = Batch({"definitions", "import", carpeta.filePath(QStringLiteral("no.json"))});
    EXPECT_EQ(falta.codigo, 2);
    EXPECT_TRUE(falta.errores.startsWith(QStringLiteral("vexora-batch: No se pudo leer"))) << falta.errores.toStdString();
}

TEST_P(DefinicionesBatch, UnaCorridaDiceLosAvisosAntesDeSuArchivo)
{
    const QStringList corrida = {"run",  "--kind", "BANCOS", "--items", "3", "--from", "2026-11-01",
                                 "--to", "2026-11-30", "--pay-date", "2026-11-28", "--quiet"};
    const TSalidaBatch antes = Batch(corrida);
    const QString archivo = FRaiz.path() + QStringLiteral("/Ruda/nm/wrk/PACIFICO.TXT");
    const QByteArray bytes = BytesDe(archivo);
    ASSERT_FALSE(bytes.isEmpty()) << antes.salida.toStdString() << antes.errores.toStdString();
    EXPECT_EQ(bytes, BytesDe(QStringLiteral(VX_TESTS_DIR "/engine/golden/banco_pacifico_doble.txt")));

    // A gap after the header's first field: the widths stay, and so does the file.
    Server().Execute(QStringLiteral("UPDATE NM_DEBAN SET POS_INIC = POS_INIC + 1, POS_FINA = POS_FINA + 1 "
                                    "WHERE COD_EMPR = 1 AND COD_MAGN = 3 AND ORD_REGI = 1 AND ORD_CAMP >= 2"));
    QFile::remove(archivo);
    const TSalidaBatch despues = Batch(corrida);
    EXPECT_EQ(despues.codigo, antes.codigo);
    EXPECT_EQ(BytesDe(archivo), bytes);
    const QString aviso = QStringLiteral("Aviso de la definición 3: Registro 1, campo 2: las posiciones 4 a 4, antes de "
                                         "este campo, no son de ningún campo; el archivo no las deja en blanco, escribe "
                                         "este campo desde la posición 4.\n");
    EXPECT_TRUE(despues.salida.startsWith(aviso + QStringLiteral("Archivo: "))) << despues.salida.toStdString();
    // The rest of the output is the run's as before.
    EXPECT_EQ(despues.salida.mid(aviso.size()), antes.salida);
}

} // namespace

VX_INSTANTIATE_ENGINES(DefinicionesBatch);
