// Rows handed over as they are read: in order, typed as the whole result is, the empty
// result, a statement that fails after some rows; on each engine.

#include "support/VxTestDatabase.h"

#include "server/VxAppServer.h"

#include <ctime>

using namespace vx;
using vx::test::DatabaseTest;

namespace {

// What a reading handed over, in the order it came.
class Registro final : public RowReceiver
{
public:
    void Begin(const QList<ColumnInfo>& columnas) override
    {
        pasos << QStringLiteral("inicio");
        inicio = columnas;
    }
    void Row(QVariantList&& valores) override
    {
        pasos << QStringLiteral("fila");
        filas << std::move(valores);
        if (alLeer)
            alLeer();
    }
    void End(const QList<ColumnInfo>& columnas, const QList<int>& porValores) override
    {
        pasos << QStringLiteral("fin");
        fin = columnas;
        deValores = porValores;
    }
    // The rows as the whole result gives them.
    QList<QVariantList> Tipadas() const
    {
        QList<QVariantList> out = filas;
        for (QVariantList& fila : out)
            for (int i : deValores)
                fila[i] = ReadValueAs(fila[i], fin[i].type);
        return out;
    }

    QStringList pasos;
    QList<ColumnInfo> inicio, fin;
    QList<int> deValores;
    QList<QVariantList> filas;
    std::function<void()> alLeer;
};

// Numbers 1..5; the second column fails on the third row on both engines (SQLite's abs of
// the smallest integer, PostgreSQL's division by zero).
const char* const kFallaEnLaTercera =
    "WITH RECURSIVE S(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM S WHERE N < 5) SELECT N,"
    " {IF SQLITE}CASE WHEN N < 3 THEN N ELSE abs(-9223372036854775805 - N) END{FI}"
    "{IF PG}10 / (3 - N){FI} AS V FROM S ORDER BY N";

class LecturaFilasTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Server().RunScript(QStringLiteral(
            "CREATE TABLE TT_LECTU (COD_EMPL BIGINT NOT NULL PRIMARY KEY, NOM_EMPL VARCHAR(20), MON_SUEL NUMERIC(18,2),"
            " FEC_INGR DATE);\n"
            "INSERT INTO TT_LECTU VALUES (3, 'ROSA', 1500.5, '2020-03-01');\n"
            "INSERT INTO TT_LECTU VALUES (1, 'JUAN', 2000, NULL);\n"
            "INSERT INTO TT_LECTU VALUES (2, NULL, NULL, '2019-01-31');\n"));
        ProviderDef def;
        def.name = QStringLiteral("DtsPTtLectu");
        def.sql = QStringLiteral("SELECT 1 AS N");
        def.acceptsClientSql = true;
        Server().RegisterProvider(def);
    }
};

TEST_P(LecturaFilasTest, RowsComeInOrderWithTheTypesOfTheWholeResult)
{
    // Declared columns and expressions (typed by their values on SQLite).
    const QString sql = QStringLiteral(
        "SELECT COD_EMPL, NOM_EMPL, MON_SUEL, FEC_INGR, COD_EMPL * 2 AS DOBLE, MON_SUEL + 0.5 AS MEDIO,"
        " COALESCE(NOM_EMPL, 'SIN') AS NOMBRE FROM TT_LECTU WHERE COD_EMPL > :DESDE ORDER BY COD_EMPL DESC");
    const SqlParams params = {{QStringLiteral("DESDE"), QMetaType::LongLong, qlonglong(0)}};
    Registro leido;
    Server().Query(sql, params, leido);
    const RowSet entero = Server().Query(sql, params);

    EXPECT_EQ(leido.pasos, (QStringList{"inicio", "fila", "fila", "fila", "fin"}));
    ASSERT_EQ(leido.fin.size(), entero.columns.size());
    for (int i = 0; i < entero.columns.size(); ++i) {
        EXPECT_EQ(leido.fin[i].name, entero.columns[i].name);
        EXPECT_EQ(leido.fin[i].type, entero.columns[i].type) << entero.columns[i].name.toStdString();
        EXPECT_EQ(leido.fin[i].size, entero.columns[i].size);
        // A type known before the rows is the final one.
        if (leido.inicio[i].type != QMetaType::UnknownType)
            EXPECT_EQ(leido.inicio[i].type, leido.fin[i].type);
        else
            EXPECT_TRUE(leido.deValores.contains(i));
    }
    const QList<QVariantList> filas = leido.Tipadas();
    ASSERT_EQ(filas.size(), 3);
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < entero.columns.size(); ++i) {
            EXPECT_EQ(filas[r][i].typeId(), entero.rows[r][i].typeId()) << r << "/" << i;
            EXPECT_EQ(filas[r][i], entero.rows[r][i]) << r << "/" << i;
        }
    EXPECT_EQ(filas[0][0].toLongLong(), 3);
    EXPECT_EQ(filas[2][0].toLongLong(), 1);
    EXPECT_EQ(entero.columns[4].type, QMetaType::LongLong);
    EXPECT_EQ(entero.columns[5].type, QMetaType::Double);
    EXPECT_EQ(entero.rows[0][3].toDateTime(), QDateTime(QDate(2020, 3, 1), QTime(0, 0)));
    EXPECT_EQ(entero.rows[1][6].toString(), QStringLiteral("SIN"));
}

