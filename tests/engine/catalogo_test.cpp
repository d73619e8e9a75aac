// The catalogue of ready definitions: each one imported into the demo's bank company (its own
// definitions removed first), run, and its file compared with its golden file and read back
// field by field by the bank's layout: positions, widths, fills, the header's count, total and
// control total. The demo's own BCP and BBVA definitions write the same bytes.

#include "engine/support/CorridaDemo.h"

#include "engine/DMgEngin_Catalogo.h"
#include "engine/DMgEngin_Definiciones.h"
#include "engine/DMgEngin_VistaPrevia.h"
#include "support/VxTestDatabase.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using vx::test::Golden;
using vx::test::TCorridaDemo;

constexpr short kEmpresaBancos = 5;

// One field of a layout, as the bank describes it. Tipo: 'N' digits; 'P' 14 digits, a point and
// 2 digits; 'A' text from the left (blank-filled; no leading blank unless all blank); 'D' text
// from the right (blank-filled: BanBif's account and amounts); 'F' the literal Fijo, blank-filled.
struct TCampoFormato
{
    char Registro;   // 'C' header, 'D' detail
    int Desde;       // 1-based
    int Largo;
    char Tipo;
    const char* Fijo = nullptr;
};

struct TFormato
{
    const char* Catalogo;      // entry name
    const char* Tipo;          // "BAN", "AFC", "AFP"
    const char* Nominas;
    const char* Golden;
    const char* CuentaCargo;   // CTA_CARG to complete, or nullptr
    int LargoCabecera;         // 0: no header
    int LargoDetalle;
    bool SoloLf;               // LF and no line end after the last line
    QList<TCampoFormato> Campos;
    // Positions of the header's detail count and total and of each detail's amount (0: none).
    int CantidadDesde = 0, CantidadLargo = 0;
    int TotalDesde = 0, TotalLargo = 0;
    int ImporteDesde = 0, ImporteLargo = 0;
    // BCP's control total: header position, charge account in the header, account in the detail.
    int ControlDesde = 0, CargoDesde = 0, CuentaDesde = 0;
};

