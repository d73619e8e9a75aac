#pragma once
// A long list of short text lines kept compact: their UTF-8 bytes in one block and where each
// ends. A listing of half a million employees costs about its characters, not a QString per
// line. Copies share the block until one of them changes.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <iterator>

namespace vx {

class TLineasTexto
{
public:
    TLineasTexto() = default;
    TLineasTexto(const QStringList& lineas); // NOLINT: a list at hand converts as it is

    qsizetype size() const { return m_fines.size(); }
    bool isEmpty() const { return m_fines.isEmpty(); }
    void clear();
    void append(QStringView linea);
    TLineasTexto& operator+=(const TLineasTexto& otras);

    QString at(qsizetype i) const;
    QStringList Lista() const;
    bool operator==(const TLineasTexto& otras) const;

    // Reads the lines one by one as QString (by value).
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = QString;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = QString;

        const_iterator() = default;
        const_iterator(const TLineasTexto* lineas, qsizetype i) : m_lineas(lineas), m_i(i) {}
        QString operator*() const { return m_lineas->at(m_i); }
        const_iterator& operator++()
        {
            ++m_i;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator antes = *this;
            ++m_i;
            return antes;
        }
        bool operator==(const const_iterator& o) const { return m_i == o.m_i; }

    private:
        const TLineasTexto* m_lineas = nullptr;
        qsizetype m_i = 0;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

private:
    QByteArray m_bytes;
    QList<quint32> m_fines; // one past each line's last byte
};

} // namespace vx
