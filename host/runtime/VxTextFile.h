#pragma once
// Text files as a Windows desk writes them: Windows-1252 bytes, CR LF line ends.
// A character outside the code page is written as "?". Paths go through MapPath.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>

namespace vx {

QByteArray EncodeCp1252(const QString& text);
QString DecodeCp1252(const QByteArray& bytes);

// Writes a new file (overwriting; creating missing parent folders) or appends to one.
// Errors are EVxError with the path in the message.
class TVxTextWriter
{
public:
    TVxTextWriter();
    explicit TVxTextWriter(const QString& path); // Rewrite(path)
    ~TVxTextWriter();                            // closes; errors there are swallowed
    TVxTextWriter(const TVxTextWriter&) = delete;
    TVxTextWriter& operator=(const TVxTextWriter&) = delete;

    void Rewrite(const QString& path);
    void Append(const QString& path); // creates the file when missing
    void Write(const QString& text);  // no line end
    void WriteLine(const QString& text = QString()); // text + CR LF
    void Close();                     // flushes; EVxError when the bytes cannot be written
    bool IsOpen() const;
    QString Path() const;             // the mapped path

private:
    void Open(const QString& path, bool append);
    void Flush();
    std::unique_ptr<QFile> m_file;
    QByteArray m_buffer;
};

// Reads a CP1252 file line by line; lines end in CR LF or a lone LF (the end is not part
// of the line). A last line without a line end is still a line.
class TVxTextReader
{
public:
    explicit TVxTextReader(const QString& path); // EVxError when it cannot be opened
    ~TVxTextReader();
    TVxTextReader(const TVxTextReader&) = delete;
    TVxTextReader& operator=(const TVxTextReader&) = delete;

    bool Eof() const;
    bool ReadLine(QString& line); // false at the end of the file
    QString Path() const;

private:
    std::unique_ptr<QFile> m_file;
};

QStringList ReadTextLines(const QString& path);                 // EVxError when unreadable
void WriteTextLines(const QString& path, const QStringList& lines); // each line + CR LF

} // namespace vx
