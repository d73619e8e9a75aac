/*
 * Unpacks a zipped workbook with minizip and turns its first worksheet into a sparse map of cells.
 * LeerLibro loads the shared strings and the number formats into lists first, because cells refer
 * to both by position, then streams the sheet XML and resolves each cell against those lists. The
 * map sorts by row and then column, which the row queries of THojaLibro depend on. Unreadable
 * input ends in Falla, whose exception leaves no half-read sheet with the caller.
 */
#include "LectorLibro.h"

#include <QFile>
#include <QHash>
#include <QStringList>
#include <QXmlStreamReader>

#include <unzip.h>

#include <stdexcept>

namespace vx::test {

namespace {

[[noreturn]] void Falla(const QString& que)
{
    throw std::runtime_error(que.toStdString());
}

class TZip
{
public:
    explicit TZip(const QString& ruta) : FRuta(ruta)
    {
        FZip = unzOpen64(QFile::encodeName(ruta).constData());
        // A throw here skips the destructor, which is harmless because there is no handle to
        // close.
        if (!FZip)
            Falla(QStringLiteral("no es un archivo zip: ") + ruta);
    }
    ~TZip() { unzClose(FZip); }
    TZip(const TZip&) = delete;
    TZip& operator=(const TZip&) = delete;

    // The 1 asks for a case-sensitive match. On success the entry found also becomes the archive's
    // current one, which Leer relies on to open it.
    bool Tiene(const char* nombre) { return unzLocateFile(FZip, nombre, 1) == UNZ_OK; }

    QByteArray Leer(const char* nombre)
    {
        if (!Tiene(nombre) || unzOpenCurrentFile(FZip) != UNZ_OK)
            Falla(QStringLiteral("%1 no tiene %2").arg(FRuta, QString::fromLatin1(nombre)));
        QByteArray bytes;
        char bloque[8192];
        int leidos = 0;
        // A read returns 0 at the end of the entry and a negative code on failure, so leidos still
        // tells the two apart after the loop.
        while ((leidos = unzReadCurrentFile(FZip, bloque, sizeof bloque)) > 0)
            bytes.append(bloque, leidos);
        // Closing a fully read entry is when minizip reports a checksum mismatch, so its result
        // counts as much as that of the reads.
        const int cierre = unzCloseCurrentFile(FZip);
        if (leidos < 0 || cierre != UNZ_OK)
            Falla(QStringLiteral("%1: %2 está dañado").arg(FRuta, QString::fromLatin1(nombre)));
        return bytes;
    }

    QStringList Entradas()
    {
        QStringList nombres;
        for (int r = unzGoToFirstFile(FZip); r == UNZ_OK; r = unzGoToNextFile(FZip)) {
            char nombre[1024];
            unz_file_info64 info;
            if (unzGetCurrentFileInfo64(FZip, &info, nombre, sizeof nombre, nullptr, 0, nullptr, 0) != UNZ_OK)
                Falla(QStringLiteral("%1: índice dañado").arg(FRuta));
            nombres << QString::fromUtf8(nombre);
        }
        return nombres;
    }

private:
    QString FRuta;
    unzFile FZip = nullptr;
};

// Text of an <si> or <is>: its <t> pieces, also inside rich-text runs.
QString TextoDe(QXmlStreamReader& xml)
{
    // Copied because name() is a view that changes as the reader advances.
    const QString fin = xml.name().toString();
    QString texto;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("t"))
            texto += xml.readElementText();
        else if (xml.isEndElement() && xml.name() == fin)
            break;
    }
    return texto;
}

// The position in the returned list is the index that cells of type "s" carry, so an <si> without
// text must still add its empty string.
QStringList Compartidos(const QByteArray& bytes)
{
    QStringList textos;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            textos << TextoDe(xml);
    }
    // atEnd() is also true after a parse error, so malformed XML leaves the loop quietly and shows
    // up only here.
    if (xml.hasError())
        Falla(QStringLiteral("sharedStrings.xml: ") + xml.errorString());
    return textos;
}

// Number format code of each cell style (cellXfs), built-in codes included.
QList<QString> Formatos(const QByteArray& bytes)
{
    QHash<int, QString> codigos = {{0, "General"}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"},
                                   {9, "0%"},      {10, "0.00%"}};
    QList<QString> estilos;
    QXmlStreamReader xml(bytes);
    // <xf> elements also occur in cellStyleXfs. Counting those would shift the positions that the
    // cells' "s" attributes point to.
    bool enCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("numFmt"))
                codigos.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                               xml.attributes().value(QLatin1String("formatCode")).toString());
            else if (xml.name() == QLatin1String("cellXfs"))
                enCellXfs = true;
            else if (enCellXfs && xml.name() == QLatin1String("xf"))
                estilos << codigos.value(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                                         QStringLiteral("?"));
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            enCellXfs = false;
        }
    }
    if (xml.hasError())
        Falla(QStringLiteral("styles.xml: ") + xml.errorString());
    return estilos;
}

