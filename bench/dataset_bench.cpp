// Lookups on datasets at two sizes: locate on a key pair and a per-employee key filter
// must cost about the same per lookup at 10,000 and at 100,000 rows (they use an index).
// Also: opening a provider of N rows and posting rows to it, on SQLite.
//
//   dataset_bench [sizes...]     default: 10000 100000
//   dataset_bench --abrir DB SQL_FILE [NAME=VALUE...] [--veces N]
//                                 opens a client statement over an existing SQLite database
//                                 N times (default 5) and prints each opening's seconds and
//                                 their median: the cost of reading a selection alone.

#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "server/VxAppServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <algorithm>
#include <memory>

namespace {

struct Figures
{
    int rows = 0;
    double buildMs = 0;
    double locateUs = 0;
    double filterUs = 0;
    double openMs = 0;
    double postUs = 0;
    double postAloneUs = 0; // each row its own transaction
};

std::unique_ptr<SClientDataSet> Hours(int rows)
{
    auto ds = std::make_unique<SClientDataSet>();
    ds->setObjectName(QStringLiteral("SClntNmMahpe"));
    ds->FieldDefs->Add("COD_EMPL", ftFloat);
    ds->FieldDefs->Add("NRO_CONT", ftString, 12);
    ds->FieldDefs->Add("TIP_HORA", ftString, 1);
    ds->FieldDefs->Add("NUM_HORA", ftInteger);
    ds->CreateDataSet();
    ds->DisableControls();
    for (int i = 0; i < rows; ++i) {
        ds->Append();
        ds->FieldByName("COD_EMPL")->SetAsInteger(i / 2 + 1);
        ds->FieldByName("NRO_CONT")->SetAsString(QString::number(i % 2));
        ds->FieldByName("TIP_HORA")->SetAsString(i % 3 ? "O" : "S");
        ds->FieldByName("NUM_HORA")->SetAsInteger(i % 48);
        ds->Post();
    }
    ds->EnableControls();
    return ds;
}

void MeasureLookups(int rows, Figures& f)
{
    QElapsedTimer t;
    t.start();
    auto ds = Hours(rows);
    // Both indexes are built on first use; that one-time cost is counted with the fill.
    ds->Locate("COD_EMPL;NRO_CONT", {1, "0"});
    ds->SetFilter(QStringLiteral("COD_EMPL = 1"));
    ds->SetFiltered(true);
    ds->SetFiltered(false);
    f.buildMs = t.nsecsElapsed() / 1e6;

    const int lookups = 20000;
    auto* rnd = QRandomGenerator::global();
    int found = 0;
    t.restart();
    for (int i = 0; i < lookups; ++i)
        found += ds->Locate("COD_EMPL;NRO_CONT", {int(rnd->bounded(rows / 2)) + 1, QString::number(i % 2)});
    f.locateUs = t.nsecsElapsed() / 1e3 / lookups;

    const int filters = 5000;
    ds->SetFiltered(true);
    qint64 hours = 0;
    t.restart();
    for (int i = 0; i < filters; ++i) {
        ds->SetFilter(QStringLiteral("COD_EMPL = %1").arg(rnd->bounded(rows / 2) + 1));
        for (ds->First(); !ds->Eof(); ds->Next())
            hours += ds->FieldByName("NUM_HORA")->AsInteger();
    }
    f.filterUs = t.nsecsElapsed() / 1e3 / filters;
    if (found != lookups || hours < 0)
        std::fprintf(stderr, "lookups found %d of %d\n", found, lookups);
}

void MeasureProvider(int rows, Figures& f)
{
    QTemporaryDir dir;
    vx::TAppServer server;
    server.Open(QStringLiteral("sqlite:") + dir.filePath("bench.db"));
    server.RunScript(QStringLiteral("CREATE TABLE BX_HORAS (COD_EMPL BIGINT NOT NULL, NRO_CONT VARCHAR(12) NOT NULL,"
                                    " NUM_HORA INTEGER, PRIMARY KEY (COD_EMPL, NRO_CONT));"));
    vx::ProviderDef def;
    def.name = QStringLiteral("DtsPBxHoras");
    def.sql = QStringLiteral("SELECT COD_EMPL, NRO_CONT, NUM_HORA FROM BX_HORAS");
    def.table = QStringLiteral("BX_HORAS");
    def.keyFields = QStringLiteral("COD_EMPL;NRO_CONT");
    server.RegisterProvider(def);
    SDCOMConnection connection;
    connection.SetAppServer(&server);
    SClientDataSet ds;
    ds.ProviderName = def.name;
    ds.RemoteServer = &connection;
    ds.Open();

    QElapsedTimer t;
    t.start();
    {
        vx::UnitOfWork work(server);
        for (int i = 0; i < rows; ++i) {
            ds.Append();
            ds.FieldByName("COD_EMPL")->SetAsInteger(i + 1);
            ds.FieldByName("NRO_CONT")->SetAsString("1");
            ds.FieldByName("NUM_HORA")->SetAsInteger(i % 48);
            ds.Post();
        }
        work.Commit();
    }
    f.postUs = t.nsecsElapsed() / 1e3 / rows;
    const int alone = 500;
    t.restart();
    for (int i = 0; i < alone; ++i) {
        ds.Append();
        ds.FieldByName("COD_EMPL")->SetAsInteger(rows + i + 1);
        ds.FieldByName("NRO_CONT")->SetAsString("1");
        ds.Post();
    }
    f.postAloneUs = t.nsecsElapsed() / 1e3 / alone;
    ds.Close();
    t.restart();
    ds.Open();
    f.openMs = t.nsecsElapsed() / 1e6;
}

int OpenStatement(const QStringList& args)
{
    if (args.size() < 2) {
        std::fprintf(stderr, "dataset_bench --abrir DB SQL_FILE [NAME=VALUE...] [--veces N]\n");
        return 2;
    }
    QFile file(args[1]);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no se pudo leer %s\n", qPrintable(args[1]));
        return 2;
    }
    const QString sql = QString::fromUtf8(file.readAll());
    int times = 5;
    QList<std::pair<QString, QString>> values;
    for (int i = 2; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--veces") && i + 1 < args.size()) {
            times = args[++i].toInt();
            continue;
        }
        const qsizetype eq = args[i].indexOf(QLatin1Char('='));
        if (eq > 0)
            values.append({args[i].left(eq), args[i].mid(eq + 1)});
    }
    vx::TAppServer server;
    server.Open(QStringLiteral("sqlite:") + args[0]);
    vx::ProviderDef def;
    def.name = QStringLiteral("DtsPBxAbrir");
    def.sql = QStringLiteral("SELECT 1 AS N");
    def.acceptsClientSql = true;
    server.RegisterProvider(def);
    SDCOMConnection connection;
    connection.SetAppServer(&server);
    std::vector<double> seconds;
    for (int i = 0; i < times; ++i) {
        SClientDataSet ds;
        ds.ProviderName = def.name;
        ds.RemoteServer = &connection;
        ds.SetCommandText(sql);
        for (const auto& [name, value] : values)
            ds.ParamByName(name)->SetAsString(value);
        QElapsedTimer t;
        t.start();
        ds.Open();
        seconds.push_back(t.nsecsElapsed() / 1e9);
        std::printf("filas=%d campos=%d segundos=%.3f\n", ds.RecordCount(), ds.FieldCount(), seconds.back());
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("mediana_s=%.3f\n", seconds[seconds.size() / 2]);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && QLatin1String(argv[1]) == QLatin1String("--abrir")) {
        QStringList args;
        for (int i = 2; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        return OpenStatement(args);
    }
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {10000, 100000};
    QList<Figures> all;
    for (int rows : sizes) {
        Figures f;
        f.rows = rows;
        MeasureLookups(rows, f);
        MeasureProvider(rows, f);
        all << f;
        std::printf("%7d rows: fill+index %8.1f ms | locate %6.2f us | key filter %6.2f us | "
                    "post %6.1f us/row (%7.1f alone) | open %7.1f ms\n",
                    f.rows, f.buildMs, f.locateUs, f.filterUs, f.postUs, f.postAloneUs, f.openMs);
    }
    if (all.size() >= 2) {
        const Figures& a = all.first();
        const Figures& b = all.last();
        std::printf("growth %dx rows: locate %.2fx, key filter %.2fx\n", b.rows / qMax(1, a.rows),
                    b.locateUs / a.locateUs, b.filterUs / a.filterUs);
        return (b.locateUs / a.locateUs > 2.0 || b.filterUs / a.filterUs > 2.0) ? 1 : 0;
    }
    return 0;
}
