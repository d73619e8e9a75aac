#pragma once
// Readable failure messages for Qt values in the engine's tests.

#include <QString>
#include <ostream>

inline void PrintTo(const QString& texto, std::ostream* os)
{
    *os << '"' << texto.toStdString() << '"';
}

#include <QByteArray>

// File bytes as text, with CR and LF shown.
inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    QByteArray texto = bytes;
    texto.replace("\r", "\\r").replace("\n", "\\n\n");
    *os << "\n" << texto.toStdString();
}
