// Rows in storage keep each repeated value once: what goes in comes out the same (type, null
// or empty, bits), also after edits, deletes and recalculations.

#include "data/SClientDataSet.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include <cstring>

namespace {

// A dataset whose source hands over fixed rows, values as given.
class TFuenteFija : public SDataSet
{
public:
    vx::RowSet Filas;

protected:
    vx::RowSet FetchRows() override { return Filas; }
    bool HasSource() const override { return true; }
};

bool Identicos(const QVariant& a, const QVariant& b)
{
    if (a.isValid() != b.isValid() || a.typeId() != b.typeId())
        return false;
    if (a.typeId() == QMetaType::QString && a.toString().isNull() != b.toString().isNull())
        return false;
    if (a.typeId() == QMetaType::Double)
        return std::memcmp(a.constData(), b.constData(), sizeof(double)) == 0;
    if (a.typeId() == QMetaType::QDateTime)
        return a.toDateTime() == b.toDateTime() && a.toDateTime().timeSpec() == b.toDateTime().timeSpec()
            && a.toDateTime().toString(Qt::ISODateWithMs) == b.toDateTime().toString(Qt::ISODateWithMs);
    return a == b;
}

TEST(DataAlmacen, LoQueEntraSaleIgualAunqueSeParezca)
{
    const QDateTime local(QDate(2024, 3, 31), QTime(0, 0));
    const QDateTime utc(QDate(2024, 3, 31), QTime(0, 0), Qt::UTC);
    // Each pair looks alike to a loose comparison; the stored row must keep them apart.
    const QVariantList valores = {QVariant(),        QString(),          QString(""),
                                  QString("A"),      QString("A "),      5,
                                  qint64(5),         5.0,                -0.0,
                                  0.0,               true,               local,
                                  utc,               QDateTime(),        QByteArray("A")};
    TFuenteFija ds;
    ds.Filas.columns = {{"VALOR", QMetaType::QString, 0}};
    // Three times over, so that every value is also a repeated one.
    for (int vuelta = 0; vuelta < 3; ++vuelta)
        for (const QVariant& v : valores)
            ds.Filas.rows.append(QVariantList{v});
    ds.Open();
    ASSERT_EQ(ds.RecordCount(), 3 * valores.size());
    for (int i = 0; i < ds.RecordCount(); ++i) {
        const QVariant& esperado = valores.at(i % valores.size());
        EXPECT_TRUE(Identicos(ds.VisibleValues(i).at(0), esperado))
            << i << ": " << qPrintable(esperado.toString()) << " / " << esperado.typeName();
    }
}

TEST(DataAlmacen, MuchasEdicionesYBorradosDejanCadaFilaConSuValor)
{
    auto ds = std::make_unique<SClientDataSet>();
    ds->FieldDefs->Add("cod_empl", ftInteger);
    ds->FieldDefs->Add("nom_empl", ftString, 25);
    ds->FieldDefs->AddCalculated("DtfEtiqueta", ftString, 40);
    ds->OnCalcFields = [](SDataSet* d) {
        d->FieldByName("DtfEtiqueta")->SetAsString(d->FieldByName("nom_empl")->AsString() + "*");
    };
    ds->CreateDataSet();
    for (int i = 1; i <= 20; ++i) {
        ds->Append();
        ds->FieldByName("cod_empl")->SetAsInteger(i);
        ds->FieldByName("nom_empl")->SetAsString(QStringLiteral("N%1").arg(i));
        ds->Post();
    }
    // Distinct texts over and over: old values pile up until the column keeps only its own.
    for (int vuelta = 1; vuelta <= 400; ++vuelta)
        for (int i = 1; i <= 20; ++i) {
            ASSERT_TRUE(ds->Locate("cod_empl", i));
            ds->Edit();
            ds->FieldByName("nom_empl")->SetAsString(QStringLiteral("N%1-%2").arg(i).arg(vuelta));
            ds->Post();
        }
    ASSERT_TRUE(ds->Locate("cod_empl", 7));
    ds->Delete();
    ASSERT_EQ(ds->RecordCount(), 19);
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const int i = ds->FieldByName("cod_empl")->AsInteger();
        EXPECT_EQ(ds->FieldByName("nom_empl")->AsString(), QStringLiteral("N%1-400").arg(i));
        EXPECT_EQ(ds->FieldByName("DtfEtiqueta")->AsString(), QStringLiteral("N%1-400*").arg(i));
    }
    EXPECT_TRUE(ds->Locate("nom_empl", QStringLiteral("N12-400")));
    EXPECT_EQ(ds->FieldByName("cod_empl")->AsInteger(), 12);
    EXPECT_FALSE(ds->Locate("nom_empl", QStringLiteral("N12-399")));
    ds->SetFilter("DtfEtiqueta = 'N3-400*'");
    ds->SetFiltered(true);
    ASSERT_EQ(ds->RecordCount(), 1);
    EXPECT_EQ(ds->FieldByName("cod_empl")->AsInteger(), 3);
}

