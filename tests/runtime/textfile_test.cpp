#include "runtime/VxError.h"
#include "runtime/VxPaths.h"
#include "runtime/VxTextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx;

namespace {

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void PutBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

const QString kGolden = QStringLiteral(VX_TESTS_DIR "/runtime/golden/cp1252_sample.txt");

class TextFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        SetRootFolder(m_dir.path());
    }
    void TearDown() override { SetRootFolder(QString()); }
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(TextFileTest, WritesWindows1252WithCrLf)
{
    TVxTextWriter writer("C:\\Vexora\\Ruda\\nm\\wrk\\muestra.txt");
    writer.WriteLine(QString::fromUtf8("Ñandú cañón €100"));
    writer.WriteLine();
    writer.Write("PAGO;");
    writer.WriteLine("FEBRERO;1,234.50;");
    writer.Write(QString::fromUtf8("Ω≠ x")); // outside the page: one "?" per character
    writer.Close();
    EXPECT_EQ(Bytes(Path("Ruda/nm/wrk/muestra.txt")), Bytes(kGolden));
}

TEST_F(TextFileTest, ReadsTheSameBytesBack)
{
    const QStringList expected = {QString::fromUtf8("Ñandú cañón €100"), "", "PAGO;FEBRERO;1,234.50;",
                                  "?? x"};
    EXPECT_EQ(ReadTextLines(kGolden), expected);
}

TEST_F(TextFileTest, LineEnds)
{
    struct Case { const char* name; QByteArray bytes; QStringList lines; };
    const Case cases[] = {
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"lone LF", "a\nb\n", {"a", "b"}},
        {"mixed, blank line kept", "a\r\nb\n\r\nc", {"a", "b", "", "c"}},
        {"lone CR is not a line end", "a\rb\n", {"a\rb"}},
        {"empty file", "", {}},
        // Lines around and beyond the length read at once, the CR of the end on either side.
        {"4094 + CR LF", QByteArray(4094, 'x') + "\r\nb", {QString(4094, 'x'), "b"}},
        {"4095 + CR LF", QByteArray(4095, 'x') + "\r\nb", {QString(4095, 'x'), "b"}},
        {"4096 + LF", QByteArray(4096, 'x') + "\nb", {QString(4096, 'x'), "b"}},
        {"10000 then the end", "a\r\n" + QByteArray(10000, '\x80'), {"a", QString(10000, QChar(0x20AC))}},
        {"8191 + CR LF", QByteArray(8191, 'x') + "\r\n\r\n", {QString(8191, 'x'), ""}},
    };
    for (const Case& c : cases) {
        PutBytes(Path("ends.txt"), c.bytes);
        EXPECT_EQ(ReadTextLines(Path("ends.txt")), c.lines) << c.name;
    }
}

TEST(Cp1252, EveryByteDecodesAndEncodesBackToItself)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QString text = DecodeCp1252(all);
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(text[0x9F], QChar(0x0178));
    EXPECT_EQ(text[0xD1], QChar(0x00D1));
    EXPECT_EQ(EncodeCp1252(text), all);
    EXPECT_EQ(EncodeCp1252(QString::fromUtf8("€ŒŸ")), QByteArray("\x80\x8C\x9F"));
    EXPECT_EQ(EncodeCp1252(QString::fromUtf8("Ā中😀")), QByteArray("???"));
}

TEST_F(TextFileTest, RewriteReplacesAndAppendAdds)
{
    WriteTextLines(Path("a.txt"), {"una linea bastante larga"});
    WriteTextLines(Path("a.txt"), {"corta"});
    EXPECT_EQ(Bytes(Path("a.txt")), QByteArray("corta\r\n"));
    TVxTextWriter writer;
    writer.Append(Path("a.txt"));
    writer.WriteLine("otra");
    writer.Close();
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_EQ(Bytes(Path("a.txt")), QByteArray("corta\r\notra\r\n"));
    TVxTextWriter fresh;
    fresh.Append(Path("nueva/b.txt"));
    fresh.Write("x");
    fresh.Close();
    EXPECT_EQ(Bytes(Path("nueva/b.txt")), QByteArray("x"));
}

TEST_F(TextFileTest, LongFileKeepsEveryByteAcrossBufferFlushes)
{
    QByteArray expected;
    TVxTextWriter writer(Path("largo.txt"));
    for (int i = 0; i < 20000; ++i) {
        const QString number = QString::number(i).rightJustified(5, '0');
        writer.WriteLine(QString::fromUtf8("línea ") + number);
        expected += "l\xednea " + number.toLatin1() + "\r\n";
    }
    writer.Close();
    EXPECT_EQ(Bytes(Path("largo.txt")), expected);
    const QStringList lines = ReadTextLines(Path("largo.txt"));
    ASSERT_EQ(lines.size(), 20000);
    EXPECT_EQ(lines.last(), QString::fromUtf8("línea 19999"));
}

TEST_F(TextFileTest, FailuresNameThePath)
{
    try {
        TVxTextWriter writer(m_dir.path()); // a folder cannot be opened as a file
        ADD_FAILURE() << "opened a folder for writing";
    } catch (const EVxError& e) {
        EXPECT_TRUE(e.message().contains(m_dir.path())) << qPrintable(e.message());
    }
    try {
        TVxTextReader reader("C:\\Vexora\\no\\existe.lst");
        ADD_FAILURE() << "opened a missing file";
    } catch (const EVxError& e) {
        EXPECT_TRUE(e.message().contains(Path("no/existe.lst"))) << qPrintable(e.message());
    }
    TVxTextWriter closed;
    EXPECT_THROW(closed.WriteLine("x"), EVxError);
}
