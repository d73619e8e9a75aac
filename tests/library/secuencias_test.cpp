// Row counters of GN_CORMT, numbered and random file names, and the process flags.
#include "data/SDatabase.h"
#include "library/UGnLibre.h"

#include "support/VxTestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <thread>

namespace {

class Secuencias : public vx::test::DatabaseTest
{
protected:
    vx::test::Content DatabaseContent() const override { return vx::test::Content::Schema; }

    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        base.SetAppServer(&Server());
        libreria.DBGnLibre = &base;
    }

    void Bandera(int empresa, int numero)
    {
        Server().Execute(QStringLiteral("INSERT INTO GN_DLOGF (COD_EMPR, RMT_FLAG, TXT_FLAG) VALUES (%1, %2, 'x')")
                             .arg(empresa)
                             .arg(numero));
    }

    QVariant Contador(int empresa)
    {
        const auto filas = Server().Query(QStringLiteral("SELECT RMT_MAXI FROM GN_CORMT WHERE COD_EMPR = %1 "
                                                         "AND NOM_TABL = 'GN_DLOGF'").arg(empresa)).rows;
        return filas.isEmpty() ? QVariant(QStringLiteral("sin fila")) : filas.first().first();
    }

    SDatabase base;
    TDtmGnLibre libreria;
};

TEST_P(Secuencias, ElNumeroSiguienteNuncaQuedaDetrasDeLaTabla)
{
    struct Caso
    {
        const char* nombre;
        int empresa;
        int mayorTabla;   // 0: the table has no rows for the company
        QVariant contador; // invalid: no counter row; null: a row without value
        int esperado;
    };
    const Caso casos[] = {
        {"contador nuevo sobre filas hasta 41", 1, 41, QVariant(), 42},
        {"contador nuevo sin filas", 2, 0, QVariant(), 1},
        {"contador atrasado frente a la tabla", 3, 15, 10, 16},
        {"contador adelantado", 4, 15, 20, 21},
        {"fila de contador sin valor", 5, 7, QVariant(QMetaType(QMetaType::Int)), 8},
    };
    for (const Caso& caso : casos) {
        if (caso.mayorTabla > 0) {
            Bandera(caso.empresa, 1);
            Bandera(caso.empresa, caso.mayorTabla);
        }
        if (caso.contador.isValid())
            Server().Execute(QStringLiteral("INSERT INTO GN_CORMT (COD_EMPR, NOM_TABL, RMT_MAXI) VALUES (:E, 'GN_DLOGF', :M)"),
                             {{"E", QMetaType::Short, caso.empresa}, {"M", QMetaType::Int, caso.contador}});
        Bandera(99, 500); // another company's rows do not count
        const qint32 numero = libreria.GenerarRMT({caso.empresa, QStringLiteral("gn_dlogf"), QStringLiteral("RMT_FLAG")});
        EXPECT_EQ(numero, caso.esperado) << caso.nombre;
        EXPECT_EQ(Contador(caso.empresa).toInt(), caso.esperado) << caso.nombre;
        EXPECT_EQ(libreria.GenerarRMT({caso.empresa, QStringLiteral("GN_DLOGF"), QStringLiteral("RMT_FLAG")}),
                  caso.esperado + 1)
            << caso.nombre;
        Server().Execute(QStringLiteral("DELETE FROM GN_DLOGF WHERE COD_EMPR = 99"));
    }
}

TEST_P(Secuencias, NombresQueNoSonIdentificadoresSeRechazan)
{
    const QVariantList pedidos[] = {
        {1, QStringLiteral("GN_DLOGF; DROP TABLE GN_CORMT"), QStringLiteral("RMT_FLAG")},
        {1, QStringLiteral("GN_DLOGF"), QStringLiteral("RMT_FLAG) FROM GN_CORMT --")},
        {1, QString(), QStringLiteral("RMT_FLAG")},
    };
    for (const QVariantList& pedido : pedidos)
        EXPECT_THROW(libreria.GenerarRMT(pedido), vx::EVxError) << pedido.at(1).toString().toStdString();
    EXPECT_NO_THROW(Server().Query(QStringLiteral("SELECT COUNT(*) FROM GN_CORMT")));
}

TEST_P(Secuencias, DosConexionesALaVezNoRepitenNumeros)
{
    constexpr int kPorHilo = 40;
    auto pedir = [this](QList<qint32>& numeros, std::string& error) {
        try {
            auto servidor = Database().OpenServer();
            SDatabase propia;
            propia.SetAppServer(servidor.get());
            TDtmGnLibre otra;
            otra.DBGnLibre = &propia;
            for (int i = 0; i < kPorHilo; ++i)
                numeros.append(otra.GenerarRMT({1, QStringLiteral("GN_DLOGF"), QStringLiteral("RMT_FLAG")}));
        } catch (const std::exception& e) {
            error = e.what();
        }
    };
    QList<qint32> primeros;
    QList<qint32> segundos;
    std::string errorPrimero;
    std::string errorSegundo;
    std::thread uno(pedir, std::ref(primeros), std::ref(errorPrimero));
    std::thread dos(pedir, std::ref(segundos), std::ref(errorSegundo));
    uno.join();
    dos.join();
    ASSERT_EQ(errorPrimero, "");
    ASSERT_EQ(errorSegundo, "");
    QSet<qint32> todos(primeros.begin(), primeros.end());
    todos.unite(QSet<qint32>(segundos.begin(), segundos.end()));
    EXPECT_EQ(todos.size(), 2 * kPorHilo) << "un número salió dos veces";
    EXPECT_EQ(Contador(1).toInt(), 2 * kPorHilo);
}

