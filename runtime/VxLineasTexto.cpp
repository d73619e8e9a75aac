/*
 * Keeps lines as one run of UTF-8 bytes, split in two: a prefix in a scratch file and a tail in
 * memory. Line ends are offsets into the whole run, so moving bytes from the tail to the file
 * changes none of them. append adds to the tail and calls Derramar once it reaches the threshold;
 * at and operator== read through Bytes, which hides the split. Copies share the scratch file, so
 * Derramar makes a private one before writing to a file another copy still uses.
 */
#include "runtime/VxLineasTexto.h"

#include "runtime/VxError.h"

#include <QDir>
#include <QTemporaryFile>

#include <limits>

namespace vx {

namespace {

constexpr qint64 kVentana = 1024 * 1024;

// Line ends are stored as quint32, so no offset may pass 4294967295.
[[noreturn]] void DemasiadoGrande()
{
    throw EVxError(QStringLiteral("Las líneas del listado superan los 4 GB."));
}

} // namespace

// A scratch file only this process reads; what it holds is always whole lines.
struct TLineasTexto::TDerrame
{
    QTemporaryFile Archivo{QDir::tempPath() + QStringLiteral("/vexora-lineas-XXXXXX")};
    // Counts only bytes fully written and flushed; the file itself may be longer after a failed
    // write.
    qint64 Tamano = 0;
};

TLineasTexto::TLineasTexto(const QStringList& lineas)
{
    m_fines.reserve(lineas.size());
    for (const QString& linea : lineas)
        append(linea);
}

void TLineasTexto::clear()
{
    m_derrame.reset();
    m_bytes.clear();
    m_fines.clear();
    m_ventana.clear();
    m_inicioVentana = -1;
}

qint64 TLineasTexto::EnArchivo() const
{
    return m_derrame ? m_derrame->Tamano : 0;
}

void TLineasTexto::append(QStringView linea)
{
    m_bytes += linea.toUtf8();
    // With 10 bytes on disk and 5 in the tail, appending "abc" gives 10 + 8 = 18.
    const quint64 fin = quint64(EnArchivo()) + quint64(m_bytes.size());
    if (fin > std::numeric_limits<quint32>::max())
        DemasiadoGrande();
    m_fines.append(quint32(fin));
    // Checked only after a whole line is in, so the file never ends in the middle of one.
    if (m_bytes.size() >= m_umbral)
        Derramar();
}

// Moves the bytes in memory to the end of the scratch file. A file another copy shares is
// copied first, so that copy keeps its own lines. When the disk refuses, the bytes stay in
// memory, as they would without a scratch file.
void TLineasTexto::Derramar()
{
    if (m_derrame && m_derrame.use_count() > 1) {
        auto propio = std::make_shared<TDerrame>();
        bool copiado = propio->Archivo.open();
        for (qint64 desde = 0; copiado && desde < m_derrame->Tamano; desde += kVentana) {
            const QByteArray pieza = Bytes(desde, std::min(m_derrame->Tamano, desde + kVentana));
            copiado = propio->Archivo.write(pieza) == pieza.size();
        }
        if (!copiado) {
            // Not again at every line: the rest stays in memory.
            m_umbral = std::numeric_limits<qsizetype>::max();
            return;
        }
        propio->Tamano = m_derrame->Tamano;
        m_derrame = std::move(propio);
        m_ventana.clear();
        m_inicioVentana = -1;
    }
    if (!m_derrame) {
        // Kept local until it opens: on failure m_derrame stays null and EnArchivo still gives 0.
        auto nuevo = std::make_shared<TDerrame>();
        if (!nuevo->Archivo.open()) {
            m_umbral = std::numeric_limits<qsizetype>::max();
            return;
        }
        m_derrame = std::move(nuevo);
    }
    QFile& archivo = m_derrame->Archivo;
    // The seek is needed because reads move the same file's position.
    if (!archivo.seek(m_derrame->Tamano) || archivo.write(m_bytes) != m_bytes.size() || !archivo.flush()) {
        // Whatever part was written is past Tamano and is written over next time.
        m_umbral = std::numeric_limits<qsizetype>::max();
        return;
    }
    m_derrame->Tamano += m_bytes.size();
    m_bytes.clear();
}

QByteArray TLineasTexto::Bytes(qint64 pInicio, qint64 pFin) const
{
    const qint64 enArchivo = EnArchivo();
    if (pInicio >= enArchivo)
        return QByteArray(m_bytes.constData() + (pInicio - enArchivo), pFin - pInicio);
    // Spans the split: with 100 bytes on disk, [90, 110) becomes [90, 100) from the file plus
    // [100, 110) from the tail. Only operator== asks for such ranges, as a line lies wholly on one
    // side.
    if (pFin > enArchivo)
        return Bytes(pInicio, enArchivo) + Bytes(enArchivo, pFin);
    if (m_inicioVentana < 0 || pInicio < m_inicioVentana || pFin > m_inicioVentana + m_ventana.size()) {
        QFile& archivo = m_derrame->Archivo;
        // Reads ahead a full window, or more when the range itself is longer, but never past the
        // file's end.
        const qint64 hasta = std::min(enArchivo, pInicio + std::max(kVentana, pFin - pInicio));
        if (!archivo.seek(pInicio))
            throw EVxError(QStringLiteral("No se pudo releer el archivo temporal de las líneas: %1").arg(archivo.errorString()));
        m_ventana = archivo.read(hasta - pInicio);
        if (m_ventana.size() != hasta - pInicio)
            throw EVxError(QStringLiteral("No se pudo releer el archivo temporal de las líneas: %1").arg(archivo.errorString()));
        m_inicioVentana = pInicio;
    }
    return m_ventana.mid(pInicio - m_inicioVentana, pFin - pInicio);
}

TLineasTexto& TLineasTexto::operator+=(const TLineasTexto& otras)
{
    if (isEmpty()) {
        // The assignment also copies the other list's threshold; this one keeps its own.
        const qsizetype umbral = m_umbral;
        *this = otras; // shared, not copied
        m_umbral = umbral;
        return *this;
    }
    // Joins the blocks directly and shifts the ends: after 10 own bytes, ends 3 and 8 become 13
    // and 18.
    if (!otras.EnDisco() && !EnDisco() && m_bytes.size() + otras.m_bytes.size() < m_umbral) {
        const quint64 base = quint64(m_bytes.size());
        m_bytes += otras.m_bytes;
        m_fines.reserve(m_fines.size() + otras.m_fines.size());
        for (const quint32 fin : otras.m_fines)
            m_fines.append(quint32(base + fin));
        return *this;
    }
    // Otherwise append takes each line, so the threshold and the size limit apply along the way.
    m_fines.reserve(m_fines.size() + otras.m_fines.size());
    for (qsizetype i = 0; i < otras.size(); ++i)
        append(otras.at(i));
    return *this;
}

QString TLineasTexto::at(qsizetype i) const
{
    const qint64 inicio = i == 0 ? 0 : qint64(m_fines.at(i - 1));
    const qint64 fin = qint64(m_fines.at(i));
    if (inicio >= EnArchivo())
        return QString::fromUtf8(m_bytes.constData() + (inicio - EnArchivo()), qsizetype(fin - inicio));
    return QString::fromUtf8(Bytes(inicio, fin));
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
    // Equal ends mean equal line lengths, so only the bytes remain to compare, even if the two
    // lists split them differently between disk and memory.
    if (m_fines != otras.m_fines)
        return false;
    const qint64 total = m_fines.isEmpty() ? 0 : qint64(m_fines.constLast());
    for (qint64 desde = 0; desde < total; desde += kVentana) {
        const qint64 hasta = std::min(total, desde + kVentana);
        if (Bytes(desde, hasta) != otras.Bytes(desde, hasta))
            return false;
    }
    return true;
}

} // namespace vx
