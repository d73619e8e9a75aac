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
