// Row sources of the reports: a dataset's visible rows, and rows kept compact.

#include "report/VxReporte.h"

#include "data/SClientDataSet.h"
#include "runtime/VxError.h"

#include <cstring>

namespace vx::rpt {

namespace {

// Supplies report rows through one interface, either read from a dataset on each call or decoded
// from rows packed into a single byte block. For the packed kind, Agregar writes each value as a
// tag plus its bytes and notes where the row starts; Fila jumps to that start and decodes the tags
// in column order. The two switches mirror each other, so a change to one encoding has to be made
// in both. Repeated texts and values of unlisted types sit beside the block, which holds just
// their index.
class TFilasDataset : public TFilasReporte
{
public:
    explicit TFilasDataset(SClientDataSet& datos) : m_datos(&datos) {}
    QStringList Campos() const override
    {
        QStringList campos;
        for (int i = 0; i < m_datos->FieldCount(); ++i)
            campos << m_datos->Fields(i)->FieldName();
        return campos;
    }
    QList<TFieldType> Tipos() const override
    {
        QList<TFieldType> tipos;
        for (int i = 0; i < m_datos->FieldCount(); ++i)
            tipos << m_datos->Fields(i)->DataType();
        return tipos;
    }
    int Cuenta() const override { return m_datos->RecordCount(); }
    QVariantList Fila(int i) const override { return m_datos->VisibleValues(i); }

private:
    // Not owned: the dataset has to outlive this object and each shared pointer to it.
    SClientDataSet* m_datos;
};

// The kind of a value in the block, then its bytes.
enum TClase : char {
    kInvalido,
    kTextoNulo,
    kTextoVacio,
    kTexto,      // length (1 byte, or 0xFF and 4 bytes), UTF-8
    kRepetido,   // 1 byte: the text's number in its column
    kDoble,      // 8 bytes
    kEntero,     // 4 bytes
    kLargo,      // 8 bytes
    kLogico,     // 1 byte
    kOtro,       // 4 bytes: its place among the values kept as they came
};

// Numbers run from 0 to 254, so one byte holds them. Once a column is full, its known texts still
// go by number and new ones are written in full.
constexpr int kMaximoRepetidos = 255; // texts kept once per column

// The argument's type sets how many bytes are written, so callers cast lengths and indexes to
// quint32 to match what Tomar reads.
template <class T>
void Anexar(QByteArray& bytes, T valor)
{
    bytes.append(reinterpret_cast<const char*>(&valor), sizeof valor);
}

template <class T>
T Tomar(const char*& p)
{
    T valor;
    // Values follow one-byte tags with no padding, so p may be misaligned for T; copying avoids
    // reading through a cast pointer.
    std::memcpy(&valor, p, sizeof valor);
    p += sizeof valor;
    return valor;
}

} // namespace

std::shared_ptr<const TFilasReporte> FilasDe(SClientDataSet& datos)
{
    return std::make_shared<TFilasDataset>(datos);
}

TFilasCompactas::TFilasCompactas(const QStringList& campos, const QList<TFieldType>& tipos)
    : m_campos(campos), m_tipos(tipos), m_repetidos(campos.size()), m_indices(campos.size())
{
}

void TFilasCompactas::Agregar(const QVariantList& fila)
{
    // The block stores no value count per row: Fila decodes exactly one value per column, so a row
    // of another size would be misread.
    if (fila.size() != m_campos.size())
        throw EVxError(QStringLiteral("La fila del reporte tiene %1 valores para %2 campos.")
                           .arg(fila.size())
                           .arg(m_campos.size()));
    // Row starts are kept as 32-bit offsets, so the check is on where this row begins, not where
    // it ends.
    if (quint64(m_bytes.size()) > 0xFFFFFFF0u)
        throw EVxError(QStringLiteral("Los datos del reporte superan los 4 GB."));
    // For example, a first row with a new text and the int 5 takes 2 + 5 = 7 bytes, so the second
    // row starts at 7.
    m_inicios.append(quint32(m_bytes.size()));
    for (qsizetype c = 0; c < fila.size(); ++c) {
        const QVariant& v = fila.at(c);
        switch (v.typeId()) {
        case QMetaType::UnknownType:
            m_bytes.append(kInvalido);
            break;
        case QMetaType::QString: {
            const QString& texto = *static_cast<const QString*>(v.constData());
            // Tested before isEmpty, since a null string is also empty and the difference would be
            // lost.
            if (texto.isNull()) {
                m_bytes.append(kTextoNulo);
                break;
            }
            if (texto.isEmpty()) {
                m_bytes.append(kTextoVacio);
                break;
            }
            // A column's few repeated texts (a kind, a currency, a branch) are kept once.
            QHash<QString, int>& indice = m_indices[c];
            auto hallado = indice.constFind(texto);
            if (hallado == indice.constEnd() && indice.size() < kMaximoRepetidos) {
                // The list's size before the append is the position the text is about to take. The
                // first occurrence is therefore written by number too.
                hallado = indice.insert(texto, int(m_repetidos[c].size()));
                m_repetidos[c] << texto;
            }
            if (hallado != indice.constEnd()) {
                m_bytes.append(kRepetido);
                m_bytes.append(char(quint8(*hallado)));
                break;
            }
            const QByteArray utf8 = texto.toUtf8();
            m_bytes.append(kTexto);
            // The size counts UTF-8 bytes, not characters: 254 fits in one byte, while 255 already
            // needs the 0xFF mark and four more.
            if (utf8.size() < 0xFF) {
                m_bytes.append(char(quint8(utf8.size())));
            } else {
                m_bytes.append(char(0xFF));
                Anexar(m_bytes, quint32(utf8.size()));
            }
            m_bytes.append(utf8);
            break;
        }
        case QMetaType::Double:
            m_bytes.append(kDoble);
            Anexar(m_bytes, *static_cast<const double*>(v.constData()));
            break;
        case QMetaType::Int:
            m_bytes.append(kEntero);
            Anexar(m_bytes, *static_cast<const int*>(v.constData()));
            break;
        case QMetaType::LongLong:
            m_bytes.append(kLargo);
            Anexar(m_bytes, *static_cast<const qlonglong*>(v.constData()));
            break;
        case QMetaType::Bool:
            m_bytes.append(kLogico);
            m_bytes.append(char(*static_cast<const bool*>(v.constData()) ? 1 : 0));
            break;
        default:
            m_bytes.append(kOtro);
            // The index is taken before the append, so it points at the value added next.
            Anexar(m_bytes, quint32(m_otros.size()));
            m_otros.append(v);
            break;
        }
    }
}

QVariantList TFilasCompactas::Fila(int i) const
{
    QVariantList fila;
    fila.reserve(m_campos.size());
    // i has to be a row already added. Values vary in length, so a column is reached only by
    // decoding those before it.
    const char* p = m_bytes.constData() + m_inicios.at(i);
    for (qsizetype c = 0; c < m_campos.size(); ++c) {
        switch (*p++) {
        case kInvalido:
            fila.append(QVariant());
            break;
        case kTextoNulo:
            fila.append(QVariant(QString()));
            break;
        case kTextoVacio:
            fila.append(QVariant(QStringLiteral("")));
            break;
        case kTexto: {
            // Read as unsigned, or 0xFF would turn negative where char is signed and miss the test
            // for the long form.
            qsizetype largo = quint8(*p++);
            if (largo == 0xFF)
                largo = qsizetype(Tomar<quint32>(p));
            fila.append(QVariant(QString::fromUtf8(p, largo)));
            p += largo;
            break;
        }
        case kRepetido:
            // The number means something only within its own column, hence the lookup by c first.
            fila.append(QVariant(m_repetidos.at(c).at(quint8(*p++))));
            break;
        case kDoble:
            fila.append(QVariant(Tomar<double>(p)));
            break;
        case kEntero:
            fila.append(QVariant(Tomar<int>(p)));
            break;
        case kLargo:
            fila.append(QVariant(Tomar<qlonglong>(p)));
            break;
        case kLogico:
            fila.append(QVariant(*p++ != 0));
            break;
        default:
            fila.append(m_otros.at(Tomar<quint32>(p)));
            break;
        }
    }
    return fila;
}

} // namespace vx::rpt
