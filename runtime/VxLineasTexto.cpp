#include "runtime/VxLineasTexto.h"

#include "runtime/VxError.h"

#include <limits>

namespace vx {

TLineasTexto::TLineasTexto(const QStringList& lineas)
{
    m_fines.reserve(lineas.size());
    for (const QString& linea : lineas)
        append(linea);
}

void TLineasTexto::clear()
{
    m_bytes.clear();
    m_fines.clear();
}

void TLineasTexto::append(QStringView linea)
{
    m_bytes += linea.toUtf8();
    if (quint64(m_bytes.size()) > std::numeric_limits<quint32>::max())
        throw EVxError(QStringLiteral("Las líneas del listado superan los 4 GB."));
    m_fines.append(quint32(m_bytes.size()));
}

TLineasTexto& TLineasTexto::operator+=(const TLineasTexto& otras)
{
    if (isEmpty()) {
        *this = otras; // shared, not copied
        return *this;
    }
    const quint64 base = quint64(m_bytes.size());
    if (base + quint64(otras.m_bytes.size()) > std::numeric_limits<quint32>::max())
        throw EVxError(QStringLiteral("Las líneas del listado superan los 4 GB."));
    m_bytes += otras.m_bytes;
    m_fines.reserve(m_fines.size() + otras.m_fines.size());
    for (const quint32 fin : otras.m_fines)
        m_fines.append(quint32(base + fin));
    return *this;
}

QString TLineasTexto::at(qsizetype i) const
{
    const qsizetype inicio = i == 0 ? 0 : qsizetype(m_fines.at(i - 1));
    return QString::fromUtf8(m_bytes.constData() + inicio, qsizetype(m_fines.at(i)) - inicio);
}

QStringList TLineasTexto::Lista() const
{
    QStringList lineas;
    lineas.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        lineas << at(i);
    return lineas;
}

bool TLineasTexto::operator==(const TLineasTexto& otras) const
{
    return m_fines == otras.m_fines && m_bytes == otras.m_bytes;
}

} // namespace vx
