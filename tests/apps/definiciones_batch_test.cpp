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

TEST_P(DefinicionesBatch, LaExportacionDeUnaEmpresaEntraEnOtraSinDefiniciones)
{
    QTemporaryDir carpeta;
    const TSalidaBatch exportadas = Batch({"definitions", "export", carpeta.path()});
    ASSERT_EQ(exportadas.codigo, 0) << exportadas.errores.toStdString();
    Server().Execute(QStringLiteral("DELETE FROM NM_DEBAN WHERE COD_EMPR = 2"));
    Server().Execute(QStringLiteral("DELETE FROM NM_CABAN WHERE COD_EMPR = 2"));
    QStringList archivos;
    for (const QString& nombre : QDir(carpeta.path()).entryList(QDir::Files))
        archivos << carpeta.filePath(nombre);
    ASSERT_EQ(archivos.size(), 7);

    // The strict import refuses the faulty definition 7, and with it the whole import.
    const TSalidaBatch estricta = Batch(QStringList{"definitions", "import", "--company", "2", "--strict"} + archivos);
    EXPECT_EQ(estricta.codigo, 1) << estricta.errores.toStdString();
    EXPECT_TRUE(estricta.salida.contains(carpeta.filePath("definicion_1_7.json") +
                                         QStringLiteral(": rechazada: la definición tiene errores: Cabecera: el registro "
                                                        "de detalle (REG_REPI) 2 no existe")))
        << estricta.salida.toStdString();
    EXPECT_TRUE(Server().Query(QStringLiteral("SELECT COD_MAGN FROM NM_CABAN WHERE COD_EMPR = 2")).rows.isEmpty());

    const TSalidaBatch importadas = Batch(QStringList{"definitions", "import", "--company", "2"} + archivos);
    EXPECT_EQ(importadas.codigo, 0) << importadas.salida.toStdString() << importadas.errores.toStdString();
    EXPECT_TRUE(importadas.salida.contains(
        carpeta.filePath("definicion_1_7.json") +
        QStringLiteral(": nueva: definición 7 \"COOPERATIVA (SIN DETALLE)\" de la empresa 2\n"
                       "  Error: Cabecera: el registro de detalle (REG_REPI) 2 no existe; ningún empleado llegaría al "
                       "archivo.\n")))
        << importadas.salida.toStdString();
    EXPECT_TRUE(importadas.salida.endsWith(
        QStringLiteral("Definiciones importadas a la empresa 2: 7 nuevas, 0 reemplazadas, 0 idénticas (sin cambios).\n")));
    for (int codigo = 1; codigo <= 7; ++codigo) {
        EXPECT_FALSE(Filas(1, codigo).isEmpty()) << codigo;
        EXPECT_EQ(Filas(2, codigo), Filas(1, codigo)) << codigo;
    }
    // As a stored one, it is what check finds in company 2 now.
    EXPECT_EQ(Batch({"definitions", "check", "--company", "2"}).codigo, 1);
}

TEST_P(DefinicionesBatch, UnImportRechazadoNoCambiaLaBase)
{
    QTemporaryDir carpeta;
    ASSERT_EQ(Batch({"definitions", "export", "--items", "1", carpeta.path()}).codigo, 0);
    const QString uno = carpeta.filePath(QStringLiteral("definicion_1_1.json"));
    const QByteArray json = BytesDe(uno);
    ASSERT_TRUE(json.contains("\"AURORA_PEN.TXT\""));
    const auto escribir = [&](const char* nombre, const QByteArray& de, const QByteArray& a) {
        const QString ruta = carpeta.filePath(QString::fromLatin1(nombre));
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(json).replace(de, a));
        return ruta;
    };
    const QString otroNombre = escribir("otro.json", "BANCO AURORA SOLES", "BANCO AURORA OTRO");
    const QString conNul = escribir("nul.json", "\"AURORA_PEN.TXT\"", "\"AURORA_PEN.TXT\\u0000B\"");
    const QString conSalto = escribir("salto.json", "\"AURORA_PEN.TXT\"", "\"AURORA\\nPEN.TXT\"");
    const QString sustituto = escribir("sustituto.json", "BANCO AURORA SOLES", "BANCO \\ud800");
    const QString latin1 = escribir("latin1.json", "BANCO AURORA SOLES", "BANCO \xD1AND\xDA");
    struct TCaso { QStringList archivos; bool reemplazar; QString motivo; };
    const QString dos = QStringLiteral("rechazada: dos archivos para la definición 1 (%1, %2); importe uno solo").arg(uno, otroNombre);
    const TCaso casos[] = {
        {{uno, otroNombre}, false, uno + QStringLiteral(": ") + dos},
        {{uno, otroNombre}, true, otroNombre + QStringLiteral(": ") + dos},
        {{conNul}, true, conNul + QStringLiteral(": rechazada: Los valores del archivo no caben en la definición: "
                                                 "Cabecera, columna NOM_FISI: trae un carácter de control (U+0000)")},
        {{conSalto}, true, QStringLiteral("Cabecera, columna NOM_FISI: trae un carácter de control (U+000A)")},
        {{sustituto}, true, QStringLiteral("Cabecera, columna NOM_MAGN: trae un carácter que no es UTF-8 válido (U+D800, suelto)")},
        {{latin1}, true, latin1 + QStringLiteral(": rechazada: El archivo no es una definición de magnético en JSON (no es "
                                                 "texto UTF-8 válido).")},
    };
    const QStringList antes = Filas(2, 1);
    ASSERT_FALSE(antes.isEmpty());
    for (const TCaso& c : casos) {
        QStringList argumentos = QStringList{"definitions", "import", "--company", "2"} + c.archivos;
        if (c.reemplazar)
            argumentos << QStringLiteral("--replace");
        const TSalidaBatch r = Batch(argumentos);
        EXPECT_EQ(r.codigo, 1) << argumentos.join(' ').toStdString() << r.errores.toStdString();
        EXPECT_TRUE(r.salida.contains(c.motivo)) << r.salida.toStdString();
        EXPECT_TRUE(r.salida.contains(QStringLiteral("No se importó nada"))) << r.salida.toStdString();
        EXPECT_EQ(Filas(2, 1), antes) << argumentos.join(' ').toStdString();
    }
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
