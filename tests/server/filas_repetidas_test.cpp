// Rows written again and again: InsertRow against ApplyUpdate's Insert, ExecuteRow's
// positional values, and refusals inside a unit of work, on each engine.

#include "support/VxTestDatabase.h"

#include "server/VxAppServer.h"

#include <QDateTime>
#include <QTemporaryDir>

using namespace vx;
using vx::test::DatabaseTest;

namespace {

// Checks that the ways of writing repeated rows agree: a prepared insert must store the same
// values and raise the same errors as ApplyUpdate, and a group of rows goes in whole or not at
// all. Statements with positional values are tried as text and prepared, across schema changes and
// on a second server. The tests share one table with a two-column key and a column list. Several
// provoke a refusal inside a unit of work, then write and commit another row to show that the work
// survived.
const char* const kTables =
    "CREATE TABLE TT_HISTO (COD_EMPR SMALLINT NOT NULL, COD_EMPL BIGINT NOT NULL, NOM_EMPL VARCHAR(100),"
    " SUE_BASI NUMERIC(18,2), FEC_INGR TIMESTAMP, ACT_HORA TIMESTAMP, NUM_DIAS SMALLINT,"
    " PRIMARY KEY (COD_EMPR, COD_EMPL));\n";

// An empty table name leaves the provider with a query but no table to write to; PrvSoloLectura is
// built that way to compare how both insert paths answer.
ProviderDef HistoryProvider(const char* name, const char* table)
{
    ProviderDef def;
    def.name = QString::fromLatin1(name);
    // The condition is never true, so the query yields the columns of the table without reading
    // any row.
    def.sql = QStringLiteral("SELECT * FROM TT_HISTO WHERE 1 = 0");
    def.table = QString::fromLatin1(table);
    def.keyFields = QStringLiteral("COD_EMPR;COD_EMPL");
    return def;
}

class FilasRepetidas : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before the server is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Creates the table before registering the providers that name it.
        Server().RunScript(QString::fromUtf8(kTables));
        Server().RegisterProvider(HistoryProvider("PrvHisto", "TT_HISTO"));
        Server().RegisterProvider(HistoryProvider("PrvSoloLectura", ""));
    }

    // Every column of a row, with the type the engine gives back.
    QStringList Fila(qint64 empleado)
    {
        // Searches by COD_EMPL alone, so the tests must keep that number unique across companies.
        const RowSet rows = Server().Query(
            QStringLiteral("SELECT * FROM TT_HISTO WHERE COD_EMPL = :C"),
            {SqlParam{QStringLiteral("C"), QMetaType::LongLong, empleado}});
        QStringList fila;
        for (const QVariantList& r : rows.rows)
            for (int i = 0; i < r.size(); ++i)
                if (rows.columns[i].name.compare(QStringLiteral("COD_EMPL"), Qt::CaseInsensitive) != 0)
                    fila << QStringLiteral("%1=%2:%3").arg(rows.columns[i].name, r[i].toString(),
                                                          QString::fromLatin1(r[i].typeName()));
        // typeof tells apart what toString shows alike: a null and an empty text both print as
        // nothing, but SQLite answers 'null' for one and 'text' for the other.
        if (!IsPostgreSQL()) {
            // SQLite keeps each value's own kind whatever the column declares.
            const RowSet tipos = Server().Query(
                QStringLiteral("SELECT typeof(COD_EMPR), typeof(NOM_EMPL), typeof(SUE_BASI), typeof(FEC_INGR),"
                               " typeof(ACT_HORA), typeof(NUM_DIAS) FROM TT_HISTO WHERE COD_EMPL = :C"),
                {SqlParam{QStringLiteral("C"), QMetaType::LongLong, empleado}});
            for (const QVariantList& r : tipos.rows)
                for (const QVariant& v : r)
                    fila << v.toString();
        }
        // Empty when the employee has no row, so callers check for that before comparing two
        // results.
        return fila;
    }

    // The error of a call that must fail, or "" when it did not.
    template <typename F>
    static QString Error(F&& f)
    {
        // Other exception types are not caught and fail the test, so an unexpected kind of error
        // cannot pass for a refusal.
        try {
            f();
        } catch (const EDatabaseError& e) {
            return e.message();
        }
        return QString();
    }
};

