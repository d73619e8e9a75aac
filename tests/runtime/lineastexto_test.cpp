// Lines kept compact read back as they went in, in order, however they were put together.

#include "runtime/VxLineasTexto.h"

#include <gtest/gtest.h>

using vx::TLineasTexto;

TEST(LineasTexto, CadaLineaVuelveComoEntro)
{
    const QStringList lineas = {
        QStringLiteral("AHORROS;12345678;191-0001;JOSÉ;PEÑA QUISPE;;1,234.50;BAN;2;0;C1;10;PEN"),
        QString(),                                     // an empty line stays a line
        QString::fromUtf8("€ y 😀 fuera de la página de códigos"),
        QStringLiteral(";;;"),
    };
    TLineasTexto compactas;
    for (const QString& l : lineas)
        compactas.append(l);
    ASSERT_EQ(compactas.size(), lineas.size());
    for (qsizetype i = 0; i < lineas.size(); ++i)
        EXPECT_EQ(compactas.at(i), lineas.at(i)) << i;
    EXPECT_EQ(compactas.Lista(), lineas);
    QStringList recorridas;
    for (const QString& l : compactas)
        recorridas << l;
    EXPECT_EQ(recorridas, lineas);
    EXPECT_EQ(TLineasTexto(lineas), compactas);
}

TEST(LineasTexto, LasListasSeSumanEnOrden)
{
    struct Caso { QStringList a, b; };
    const Caso casos[] = {
        {{}, {"x", "yy"}},
        {{"uno", "dos"}, {}},
        {{"uno", "dós"}, {"", "tres"}},
    };
    for (const Caso& c : casos) {
        TLineasTexto suma(c.a);
        suma += TLineasTexto(c.b);
        EXPECT_EQ(suma.Lista(), c.a + c.b) << c.a.join('|').toStdString();
    }
    TLineasTexto original(QStringList{"a", "b"});
    TLineasTexto copia = original;
    copia.append(QStringLiteral("c"));
    EXPECT_EQ(original.Lista(), (QStringList{"a", "b"})); // the copy changed alone
    copia.clear();
    EXPECT_TRUE(copia.isEmpty());
    EXPECT_EQ(copia.Lista(), QStringList());
}

// Past the threshold the lines go to a scratch file; they read back the same, copies keep
// their own lines, and sums cross the file and the memory in order.
TEST(LineasTexto, LasLineasEnDiscoVuelvenIgual)
{
    QStringList lineas;
    for (int i = 0; i < 500; ++i)
        lineas << QStringLiteral("%1;PEÑA;%2").arg(i).arg(QString(i % 7, QLatin1Char('x')));
    TLineasTexto enDisco(qsizetype(64));
    for (const QString& l : lineas)
        enDisco.append(l);
    ASSERT_TRUE(enDisco.EnDisco());
    EXPECT_EQ(enDisco.Lista(), lineas);
    EXPECT_EQ(enDisco.at(499), lineas.at(499));
    EXPECT_EQ(enDisco.at(3), lineas.at(3)); // back before the last piece read
    EXPECT_EQ(enDisco, TLineasTexto(lineas));

    TLineasTexto copia = enDisco;
    for (int i = 0; i < 50; ++i)
        copia.append(QStringLiteral("copia %1").arg(i));
    EXPECT_EQ(enDisco.Lista(), lineas); // the copy's lines went to its own file
    EXPECT_EQ(copia.size(), 550);
    EXPECT_EQ(copia.at(549), QStringLiteral("copia 49"));

    TLineasTexto suma(qsizetype(64));
    suma.append(QStringLiteral("primera"));
    suma += enDisco;
    suma += TLineasTexto(QStringList{QStringLiteral("última")});
    EXPECT_EQ(suma.Lista(), QStringList{QStringLiteral("primera")} + lineas + QStringList{QStringLiteral("última")});
    suma.clear();
    EXPECT_FALSE(suma.EnDisco());
    EXPECT_TRUE(suma.isEmpty());
}