TEST_P(LecturaFilasTest, EmptyResultGivesItsColumnsAndNoRow)
{
    Registro leido;
    Server().OpenProvider(QStringLiteral("DtsPTtLectu"), {},
                          QStringLiteral("SELECT COD_EMPL, NOM_EMPL, COD_EMPL + 1 AS OTRO FROM TT_LECTU WHERE 1 = 0"), leido);
    EXPECT_EQ(leido.pasos, (QStringList{"inicio", "fin"}));
    ASSERT_EQ(leido.fin.size(), 3);
    EXPECT_EQ(leido.fin[0].name, QStringLiteral("COD_EMPL"));
    EXPECT_EQ(leido.fin[0].type, QMetaType::LongLong);
    EXPECT_EQ(leido.fin[1].type, QMetaType::QString);
    EXPECT_NE(leido.fin[2].type, QMetaType::UnknownType);
}

TEST_P(LecturaFilasTest, StatementFailingAfterSomeRowsFailsTheReading)
{
    const QString sql = QString::fromUtf8(kFallaEnLaTercera);
    Registro leido;
    try {
        Server().OpenProvider(QStringLiteral("DtsPTtLectu"), {}, sql, leido);
        ADD_FAILURE() << "the reading ended as if complete";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Error al abrir el proveedor «DtsPTtLectu»: "))) << e.message().toStdString();
    }
    EXPECT_FALSE(leido.pasos.contains(QStringLiteral("fin")));
    ASSERT_LE(leido.filas.size(), 2);
    for (int r = 0; r < leido.filas.size(); ++r)
        EXPECT_EQ(leido.filas[r][0].toLongLong(), r + 1);
    // The whole result fails the same way, and the server goes on working.
    EXPECT_THROW(Server().Query(sql), EDatabaseError);
    EXPECT_EQ(Server().Query(QStringLiteral("SELECT COUNT(*) FROM TT_LECTU")).rows.value(0).value(0).toInt(), 3);
}

TEST_P(LecturaFilasTest, NoStatementRunsWhileRowsAreHandedOver)
{
    Registro leido;
    leido.alLeer = [this] { Server().Execute(QStringLiteral("DELETE FROM TT_LECTU")); };
    EXPECT_THROW(Server().Query(QStringLiteral("SELECT COD_EMPL FROM TT_LECTU ORDER BY COD_EMPL"), {}, leido),
                 EDatabaseError);
    EXPECT_EQ(leido.filas.size(), 1);
    EXPECT_EQ(Server().Query(QStringLiteral("SELECT COUNT(*) FROM TT_LECTU")).rows.value(0).value(0).toInt(), 3);
}