// Two entries are deliberate: cod_empr in lower case needs names matched without regard to case,
// and NO_EXISTE is not in the table, so its value has to be ignored. Tests fill values by
// position, with COD_EMPL at index 1.
const QStringList kColumnas{QStringLiteral("cod_empr"), QStringLiteral("COD_EMPL"), QStringLiteral("NOM_EMPL"),
                            QStringLiteral("SUE_BASI"), QStringLiteral("FEC_INGR"), QStringLiteral("ACT_HORA"),
                            QStringLiteral("NUM_DIAS"), QStringLiteral("NO_EXISTE")};

// Writes each case three times, once through ApplyUpdate as the reference and twice through the
// prepared form, then compares the stored rows column by column.
TEST_P(FilasRepetidas, InsertRowEscribeLoMismoQueApplyUpdate)
{
    struct Caso
    {
        const char* nombre;
        QVariantList valores; // in kColumnas' order, COD_EMPL given by the case
    };
    // The 125 milliseconds show whether both paths keep the same fraction of a second.
    const QDateTime hora(QDate(2024, 3, 29), QTime(9, 0, 0, 125));
    // The cases differ in which columns have a value as well as in their types, and all go through
    // the one form prepared below. A null QString and an empty one are separate cases, and the
    // nulls come both without a type and with one.
    const Caso casos[] = {
        {"todas las clases de valor",
         {1, 0, QStringLiteral("O'BRIEN"), 1234.56, QDateTime(QDate(2024, 3, 1), QTime(0, 0)), hora, 5,
          QStringLiteral("no es de la tabla")}},
        {"nulos y textos nulos", {1, 0, QString(), QVariant(), QVariant(), hora, QVariant(), QVariant()}},
        {"textos fuera de ASCII y largos",
         {1, 0, QString::fromUtf8("PE\u00d1A \u00c1VILA \U0001F600"), 1.0, QVariant(), QVariant(), 1,
          QStringLiteral("x")}},
        {"texto de más de 64 caracteres", {1, 0, QString(70, QChar(0x00e9)), 1.0, QVariant(), QVariant(), 1, 1}},
        {"enteros largos y texto vacío", {qint64(2), 0, QString(QStringLiteral("")), 7.0, QVariant(), QVariant(), 0, 1}},
        {"fecha sin hora y real corto", {1, 0, QStringLiteral("B"), 2.5f, QDate(2024, 3, 1), hora, 3, QVariant()}},
        {"nulos con su clase",
         {1, 0, QVariant(QMetaType::fromType<QString>()), QVariant(QMetaType::fromType<double>()),
          QVariant(QMetaType::fromType<QDateTime>()), hora, QVariant(QMetaType::fromType<int>()), QVariant()}},
    };
    // Asks for the provider in lower case, although it was registered as PrvHisto.
    auto forma = Server().PrepareInsert(QStringLiteral("prvhisto"), kColumnas);
    // The counter goes up before use, so the seven cases take 101 to 107, and their copies 1101 to
    // 1107 and 2101 to 2107, without meeting.
    qint64 empleado = 100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QVariantList valores = c.valores;
        QVariantHash hash;
        valores[1] = ++empleado;
        // Gives ApplyUpdate the same names and values that InsertRow takes by position, including
        // the lower-case name and the unknown column.
        for (int i = 0; i < kColumnas.size(); ++i)
            hash.insert(kColumnas[i], valores[i]);
        Server().ApplyUpdate(QStringLiteral("PrvHisto"), UpdateKind::Insert, hash, {});
        valores[1] = empleado + 1000;
        // Twice the same shape: the second time runs the statement already prepared.
        Server().InsertRow(*forma, valores);
        valores[1] = empleado + 2000;
        Server().InsertRow(*forma, valores);
        // Two missing rows would compare as equal empty lists, so the reference row must be shown
        // to exist first.
        EXPECT_FALSE(Fila(empleado).isEmpty());
        EXPECT_EQ(Fila(empleado + 1000), Fila(empleado));
        EXPECT_EQ(Fila(empleado + 2000), Fila(empleado));
    }
}

