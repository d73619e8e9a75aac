#pragma once
// A long list of short text lines kept compact: their UTF-8 bytes in one block and where each
// ends. Past a threshold the block goes on to a private scratch file (removed with the last
// copy), so a listing of half a million employees costs memory only for where its lines end.
// Copies share the block until one of them changes.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <iterator>
#include <memory>

namespace vx {

class TLineasTexto
{
public:
    // Bytes kept in memory before they go to the scratch file.
    static constexpr qsizetype kUmbralDerrame = 4 * 1024 * 1024;

    TLineasTexto() = default;
    TLineasTexto(const QStringList& lineas); // NOLINT: a list at hand converts as it is
    // With another threshold (the tests reach the scratch file with a few lines).
    explicit TLineasTexto(qsizetype pUmbralDerrame) : m_umbral(pUmbralDerrame) {}

    qsizetype size() const { return m_fines.size(); }
    bool isEmpty() const { return m_fines.isEmpty(); }
    void clear();
    void append(QStringView linea);
    TLineasTexto& operator+=(const TLineasTexto& otras);

    QString at(qsizetype i) const;
    QStringList Lista() const;
    bool operator==(const TLineasTexto& otras) const;
    // Whether some bytes are in the scratch file.
    bool EnDisco() const { return m_derrame != nullptr; }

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
    struct TDerrame;
    // The bytes of [pInicio, pFin), wherever they are.
    QByteArray Bytes(qint64 pInicio, qint64 pFin) const;
    void Derramar();
    qint64 EnArchivo() const;

    qsizetype m_umbral = kUmbralDerrame;
    std::shared_ptr<TDerrame> m_derrame; // the first bytes, when they went to disk
    QByteArray m_bytes;                  // the bytes after those
    QList<quint32> m_fines;              // one past each line's last byte
    // The last piece read back from the scratch file: lines are mostly read in order.
    mutable QByteArray m_ventana;
    mutable qint64 m_inicioVentana = -1;
};

} // namespace vx
