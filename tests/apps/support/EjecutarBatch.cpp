#include "apps/support/EjecutarBatch.h"

#include <QFile>
#include <QProcess>

TSalidaBatch EjecutarBatch(const QStringList& argumentos, int esperaMs)
{
    return EjecutarBatchEn(QStringLiteral("offscreen"), argumentos, esperaMs);
}

TSalidaBatch EjecutarBatchEn(const QString& pStPlataforma, const QStringList& argumentos, int esperaMs)
{
    QProcess proceso;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.remove(QStringLiteral("VEXORA_ROOT"));
    entorno.remove(QStringLiteral("VEXORA_DB"));
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), pStPlataforma);
    proceso.setProcessEnvironment(entorno);
    proceso.start(QStringLiteral(VX_BIN_DIR "/vexora-batch"), argumentos);
    if (!proceso.waitForFinished(esperaMs))
        proceso.kill();
    TSalidaBatch r;
    r.codigo = proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
    r.salida = QString::fromUtf8(proceso.readAllStandardOutput());
    r.errores = QString::fromUtf8(proceso.readAllStandardError());
    return r;
}

QByteArray BytesDe(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