TEST_P(FilasRepetidas, InsertRowRechazaComoApplyUpdate)
{
    auto forma = Server().PrepareInsert(QStringLiteral("PrvHisto"), kColumnas);
    const QVariantList fila{1, 7, QStringLiteral("ROSA"), 10.0, QVariant(), QVariant(), 1, QVariant()};
    // Stores key (1, 7), which makes the same row a duplicate in the first case below.
    Server().InsertRow(*forma, fila);
    QVariantHash hash;
    for (int i = 0; i < kColumnas.size(); ++i)
        hash.insert(kColumnas[i], fila[i]);
    // QVariantHash tells upper from lower case, so adding COD_EMPR leaves the old cod_empr entry
    // in place. It is removed to keep the null as the only value for that column.
    QVariantHash sinClave = hash;
    sinClave.insert(QStringLiteral("COD_EMPR"), QVariant());
    sinClave.remove(QStringLiteral("cod_empr"));
    QVariantList filaSinClave = fila;
    filaSinClave[0] = QVariant();
    // One invalid QVariant per column, the positional match of an empty hash.
    const QVariantList vacia(kColumnas.size());

    struct Caso
    {
        const char* nombre;
        QVariantHash hash;
        QVariantList fila;
    };
    const Caso casos[] = {
        {"clave repetida", hash, fila},
        {"clave obligatoria nula", sinClave, filaSinClave},
        {"sin valores", QVariantHash(), vacia},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Both refusals happen in the same unit of work. PostgreSQL rejects further statements in
        // a transaction after an error until it is rolled back, at least to a savepoint, so the
        // later insert shows that each refusal was undone.
        UnitOfWork trabajo(Server());
        // The message from ApplyUpdate is the expected value, so the test does not depend on the
        // wording of either engine.
        const QString esperado =
            Error([&] { Server().ApplyUpdate(QStringLiteral("PrvHisto"), UpdateKind::Insert, c.hash, {}); });
        EXPECT_FALSE(esperado.isEmpty());
        EXPECT_EQ(Error([&] { Server().InsertRow(*forma, c.fila); }), esperado);
        // The refusal took only itself back: the unit of work still commits its other rows.
        QVariantList otra = fila;
        otra[1] = 8;
        Server().InsertRow(*forma, otra);
        trabajo.Commit();
        // Employee 7 from the start plus employee 8 from this case; a row left by a refused insert
        // would raise the count.
        EXPECT_EQ(Server().Query(QStringLiteral("SELECT COUNT(*) FROM TT_HISTO")).rows[0][0].toInt(), 2);
        // Returns the table to one row, so the next case can insert employee 8 again and expect
        // the same count.
        Server().Execute(QStringLiteral("DELETE FROM TT_HISTO WHERE COD_EMPL = 8"));
    }
    EXPECT_EQ(Error([&] { Server().PrepareInsert(QStringLiteral("PrvSoloLectura"), kColumnas); }),
              Error([&] { Server().ApplyUpdate(QStringLiteral("PrvSoloLectura"), UpdateKind::Insert, hash, {}); }));
    // An unknown provider is refused when the form is prepared, before there is any row to write.
    EXPECT_FALSE(Error([&] { Server().PrepareInsert(QStringLiteral("NoExiste"), kColumnas); }).isEmpty());
}

