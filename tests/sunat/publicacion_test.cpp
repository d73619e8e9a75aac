// What every SUNAT file is spared: a stored value that would break a line keeps its worker
// out of any structure, with a reason naming the field; and the history of a structure is
// the history of a file that exists (published first, committed after), the earlier history
// of the period untouched when the file is not produced or the run stops between the two.

#include "sunat/support/CorridaSunat.h"

#include "support/VxTestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using vx::SqlParam;
using vx::test::TCorridaSunat;

QList<QByteArray> Lineas(const QByteArray& bytes)
{
    QList<QByteArray> lineas;
    for (const QByteArray& l : bytes.split('\n'))
        if (!l.isEmpty())
            lineas << l;
    return lineas;
}

class Publicacion : public vx::test::DemoDatabaseTest
{
protected:
    void SetUp() override
    {
        DemoDatabaseTest::SetUp();
        if (IsSkipped())
            return;
        FPrimera = std::make_unique<TCorridaSunat>(Server());
    }

    // The structure, with the demo's provision for structure 22.
    static void Preparar(TCorridaSunat& c, int estructura)
    {
        c.Pedido.Sunat.Provision = 2;
        c.Estructuras({estructura});
    }

    QString Ruta(const TCorridaSunat& c) const
    {
        return c.Resultado.Archivos.isEmpty() ? QString() : c.Resultado.Archivos.first().Ruta;
    }

    // The history rows of a structure for the period, one text per row.
    QStringList Historia(int estructura, const char* columnas = "COD_EMPL, NRO_CONT, DOM_ILIA, CON_DOTR")
    {
        const vx::RowSet r = Server().Query(
            QStringLiteral("SELECT %1 FROM NM_HIASS WHERE COD_EMPR = 1 AND TIP_REGI = :R ORDER BY COD_EMPL, NRO_CONT")
                .arg(QString::fromLatin1(columnas)),
            {SqlParam{"R", QMetaType::Int, estructura}});
        QStringList filas;
        for (const QVariantList& fila : r.rows) {
            QStringList partes;
            for (const QVariant& v : fila)
                partes << (v.isNull() ? QStringLiteral("~") : v.toString());
            filas << partes.join(QLatin1Char('|'));
        }
        return filas;
    }

    std::unique_ptr<TCorridaSunat> FPrimera;
};

// --- A value that would break a line --------------------------------------------------------