// Turns a reference into a zero-based (row, column). Letters are base-26 digits from A=1 to Z=26:
// "AB12" gives 1*26+2 = 28, so the result is {11, 27}. A reference without letters, without a
// number or with row 0 throws.
QPair<int, int> Referencia(const QString& r)
{
    int columna = 0;
    int i = 0;
    for (; i < r.size() && r.at(i).isLetter(); ++i)
        columna = columna * 26 + (r.at(i).toUpper().unicode() - 'A' + 1);
    bool ok = false;
    const int fila = r.mid(i).toInt(&ok);
    if (!ok || columna == 0 || fila == 0)
        Falla(QStringLiteral("referencia de celda no válida: ") + r);
    return {fila - 1, columna - 1};
}

} // namespace

// lowerBound lands on the row's first stored cell, and gaps are padded up to each column: cells in
// columns 0 and 3 give four values, the middle two null. A row with no cells gives an empty list.
QList<QVariant> THojaLibro::Fila(int pFila) const
{
    QList<QVariant> valores;
    for (auto it = Celdas.lowerBound({pFila, 0}); it != Celdas.end() && it.key().first == pFila; ++it) {
        while (valores.size() < it.key().second)
            valores << QVariant();
        valores << it.value().Valor;
    }
    return valores;
}

// The last key holds the highest row, so empty rows before it count too: a single cell in row 4
// gives 5.
int THojaLibro::Filas() const
{
    return Celdas.isEmpty() ? 0 : Celdas.lastKey().first + 1;
}

// Returns nullptr for a cell that is not stored. The pointer refers into Celdas, so it must not
// outlive this sheet or a change to the map.
const TCeldaLibro* THojaLibro::Celda(int pFila, int pColumna) const
{
    const auto it = Celdas.constFind({pFila, pColumna});
    return it == Celdas.constEnd() ? nullptr : &it.value();
}

THojaLibro LeerLibro(const QString& ruta)
{
    TZip zip(ruta);
    // Both tables are optional in a workbook, hence the question before Leer, which throws on a
    // missing entry. The sheet itself is read without asking.
    const QStringList compartidos =
        zip.Tiene("xl/sharedStrings.xml") ? Compartidos(zip.Leer("xl/sharedStrings.xml")) : QStringList();
    const QList<QString> formatos = zip.Tiene("xl/styles.xml") ? Formatos(zip.Leer("xl/styles.xml")) : QList<QString>();

    THojaLibro hoja;
    QXmlStreamReader xml(zip.Leer("xl/worksheets/sheet1.xml"));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("c"))
            continue;
        const QPair<int, int> donde = Referencia(xml.attributes().value(QLatin1String("r")).toString());
        const QString tipo = xml.attributes().value(QLatin1String("t")).toString();
        // A cell without "s" yields 0, the first style. An index beyond the table falls back to
        // "General", while "?" marks a style whose format code is unknown.
        const int estilo = xml.attributes().value(QLatin1String("s")).toInt();
        TCeldaLibro celda;
        celda.Formato = formatos.value(estilo, QStringLiteral("General"));
        QString valor;
        bool hayValor = false;
        // Gathers the children up to </c> and leaves <v> as raw text, since its meaning depends on
        // the cell type: an index, a string or a number.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("v")) {
                valor = xml.readElementText();
                hayValor = true;
            } else if (xml.isStartElement() && xml.name() == QLatin1String("f")) {
                celda.Formula = xml.readElementText();
            } else if (xml.isStartElement() && xml.name() == QLatin1String("is")) {
                celda.Valor = TextoDe(xml);
            } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
                break;
            }
        }
        if (tipo == QLatin1String("s")) {
            bool ok = false;
            const int indice = valor.toInt(&ok);
            if (!ok || indice < 0 || indice >= compartidos.size())
                Falla(QStringLiteral("texto compartido %1 fuera de la tabla").arg(valor));
            celda.Valor = compartidos[indice];
        } else if (tipo == QLatin1String("str")) {
            // "str" is the cached text result of a formula, stored in place rather than in the
            // shared table.
            celda.Valor = valor;
        } else if (tipo != QLatin1String("inlineStr") && hayValor) {
            // Other types are read as numbers, so a boolean becomes 1.0 or 0.0 and an error value
            // such as "#DIV/0!" throws.
            bool ok = false;
            const double numero = valor.toDouble(&ok);
            if (!ok)
                Falla(QStringLiteral("número no válido: ") + valor);
            celda.Valor = numero;
        }
        // Cells with only a style are stored too, with a null Valor, and so count in Filas. A
        // repeated reference replaces the earlier cell.
        hoja.Celdas.insert(donde, celda);
    }
    if (xml.hasError())
        Falla(QStringLiteral("sheet1.xml: ") + xml.errorString());
    return hoja;
}

QStringList EntradasLibro(const QString& ruta)
{
    TZip zip(ruta);
    return zip.Entradas();
}

} // namespace vx::test