// The same shared texts written again and again among new ones: the column keeps few, is
// compacted on the way, and each row still reads the text it was given last.
TEST(DataAlmacen, TextosCompartidosSiguenSiendoLosSuyosTrasCompactar)
{
    auto ds = std::make_unique<SClientDataSet>();
    ds->FieldDefs->Add("cod_empl", ftInteger);
    ds->FieldDefs->Add("nom_empl", ftString, 25);
    ds->CreateDataSet();
    const QStringList fijos = {QStringLiteral("PEREZ"), QStringLiteral("QUISPE"), QStringLiteral("ÑAUPA")};
    const auto texto = [&](int vuelta, int i) {
        return vuelta % 6 != 0 ? fijos.at((vuelta + i) % 3) : QStringLiteral("N%1-%2").arg(i).arg(vuelta);
    };
    for (int i = 1; i <= 20; ++i) {
        ds->Append();
        ds->FieldByName("cod_empl")->SetAsInteger(i);
        ds->FieldByName("nom_empl")->SetAsString(fijos.at(i % 3));
        ds->Post();
    }
    for (int vuelta = 1; vuelta <= 661; ++vuelta)
        for (int i = 1; i <= 20; ++i) {
            ASSERT_TRUE(ds->Locate("cod_empl", i));
            ds->Edit();
            ds->FieldByName("nom_empl")->SetAsString(texto(vuelta, i));
            ds->Post();
        }
    for (int i = 0; i < ds->RecordCount(); ++i) {
        const QVariantList fila = ds->VisibleValues(i);
        EXPECT_EQ(fila.at(1).toString(), texto(661, fila.at(0).toInt())) << i;
    }
}

// Opening with a filter and an order set works the view out as each is set, not once more
// after them (the filter asks each row through a calculated field, so it can be counted).
TEST(DataAlmacen, AbrirConFiltroYOrdenNoRehaceLaVista)
{
    TFuenteFija ds;
    ds.Filas.columns = {{"COD", QMetaType::Int, 0}};
    for (int i = 1; i <= 50; ++i)
        ds.Filas.rows.append(QVariantList{(i * 37) % 50});
    ds.FieldDefs->AddCalculated("PAR", ftInteger);
    int calls = 0;
    ds.OnCalcFields = [&](SDataSet* d) {
        ++calls;
        d->FieldByName("PAR")->SetAsInteger(d->FieldByName("COD")->AsInteger() % 2);
    };
    ds.SetFilter("PAR = 0");
    ds.SetFiltered(true);
    ds.SetIndexFieldNames("COD");
    ds.Open();
    ASSERT_EQ(ds.RecordCount(), 25);
    QList<int> codigos;
    for (ds.First(); !ds.Eof(); ds.Next())
        codigos << ds.FieldByName("COD")->AsInteger();
    for (int i = 0; i < codigos.size(); ++i)
        EXPECT_EQ(codigos[i], 2 * i);
    const int alAbrir = calls - codigos.size() - 1; // each move and the first row recalculate
    EXPECT_LE(alAbrir, 2 * 50 + 2); // the filter's pass and the order's, not a third one
}

// A filter on a calculated field is worked out again when its text is set again: what the
// calculation gives may have changed with nothing in the rows edited.
TEST(DataAlmacen, ElMismoFiltroSobreUnCalculadoSeVuelveAEvaluar)
{
    TFuenteFija ds;
    ds.Filas.columns = {{"COD", QMetaType::Int, 0}};
    for (int i = 1; i <= 10; ++i)
        ds.Filas.rows.append(QVariantList{i});
    ds.FieldDefs->AddCalculated("PAR", ftInteger);
    int desplazamiento = 0;
    ds.OnCalcFields = [&](SDataSet* d) {
        d->FieldByName("PAR")->SetAsInteger((d->FieldByName("COD")->AsInteger() + desplazamiento) % 2);
    };
    ds.SetFilter("PAR = 0");
    ds.SetFiltered(true);
    ds.Open();
    ASSERT_EQ(ds.RecordCount(), 5);
    EXPECT_EQ(ds.FieldByName("COD")->AsInteger(), 2);
    desplazamiento = 1;
    ds.SetFilter("PAR = 0");
    EXPECT_EQ(ds.RecordCount(), 5);
    EXPECT_EQ(ds.FieldByName("COD")->AsInteger(), 1);
}

// A field's value numbers grow narrow to wide as its values pass 255 and 65,535: the rows
// read theirs before and after, with rows inserted and deleted in the middle on the way.
TEST(DataAlmacen, MuchosValoresDistintosEnsanchanSinMoverLasFilas)
{
    TFuenteFija ds;
    ds.Filas.columns = {{"COD", QMetaType::Int, 0}, {"TIPO", QMetaType::QString, 0}, {"N", QMetaType::Int, 0}};
    const int filas = 70000;
    for (int i = 0; i < filas; ++i)
        ds.Filas.rows.append(QVariantList{i, QStringLiteral("T%1").arg(i % 7), i % 300});
    ds.Open();
    ASSERT_EQ(ds.RecordCount(), filas);
    const auto revisar = [&](const QList<int>& esperados) {
        ASSERT_EQ(ds.RecordCount(), esperados.size());
        for (int i = 0; i < ds.RecordCount(); ++i) {
            const QVariantList fila = ds.VisibleValues(i);
            const int cod = esperados[i];
            ASSERT_EQ(fila.at(0).toInt(), cod) << i;
            ASSERT_EQ(fila.at(1).toString(), QStringLiteral("T%1").arg(qAbs(cod) % 7)) << i;
            ASSERT_EQ(fila.at(2).toInt(), qAbs(cod) % 300) << i;
        }
    };
    QList<int> esperados;
    for (int i = 0; i < filas; ++i)
        esperados << i;
    revisar(esperados);
    // Inserted in the middle and at the start, then deleted from the middle.
    for (const int en : {35000, 0, 69999}) {
        ds.SetRecNo(en + 1);
        ds.Insert();
        const int cod = -(en + 1);
        ds.FieldByName("COD")->SetAsInteger(cod);
        ds.FieldByName("TIPO")->SetAsString(QStringLiteral("T%1").arg(qAbs(cod) % 7));
        ds.FieldByName("N")->SetAsInteger(qAbs(cod) % 300);
        ds.Post();
        esperados.insert(en, cod);
    }
    for (const int en : {100, 50000}) {
        ds.SetRecNo(en + 1);
        ds.Delete();
        esperados.removeAt(en);
    }
    revisar(esperados);
}

} // namespace
