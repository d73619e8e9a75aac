// vexora-batch check: SUNAT files on disk against their structures, with no database.
// 0 no finding (warnings aside), 1 findings (one line each), 2 a path it could not check or
// nothing to check.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

struct TSalidaCheck
{
    int codigo = -1;
    QString salida;
    QString errores;
};

TSalidaCheck Check(const QStringList& rutas)
{
    QProcess proceso;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    proceso.setProcessEnvironment(entorno);
    proceso.start(QStringLiteral(VX_BIN_DIR "/vexora-batch"), QStringList{QStringLiteral("check")} + rutas);
    EXPECT_TRUE(proceso.waitForFinished(60000));
    TSalidaCheck r;
    if (proceso.state() != QProcess::NotRunning) {
        proceso.kill();
        proceso.waitForFinished();
    }
    r.codigo = proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
    r.salida = QString::fromUtf8(proceso.readAllStandardOutput());
    r.errores = QString::fromUtf8(proceso.readAllStandardError());
    return r;
}

void Escribir(const QString& ruta, const QByteArray& bytes)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(Check, CodigosDeSalida)
{
    QTemporaryDir raiz;
    const QString limpio = raiz.filePath(QStringLiteral("RP_20604128731.ter"));
    const QString falla = raiz.filePath(QStringLiteral("RP_20604128731.med"));
    Escribir(limpio, "01|41765430||20528761047|1|\r\n");
    Escribir(falla, "20528761047|749000|02/02/2026|31/12/2026|\r\n20528761047|749000|2026-02-02|31/12/2026\r\n");
    Escribir(raiz.filePath(QStringLiteral("Validacion_SUNAT.txt")), "no es de una estructura\r\n");

    const TSalidaCheck sano = Check({limpio});
    EXPECT_EQ(sano.codigo, 0);
    EXPECT_TRUE(sano.salida.isEmpty()) << sano.salida.toStdString();

    // The folder: both structure files, the report beside them left alone.
    const TSalidaCheck carpeta = Check({raiz.path()});
    EXPECT_EQ(carpeta.codigo, 1);
    EXPECT_EQ(carpeta.salida,
              QStringLiteral("RP_20604128731.med:2: campo 4 (Fecha de fin): falta el \"|\" tras el último campo "
                             "[S3 §7.3.1, S5]: \"31/12/2026\"\n"
                             "RP_20604128731.med:2: campo 3 (Fecha de inicio): fecha dd/mm/aaaa [S1 E3]: \"2026-02-02\"\n"));

    EXPECT_EQ(Check({limpio, raiz.filePath(QStringLiteral("RP_no_existe.ter"))}).codigo, 2);
    EXPECT_EQ(Check({raiz.filePath(QStringLiteral("Validacion_SUNAT.txt"))}).codigo, 2);
    const QString cerrado = raiz.filePath(QStringLiteral("RP_20604128731.est"));
    Escribir(cerrado, "01|41765430||20604128731|0000|\r\n");
    QFile::setPermissions(cerrado, QFileDevice::Permissions());
    if (!QFile(cerrado).open(QIODevice::ReadOnly))   // root reads it all the same
        EXPECT_EQ(Check({cerrado}).codigo, 2);
    EXPECT_EQ(Check({}).codigo, 2);
}