// The bank layouts the catalogue follows, position by position.
const QList<TFormato>& Formatos()
{
    static const QList<TFormato> formatos = {
        {"bcp-haberes", "BAN", "N", "bcp_haberes.txt", "1911000152155", 113, 195, false,
         {{'C', 1, 1, 'F', "1"}, {'C', 2, 6, 'N'}, {'C', 8, 8, 'F', "20261128"}, {'C', 16, 1, 'F', "X"},
          {'C', 17, 1, 'F', "C"}, {'C', 18, 4, 'F', "0001"}, {'C', 22, 20, 'F', "1911000152155"},
          {'C', 42, 17, 'P'}, {'C', 59, 40, 'A'}, {'C', 99, 15, 'N'},
          {'D', 1, 1, 'F', "2"}, {'D', 2, 1, 'A'}, {'D', 3, 20, 'A'}, {'D', 23, 1, 'A'}, {'D', 24, 12, 'A'},
          {'D', 36, 3, 'F', ""}, {'D', 39, 75, 'A'}, {'D', 114, 40, 'A'}, {'D', 154, 20, 'A'},
          {'D', 174, 4, 'F', "0001"}, {'D', 178, 17, 'P'}, {'D', 195, 1, 'F', "S"}},
         2, 6, 42, 17, 178, 17, 99, 22, 3},
        {"bcp-cts", "AFC", "C", "bcp_cts.txt", "1911000152155", 125, 214, false,
         {{'C', 1, 1, 'F', "1"}, {'C', 2, 6, 'N'}, {'C', 8, 8, 'F', "20261128"}, {'C', 16, 1, 'F', "C"},
          {'C', 17, 4, 'F', "0001"}, {'C', 21, 20, 'F', "1911000152155"}, {'C', 41, 1, 'F', "6"},
          {'C', 42, 12, 'A'}, {'C', 54, 17, 'P'}, {'C', 71, 40, 'A'}, {'C', 111, 15, 'N'},
          {'D', 1, 1, 'F', "2"}, {'D', 2, 20, 'A'}, {'D', 22, 1, 'A'}, {'D', 23, 12, 'A'}, {'D', 35, 3, 'F', ""},
          {'D', 38, 75, 'A'}, {'D', 113, 40, 'A'}, {'D', 153, 20, 'A'}, {'D', 173, 4, 'F', "0001"},
          {'D', 177, 17, 'P'}, {'D', 194, 4, 'F', "0001"}, {'D', 198, 17, 'P'}},
         2, 6, 54, 17, 177, 17, 111, 21, 2},
        {"bbva-haberes", "BAN", "N", "bbva_haberes.txt", "00110987650100112233", 151, 233, true,
         {{'C', 1, 3, 'F', "700"}, {'C', 4, 20, 'F', "00110987650100112233"}, {'C', 24, 3, 'F', "PEN"},
          {'C', 27, 15, 'N'}, {'C', 42, 1, 'F', "A"}, {'C', 43, 8, 'F', ""}, {'C', 51, 1, 'F', ""},
          {'C', 52, 25, 'A'}, {'C', 77, 6, 'N'}, {'C', 83, 1, 'F', "S"}, {'C', 84, 15, 'F', "000000000000000"},
          {'C', 99, 3, 'F', "000"}, {'C', 102, 50, 'F', ""},
          {'D', 1, 3, 'F', "002"}, {'D', 4, 1, 'A'}, {'D', 5, 12, 'A'}, {'D', 17, 1, 'A'}, {'D', 18, 20, 'N'},
          {'D', 38, 40, 'A'}, {'D', 78, 15, 'N'}, {'D', 93, 40, 'A'}, {'D', 133, 1, 'F', ""},
          {'D', 134, 100, 'F', ""}},
         77, 6, 27, 15, 78, 15},
        {"bbva-cts", "AFC", "C", "bbva_cts.txt", "00110987650100112233", 151, 272, true,
         {{'C', 1, 3, 'F', "600"}, {'C', 4, 20, 'F', "00110987650100112233"}, {'C', 24, 3, 'F', "PEN"},
          {'C', 27, 15, 'N'}, {'C', 42, 1, 'F', "A"}, {'C', 43, 9, 'F', ""}, {'C', 52, 25, 'A'}, {'C', 77, 6, 'N'},
          {'C', 83, 1, 'F', "N"}, {'C', 84, 18, 'F', "000000000000000000"}, {'C', 102, 50, 'F', ""},
          {'D', 1, 3, 'F', "002"}, {'D', 4, 1, 'A'}, {'D', 5, 12, 'A'}, {'D', 17, 1, 'A'}, {'D', 18, 20, 'N'},
          {'D', 38, 40, 'A'}, {'D', 78, 15, 'N'}, {'D', 93, 40, 'A'}, {'D', 133, 104, 'F', ""},
          {'D', 237, 15, 'F', "000000000000000"}, {'D', 252, 21, 'F', ""}},
         77, 6, 27, 15, 78, 15},
        {"afpnet-aportes", "AFP", "N", "afpnet_texto.txt", nullptr, 0, 141, false,
         {{'D', 1, 5, 'N'}, {'D', 6, 12, 'A'}, {'D', 18, 1, 'N'}, {'D', 19, 20, 'A'}, {'D', 39, 20, 'A'},
          {'D', 59, 20, 'A'}, {'D', 79, 20, 'A'}, {'D', 99, 1, 'F', "S"}, {'D', 100, 1, 'A'}, {'D', 101, 1, 'A'},
          {'D', 102, 1, 'F', ""}, {'D', 103, 9, 'N'}, {'D', 112, 27, 'F', "000000000000000000000000000"},
          {'D', 139, 1, 'F', "N"}, {'D', 140, 2, 'F', ""}}},
        {"interbank-haberes-por-confirmar-con-el-banco", "BAN", "N", "interbank_haberes.txt", nullptr, 104, 380,
         false,
         {{'C', 1, 4, 'F', "0104"}, {'C', 5, 36, 'A'}, {'C', 41, 14, 'F', "20261127101500"}, {'C', 55, 9, 'F', ""},
          {'C', 64, 6, 'N'}, {'C', 70, 15, 'N'}, {'C', 85, 15, 'F', "000000000000000"}, {'C', 100, 5, 'F', "MC001"},
          {'D', 1, 2, 'F', "02"}, {'D', 3, 20, 'N'}, {'D', 23, 29, 'F', ""}, {'D', 52, 2, 'F', "01"},
          {'D', 54, 15, 'N'}, {'D', 69, 1, 'F', ""}, {'D', 70, 2, 'F', "09"}, {'D', 72, 3, 'N'},
          {'D', 75, 2, 'F', "01"}, {'D', 77, 13, 'N'}, {'D', 90, 10, 'F', ""}, {'D', 100, 1, 'F', "P"},
          {'D', 101, 2, 'N'}, {'D', 103, 15, 'A'}, {'D', 118, 60, 'A'}, {'D', 178, 2, 'F', ""},
          {'D', 180, 15, 'F', "000000000000000"}, {'D', 195, 186, 'F', ""}},
         64, 6, 70, 15, 54, 15},
        {"scotiabank-haberes-por-confirmar-con-el-banco", "BAN", "N", "scotiabank_haberes.txt", nullptr, 0, 140, false,
         {{'D', 1, 1, 'N'}, {'D', 2, 12, 'A'}, {'D', 14, 60, 'A'}, {'D', 74, 1, 'N'}, {'D', 75, 10, 'N'},
          {'D', 85, 20, 'F', ""}, {'D', 105, 11, 'N'}, {'D', 116, 1, 'F', "1"}, {'D', 117, 2, 'F', "00"},
          {'D', 119, 20, 'A'}, {'D', 139, 2, 'F', "02"}}},
        {"banbif-haberes-por-confirmar-con-el-banco", "BAN", "N", "banbif_haberes.txt", nullptr, 0, 213, false,
         {{'D', 1, 7, 'D'}, {'D', 8, 1, 'N'}, {'D', 9, 11, 'A'}, {'D', 20, 20, 'A'}, {'D', 40, 20, 'A'},
          {'D', 60, 44, 'A'}, {'D', 104, 60, 'A'}, {'D', 164, 10, 'F', "SINTELEFON"}, {'D', 174, 1, 'F', "H"},
          {'D', 175, 3, 'F', "038"}, {'D', 178, 20, 'D'}, {'D', 198, 1, 'F', "1"}, {'D', 199, 14, 'D'},
          {'D', 213, 1, 'F', "5"}}},
    };
    return formatos;
}