TEST_P(Secuencias, BanderasEnArchivoYEnLaTabla)
{
    QTemporaryDir carpeta;
    const QString archivo = carpeta.path() + QStringLiteral("/nueva/banderas.txt");
    libreria.gSmCodigoEmpresa = 3;
    libreria.gInRmtLogP = 55;
    libreria.gStCodProg = QStringLiteral("VNMPEMAG");
    libreria.InicBanderas(archivo, &base, QStringLiteral("usr"), vx::EncodeDate(2026, 12, 1));
    EXPECT_EQ(libreria.gDataIB, (QVariantList{qint16(3), QStringLiteral("GN_DLOGF"), QStringLiteral("RMT_FLAG")}));
    libreria.GenerarBandera(QStringLiteral("inicio"));
    libreria.GenerarBandera(QStringLiteral("año cerrado"));
    libreria.CerrarBanderas(0, 0);

    QFile escrito(archivo);
    ASSERT_TRUE(escrito.open(QIODevice::ReadOnly));
    EXPECT_EQ(escrito.readAll(), QByteArray("inicio\r\na\xf1o cerrado\r\n"));
    const auto filas = Server().Query(QStringLiteral("SELECT RMT_FLAG, TXT_FLAG, COD_USUA, COD_PROG, RMT_LOGP, ACT_ESTA "
                                                     "FROM GN_DLOGF WHERE COD_EMPR = 3 ORDER BY RMT_FLAG")).rows;
    ASSERT_EQ(filas.size(), 2);
    EXPECT_EQ(filas.at(0), (QVariantList{1, "inicio", "usr", "VNMPEMAG", 55, "A"}));
    EXPECT_EQ(filas.at(1).at(0).toInt(), 2);
    EXPECT_THROW(libreria.GenerarBandera(QStringLiteral("ya cerradas")), vx::EVxError);
}

VX_INSTANTIATE_ENGINES(Secuencias);

TEST(SecuenciaArchivo, NumeradoPrimeroLibreOReutilizable)
{
    QTemporaryDir carpeta;
    const QString pago = carpeta.path() + QStringLiteral("/pago.txt");
    TDtmGnLibre libreria;
    EXPECT_EQ(libreria.GenerarSecuenciaArchivo(pago, false), carpeta.path() + "/pago_001.txt");

    QFile(carpeta.path() + "/pago_001.txt").open(QIODevice::WriteOnly);
    EXPECT_EQ(libreria.GenerarSecuenciaArchivo(pago, false), carpeta.path() + "/pago_002.txt");
    EXPECT_EQ(libreria.GenerarSecuenciaArchivo(pago, true), carpeta.path() + "/pago_001.txt")
        << "existe y no está en uso";

    // A name that cannot be opened for writing is in use.
    QDir(carpeta.path()).rename("pago_001.txt", "pago_001.bak");
    QDir(carpeta.path()).mkdir("pago_001.txt");
    EXPECT_TRUE(TGnLibreSecuencias::ArchivoenUso(carpeta.path() + "/pago_001.txt"));
    EXPECT_EQ(libreria.GenerarSecuenciaArchivo(pago, true), carpeta.path() + "/pago_002.txt");
    EXPECT_FALSE(TGnLibreSecuencias::ArchivoenUso(carpeta.path() + "/no_existe.txt"));

    EXPECT_EQ(libreria.GenerarSecuenciaArchivo(carpeta.path() + "/sin_extension", false),
              carpeta.path() + "/sin_extension_001");
}

TEST(SecuenciaArchivo, AleatorioLibreSinBorrarElExistente)
{
    QTemporaryDir carpeta;
    const QString prefijo = carpeta.path() + QStringLiteral("/planilla");
    // Every name but one is taken by a file with content; the content must survive.
    for (int i = 0; i < 100; ++i) {
        if (i == 37)
            continue;
        const QString nombre = prefijo + QString::asprintf("%03d", i) + ".txt";
        if (i % 2 == 0) {
            QDir().mkdir(nombre); // cannot be written
        } else {
            QFile f(nombre);
            f.open(QIODevice::WriteOnly);
            f.write("contenido");
        }
    }
    TDtmGnLibre libreria;
    QString error;
    const QString nombre = libreria.GenerarSecuenciaArchivo(prefijo, QStringLiteral("txt"), error);
    EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(prefijo) + "\\d{3}\\.txt$").match(nombre).hasMatch())
        << nombre.toStdString();
    EXPECT_FALSE(QFileInfo(nombre).isDir());
    EXPECT_EQ(error, QString());
    for (int i = 1; i < 100; i += 2) {
        if (i == 37)
            continue;
        QFile impar(prefijo + QString::asprintf("%03d", i) + ".txt");
        ASSERT_TRUE(impar.open(QIODevice::ReadOnly));
        EXPECT_EQ(impar.readAll(), QByteArray("contenido")) << i;
    }
}

} // namespace
