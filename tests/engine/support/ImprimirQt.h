#pragma once
// Readable failure messages for Qt values in the engine's tests.

#include <QString>
#include <ostream>

inline void PrintTo(const QString& texto, std::ostream* os)
{
    *os << '"' << texto.toStdString() << '"';
}
