#include "VxTextFile.h"

#include "VxError.h"
#include "VxPaths.h"

#include <array>

namespace vx {

namespace {

// Bytes 0x80..0x9F of Windows-1252. The five bytes the page leaves undefined map to the
// control characters of the same number, so any byte reads back as itself.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char EncodeUnit(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return char(unit);
    for (size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == unit)
            return char(0x80 + i);
    return '?';
}

constexpr qsizetype kFlushSize = 64 * 1024;

} // namespace

QByteArray EncodeCp1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i; // one character beyond the page, one "?"
        bytes += c.isSurrogate() ? '?' : EncodeUnit(c.unicode());
    }
    return bytes;
}

QString DecodeCp1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char b : bytes) {
        const auto byte = static_cast<unsigned char>(b);
        *out++ = byte >= 0x80 && byte < 0xA0 ? QChar(kHighControls[byte - 0x80]) : QChar(byte);
    }
    return text;
}

TVxTextWriter::TVxTextWriter() = default;

TVxTextWriter::TVxTextWriter(const QString& path)
{
    Rewrite(path);
}

TVxTextWriter::~TVxTextWriter()
{
    try {
        Close();
    } catch (const EVxError&) {
        // A destructor cannot report; callers that care call Close() themselves.
    }
}

void TVxTextWriter::Rewrite(const QString& path)
{
    Open(path, false);
}

void TVxTextWriter::Append(const QString& path)
{
    Open(path, true);
}

void TVxTextWriter::Open(const QString& path, bool append)
{
    Close();
    const QString mapped = MapPath(path);
    EnsureParentFolder(mapped);
    auto file = std::make_unique<QFile>(mapped);
    const QIODevice::OpenMode mode
        = QIODevice::WriteOnly | (append ? QIODevice::Append : QIODevice::Truncate);
    if (!file->open(mode))
        throw EVxError(QStringLiteral("No se pudo abrir el archivo \"%1\" para escritura: %2")
                           .arg(mapped, file->errorString()));
    m_file = std::move(file);
}

void TVxTextWriter::Write(const QString& text)
{
    if (!m_file)
        throw EVxError(QStringLiteral("El archivo de texto no está abierto"));
    m_buffer += EncodeCp1252(text);
    if (m_buffer.size() >= kFlushSize)
        Flush();
}

void TVxTextWriter::WriteLine(const QString& text)
{
    Write(text);
    m_buffer += "\r\n";
}

void TVxTextWriter::Flush()
{
    if (m_buffer.isEmpty())
        return;
    const qint64 written = m_file->write(m_buffer);
    const bool complete = written == m_buffer.size();
    m_buffer.clear();
    if (!complete || !m_file->flush())
        throw EVxError(QStringLiteral("No se pudo escribir en el archivo \"%1\": %2")
                           .arg(m_file->fileName(), m_file->errorString()));
}

void TVxTextWriter::Close()
{
    if (!m_file)
        return;
    struct Release // the file is closed and let go also when the last bytes fail
    {
        std::unique_ptr<QFile>& file;
        ~Release() { file.reset(); }
    } release{m_file};
    Flush();
    m_file->close();
    if (m_file->error() != QFileDevice::NoError)
        throw EVxError(QStringLiteral("No se pudo escribir en el archivo \"%1\": %2")
                           .arg(m_file->fileName(), m_file->errorString()));
}

bool TVxTextWriter::IsOpen() const
{
    return m_file != nullptr;
}

QString TVxTextWriter::Path() const
{
    return m_file ? m_file->fileName() : QString();
}

TVxTextReader::TVxTextReader(const QString& path)
{
    const QString mapped = MapPath(path);
    auto file = std::make_unique<QFile>(mapped);
    if (!file->open(QIODevice::ReadOnly))
        throw EVxError(QStringLiteral("No se pudo abrir el archivo \"%1\" para lectura: %2")
                           .arg(mapped, file->errorString()));
    m_file = std::move(file);
}

TVxTextReader::~TVxTextReader() = default;

bool TVxTextReader::Eof() const
{
    return m_file->atEnd();
}

bool TVxTextReader::ReadLine(QString& line)
{
    if (m_file->atEnd())
        return false;
    QByteArray bytes = m_file->readLine();
    if (bytes.endsWith('\n'))
        bytes.chop(bytes.endsWith("\r\n") ? 2 : 1);
    line = DecodeCp1252(bytes);
    return true;
}

QString TVxTextReader::Path() const
{
    return m_file->fileName();
}

QStringList ReadTextLines(const QString& path)
{
    TVxTextReader reader(path);
    QStringList lines;
    QString line;
    while (reader.ReadLine(line))
        lines << line;
    return lines;
}

void WriteTextLines(const QString& path, const QStringList& lines)
{
    TVxTextWriter writer(path);
    for (const QString& line : lines)
        writer.WriteLine(line);
    writer.Close();
}

} // namespace vx