// What is not a regular file is refused at once (never read, never waited on), also inside a
// folder; nothing to check is not a clean check.
TEST(Check, SoloArchivosRegularesYAlgoQueRevisar)
{
    QTemporaryDir raiz;
    const QString cero = raiz.filePath(QStringLiteral("RP_20604128731.ide"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), cero));
    const QString fifo = raiz.filePath(QStringLiteral("060120261120604128731.rem"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir().mkpath(raiz.filePath(QStringLiteral("vacia")));
    QDir().mkpath(raiz.filePath(QStringLiteral("otros")));
    Escribir(raiz.filePath(QStringLiteral("otros/notas.txt")), "nada\r\n");

    // A regular file far past any declaration (sparse: it takes no disk).
    const QString enorme = raiz.filePath(QStringLiteral("grande/RP_20604128731.tra"));
    QDir().mkpath(raiz.filePath(QStringLiteral("grande")));
    {
        QFile f(enorme);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize((qint64(1) << 30) + 1));
    }
    const TSalidaCheck grande = Check({enorme});
    EXPECT_EQ(grande.codigo, 2);
    EXPECT_TRUE(grande.errores.contains(QStringLiteral("pasa de 1 GB"))) << grande.errores.toStdString();

    const TSalidaCheck enlace = Check({cero});
    EXPECT_EQ(enlace.codigo, 2);
    EXPECT_TRUE(enlace.errores.contains(QStringLiteral("no es un archivo regular"))) << enlace.errores.toStdString();
    const TSalidaCheck tuberia = Check({fifo});
    EXPECT_EQ(tuberia.codigo, 2);
    EXPECT_TRUE(tuberia.errores.contains(QStringLiteral("no es un archivo regular"))) << tuberia.errores.toStdString();
    // The folder that holds them: both named and refused.
    const TSalidaCheck carpeta = Check({raiz.path()});
    EXPECT_EQ(carpeta.codigo, 2);
    EXPECT_EQ(carpeta.errores.count(QStringLiteral("no es un archivo regular")), 2) << carpeta.errores.toStdString();

    for (const QString& nada : {raiz.filePath(QStringLiteral("vacia")), raiz.filePath(QStringLiteral("otros"))}) {
        const TSalidaCheck r = Check({nada});
        EXPECT_EQ(r.codigo, 2) << nada.toStdString();
        EXPECT_TRUE(r.errores.contains(QStringLiteral("no tiene archivos del SUNAT"))) << r.errores.toStdString();
    }
}

TEST(Check, ArchivoVacioLineaLargaYControlesEscapados)
{
    QTemporaryDir raiz;
    const QString vacio = raiz.filePath(QStringLiteral("RP_20604128731.ter"));
    Escribir(vacio, QByteArray());
    const TSalidaCheck r = Check({vacio});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.salida.startsWith(QStringLiteral("RP_20604128731.ter: archivo: archivo vacío"))) << r.salida.toStdString();

    // A line of 8 MB: one finding with a cut value; the next line is still read.
    const QString larga = raiz.filePath(QStringLiteral("RP_20604128731.est"));
    Escribir(larga, QByteArray(8 * 1024 * 1024, 'A') + "\r\n01|4176543||20604128731|0001|\r\n");
    const TSalidaCheck l = Check({larga});
    EXPECT_EQ(l.codigo, 1);
    const QStringList lineas = l.salida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lineas.size(), 2) << l.salida.left(2000).toStdString();
    EXPECT_TRUE(lineas.at(0).startsWith(QStringLiteral("RP_20604128731.est:1: línea: línea de más de 4096 bytes")));
    EXPECT_LT(lineas.at(0).size(), 300);
    EXPECT_TRUE(lineas.at(1).startsWith(QStringLiteral("RP_20604128731.est:2: campo 2 (N.° de documento): DNI de 8 dígitos")));

    // A control byte in a field is a finding, printed escaped: the output stays one line per finding.
    const QString control = raiz.filePath(QStringLiteral("RP_20604128731.lug"));
    Escribir(control, "01|4176\x1b" "5430||4|0001|\r\n");
    const TSalidaCheck c = Check({control});
    EXPECT_EQ(c.codigo, 1);
    EXPECT_FALSE(c.salida.contains(QChar(0x1b)));
    EXPECT_TRUE(c.salida.contains(QStringLiteral("carácter de control en el campo [S3 EPR1.36]: \"4176\\x1b5430\""))) << c.salida.toStdString();
}

// A warning (a rule SUNAT does not publish) is printed, but the file is not faulty for it.
TEST(Check, LosAvisosNoHacenFallar)
{
    QTemporaryDir raiz;
    const QString lf = raiz.filePath(QStringLiteral("RP_20604128731.ter"));
    Escribir(lf, "01|41765430||20528761047|1|\n");
    const TSalidaCheck r = Check({lf});
    EXPECT_EQ(r.codigo, 0);
    EXPECT_EQ(r.salida, QStringLiteral("RP_20604128731.ter:1: aviso: línea: fin de línea CR LF [S5 §7.3.1; CR LF [I]]: "
                                       "\"01|41765430||20528761047|1|\"\n"));
}

} // namespace
