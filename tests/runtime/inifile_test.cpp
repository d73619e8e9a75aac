#include "runtime/VxError.h"
#include "runtime/VxIniFile.h"
#include "runtime/VxPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx;

namespace {

// A settings file as a desk leaves it: comments, blank lines, spacing around "=", a
// section with LF line ends and a last line without any.
const QByteArray kOriginal = "; Configuraci\xf3n local\r\n"
                             "[VERSION]\r\n"
                             "MSSQL = 80 \r\n"
                             "Ruta=C:\\Vexora\\\"x\"\r\n"
                             "\r\n"
                             "[FormatoFechaServidor]\r\n"
                             "Orden=DMA\r\n"
                             "; comentario\r\n"
                             "Formato=dd\"/\"mm\"/\"yyyy\r\n"
                             "\r\n"
                             "[Otra]\n"
                             "clave=valor";

QByteArray Replaced(QByteArray bytes, const QByteArray& from, const QByteArray& to)
{
    EXPECT_TRUE(bytes.contains(from)) << from.constData();
    return bytes.replace(from, to);
}

class IniFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        SetRootFolder(m_dir.path());
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kOriginal);
    }
    void TearDown() override { SetRootFolder(QString()); }

    QString Path() const { return m_dir.filePath("settings.ini"); }
    QByteArray Bytes() const
    {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(IniFileTest, ReadsRawValuesWithoutCase)
{
    const TIniFile ini(Path());
    EXPECT_EQ(ini.ReadString("version", "mssql", "?"), "80");
    EXPECT_EQ(ini.ReadInteger("Version", "MSSQL", 65), 80);
    EXPECT_EQ(ini.ReadString("VERSION", "Ruta", "?"), "C:\\Vexora\\\"x\"");
    EXPECT_EQ(ini.ReadString("formatofechaservidor", "FORMATO", "?"), "dd\"/\"mm\"/\"yyyy");
    EXPECT_EQ(ini.ReadString("Otra", "clave", "?"), "valor");
    EXPECT_EQ(ini.ReadString("VERSION", "Orden", "def"), "def"); // a key of another section
    EXPECT_EQ(ini.ReadString("Falta", "x", "def"), "def");
    EXPECT_EQ(ini.ReadInteger("VERSION", "Ruta", 65), 65);
    EXPECT_TRUE(ini.SectionExists("otra"));
    EXPECT_FALSE(ini.SectionExists("Otr"));
    EXPECT_TRUE(ini.ValueExists("FORMATOFECHASERVIDOR", "orden"));
    EXPECT_FALSE(ini.ValueExists("FormatoFechaServidor", "comentario"));
    EXPECT_EQ(ini.ReadSections(), QStringList({"VERSION", "FormatoFechaServidor", "Otra"}));
    EXPECT_EQ(ini.ReadSection("formatofechaservidor"), QStringList({"Orden", "Formato"}));
    EXPECT_EQ(ini.ReadSectionValues("VERSION"), QStringList({"MSSQL=80", "Ruta=C:\\Vexora\\\"x\""}));
}

TEST_F(IniFileTest, ReadBool)
{
    TIniFile ini(Path());
    struct Case { const char* text; bool def; bool expected; };
    const Case cases[] = {{"1", false, true},     {"0", true, false},  {"2", false, true},
                          {"true", false, true},  {"FALSE", true, false}, {"si", false, false},
                          {"si", true, true},     {"", true, true}};
    for (const Case& c : cases) {
        ini.WriteString("B", "k", c.text);
        EXPECT_EQ(ini.ReadBool("B", "k", c.def), c.expected) << c.text;
    }
    EXPECT_TRUE(ini.ReadBool("B", "falta", true));
    ini.WriteBool("B", "k", false);
    EXPECT_FALSE(ini.ReadBool("B", "k", true));
}

TEST_F(IniFileTest, WritesTouchOnlyTheirOwnLine)
{
    struct Case
    {
        const char* name;
        std::function<void(TIniFile&)> change;
        QByteArray expected;
    };
    const Case cases[] = {
        {"existing key, other case",
         [](TIniFile& i) { i.WriteString("formatofechaservidor", "ORDEN", "MDA"); },
         Replaced(kOriginal, "Orden=DMA\r\n", "Orden=MDA\r\n")},
        {"existing key with blanks around the sign",
         [](TIniFile& i) { i.WriteInteger("VERSION", "MSSQL", 90); },
         Replaced(kOriginal, "MSSQL = 80 \r\n", "MSSQL=90\r\n")},
        {"raw value with quotes and backslashes",
         [](TIniFile& i) { i.WriteString("VERSION", "Ruta", "\"D:\\a b\\\""); },
         Replaced(kOriginal, "Ruta=C:\\Vexora\\\"x\"\r\n", "Ruta=\"D:\\a b\\\"\r\n")},
        {"new key after the section's last line",
         [](TIniFile& i) { i.WriteString("FormatoFechaServidor", "PrimerSeparador", "/"); },
         Replaced(kOriginal, "yyyy\r\n", "yyyy\r\nPrimerSeparador=/\r\n")},
        {"new key in the last section ends the last line first",
         [](TIniFile& i) { i.WriteString("Otra", "nueva", "1"); },
         kOriginal + "\r\nnueva=1\r\n"},
        {"new section at the end",
         [](TIniFile& i) { i.WriteString("Nueva", "k", "v"); },
         kOriginal + "\r\n\r\n[Nueva]\r\nk=v\r\n"},
        {"value in the code page",
         [](TIniFile& i) { i.WriteString("Otra", "clave", QString::fromUtf8("Año")); },
         Replaced(kOriginal, "clave=valor", "clave=A\xf1o")},
        {"delete a key", [](TIniFile& i) { i.DeleteKey("formatofechaservidor", "formato"); },
         Replaced(kOriginal, "Formato=dd\"/\"mm\"/\"yyyy\r\n", "")},
        {"delete a missing key changes nothing", [](TIniFile& i) { i.DeleteKey("VERSION", "x"); },
         kOriginal},
        {"erase a section keeps the blank line before the next",
         [](TIniFile& i) { i.EraseSection("FORMATOFECHASERVIDOR"); },
         Replaced(kOriginal, "[FormatoFechaServidor]\r\nOrden=DMA\r\n; comentario\r\n"
                             "Formato=dd\"/\"mm\"/\"yyyy\r\n", "")},
    };
    for (const Case& c : cases) {
        SetUp();
        TIniFile ini(Path());
        c.change(ini);
        EXPECT_EQ(Bytes(), c.expected) << c.name;
    }
}

TEST_F(IniFileTest, CodePageValuesReadBack)
{
    TIniFile ini(Path());
    ini.WriteString(QString::fromUtf8("Sección"), QString::fromUtf8("Año"), QString::fromUtf8("€ ñ"));
    EXPECT_EQ(ini.ReadString(QString::fromUtf8("SECCIÓN"), QString::fromUtf8("AÑO"), "?"),
              QString::fromUtf8("€ ñ"));
    EXPECT_TRUE(Bytes().endsWith("[Secci\xf3n]\r\nA\xf1o=\x80 \xf1\r\n"));
}

TEST_F(IniFileTest, MissingFileReadsEmptyAndIsCreatedOnFirstWrite)
{
    TIniFile ini("C:\\Vexora\\Version\\Textos.ini");
    EXPECT_EQ(ini.FileName(), m_dir.filePath("Version/Textos.ini"));
    EXPECT_EQ(ini.ReadString("FormatoFechaServidor", "Orden", "DMA"), "DMA");
    EXPECT_FALSE(ini.SectionExists("FormatoFechaServidor"));
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    ini.WriteString("FormatoFechaServidor", "Orden", "AMD");
    ini.WriteBool("FormatoFechaServidor", "ImprimirDia", true);
    QFile file(ini.FileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[FormatoFechaServidor]\r\nOrden=AMD\r\nImprimirDia=1\r\n"));
}

TEST_F(IniFileTest, RefusesNamesAndValuesThatWouldBreakTheFile)
{
    TIniFile ini(Path());
    EXPECT_THROW(ini.WriteString("VERSION", "MSSQL", "80\r\n[Falsa]"), EVxError);
    EXPECT_THROW(ini.WriteString("VERSION", "a=b", "1"), EVxError);
    EXPECT_THROW(ini.WriteString("VER]SION", "a", "1"), EVxError);
    EXPECT_THROW(ini.WriteString("", "a", "1"), EVxError);
    EXPECT_EQ(Bytes(), kOriginal);
}

// QSaveFile writes through a link into its target; a settings file never does.
TEST_F(IniFileTest, AWriteReplacesALinkAtThePathAndLeavesItsTargetAsItWas)
{
    const QString link = m_dir.filePath("Conexiones.ini");
    ASSERT_TRUE(QFile::link(Path(), link));
    TIniFile ini(link);
    EXPECT_EQ(ini.ReadString("Otra", "clave", ""), "valor") << "reading follows the link";
    ini.WriteString("Local", "Base", "sqlite:x.db");
    EXPECT_EQ(Bytes(), kOriginal);
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(TIniFile(link).ReadString("Local", "Base", ""), "sqlite:x.db");
    EXPECT_EQ(TIniFile(link).ReadString("Otra", "clave", ""), "valor");
}