TEST_P(Publicacion, UnValorQueRompeLaLineaDejaFueraAlTrabajadorEnCadaEstructura)
{
    const struct
    {
        int estructura;
        const char* tabla;
        const char* columna;
        const char* valor;
    } casos[] = {
        // The worker's document number, in every structure that writes it.
        {4, "BI_EMPLE", "REL_EMPL", "4152|0367"},  {5, "BI_EMPLE", "REL_EMPL", "4152\n0367"},
        {7, "BI_EMPLE", "REL_EMPL", "4152\r0367"}, {12, "BI_EMPLE", "REL_EMPL", "4152\x01" "0367"},
        {13, "BI_EMPLE", "REL_EMPL", "4152|0367"}, {14, "BI_EMPLE", "REL_EMPL", "4152\t0367"},
        {15, "BI_EMPLE", "REL_EMPL", "4152|0367"}, {18, "BI_EMPLE", "REL_EMPL", "4152\n0367"},
        {19, "BI_EMPLE", "REL_EMPL", "4152|0367"}, {20, "NM_PESUN", "RUC_TIPO", "1041827\x1f" "653"},
        {21, "BI_EMPLE", "REL_EMPL", "4152|0367"}, {22, "BI_EMPLE", "REL_EMPL", "4152\r\n0367"},
        {25, "BI_EMPLE", "REL_EMPL", "4152|0367"}, {26, "BI_EMPLE", "REL_EMPL", "4152\x7f" "0367"},
        {27, "BI_EMPLE", "REL_EMPL", "4152|0367"}, {28, "BI_EMPLE", "REL_EMPL", "4152|0367"},
        {30, "BI_EMPLE", "REL_EMPL", "4152|0367"},
        // Texts of the PLAME structures.
        {7, "BI_EMPLE", "APE_EMPL", "SILVA|ORTIZ"},  {7, "NM_PESUN", "CON_DOTR", "\n"},
        {26, "NM_PESUN", "APO_FDSA", "|"},           {25, "NM_PESUN", "IND_SCTR", "\r"},
        {20, "NM_MAPPE", "SER_COMP", "E|1"},         {20, "NM_MAPPE", "IND_RRPE", "\t"},
        {4, "BI_EMPLE", "BOX_MAIL", "a@b.pe\tx"},    {13, "BI_FAMIL", "NRO_DOVI", "12|34"},
    };
    for (const auto& c : casos) {
        const QString traza = QStringLiteral("%1 %2.%3").arg(c.estructura).arg(QString::fromLatin1(c.tabla),
                                                                                QString::fromLatin1(c.columna));
        SCOPED_TRACE(traza.toStdString());
        // The worker: the first one the structure includes with the demo's data.
        TCorridaSunat limpia(Server());
        Preparar(limpia, c.estructura);
        limpia.Correr();
        ASSERT_FALSE(limpia.Resultado.Archivos.isEmpty());
        const TArchivoCorrida& antes = limpia.Resultado.Archivos.first();
        ASSERT_FALSE(antes.Incluidos.isEmpty());
        const qint64 empleado = antes.Incluidos.first().CodEmpl;
        const QString leer = QStringLiteral("SELECT %1 FROM %2 WHERE COD_EMPR = 1 AND COD_EMPL = :E")
                                 .arg(QString::fromLatin1(c.columna), QString::fromLatin1(c.tabla));
        const vx::RowSet previo = Server().Query(leer, {SqlParam{"E", QMetaType::LongLong, empleado}});
        ASSERT_FALSE(previo.rows.isEmpty()) << "sin fila en " << c.tabla;
        const QString fijar = QStringLiteral("UPDATE %1 SET %2 = :V WHERE COD_EMPR = 1 AND COD_EMPL = :E")
                                  .arg(QString::fromLatin1(c.tabla), QString::fromLatin1(c.columna));
        Server().Execute(fijar, {SqlParam{"V", QMetaType::QString, QString::fromLatin1(c.valor)},
                                 SqlParam{"E", QMetaType::LongLong, empleado}});

        TCorridaSunat corrida(Server());
        Preparar(corrida, c.estructura);
        corrida.Correr();
        Server().Execute(fijar, {SqlParam{"V", QMetaType::QString, previo.rows.first().value(0)},
                                 SqlParam{"E", QMetaType::LongLong, empleado}});
        ASSERT_FALSE(corrida.Resultado.Archivos.isEmpty());
        const TArchivoCorrida& a = corrida.Resultado.Archivos.first();
        ASSERT_TRUE(a.Producido) << a.Motivo.toStdString();
        // The worker is out, with a reason that names the field.
        const QString columna = QString::fromLatin1(c.columna);
        const auto fuera = std::find_if(a.NoIncluidos.begin(), a.NoIncluidos.end(), [&](const TEmpleadoCorrida& t) {
            return t.CodEmpl == empleado && t.Motivo.contains(columna, Qt::CaseInsensitive);
        });
        ASSERT_NE(fuera, a.NoIncluidos.end());
        EXPECT_TRUE(fuera->Motivo.startsWith(TDtmMgSunat::PrefijoError(c.estructura))) << fuera->Motivo.toStdString();
        EXPECT_FALSE(std::any_of(a.Incluidos.begin(), a.Incluidos.end(),
                                 [empleado](const TEmpleadoCorrida& t) { return t.CodEmpl == empleado; }));
        EXPECT_EQ(corrida.Resultado.CodigoSalida(), 1);
        // Never a broken line: every line has the structure's fields and nothing else.
        QFile archivo(a.Ruta);
        ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
        const QByteArray bytes = archivo.readAll();
        const int campos = TDtmMgSunat::CamposEstructura(c.estructura, QFileInfo(a.Ruta).suffix().prepend('.'));
        for (QByteArray linea : Lineas(bytes)) {
            ASSERT_TRUE(linea.endsWith('\r')) << linea.toStdString();
            linea.chop(1);
            EXPECT_EQ(linea.count('|'), campos) << linea.toStdString();
            EXPECT_TRUE(linea.endsWith('|')) << linea.toStdString();
            for (const char ch : linea)
                EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) << linea.toStdString();
            EXPECT_NE(linea.split('|').value(1), QByteArray::number(empleado)) << linea.toStdString();
        }
        EXPECT_EQ(a.Lineas, Lineas(bytes).size());
    }
}