// Texts are read by their bytes and repeated ones shared, dates turned once per distinct
// text: the values are still the ones written, whatever the letters, however often they
// repeat, and a column of mostly distinct texts (no longer looked up) as well.
TEST_P(LecturaFilasTest, TextsAndDatesComeAsWrittenHoweverOftenTheyRepeat)
{
    Server().RunScript(QStringLiteral("CREATE TABLE TT_TEXTO (N INTEGER NOT NULL PRIMARY KEY, T VARCHAR(40),"
                                      " U VARCHAR(40), F DATE, M NUMERIC(18,2));"));
    const QStringList textos = {QStringLiteral("PEÑA"), QStringLiteral("ASCII"), QStringLiteral("Ärger €"),
                                QStringLiteral("\U0001F600 x"), QString(), QStringLiteral("")};
    const QList<QDate> fechas = {QDate(2024, 3, 31), QDate(1899, 12, 30), QDate(2024, 10, 27), QDate()};
    const auto texto = [&](int n) { return textos[n % textos.size()]; };
    const auto distinto = [](int n) { return QStringLiteral("ÑU-%1").arg(n); };
    const auto fecha = [&](int n) { return fechas[n % fechas.size()]; };
    {
        UnitOfWork work(Server());
        for (int n = 0; n < 700; ++n)
            Server().Execute(QStringLiteral("INSERT INTO TT_TEXTO VALUES (:N, :T, :U, :F, :M)"),
                             {{QStringLiteral("N"), QMetaType::Int, n},
                              {QStringLiteral("T"), QMetaType::QString, texto(n)},
                              {QStringLiteral("U"), QMetaType::QString, distinto(n)},
                              {QStringLiteral("F"), QMetaType::QDate, fecha(n)},
                              {QStringLiteral("M"), QMetaType::Double, n % 3 == 0 ? QVariant(n) : QVariant(n + 0.25)}});
        work.Commit();
    }
    const RowSet leido = Server().Query(QStringLiteral("SELECT N, T, U, F, M FROM TT_TEXTO ORDER BY N"));
    ASSERT_EQ(leido.rows.size(), 700);
    EXPECT_EQ(leido.columns[0].type, QMetaType::Int);
    EXPECT_EQ(leido.columns[3].type, QMetaType::QDateTime);
    EXPECT_EQ(leido.columns[4].type, QMetaType::Double);
    for (int n = 0; n < 700; ++n) {
        const QVariantList& fila = leido.rows[n];
        EXPECT_EQ(fila[0].typeId(), QMetaType::Int);
        EXPECT_EQ(fila[0].toInt(), n);
        const QString t = texto(n);
        if (t.isNull()) {
            EXPECT_FALSE(fila[1].isValid()) << n;
        } else {
            EXPECT_EQ(fila[1].typeId(), QMetaType::QString) << n;
            EXPECT_EQ(fila[1].toString(), t) << n;
        }
        EXPECT_EQ(fila[2].toString(), distinto(n));
        if (fecha(n).isValid()) {
            EXPECT_EQ(fila[3].typeId(), QMetaType::QDateTime) << n;
            EXPECT_EQ(fila[3].toDateTime(), QDateTime(fecha(n), QTime(0, 0))) << n;
        } else {
            EXPECT_FALSE(fila[3].isValid()) << n;
        }
        EXPECT_EQ(fila[4].typeId(), QMetaType::Double) << n;
        EXPECT_EQ(fila[4].toDouble(), n % 3 == 0 ? double(n) : n + 0.25) << n;
    }
}

// A receiver that takes cells: what the reader numbers once is the same value every time,
// a number is never given to two values (also once a column has had more distinct dates than
// a reading keeps at once), a null has no value, and the rows are those of the whole result.
class Celdas final : public RowReceiver
{
public:
    bool TakesCells() const override { return true; }
    void Begin(const QList<ColumnInfo>& columnas) override { ancho = int(columnas.size()); }
    void Row(QVariantList&& valores) override { filas << valores; }
    void Cells(ReadCell* celdas) override
    {
        QVariantList fila;
        for (int i = 0; i < ancho; ++i) {
            const ReadCell& c = celdas[i];
            fila << (c.value ? *c.value : QVariant());
            if (c.value && !c.value->isValid())
                ++nulosConValor;
            if (c.entry == 0)
                continue;
            ++numerados;
            const auto visto = entradas.constFind({i, c.entry});
            if (visto == entradas.constEnd())
                entradas.insert({i, c.entry}, fila.last());
            else if (visto.value().typeId() != fila.last().typeId() || visto.value() != fila.last())
                ++distintos;
        }
        filas << fila;
    }
    void End(const QList<ColumnInfo>& columnas, const QList<int>& porValores) override
    {
        for (QVariantList& fila : filas)
            for (int i : porValores)
                fila[i] = ReadValueAs(fila[i], columnas[i].type);
    }

