// Rows kept compact read back as the values they were given, and a report over them is the
// report over the same rows in a dataset.

#include "data/SClientDataSet.h"
#include "report/VxReporte.h"

#include <QDate>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vx::rpt;

TEST(FilasCompactas, CadaValorVuelveConSuTipo)
{
    // Picked for what a compact form could lose: null against empty text, characters outside the
    // basic plane, a text of 300 characters, negative zero, a whole number over 32 bits and the
    // largest double. The last column is declared as a date but also receives a null and a list,
    // which must come back unchanged.
    const QList<QVariantList> filas = {
        {QStringLiteral("SOLES"), QString(), QStringLiteral(""), 1.5, 7, qlonglong(1) << 40, true, QVariant()},
        {QString::fromUtf8("PEÑA 😀"), QString(300, u'x'), QStringLiteral("SOLES"), -0.0, -3, qlonglong(-1), false,
         QVariant(QDate(2024, 3, 31))},
        {QStringLiteral("SOLES"), QStringLiteral("a;b"), QString(), std::numeric_limits<double>::max(), 0, qlonglong(0),
         true, QVariant(QStringList{"otro"})},
    };
    // Names and types are parallel lists: the type at a position belongs to the column at that
    // position.
    TFilasCompactas compactas({"A", "B", "C", "D", "E", "F", "G", "H"},
                              {ftString, ftString, ftString, ftFloat, ftInteger, ftLargeint, ftBoolean, ftDate});
    for (const QVariantList& f : filas)
        compactas.Agregar(f);
    ASSERT_EQ(compactas.Cuenta(), filas.size());
    for (int i = 0; i < filas.size(); ++i) {
        const QVariantList leida = compactas.Fila(i);
        ASSERT_EQ(leida.size(), filas.at(i).size());
        for (int c = 0; c < leida.size(); ++c) {
            const QVariant& v = filas.at(i).at(c);
            EXPECT_EQ(leida.at(c), v) << i << "," << c;
            // Equality is not enough, because QVariant converts between numeric types: an int 7
            // equals a 64-bit 7.
            EXPECT_EQ(leida.at(c).typeId(), v.typeId()) << i << "," << c;
            // A null QString compares equal to an empty one, so the difference has to be checked
            // apart.
            if (v.typeId() == QMetaType::QString)
                EXPECT_EQ(leida.at(c).toString().isNull(), v.toString().isNull()) << i << "," << c;
        }
    }
    // Negative zero equals zero in a comparison; the sign bit is what tells them apart.
    EXPECT_TRUE(std::signbit(compactas.Fila(1).at(3).toDouble()));
    // One value for eight columns: a row of the wrong length is refused instead of being padded.
    EXPECT_THROW(compactas.Agregar({1}), vx::EVxError);
}

// Past the texts a column keeps once, the others are kept each with its row.
TEST(FilasCompactas, MuchosTextosDistintos)
{
    TFilasCompactas compactas({"N"}, {ftString});
    // Gives 700 different texts, each repeated: rows 5, 705 and 1405 all hold "EMPLEADO 5".
    // Reading starts after the last row is in, so early rows are checked after the column has
    // received its many texts.
    for (int i = 0; i < 2000; ++i)
        compactas.Agregar({QStringLiteral("EMPLEADO %1").arg(i % 700)});
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(compactas.Fila(i).at(0), QVariant(QStringLiteral("EMPLEADO %1").arg(i % 700))) << i;
}

TEST(FilasCompactas, ElReporteSobreEllasEsElDeLaTabla)
{
    SClientDataSet tabla;
    tabla.FieldDefs->Add(QStringLiteral("NOMBRE"), ftString, 40);
    tabla.FieldDefs->Add(QStringLiteral("NETO"), ftFloat);
    tabla.CreateDataSet();
    auto compactas = std::make_shared<TFilasCompactas>(QStringList{"NOMBRE", "NETO"}, QList<TFieldType>{ftString, ftFloat});
    // Both sources get the same values. 12.25 times a whole number this small is exact in a
    // double, so the total carries no rounding.
    for (int i = 1; i <= 90; ++i) {
        tabla.Append();
        tabla.FieldByName(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Empleado %1").arg(i));
        tabla.FieldByName(QStringLiteral("NETO"))->SetAsFloat(12.25 * i);
        tabla.Post();
        compactas->Agregar({QStringLiteral("Empleado %1").arg(i), 12.25 * i});
    }
    // One function builds both layouts, so any difference in the output can come just from the
    // source of the rows.
    const auto armar = [](TReporte& r) {
        TBanda datos;
        datos.Tipo = TTipoBanda::Datos;
        datos.Fuente = QStringLiteral("D");
        datos.AltoMm = 5;
        TMemo nombre;
        nombre.Rect = QRectF(0, 0, 60, 5);
        nombre.Texto = QStringLiteral("[LINE#] [D.NOMBRE]");
        TMemo neto;
        neto.Rect = QRectF(60, 0, 30, 5);
        neto.Texto = QStringLiteral("[D.NETO]");
        neto.FormatoNumero = QStringLiteral("#,##0.00");
        datos.Memos << nombre << neto;
        TBanda resumen;
        resumen.Tipo = TTipoBanda::Resumen;
        TMemo suma;
        suma.Rect = QRectF(0, 0, 60, 5);
        suma.Texto = QStringLiteral("[COUNT] [SUM(D.NETO)]");
        resumen.Memos << suma;
        r.Bandas << datos << resumen;
    };
    TReporte deTabla, deFilas;
    armar(deTabla);
    armar(deFilas);
    // The dataset is passed by plain address and must outlive Preparar, while the compact rows are
    // passed as a shared pointer.
    deTabla.AgregarDatos(QStringLiteral("D"), &tabla);
    deFilas.AgregarDatos(QStringLiteral("D"), compactas);
    const TReportePreparado a = deTabla.Preparar();
    const TReportePreparado b = deFilas.Preparar();
    // Ninety bands of 5 mm need 450 mm, more than one sheet, so the page-by-page comparison also
    // covers where the breaks fall.
    ASSERT_GT(a.CuentaPaginas(), 1);
    ASSERT_EQ(b.CuentaPaginas(), a.CuentaPaginas());
    for (int p = 0; p < a.CuentaPaginas(); ++p)
        for (const TTipoBanda banda : {TTipoBanda::Datos, TTipoBanda::Resumen})
            EXPECT_EQ(b.Textos(p, banda), a.Textos(p, banda)) << p;
    // Anchors the result to a fixed text, as two equal reports could both be wrong. The rows 1 to
    // 90 add up to 4095, and 4095 times 12.25 is 50163.75; this memo has no number format, hence
    // no thousands separator.
    EXPECT_EQ(b.Textos(TTipoBanda::Resumen), QStringList{QStringLiteral("90 50163.75")});
}
