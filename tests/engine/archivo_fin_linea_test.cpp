// A run's text file with a definition's own line end: the bytes between and after the lines,
// also when a line is written in pieces (records side by side).

#include "engine/DMgEngin_Archivos.h"
#include "runtime/VxPaths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ArchivoTexto, FinDeLineaDeLaDefinicion)
{
    struct TCaso
    {
        const char* nombre;
        const char* fin;
        bool saltoFinal;
        const char* esperado;
    };
    static const TCaso casos[] = {
        {"CR LF con salto final, como siempre", "\r\n", true, "AB\r\nCD\r\nE\r\n"},
        {"LF sin salto final", "\n", false, "AB\nCD\nE"},
        {"LF con salto final", "\n", true, "AB\nCD\nE\n"},
        {"CR LF sin salto final", "\r\n", false, "AB\r\nCD\r\nE"},
    };
    QTemporaryDir carpeta;
    for (const TCaso& c : casos) {
        const QString ruta = carpeta.filePath(QStringLiteral("f.txt"));
        TArchivoTexto archivo;
        archivo.Asignar(ruta);
        archivo.FijarFinDeLinea(QString::fromLatin1(c.fin), c.saltoFinal);
        archivo.Reescribir();
        archivo.EscribirLinea(QStringLiteral("AB"));
        archivo.Escribir(QStringLiteral("C"));   // a line in pieces
        archivo.Escribir(QStringLiteral("D"));
        archivo.EscribirLinea();
        archivo.EscribirLinea(QStringLiteral("E"));
        archivo.Cerrar();
        QFile f(vx::MapPath(ruta));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.nombre;
        EXPECT_EQ(f.readAll(), QByteArray(c.esperado)) << c.nombre;
        EXPECT_EQ(archivo.LineasEscritas(), 3) << c.nombre;
    }
}

} // namespace