// --- The history follows its file -----------------------------------------------------------

// The first run leaves the history of ".ps4"; the second changes a worker's domicile, so its
// history would differ.
constexpr qint64 kPrestador = 40123876;

TEST_P(Publicacion, SiLaCorridaSeDetieneAntesDeGuardarElHistorialQuedaElAnterior)
{
    Preparar(*FPrimera, 7);
    FPrimera->Correr();
    const QStringList anterior = Historia(7);
    ASSERT_FALSE(anterior.isEmpty());
    Server().Execute(QStringLiteral("UPDATE NM_PESUN SET DOM_ICIL = CASE WHEN DOM_ICIL = 'S' THEN 'N' ELSE 'S' END"
                                    " WHERE COD_EMPR = 1 AND COD_EMPL = :E"),
                     {SqlParam{"E", QMetaType::LongLong, kPrestador}});

    TCorridaSunat corrida(Server());
    Preparar(corrida, 7);
    int llamadas = 0;
    corrida.Sunat.AntesDeGuardarHistoria = [&](int estructura) {
        ++llamadas;
        EXPECT_EQ(estructura, 7);
        // The file is already complete under its name when the history is about to go in.
        EXPECT_TRUE(QFileInfo::exists(corrida.CarpetaSunat() + QFileInfo(Ruta(*FPrimera)).fileName()));
        throw vx::EVxError(QStringLiteral("la corrida se detuvo"));
    };
    corrida.Correr();
    EXPECT_EQ(llamadas, 1);
    const TArchivoCorrida& a = corrida.Resultado.Archivos.value(0);
    EXPECT_TRUE(a.Producido);
    EXPECT_TRUE(a.Motivo.contains(QStringLiteral("su historial no se guardó"))) << a.Motivo.toStdString();
    EXPECT_EQ(Historia(7), anterior);
    EXPECT_NE(corrida.Resultado.CodigoSalida(), 0);

    // Without the stop, the same run records the history of the file it published.
    TCorridaSunat otra(Server());
    Preparar(otra, 7);
    otra.Correr();
    EXPECT_NE(Historia(7), anterior);
}