QByteArray Tramo(const QByteArray& linea, int desde, int largo)
{
    return linea.mid(desde - 1, largo);
}

bool Digitos(const QByteArray& t)
{
    if (t.isEmpty())
        return false;
    for (char c : t)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Cents of an amount field: digits with implied decimals, or "99999999999999.99".
qint64 Centimos(const QByteArray& t)
{
    const QByteArray limpio = t.trimmed();
    const qsizetype punto = limpio.indexOf('.');
    if (punto < 0)
        return limpio.toLongLong();
    return limpio.left(punto).toLongLong() * 100 + limpio.mid(punto + 1).toLongLong();
}

// The field's bytes against its kind; empty when it holds.
std::string ComprobarCampo(const TCampoFormato& c, const QByteArray& t)
{
    const auto fallo = [&](const char* que) {
        return std::string(que) + " en " + std::to_string(c.Desde) + "-" + std::to_string(c.Desde + c.Largo - 1) +
               ": \"" + t.toStdString() + "\"";
    };
    if (t.size() != c.Largo)
        return fallo("largo");
    switch (c.Tipo) {
    case 'N':
        return Digitos(t) ? std::string() : fallo("no son dígitos");
    case 'P':
        return Digitos(t.left(14)) && t.at(14) == '.' && Digitos(t.mid(15)) ? std::string() : fallo("no es 14.2");
    case 'A':
        return t.startsWith(' ') && !t.trimmed().isEmpty() ? fallo("texto no alineado a la izquierda") : std::string();
    case 'D':
        return t.endsWith(' ') || t.trimmed().isEmpty() ? fallo("texto no alineado a la derecha") : std::string();
    case 'F': {
        QByteArray esperado(c.Fijo);
        esperado.append(QByteArray(c.Largo - esperado.size(), ' '));
        return t == esperado ? std::string() : fallo("valor fijo distinto");
    }
    }
    return fallo("tipo de campo desconocido");
}

class Catalogo : public vx::test::DemoDatabaseTest
{
protected:
    void SetUp() override
    {
        vx::test::DemoDatabaseTest::SetUp();
        qputenv("VEXORA_CATALOGO", QByteArray(VX_TESTS_DIR "/../catalogo"));
    }
    void TearDown() override
    {
        qunsetenv("VEXORA_CATALOGO");
        vx::test::DemoDatabaseTest::TearDown();
    }
    // The catalogue entry into the bank company under its own code, the charge account completed.
    short Importar(const TFormato& f)
    {
        TAlmacenDefiniciones almacen(Server());
        const TVistaImportacion v = almacen.Importar(
            LeerEntradaCatalogo(CarpetaCatalogo(), QString::fromLatin1(f.Catalogo)), kEmpresaBancos, false);
        EXPECT_EQ(v.Cambio, TCambioImportacion::Nueva) << f.Catalogo << ": " << v.Motivo.toStdString();
        if (f.CuentaCargo)
            Server().Execute(QStringLiteral("UPDATE NM_CABAN SET CTA_CARG = :CTA WHERE COD_EMPR = :EMPR AND COD_MAGN = :MAGN"),
                             {{QStringLiteral("CTA"), QMetaType::QString, QString::fromLatin1(f.CuentaCargo)},
                              {QStringLiteral("EMPR"), QMetaType::Int, int(kEmpresaBancos)},
                              {QStringLiteral("MAGN"), QMetaType::Int, int(v.CodMagn)}});
        return v.CodMagn;
    }
    QByteArray Correr(const TFormato& f, short codigo)
    {
        vx::test::TParametrosCorrida parametros;
        parametros.Nominas = QString::fromLatin1(f.Nominas);
        TCorridaDemo corrida(Server(), QString::fromLatin1(f.Tipo), parametros);
        corrida.Pedido.Empresa = kEmpresaBancos;
        corrida.Definiciones({codigo});
        corrida.Correr();
        return corrida.Archivo(codigo);
    }
};

TEST_P(Catalogo, CadaDefinicionEscribeElFormatoDelBanco)
{
    Server().Execute(QStringLiteral("DELETE FROM NM_DEBAN WHERE COD_EMPR = 5"));
    Server().Execute(QStringLiteral("DELETE FROM NM_CABAN WHERE COD_EMPR = 5"));
    EXPECT_EQ(LeerCatalogo(CarpetaCatalogo()).size(), Formatos().size());
    for (const TFormato& f : Formatos()) {
        SCOPED_TRACE(f.Catalogo);
        const QByteArray archivo = Correr(f, Importar(f));
        ASSERT_FALSE(archivo.isEmpty());
        EXPECT_EQ(archivo, Golden(QString::fromLatin1(f.Golden), archivo));

        const QByteArray fin = f.SoloLf ? QByteArray("\n") : QByteArray("\r\n");
        EXPECT_EQ(archivo.endsWith(fin), !f.SoloLf);
        EXPECT_EQ(archivo.contains('\r'), !f.SoloLf);
        QList<QByteArray> lineas = archivo.split('\n');
        if (!f.SoloLf) {
            ASSERT_TRUE(lineas.last().isEmpty());
            lineas.removeLast();
            for (QByteArray& l : lineas) {
                ASSERT_TRUE(l.endsWith('\r'));
                l.chop(1);
            }
        }
        const QByteArray cabecera = f.LargoCabecera > 0 ? lineas.takeFirst() : QByteArray();
        EXPECT_EQ(cabecera.size(), f.LargoCabecera);
        ASSERT_GE(lineas.size(), 2);   // a company built for every layout pays more than one
        qint64 suma = 0, control = 0;
        for (const QByteArray& d : std::as_const(lineas)) {
            EXPECT_EQ(d.size(), f.LargoDetalle) << d.toStdString();
            for (const TCampoFormato& c : f.Campos) {
                const std::string error = ComprobarCampo(c, Tramo(c.Registro == 'C' ? cabecera : d, c.Desde, c.Largo));
                EXPECT_TRUE(error.empty()) << error;
            }
            if (f.ImporteDesde)
                suma += Centimos(Tramo(d, f.ImporteDesde, f.ImporteLargo));
            if (f.ControlDesde) {
                // Without the branch: a 14-digit savings account keeps 11 digits, any other 10.
                const QByteArray cuenta = Tramo(d, f.CuentaDesde, 20).trimmed();
                control += cuenta.right(cuenta.size() == 14 ? 11 : 10).toLongLong();
            }
        }
        if (f.CantidadDesde)
            EXPECT_EQ(Tramo(cabecera, f.CantidadDesde, f.CantidadLargo).toLongLong(), lineas.size());
        if (f.TotalDesde)
            EXPECT_EQ(Centimos(Tramo(cabecera, f.TotalDesde, f.TotalLargo)), suma);
        if (f.ControlDesde) {
            control += Tramo(cabecera, f.CargoDesde, 20).trimmed().right(10).toLongLong();
            EXPECT_EQ(Tramo(cabecera, f.ControlDesde, 15), QByteArray::number(control).rightJustified(15, '0'));
        }
    }
}

TEST_P(Catalogo, LasDefinicionesDeLaDemoSonLasDelCatalogo)
{
    // The demo's own BCP (1) and BBVA (2) definitions, with their charge accounts.
    // The editor's preview shows the same bytes, line ends included.
    const struct { short codigo; const char* golden; } casos[] = {{1, "bcp_haberes.txt"}, {2, "bbva_haberes.txt"}};
    for (const auto& c : casos) {
        TCorridaDemo corrida(Server(), QStringLiteral("BAN"));
        corrida.Pedido.Empresa = kEmpresaBancos;
        corrida.Definiciones({c.codigo});
        corrida.Correr();
        const QByteArray golden = Golden(QString::fromLatin1(c.golden));
        EXPECT_EQ(corrida.Archivo(c.codigo), golden) << c.golden;
        const TVistaPrevia vista = VistaPreviaDefinicion(corrida.Engine, corrida.Engine.Definicion(), corrida.Pedido, 0);
        EXPECT_EQ(vista.Bytes(), golden) << c.golden;
    }
}

// BCP's public worked example, in a file: a current account, a CCI and the charge account.
TEST_P(Catalogo, TotalDeControlDelEjemploDelBanco)
{
    Server().Execute(QStringLiteral("DELETE FROM NM_CUENT WHERE COD_EMPR = 5 AND COD_EMPL = 45123678"));
    const QByteArray archivo = Correr(Formatos().first(), 1);
    ASSERT_FALSE(archivo.isEmpty());
    EXPECT_EQ(Tramo(archivo, 99, 15), QByteArray("000001389930363"));
    EXPECT_EQ(Tramo(archivo, 2, 6), QByteArray("000002"));
}

VX_INSTANTIATE_ENGINES(Catalogo);

} // namespace
