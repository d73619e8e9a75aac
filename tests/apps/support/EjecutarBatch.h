#pragma once
// vexora-batch started as schedulers start it: a process with the offscreen platform and no
// root or database inherited from the environment; its exit code and both outputs.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct TSalidaBatch
{
    int codigo = -1;   // -1 when the process crashed or was killed
    QString salida;
    QString errores;
};

TSalidaBatch EjecutarBatch(const QStringList& argumentos, int esperaMs = 600000);
// The same with QT_QPA_PLATFORM set to pStPlataforma.
TSalidaBatch EjecutarBatchEn(const QString& pStPlataforma, const QStringList& argumentos, int esperaMs = 600000);
// The bytes of a file; empty when it cannot be read.
QByteArray BytesDe(const QString& ruta);
