/*
 * Reads and edits INI files as lists of text lines. The calls that read or change settings load
 * the whole file afresh into an IniDocument, so edits made by others between two calls are seen.
 * Reads search the lines by section and key without regard to case. Writes load strictly, change
 * the lines in memory and then replace the whole file, which keeps comments, blank lines and key
 * order in place.
 */
#include "VxIniFile.h"

#include "VxError.h"
#include "VxFormat.h"
#include "VxPaths.h"
#include "VxTextFile.h"

#include <QFile>
#include <vector>

namespace vx {

namespace {

// One line of the file as it stands, with its own line end, so that lines nobody touched
// are written back byte for byte.
struct IniLine
{
    // Holds the line without its end, decoded from code page 1252; an empty `end` marks a last
    // line that had no newline.
    QString text;
    QByteArray end;
};

enum class LineKind { Other, Section, Key };

// The order of the tests decides: "[a=b]" is a section and ";x=1" a comment, although both contain
// '='. A line classed as Key is sure to have an '=', which KeyName and KeyValue rely on.
LineKind KindOf(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith('['))
        return LineKind::Section;
    if (trimmed.startsWith(';') || trimmed.startsWith('#'))
        return LineKind::Other;
    return trimmed.contains('=') ? LineKind::Key : LineKind::Other;
}

QString SectionName(const QString& text)
{
    const QString trimmed = text.trimmed();
    const int close = int(trimmed.indexOf(']'));
    // Text after the bracket is dropped, so "[ Main ] x" gives "Main". Without a closing bracket
    // the length is -1, which takes the rest of the line.
    return trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

QString KeyName(const QString& text)
{
    // The first '=' splits the line: "a=b=c" is key "a" with value "b=c".
    return text.left(text.indexOf('=')).trimmed();
}

QString KeyValue(const QString& text)
{
    return text.mid(text.indexOf('=') + 1).trimmed();
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The file in memory. The line indexes its methods return hold only until the next insertion or
// removal.
class IniDocument
{
public:
    explicit IniDocument(const QString& path) : m_path(path) {}

    // A missing or unreadable file reads as empty; `strict` (before a write) refuses to
    // go on over a file that exists but cannot be read, so its content is never lost.
    void Load(bool strict)
    {
        QFile file(m_path);
        if (!file.exists())
            return;
        if (!file.open(QIODevice::ReadOnly)) {
            if (strict)
                throw EVxError(QStringLiteral("No se pudo leer el archivo \"%1\": %2")
                                   .arg(m_path, file.errorString()));
            return;
        }
        const QByteArray bytes = file.readAll();
        qsizetype start = 0;
        while (start < bytes.size()) {
            qsizetype newline = bytes.indexOf('\n', start);
            // The slice includes the newline so that the line's own end can be recorded. "a\r\nb"
            // becomes "a" with CRLF and "b" with no end; a file that finishes in a newline gets no
            // extra empty line.
            const qsizetype stop = newline < 0 ? bytes.size() : newline + 1;
            QByteArray raw = bytes.mid(start, stop - start);
            IniLine line;
            // CRLF is tested first because such a line also ends with '\n'; the other order would
            // leave the '\r' in the text.
            if (raw.endsWith("\r\n"))
                line.end = "\r\n";
            else if (raw.endsWith('\n'))
                line.end = "\n";
            line.text = DecodeCp1252(raw.chopped(line.end.size()));
            m_lines.push_back(line);
            start = stop;
        }
    }

    void Save() const
    {
        // The product's one writer: QSaveFile writes through a link at the path into the
        // link's target; this replaces the link.
        QByteArray bytes;
        for (const IniLine& line : m_lines)
            bytes += EncodeCp1252(line.text) + line.end;
        WriteFileAtomically(m_path, bytes);
    }

    // Index of the section's header, or -1.
    int FindSection(const QString& section) const
    {
        // The first header with the name wins, so keys under a repeated header are not found,
        // though Sections lists both.
        for (int i = 0; i < int(m_lines.size()); ++i)
            if (KindOf(m_lines[i].text) == LineKind::Section
                && SameName(SectionName(m_lines[i].text), section))
                return i;
        return -1;
    }

    // One past the section's last line (the next header or the end of the file).
    int SectionEnd(int header) const
    {
        int i = header + 1;
        while (i < int(m_lines.size()) && KindOf(m_lines[i].text) != LineKind::Section)
            ++i;
        return i;
    }

    // One past the section's last line that is not blank.
    int SectionContentEnd(int header) const
    {
        int end = SectionEnd(header);
        // Stopping at header + 1 keeps the header itself out of the count, even when only blank
        // lines follow it.
        while (end > header + 1 && m_lines[end - 1].text.trimmed().isEmpty())
            --end;
        return end;
    }

    // Gives -1 both for a missing section and for a missing key; of repeated keys the first
    // counts.
    int FindKey(const QString& section, const QString& ident) const
    {
        const int header = FindSection(section);
        if (header < 0)
            return -1;
        const int end = SectionEnd(header);
        for (int i = header + 1; i < end; ++i)
            if (KindOf(m_lines[i].text) == LineKind::Key && SameName(KeyName(m_lines[i].text), ident))
                return i;
        return -1;
    }

    QStringList KeyLines(const QString& section) const
    {
        QStringList lines;
        const int header = FindSection(section);
        if (header < 0)
            return lines;
        const int end = SectionEnd(header);
        for (int i = header + 1; i < end; ++i)
            if (KindOf(m_lines[i].text) == LineKind::Key)
                lines << m_lines[i].text;
        return lines;
    }

    QStringList Sections() const
    {
        QStringList names;
        for (const IniLine& line : m_lines)
            if (KindOf(line.text) == LineKind::Section)
                names << SectionName(line.text);
        return names;
    }

    void Set(const QString& section, const QString& ident, const QString& value)
    {
        const QString text = ident.trimmed() + '=' + value;
        const int key = FindKey(section, ident);
        if (key >= 0) {
            // The key keeps the spelling it has in the file, but blanks around '=' go: setting
            // "Color = 1" to 2 gives "Color=2". The line end is untouched.
            m_lines[key].text = KeyName(m_lines[key].text) + '=' + value;
            return;
        }
        const int header = FindSection(section);
        if (header >= 0) {
            // A new key goes before the blank lines that close the section. With "[A]", "x=1", "",
            // "[B]" the header is 0 and the section ends at 3, so the key lands at index 2.
            Insert(SectionContentEnd(header), text);
            return;
        }
        // A blank line sets the new section apart, unless the file is empty or already ends in
        // one.
        if (!m_lines.empty() && !m_lines.back().text.trimmed().isEmpty())
            Insert(int(m_lines.size()), QString());
        Insert(int(m_lines.size()), '[' + section.trimmed() + ']');
        Insert(int(m_lines.size()), text);
    }

    bool RemoveKey(const QString& section, const QString& ident)
    {
        const int key = FindKey(section, ident);
        if (key < 0)
            return false;
        // Only the first match goes; a repeated key further down then becomes the one that is
        // read.
        m_lines.erase(m_lines.begin() + key);
        return true;
    }

    // The header and the section's lines; blank lines before the next section stay.
    bool RemoveSection(const QString& section)
    {
        const int header = FindSection(section);
        if (header < 0)
            return false;
        m_lines.erase(m_lines.begin() + header, m_lines.begin() + SectionContentEnd(header));
        return true;
    }

private:
    void Insert(int at, const QString& text)
    {
        if (at > 0 && m_lines[at - 1].end.isEmpty())
            m_lines[at - 1].end = "\r\n"; // a last line without an end gets one before more
        // Added lines end in CRLF even where the rest of the file uses a bare newline.
        m_lines.insert(m_lines.begin() + at, IniLine{text, "\r\n"});
    }

    QString m_path;
    std::vector<IniLine> m_lines;
};

IniDocument Loaded(const QString& path, bool strict = false)
{
    IniDocument document(path);
    document.Load(strict);
    return document;
}

// Refuses text that would not read back as written: a ']' would cut the section name short, an '='
// would shift the split between key and value, and a line break would start another line.
void CheckWritable(const QString& section, const QString& ident, const QString& value)
{
    const auto hasLineEnd = [](const QString& s) { return s.contains('\r') || s.contains('\n'); };
    if (section.trimmed().isEmpty() || section.contains(']') || hasLineEnd(section))
        throw EVxError(QStringLiteral("Nombre de sección no válido: \"%1\"").arg(section));
    if (ident.trimmed().isEmpty() || ident.contains('=') || hasLineEnd(ident))
        throw EVxError(QStringLiteral("Nombre de clave no válido: \"%1\"").arg(ident));
    if (hasLineEnd(value))
        throw EVxError(
            QStringLiteral("El valor de la clave \"%1\" no puede contener saltos de línea").arg(ident));
}

} // namespace

// The path is mapped once, here; later calls use the stored result.
TIniFile::TIniFile(const QString& fileName) : m_fileName(MapPath(fileName)) {}

QString TIniFile::FileName() const
{
    return m_fileName;
}

QString TIniFile::ReadString(const QString& section, const QString& ident, const QString& def) const
{
    const IniDocument document = Loaded(m_fileName);
    for (const QString& line : document.KeyLines(section))
        if (SameName(KeyName(line), ident))
            return KeyValue(line);
    return def;
}

int TIniFile::ReadInteger(const QString& section, const QString& ident, int def) const
{
    int value = 0;
    // A missing key arrives as an empty string and goes through the same parse as any other text;
    // `def` is returned when the parse fails.
    return TryStrToInt(ReadString(section, ident, QString()), value) ? value : def;
}

bool TIniFile::ReadBool(const QString& section, const QString& ident, bool def) const
{
    const QString text = ReadString(section, ident, QString());
    int number = 0;
    // Numbers come first, so any non-zero number is true; then the words true and false in any
    // case, and anything else gives `def`.
    if (TryStrToInt(text, number))
        return number != 0;
    if (SameName(text, QStringLiteral("true")))
        return true;
    if (SameName(text, QStringLiteral("false")))
        return false;
    return def;
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    // Checked before loading, so a refused name or value leaves the file as it was.
    CheckWritable(section, ident, value);
    IniDocument document = Loaded(m_fileName, true);
    document.Set(section, ident, value);
    document.Save();
}

void TIniFile::WriteInteger(const QString& section, const QString& ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& ident, bool value)
{
    // Written as digits, which ReadBool takes through its number test.
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::SectionExists(const QString& section) const
{
    return Loaded(m_fileName).FindSection(section) >= 0;
}

bool TIniFile::ValueExists(const QString& section, const QString& ident) const
{
    return Loaded(m_fileName).FindKey(section, ident) >= 0;
}

void TIniFile::DeleteKey(const QString& section, const QString& ident)
{
    IniDocument document = Loaded(m_fileName, true);
    // Without a match nothing is saved, so the file is neither rewritten nor created.
    if (document.RemoveKey(section, ident))
        document.Save();
}

void TIniFile::EraseSection(const QString& section)
{
    IniDocument document = Loaded(m_fileName, true);
    if (document.RemoveSection(section))
        document.Save();
}

QStringList TIniFile::ReadSections() const
{
    return Loaded(m_fileName).Sections();
}

QStringList TIniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    // KeyLines returns its own list, so the loop stays valid after the temporary document is gone.
    // Repeated keys appear as often as the file has them.
    for (const QString& line : Loaded(m_fileName).KeyLines(section))
        keys << KeyName(line);
    return keys;
}

QStringList TIniFile::ReadSectionValues(const QString& section) const
{
    QStringList values;
    // Rebuilt without the blanks around either part: " a = 1 " becomes "a=1", so a caller can
    // split at the first '='.
    for (const QString& line : Loaded(m_fileName).KeyLines(section))
        values << KeyName(line) + '=' + KeyValue(line);
    return values;
}

} // namespace vx
