#pragma once
// INI settings files with the suite's semantics: sections and keys compared without case,
// values stored and read raw (quotes and backslashes as typed; surrounding blanks trimmed
// on read). Every write goes to disk at once and leaves every other line (sections, keys,
// comments, blank lines, their line ends) as it was. Files are CP1252; new lines end in
// CR LF. A missing file reads as empty and is created on the first write. The path goes
// through MapPath.

#include <QString>
#include <QStringList>

namespace vx {

class TIniFile
{
public:
    explicit TIniFile(const QString& fileName);

    QString FileName() const; // the mapped path

    QString ReadString(const QString& section, const QString& ident, const QString& def) const;
    int ReadInteger(const QString& section, const QString& ident, int def) const;
    // "1"/"0" or any integer (non-zero is true), "true"/"false" in any case; else def.
    bool ReadBool(const QString& section, const QString& ident, bool def) const;

    void WriteString(const QString& section, const QString& ident, const QString& value);
    void WriteInteger(const QString& section, const QString& ident, int value);
    void WriteBool(const QString& section, const QString& ident, bool value); // "1" / "0"

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;
    void DeleteKey(const QString& section, const QString& ident);
    void EraseSection(const QString& section);

    QStringList ReadSections() const;                         // section names in order
    QStringList ReadSection(const QString& section) const;    // key names in order
    QStringList ReadSectionValues(const QString& section) const; // "key=value" lines

private:
    QString m_fileName;
};

} // namespace vx