    int ancho = 0;
    QList<QVariantList> filas;
    QHash<std::pair<int, quint32>, QVariant> entradas;
    int numerados = 0, distintos = 0, nulosConValor = 0;
};

TEST_P(LecturaFilasTest, NumberedCellsAreOneValueEach)
{
    Server().RunScript(QStringLiteral("CREATE TABLE TT_CELDA (N INTEGER NOT NULL PRIMARY KEY, R INTEGER,"
                                      " T VARCHAR(20), F DATE, D NUMERIC(18,2));"));
    Server().Execute(QStringLiteral(
        "INSERT INTO TT_CELDA WITH RECURSIVE S(N) AS (SELECT 0 UNION ALL SELECT N + 1 FROM S WHERE N < 8999)"
        " SELECT N, CASE WHEN N % 4 = 0 THEN NULL ELSE N % 6 END, 'É' || (N % 9),"
        " {IF SQLITE}date('2000-01-01', '+' || ((N * 7) % 4500) || ' days'){FI}"
        "{IF PG}DATE '2000-01-01' + ((N * 7) % 4500){FI}, N % 5 + 0.5 FROM S"));
    const QString sql = QStringLiteral("SELECT N, R, T, F, D, R * 2 AS E FROM TT_CELDA ORDER BY N");
    Celdas leido;
    Server().Query(sql, {}, leido);
    const RowSet entero = Server().Query(sql);
    ASSERT_EQ(leido.filas.size(), 9000);
    for (int r = 0; r < 9000; ++r)
        for (int i = 0; i < 5; ++i) {
            ASSERT_EQ(leido.filas[r][i].typeId(), entero.rows[r][i].typeId()) << r << "/" << i;
            ASSERT_EQ(leido.filas[r][i], entero.rows[r][i]) << r << "/" << i;
        }
    EXPECT_EQ(leido.distintos, 0);
    EXPECT_EQ(leido.nulosConValor, 0);
    EXPECT_GT(leido.numerados, 9000 * 3);
}