TEST_P(FilasRepetidas, InsertRowsEscribeTodasONinguna)
{
    auto forma = Server().PrepareInsert(QStringLiteral("PrvHisto"), kColumnas);
    const QDateTime hora(QDate(2024, 3, 29), QTime(9, 0, 0, 125));
    // Rows differ only in key and name. A null name also changes which columns have a value, which
    // the last case needs.
    auto fila = [&](qint64 empleado, const QVariant& nombre) {
        return QVariantList{1, empleado, nombre, 10.5, hora, hora, 3, QVariant()};
    };
    Server().InsertRow(*forma, fila(1, QStringLiteral("UNA")));
    // Fatal on failure, because the counts below include employees 2 and 3.
    ASSERT_TRUE(Server().InsertRows(*forma, {fila(2, QStringLiteral("UNA")), fila(3, QStringLiteral("UNA"))}));
    EXPECT_EQ(Fila(2), Fila(1));
    EXPECT_EQ(Fila(3), Fila(1));

    struct Caso
    {
        const char* nombre;
        QList<QVariantList> filas;
        bool rechazo; // the database refuses them (else they cannot go together)
    };
    // In the first two cases one row would be acceptable alone, so they show that it does not stay
    // when its companion is refused. In the third, only one of the rows has a name.
    const Caso casos[] = {
        {"una repite la clave de otra", {fila(4, QStringLiteral("X")), fila(4, QStringLiteral("Y"))}, true},
        {"una repite una clave guardada", {fila(5, QStringLiteral("X")), fila(1, QStringLiteral("Y"))}, true},
        {"columnas con valor distintas", {fila(6, QStringLiteral("X")), fila(7, QVariant())}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        UnitOfWork trabajo(Server());
        // The two outcomes differ for the caller: a refusal by the database throws, while rows
        // that cannot go together return false.
        if (c.rechazo)
            EXPECT_THROW(Server().InsertRows(*forma, c.filas), EDatabaseError);
        else
            EXPECT_FALSE(Server().InsertRows(*forma, c.filas));
        // Nothing of them went in, and the unit of work goes on.
        Server().InsertRow(*forma, fila(8, QStringLiteral("DESPUES")));
        trabajo.Commit();
        // Employees 1, 2, 3 and 8. If 4, 5 or 6 had stayed behind from its group, the count would
        // be 5.
        EXPECT_EQ(Server().Query(QStringLiteral("SELECT COUNT(*) FROM TT_HISTO")).rows[0][0].toInt(), 4);
        Server().Execute(QStringLiteral("DELETE FROM TT_HISTO WHERE COD_EMPL = 8"));
    }
}

TEST_P(FilasRepetidas, ExecuteRowTomaLosValoresPorPosicion)
{
    auto forma = Server().PrepareInsert(QStringLiteral("PrvHisto"), kColumnas);
    // NUM_DIAS gets the employee's own number, so both uses of :C in the DELETE point at the same
    // row.
    for (int empleado : {1, 2, 3})
        Server().InsertRow(*forma, {1, empleado, QStringLiteral("E%1").arg(empleado), 10.0 * empleado,
                                    QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QVariant(), empleado, QVariant()});
    // A name that appears twice takes its first value; the date matches the stored one.
    const QString borrar = QStringLiteral(
        "DELETE FROM TT_HISTO WHERE COD_EMPR = :E AND (COD_EMPL = :C OR NUM_DIAS = :C) AND FEC_INGR = :F");
    const QDateTime marzo(QDate(2024, 3, 1), QTime(0, 0));
    {
        UnitOfWork trabajo(Server());
        // Three values serve four placeholders, because :C counts once: 1 goes to :E, 2 to both :C
        // and the date to :F.
        EXPECT_EQ(Server().ExecuteRow(borrar, {1, 2, marzo}), 1);
        // The row is already gone; matching nothing is a result of 0, not an error.
        EXPECT_EQ(Server().ExecuteRow(borrar, {1, 2, marzo}), 0);
        // Two values for three names must be refused rather than run with one missing.
        EXPECT_FALSE(Error([&] { Server().ExecuteRow(borrar, {1, 2}); }).isEmpty());
        EXPECT_FALSE(Error([&] { Server().ExecuteRow(QStringLiteral("DELETE FROM NO_EXISTE WHERE A = :A"), {1}); })
                         .isEmpty());
        // A refused change inside the unit of work leaves the others standing.
        EXPECT_FALSE(Error([&] {
                         // COD_EMPR is part of the key and NOT NULL, so the database itself
                         // refuses this change.
                         Server().ExecuteRow(QStringLiteral("UPDATE TT_HISTO SET COD_EMPR = NULL WHERE COD_EMPL = :C"),
                                             {3});
                     }).isEmpty());
        EXPECT_EQ(Server().ExecuteRow(borrar, {1, 3, marzo}), 1);
        trabajo.Commit();
    }
    // Employees 2 and 3 were deleted around the failed calls, so only 1 remaining shows that both
    // deletions were committed.
    const RowSet quedan = Server().Query(QStringLiteral("SELECT COD_EMPL FROM TT_HISTO"));
    ASSERT_EQ(quedan.rows.size(), 1);
    EXPECT_EQ(quedan.rows[0][0].toLongLong(), 1);
}

TEST_P(FilasRepetidas, ExecuteRowConLaSentenciaGuardada)
{
    auto forma = Server().PrepareInsert(QStringLiteral("PrvHisto"), kColumnas);
    const QDateTime marzo(QDate(2024, 3, 1), QTime(0, 0));
    for (int empleado : {1, 2, 3, 4})
        Server().InsertRow(*forma, {1, empleado, QStringLiteral("E%1").arg(empleado), 10.0 * empleado, marzo,
                                    QVariant(), empleado, QVariant()});
    // Keeps the statement in the caller's hands, so the runs below reuse it instead of passing the
    // SQL text each time.
    auto borrar = Server().PrepareRow(QStringLiteral(
        "DELETE FROM TT_HISTO WHERE COD_EMPR = :E AND (COD_EMPL = :C OR NUM_DIAS = :C) AND FEC_INGR = :F"));
    EXPECT_EQ(Server().ExecuteRow(*borrar, {1, 2, marzo}), 1);
    EXPECT_EQ(Server().ExecuteRow(*borrar, {1, 2, marzo}), 0);
    EXPECT_FALSE(Error([&] { Server().ExecuteRow(*borrar, {1, 2}); }).isEmpty());
    // A script may change the tables under the statement: it is found again.
    Server().RunScript(QStringLiteral("ALTER TABLE TT_HISTO ADD COLUMN NUE_COLU SMALLINT;"));
    // Employee 3 must still be found by the statement prepared before the column was added.
    EXPECT_EQ(Server().ExecuteRow(*borrar, {1, 3, marzo}), 1);
    // A statement that cannot run fails at its run, every time.
    auto malo = Server().PrepareRow(QStringLiteral("DELETE FROM NO_EXISTE WHERE A = :A"));
    // The second round shows that a failed run does not leave the statement looking usable.
    // Preparing it is outside Error, so a throw there would fail the test.
    for (int vez = 0; vez < 2; ++vez)
        EXPECT_FALSE(Error([&] { Server().ExecuteRow(*malo, {1}); }).isEmpty());
    // A null of any kind is a null, also one that carries its kind.
    auto poner = Server().PrepareRow(QStringLiteral("UPDATE TT_HISTO SET NUM_DIAS = :N, NOM_EMPL = :T WHERE COD_EMPL = :C"));
    // The typed nulls include kinds that do not match the SMALLINT column, such as a date.
    for (const QVariant& nulo : {QVariant(), QVariant(QMetaType::fromType<int>()), QVariant(QMetaType::fromType<double>()),
                                 QVariant(QMetaType::fromType<QDateTime>())}) {
        // A QVariant without a type has no name to show, so a label stands in for it.
        SCOPED_TRACE(nulo.typeName() ? nulo.typeName() : "sin clase");
        ASSERT_EQ(Server().ExecuteRow(*poner, {nulo, QString(), 4}), 1);
        const RowSet nulos = Server().Query(
            QStringLiteral("SELECT COUNT(*) FROM TT_HISTO WHERE COD_EMPL = 4 AND NUM_DIAS IS NULL AND NOM_EMPL IS NULL"));
        EXPECT_EQ(nulos.rows.value(0).value(0).toInt(), 1);
        // Puts real values back, so the next round cannot pass on nulls left by this one.
        ASSERT_EQ(Server().ExecuteRow(*poner, {7, QStringLiteral("E4"), 4}), 1);
    }
    const RowSet quedan = Server().Query(QStringLiteral("SELECT COD_EMPL FROM TT_HISTO ORDER BY COD_EMPL"));
    ASSERT_EQ(quedan.rows.size(), 2);
    EXPECT_EQ(quedan.rows[0][0].toLongLong(), 1);
    EXPECT_EQ(quedan.rows[1][0].toLongLong(), 4);
}

// A statement kept by the caller runs on the server it is given to, also one it was not
// first run on.
TEST_P(FilasRepetidas, UnaSentenciaGuardadaCorreEnElServidorQueLaRecibe)
{
    // Declared before the server, so it is destroyed after it and the folder outlives the server
    // that has its database there.
    QTemporaryDir carpeta;
    TAppServer otro;
    // This server always uses SQLite, so when the fixture runs on PostgreSQL the kept statement
    // also crosses from one engine to the other.
    otro.Open(QStringLiteral("sqlite:") + carpeta.filePath(QStringLiteral("otro.db")));
    otro.RunScript(QString::fromUtf8(kTables));
    auto poner = Server().PrepareRow(QStringLiteral("INSERT INTO TT_HISTO (COD_EMPR, COD_EMPL) VALUES (:E, :C)"));
    // Goes to the first server, to the second and back, so a statement that stayed tied to either
    // one would put a row in the wrong database.
    ASSERT_EQ(Server().ExecuteRow(*poner, {1, 50}), 1);
    ASSERT_EQ(otro.ExecuteRow(*poner, {1, 51}), 1);
    ASSERT_EQ(Server().ExecuteRow(*poner, {1, 52}), 1);
    const auto codigos = [](TAppServer& s) {
        QList<qint64> c;
        for (const QVariantList& r : s.Query(QStringLiteral("SELECT COD_EMPL FROM TT_HISTO ORDER BY COD_EMPL")).rows)
            c << r.value(0).toLongLong();
        return c;
    };
    // The extra parentheses are needed because the preprocessor would split the macro's arguments
    // at the comma inside the braces.
    EXPECT_EQ(codigos(Server()), (QList<qint64>{50, 52}));
    EXPECT_EQ(codigos(otro), (QList<qint64>{51}));
}

} // namespace

VX_INSTANTIATE_ENGINES(FilasRepetidas);