// A file that cannot be published (its name is taken by a folder that holds something)
// leaves no history of its own: the earlier history of the period stays as it was, and a
// structure without earlier history has none.
TEST_P(Publicacion, UnArchivoQueNoSePublicaNoDejaHistorial)
{
    const struct
    {
        int estructura;
        const char* columnas;
    } casos[] = {{7, "COD_EMPL, NRO_CONT, DOM_ILIA, CON_DOTR"},
                 {14, "COD_EMPL, NRO_CONT, HOR_ORTR, MIN_ORTR"},
                 {18, "COD_EMPL, NRO_CONT, TIP_REGI"},
                 {26, "COD_EMPL, NRO_CONT, IND_AAPE, IND_AVSA"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.estructura);
        TCorridaSunat primera(Server());
        Preparar(primera, c.estructura);
        primera.Correr();
        const QString ruta = Ruta(primera);
        ASSERT_TRUE(QFileInfo::exists(ruta));
        const QStringList anterior = Historia(c.estructura, c.columnas);
        const vx::RowSet conceptos = Server().Query(QStringLiteral("SELECT COUNT(*) FROM NM_DHASS WHERE COD_EMPR = 1"));
        ASSERT_FALSE(anterior.isEmpty());

        // The second run's worker rows change; its file cannot take its name.
        Server().Execute(QStringLiteral("UPDATE NM_HIASS SET ACT_USUA = 'ANTES' WHERE COD_EMPR = 1"));
        TCorridaSunat corrida(Server());
        Preparar(corrida, c.estructura);
        const QString ocupada = corrida.CarpetaSunat() + QFileInfo(ruta).fileName();
        ASSERT_TRUE(QDir().mkpath(ocupada + QStringLiteral("/dentro")));
        corrida.Correr();
        const TArchivoCorrida& a = corrida.Resultado.Archivos.value(0);
        EXPECT_FALSE(a.Producido);
        EXPECT_EQ(corrida.Resultado.CodigoSalida(), 3);
        EXPECT_EQ(Historia(c.estructura, c.columnas), anterior);
        const vx::RowSet usuarios = Server().Query(
            QStringLiteral("SELECT COUNT(*) FROM NM_HIASS WHERE COD_EMPR = 1 AND TIP_REGI = :R AND ACT_USUA <> 'ANTES'"),
            {SqlParam{"R", QMetaType::Int, c.estructura}});
        EXPECT_EQ(usuarios.rows.first().value(0).toInt(), 0);
        EXPECT_EQ(Server().Query(QStringLiteral("SELECT COUNT(*) FROM NM_DHASS WHERE COD_EMPR = 1")).rows.first().value(0),
                  conceptos.rows.first().value(0));
    }
}

// A process killed after its file is published and before the history is committed: the
// file is there, complete, and the database keeps the earlier history (SQLite's own file
// shows it to the next connection).
TEST_P(Publicacion, UnProcesoMuertoEntreElArchivoYElHistorialDejaElHistorialAnterior)
{
    if (IsPostgreSQL())
        GTEST_SKIP() << "el proceso hijo compartiría la conexión del servidor";
    Preparar(*FPrimera, 7);
    FPrimera->Correr();
    const QStringList anterior = Historia(7);
    ASSERT_FALSE(anterior.isEmpty());
    const QString ruta = Ruta(*FPrimera);
    Server().Execute(QStringLiteral("UPDATE NM_PESUN SET DOM_ICIL = CASE WHEN DOM_ICIL = 'S' THEN 'N' ELSE 'S' END"
                                    " WHERE COD_EMPR = 1 AND COD_EMPL = :E"),
                     {SqlParam{"E", QMetaType::LongLong, kPrestador}});
    ASSERT_TRUE(QFile::remove(ruta));
    // The child is a fork of this process: the same database and the same root.
    EXPECT_EXIT(
        {
            FPrimera->Sunat.AntesDeGuardarHistoria = [](int) { std::_Exit(7); };
            FPrimera->Correr();
        },
        ::testing::ExitedWithCode(7), "");
    EXPECT_EQ(Historia(7), anterior);
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    const QList<QByteArray> lineas = Lineas(archivo.readAll());
    const auto suya = std::find_if(lineas.begin(), lineas.end(),
                                   [](const QByteArray& l) { return l.split('|').value(1) == QByteArray::number(kPrestador); });
    ASSERT_NE(suya, lineas.end());
    // The file declares the new domicile; the history still the one of the earlier file.
    const QByteArray domicilio = suya->split('|').value(5);
    const auto enHistoria = std::find_if(anterior.begin(), anterior.end(), [](const QString& f) {
        return f.startsWith(QString::number(kPrestador) + QLatin1Char('|'));
    });
    ASSERT_NE(enHistoria, anterior.end());
    EXPECT_NE(QString::fromLatin1(domicilio), enHistoria->section(QLatin1Char('|'), 2, 2));
}

} // namespace

VX_INSTANTIATE_ENGINES(Publicacion);