// Streamed rows are read past Qt's driver (PostgreSQL's through libpq): every kind of column
// and of bound value gives the columns and values the driver gives, nulls included, in the
// process's own time zone and in zones on either side of UTC.
void MismosValoresQueElConductor(TAppServer& servidor)
{
    const QString sql = QStringLiteral(
        "SELECT N, P, G, M, Z, D, T, C, F, H, B, M * 3 AS TRIPLE, SUM(M) OVER () AS TOTAL,"
        " COUNT(*) OVER () AS CUENTA, T || '-' AS GUION, :TEXTO AS ECO,"
        " {IF PG}CAST(H AS TIMESTAMP WITH TIME ZONE){FI}{IF SQLITE}H{FI} AS HZ,"
        " CASE WHEN F BETWEEN :DESDE AND :HASTA THEN 1 ELSE 0 END AS EN_MES,"
        " CASE WHEN H >= :MOMENTO THEN 1 ELSE 0 END AS TARDE, CASE WHEN F = :DIA THEN 1 ELSE 0 END AS ES_DIA,"
        " CASE WHEN N = :ENTERO THEN 1 ELSE 0 END AS ES_N, CASE WHEN D > :REAL THEN 1 ELSE 0 END AS GRANDE,"
        " CASE WHEN B = :FLAG THEN 1 ELSE 0 END AS APAGADO,"
        " CASE WHEN {IF PG}CAST(H AS TIMESTAMP WITH TIME ZONE){FI}{IF SQLITE}H{FI} >= :MOMENTO THEN 1 ELSE 0 END"
        " AS TARDE_Z FROM TT_TIPOS ORDER BY N");
    const SqlParams params = {
        {QStringLiteral("TEXTO"), QMetaType::QString, QStringLiteral("Ñ'1")},
        {QStringLiteral("DESDE"), QMetaType::QDateTime, QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
        {QStringLiteral("HASTA"), QMetaType::QDateTime, QDateTime(QDate(2024, 3, 31), QTime(0, 0))},
        {QStringLiteral("MOMENTO"), QMetaType::QDateTime, QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59))},
        {QStringLiteral("DIA"), QMetaType::QDate, QDate(2024, 2, 29)},
        {QStringLiteral("ENTERO"), QMetaType::Int, 2},
        {QStringLiteral("REAL"), QMetaType::Double, 1e-299},
        {QStringLiteral("FLAG"), QMetaType::Bool, false}};
    Registro filas;
    Celdas celdas;
    servidor.Query(sql, params, filas);
    servidor.Query(sql, params, celdas);
    const RowSet entero = servidor.Query(sql, params);
    ASSERT_EQ(entero.rows.size(), 4);
    ASSERT_EQ(filas.fin.size(), entero.columns.size());
    for (int i = 0; i < entero.columns.size(); ++i) {
        EXPECT_EQ(filas.fin[i].name, entero.columns[i].name);
        EXPECT_EQ(filas.fin[i].type, entero.columns[i].type) << entero.columns[i].name.toStdString();
        EXPECT_EQ(filas.fin[i].size, entero.columns[i].size) << entero.columns[i].name.toStdString();
    }
    const QList<QVariantList> tipadas = filas.Tipadas();
    ASSERT_EQ(tipadas.size(), 4);
    ASSERT_EQ(celdas.filas.size(), 4);
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < entero.columns.size(); ++i) {
            const QVariant& esperado = entero.rows[r][i];
            for (const QVariant& v : {tipadas[r][i], celdas.filas[r][i]}) {
                EXPECT_EQ(v.typeId(), esperado.typeId()) << r << "/" << i;
                EXPECT_EQ(v, esperado) << r << "/" << i;
                if (v.typeId() == QMetaType::QDateTime)
                    EXPECT_EQ(v.toDateTime().timeSpec(), esperado.toDateTime().timeSpec()) << r << "/" << i;
            }
        }
    EXPECT_EQ(entero.rows[0][2].toLongLong(), -9007199254740993LL);
    EXPECT_EQ(entero.rows[1][3].toDouble(), -0.01);
    EXPECT_EQ(entero.rows[0][9].toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(10, 11, 12, 345)));
    EXPECT_EQ(entero.rows[0][15].toString(), QStringLiteral("Ñ'1"));
    EXPECT_EQ(entero.rows[0][16].toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(10, 11, 12, 345)));
    // The bound values mean the local dates and times they hold.
    const QList<int> enMes = {1, 0, 0, 0}, tarde = {0, 1, 0, 0}, esDia = {0, 0, 0, 1}, esN = {0, 1, 0, 0},
                     grande = {1, 0, 0, 1}, apagado = {0, 1, 0, 0};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(tipadas[r][17].toInt(), enMes[r]) << r;
        EXPECT_EQ(tipadas[r][18].toInt(), tarde[r]) << r;
        EXPECT_EQ(tipadas[r][19].toInt(), esDia[r]) << r;
        EXPECT_EQ(tipadas[r][20].toInt(), esN[r]) << r;
        EXPECT_EQ(tipadas[r][21].toInt(), grande[r]) << r;
        EXPECT_EQ(tipadas[r][22].toInt(), apagado[r]) << r;
        EXPECT_EQ(tipadas[r][23].toInt(), tarde[r]) << r;
    }

    // A reading that fails leaves the server working, outside a transaction and inside one
    // (which the failure spoils on PostgreSQL, as it would through the driver).
    const QString falla = QStringLiteral("SELECT N, {IF PG}10 / (N - 3){FI}"
                                         "{IF SQLITE}abs(-9223372036854775805 - N){FI} AS V FROM TT_TIPOS ORDER BY N");
    {
        Registro leido;
        EXPECT_THROW(servidor.Query(falla, {}, leido), EDatabaseError);
        EXPECT_FALSE(leido.pasos.contains(QStringLiteral("fin")));
        Registro otra;
        servidor.Query(QStringLiteral("SELECT N FROM TT_TIPOS ORDER BY N"), {}, otra);
        EXPECT_EQ(otra.filas.size(), 4);
    }
    {
        UnitOfWork trabajo(servidor);
        Registro leido;
        EXPECT_THROW(servidor.Query(falla, {}, leido), EDatabaseError);
    }
    EXPECT_EQ(servidor.Query(QStringLiteral("SELECT COUNT(*) FROM TT_TIPOS")).rows.value(0).value(0).toInt(), 4);

    // A kind only the driver reads (a time of day) still streams the driver's values.
    const QString horas = QStringLiteral("SELECT N, {IF PG}CAST(H AS TIME){FI}{IF SQLITE}time(H){FI} AS HORA"
                                         " FROM TT_TIPOS ORDER BY N");
    Registro conHora;
    servidor.Query(horas, {}, conHora);
    const RowSet horasEntero = servidor.Query(horas);
    EXPECT_EQ(conHora.Tipadas(), horasEntero.rows);
    EXPECT_EQ(conHora.fin.value(1).type, horasEntero.columns.value(1).type);
}

// The process's time zone for a while (the servers opened meanwhile take it too).
class ZonaHoraria
{
public:
    explicit ZonaHoraria(const char* zona) : m_antes(qgetenv("TZ")), m_habia(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zona);
        tzset();
    }
    ~ZonaHoraria()
    {
        if (m_habia)
            qputenv("TZ", m_antes);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_antes;
    bool m_habia;
};

TEST_P(LecturaFilasTest, StreamedRowsHoldTheDriversValuesOfEveryKind)
{
    Server().RunScript(QStringLiteral(
        "CREATE TABLE TT_TIPOS (N INTEGER NOT NULL PRIMARY KEY, P SMALLINT, G BIGINT, M NUMERIC(18,2), Z NUMERIC(9,4),"
        " D DOUBLE PRECISION, T VARCHAR(12), C CHAR(4), F DATE, H TIMESTAMP, B BOOLEAN);\n"
        "INSERT INTO TT_TIPOS VALUES (1, -3, -9007199254740993, 1500.5, 0.0001, 0.1, 'PEÑA', 'AB', '2024-03-01',"
        " '2024-03-01 10:11:12.345', TRUE);\n"
        "INSERT INTO TT_TIPOS VALUES (2, 32767, 9223372036854775807, -0.01, -12345.6789, -1e300, '', 'ABCD', '1899-12-30',"
        " '2024-03-31 23:59:59', FALSE);\n"
        "INSERT INTO TT_TIPOS VALUES (3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);\n"
        "INSERT INTO TT_TIPOS VALUES (4, 0, 0, 9999999999999999.99, 0, 1e-200, 'x''y', ' ', '2024-02-29',"
        " '2024-03-31 20:00:00', TRUE);\n"));
    {
        SCOPED_TRACE("zona del proceso");
        MismosValoresQueElConductor(Server());
    }
    for (const char* zona : {"Asia/Tokyo", "America/Lima"}) {
        SCOPED_TRACE(zona);
        ZonaHoraria enLaZona(zona);
        const std::unique_ptr<TAppServer> otro = Database().OpenServer();
        MismosValoresQueElConductor(*otro);
    }
}

// A statement read again after a script changed its table reads the table as it now is.
TEST_P(LecturaFilasTest, StatementReadAgainAfterAScriptSeesTheNewColumns)
{
    const QString sql = QStringLiteral("SELECT * FROM TT_CAMBIA ORDER BY 1");
    Server().RunScript(QStringLiteral("CREATE TABLE TT_CAMBIA (N INTEGER, T VARCHAR(5));\n"
                                      "INSERT INTO TT_CAMBIA VALUES (1, 'A');\n"));
    Registro antes;
    Server().Query(sql, {}, antes);
    ASSERT_EQ(antes.fin.size(), 2);
    Server().RunScript(QStringLiteral("DROP TABLE TT_CAMBIA;\n"
                                      "CREATE TABLE TT_CAMBIA (F DATE, N NUMERIC(18,2), T VARCHAR(9));\n"
                                      "INSERT INTO TT_CAMBIA VALUES ('2024-03-04', 2.5, 'B');\n"));
    Registro despues;
    Server().Query(sql, {}, despues);
    const RowSet entero = Server().Query(sql);
    ASSERT_EQ(despues.fin.size(), 3);
    EXPECT_EQ(despues.fin[0].type, QMetaType::QDateTime);
    EXPECT_EQ(despues.fin[1].type, QMetaType::Double);
    EXPECT_EQ(despues.fin[2].size, entero.columns[2].size);
    EXPECT_EQ(despues.Tipadas(), entero.rows);
    EXPECT_EQ(despues.Tipadas().value(0).value(1).toDouble(), 2.5);
}

} // namespace

VX_INSTANTIATE_ENGINES(LecturaFilasTest);
