#include "engine/DMgEngin_Listado.h"
#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "report/VxReporte.h"
#include "support/VxTestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QByteArray Leer(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<no se pudo leer ") + ruta.toUtf8() + ">";
    return f.readAll();
}

void Escribir(const QString& ruta, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << ruta.toStdString();
    f.write(bytes);
}

QByteArray Golden(const char* nombre)
{
    return Leer(QStringLiteral(VX_TESTS_DIR "/engine/golden/") + QString::fromLatin1(nombre));
}

QString RutaListado()
{
    return vx::MapPath(vx::suite::ListingFile());
}

// The three employees of the golden listing, as the engine hands them over.
QList<TLineaListado> TresEmpleados()
{
    return {
        {QStringLiteral("AHORROS"), 40123456, QStringLiteral("191-1234567-0-12"), QStringLiteral("JOSÉ MARÍA"),
         QStringLiteral("PEÑA ÑAHUI"), QStringLiteral("AUR Agencia Miraflores"), QStringLiteral("1500.50"),
         QStringLiteral("BAN"), 2, 1, QStringLiteral("C-001"), 10, QStringLiteral("PEN")},
        {QStringLiteral("CORRIENTE"), 7, QStringLiteral("001-99"), QStringLiteral("ANA LUCÍA"),
         QStringLiteral("QUISPE"), QString(), QStringLiteral("0.75"), QStringLiteral("COR"), 5, 0,
         QStringLiteral("C-002"), 0, QStringLiteral("USD")},
        {QStringLiteral("AHORROS"), 12345678, QStringLiteral("CUSPP123"), QStringLiteral("LUÍS"),
         QStringLiteral("D'ÁVILA MUÑOZ"), QString(), QStringLiteral("2000.00"), QStringLiteral("AFP"), 3, 0,
         QStringLiteral("C-003"), 12, QString()},
    };
}

struct FilaListado
{
    QString tipo, identificacion, nombre, sucursal, cuenta;
    double neto;
    QString moneda;
    bool operator==(const FilaListado&) const = default;
};

void PrintTo(const FilaListado& f, std::ostream* os)
{
    *os << f.tipo.toStdString() << "|" << f.identificacion.toStdString() << "|" << f.nombre.toStdString()
        << "|" << f.sucursal.toStdString() << "|" << f.cuenta.toStdString() << "|" << f.neto << "|"
        << f.moneda.toStdString();
}

QList<FilaListado> Filas(SClientDataSet& ds)
{
    QList<FilaListado> filas;
    for (ds.First(); !ds.Eof(); ds.Next())
        filas.append({ds.FieldByName(QStringLiteral("CdsTipo"))->AsString(),
                      ds.FieldByName(QStringLiteral("CdsIdentificacion"))->AsString(),
                      ds.FieldByName(QStringLiteral("CdsNombre"))->AsString(),
                      ds.FieldByName(QStringLiteral("CdsSucursal"))->AsString(),
                      ds.FieldByName(QStringLiteral("CdsCuenta"))->AsString(),
                      double(ds.FieldByName(QStringLiteral("CdsNeto"))->AsFloat()),
                      ds.FieldByName(QStringLiteral("CdsMoneda"))->AsString()});
    return filas;
}

const QList<FilaListado> kFilasGolden = {
    {QStringLiteral("AHORROS"), QStringLiteral("40123456"), QStringLiteral("PEÑA ÑAHUI JOSÉ MARÍA"),
     QStringLiteral("AUR Agencia Miraflores"), QStringLiteral("191-1234567-0-12"), 1500.5, QStringLiteral("PEN")},
    {QStringLiteral("CORRIENTE"), QStringLiteral("00000007"), QStringLiteral("QUISPE ANA LUCÍA"), QString(),
     QStringLiteral("001-99"), 0.75, QStringLiteral("USD")},
    {QStringLiteral("AHORROS"), QStringLiteral("12345678"), QStringLiteral("D'ÁVILA MUÑOZ LUÍS"), QString(),
     QStringLiteral("CUSPP123"), 2000, QString()},
};

class Listado : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        vx::SetRootFolder(dir.path());
    }
    void TearDown() override { vx::SetRootFolder(QString()); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(Listado, ArchivoEnCp1252ConCrLfSobrescrito)
{
    Escribir(RutaListado(), QByteArray(500, 'x')); // a longer listing of an earlier run
    TMgListado l;
    l.CrearArchivoListado();
    for (const TLineaListado& linea : TresEmpleados())
        l.GrabarArchivoListado(linea);
    l.CerrarArchivoListado();
    EXPECT_FALSE(l.FArchivoListadoAbierto);
    EXPECT_EQ(Leer(RutaListado()), Golden("listado_tres_empleados.lst"));
}

TEST_F(Listado, RutaFijaEnLaCarpetaDeTrabajo)
{
    EXPECT_EQ(vx::suite::ListingFile(), QStringLiteral("C:\\Vexora\\Ruda\\nm\\wrk\\VNmPemag.Lst"));
    EXPECT_EQ(RutaListado(), QDir(dir.path()).filePath(QStringLiteral("Ruda/nm/wrk/VNmPemag.Lst")));
}

TEST_F(Listado, LeidoDeVueltaDaLosTreceValores)
{
    Escribir(RutaListado(), Golden("listado_tres_empleados.lst"));
    const QStringList lineas = vx::ReadTextLines(vx::suite::ListingFile());
    ASSERT_EQ(lineas.size(), 3);
    const QList<TLineaListado> esperadas = TresEmpleados();
    for (int i = 0; i < 3; ++i) {
        const QStringList v = LeerLineaListado(lineas[i]);
        const TLineaListado& e = esperadas[i];
        const QStringList valores = {e.ClaCuen, vx::FormatFloat(QStringLiteral("0"), e.NI), e.NC, e.NO, e.AP,
                                     e.NomEnti, e.Importe, e.TipEnti, QString::number(e.CodEnti),
                                     QString::number(e.SC), e.NroCont, QString::number(e.CodCcos), e.TipMone};
        EXPECT_EQ(v, valores) << "linea " << i + 1;
    }
}

// The listing has no quoting: a ";" (or a line end) inside a text value would move the later
// values of its line. Written as "," (a line end as a blank), every line keeps its 13 values.
TEST_F(Listado, PuntoYComaDentroDeUnValorNoCorreLosSiguientes)
{
    TLineaListado l = TresEmpleados().first();
    l.AP = QStringLiteral("PÉREZ; LUNA");
    l.NO = QStringLiteral("ANA\r\nMARÍA");
    l.NomEnti = QStringLiteral("AUR;Miraflores;");
    l.NroCont = QStringLiteral("C;1");
    const QString linea = TextoLineaListado(l);
    EXPECT_EQ(linea, QStringLiteral("AHORROS;40123456;191-1234567-0-12;ANA  MARÍA;PÉREZ, LUNA;AUR,Miraflores,;1500.50;"
                                    "BAN;2;1;C,1;10;PEN"));
    EXPECT_EQ(LeerLineaListado(linea),
              QStringList({"AHORROS", "40123456", "191-1234567-0-12", "ANA  MARÍA", "PÉREZ, LUNA", "AUR,Miraflores,",
                           "1500.50", "BAN", "2", "1", "C,1", "10", "PEN"}));

    TMgListado listado;
    listado.CrearArchivoListado();
    listado.GrabarArchivoListado(l);
    listado.CerrarArchivoListado();
    EXPECT_EQ(Leer(RutaListado()), vx::EncodeCp1252(linea) + "\r\n");
    listado.CargarDTS(false, 3, 0, 0);
    EXPECT_EQ(Filas(*listado.CdsListado),
              QList<FilaListado>({{QStringLiteral("AHORROS"), QStringLiteral("40123456"),
                                   QStringLiteral("PÉREZ, LUNA ANA  MARÍA"), QStringLiteral("AUR,Miraflores,"),
                                   QStringLiteral("191-1234567-0-12"), 1500.5, QStringLiteral("PEN")}}));
}

// The identification is written as the picture "#" writes it, zero as nothing at all; and a
// line written into a buffer that held a longer one keeps nothing of it.
TEST_F(Listado, IdentificacionComoLaMascaraNumeral)
{
    TLineaListado l = TresEmpleados().first();
    QString linea = QString(400, QLatin1Char('x'));
    for (vx::extended ni : {0.0L, -0.0L, 0.4L, 0.5L, -0.5L, -0.4L, 7.0L, 41.5L, -41.5L, 40123456.0L,
                            99999999.5L, 1e15L, 1e19L, 1e25L, -123456789012.0L}) {
        l.NI = ni;
        TextoLineaListado(l, linea);
        EXPECT_EQ(linea, TextoLineaListado(l));
        EXPECT_EQ(LeerLineaListado(linea).at(1), vx::FormatFloat(QStringLiteral("#"), ni)) << double(ni);
    }
}

TEST_F(Listado, GrabarSinArchivoCreadoEsUnError)
{
    TMgListado l;
    EXPECT_THROW(l.GrabarArchivoListado(TresEmpleados().first()), vx::EVxError);
    l.AbrirArchivoListado(); // bound but not created
    EXPECT_THROW(l.GrabarArchivoListado(TresEmpleados().first()), vx::EVxError);
}

TEST(LeerLineaListado, PartesEnPuntoYComa)
{
    struct Caso { const char* nombre; const char* linea; QStringList primeros; };
    const Caso casos[] = {
        {"linea vacia: trece vacios", "", {}},
        {"faltan valores: vacios al final", "AHORROS;15;123", {"AHORROS", "15", "123"}},
        {"punto y coma en un nombre corre los valores", "AHORROS;15;123;ANA;MARIA;PEREZ",
         {"AHORROS", "15", "123", "ANA", "MARIA", "PEREZ"}},
        {"fin de linea tambien separa", "A;B\r\nC", {"A", "B", "", "C"}},
        {"valores vacios en medio", ";;X", {"", "", "X"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QStringList esperados = c.primeros;
        while (esperados.size() < 13)
            esperados.append(QString());
        EXPECT_EQ(LeerLineaListado(QString::fromUtf8(c.linea)), esperados);
    }
}

TEST(LeerLineaListado, MasDeTreceSeDescartan)
{
    QStringList quince;
    for (int i = 1; i <= 15; ++i)
        quince.append(QString::number(i));
    const QStringList v = LeerLineaListado(quince.join(QLatin1Char(';')));
    EXPECT_EQ(v, quince.mid(0, 13));
}

TEST_F(Listado, CargarDtsLlenaElListado)
{
    Escribir(RutaListado(), Golden("listado_tres_empleados.lst"));
    TMgListado l;
    l.CargarDTS(false, 3, vx::EncodeDate(2024, 3, 1), vx::EncodeDate(2024, 3, 31));
    EXPECT_EQ(Filas(*l.CdsListado), kFilasGolden);
    EXPECT_FALSE(l.FArchivoListadoAbierto);

    l.CargarDTS(false, 3, vx::EncodeDate(2024, 3, 1), vx::EncodeDate(2024, 3, 31));
    EXPECT_EQ(l.CdsListado->RecordCount(), 3) << "a second load replaces the rows";
}

TEST_F(Listado, CargarDtsConComaDecimal)
{
    Escribir(RutaListado(), "AHORROS;15;123;ANA;PEREZ;;1500,50;BAN;1;0;C;0;PEN\r\n");
    vx::TFormatSettings coma = vx::TFormatSettings::Peru();
    coma.DecimalSeparator = ',';
    coma.ThousandSeparator = '.';
    vx::ScopedFormatSettings ajuste(coma);
    TMgListado l;
    l.CargarDTS(false, 3, 0, 0);
    ASSERT_EQ(l.CdsListado->RecordCount(), 1);
    EXPECT_DOUBLE_EQ(double(l.CdsListado->FieldByName(QStringLiteral("CdsNeto"))->AsFloat()), 1500.5);
}

TEST_F(Listado, CargarDtsFallas)
{
    struct Caso { const char* nombre; const char* contenido; };
    const Caso casos[] = {
        {"sin archivo (aun no hubo corrida)", nullptr},
        {"importe que no es numero", "AHORROS;15;123;ANA;PEREZ;;abc;BAN;1;0;C;0;PEN\r\n"},
        {"identificacion vacia", "AHORROS;;123;ANA;PEREZ;;10.00;BAN;1;0;C;0;PEN\r\n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(RutaListado());
        if (c.contenido)
            Escribir(RutaListado(), c.contenido);
        TMgListado l;
        EXPECT_THROW(l.CargarDTS(false, 3, 0, 0), vx::EVxError);
        EXPECT_FALSE(l.FArchivoListadoAbierto);
    }
}

TEST(ListadoTitulos, TituloDelReporte)
{
    struct Caso { const char* nombre; const char* tipo; int a, m, d; const char* titulo; };
    const Caso casos[] = {
        {"bancos: mes y año", "BAN", 2024, 3, 15, "REPORTE DE ABONOS MARZO - 2024"},
        {"pensiones: mes y año", "AFP", 2023, 12, 1, "REPORTE DE ABONOS DICIEMBRE - 2023"},
        {"cts: diciembre abre el semestre de noviembre", "AFC", 2023, 12, 15, "CTS SEMESTRE NOVIEMBRE 2023 - ABRIL 2024"},
        {"cts: 1 de noviembre", "AFC", 2024, 11, 1, "CTS SEMESTRE NOVIEMBRE 2024 - ABRIL 2025"},
        {"cts: enero es del semestre del año anterior", "AFC", 2024, 1, 1, "CTS SEMESTRE NOVIEMBRE 2023 - ABRIL 2024"},
        {"cts: 30 de abril", "AFC", 2024, 4, 30, "CTS SEMESTRE NOVIEMBRE 2023 - ABRIL 2024"},
        {"cts: 1 de mayo", "AFC", 2024, 5, 1, "CTS SEMESTRE MAYO 2024 - OCTUBRE 2024"},
        {"cts: 31 de octubre", "AFC", 2024, 10, 31, "CTS SEMESTRE MAYO 2024 - OCTUBRE 2024"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(TituloReporteListado(QString::fromLatin1(c.tipo), vx::EncodeDate(c.a, c.m, c.d)),
                  QString::fromUtf8(c.titulo));
    }
}

TEST(ListadoTitulos, DescripcionYGrupos)
{
    const QStringList grupos = {QStringLiteral("Planta"), QStringLiteral("Administración")};
    EXPECT_EQ(TextoGrupoPrototipos(0, QStringLiteral("TODOS"), grupos), QStringLiteral("Planta, Administración"));
    EXPECT_EQ(TextoGrupoPrototipos(2, QStringLiteral("Administración"), grupos), QStringLiteral("Administración"));
    EXPECT_EQ(DescripcionReporteListado(QStringLiteral("Normal, Gratificación"), QStringLiteral("Planta, Administración")),
              QStringLiteral("PLANILLA NORMAL, GRATIFICACIÓN - PLANTA, ADMINISTRACIÓN"));
}

TEST(ListadoTitulos, ManejadorDeValores)
{
    int consultas = 0;
    TDatosReporteListado d;
    d.TipoMagnetico = QStringLiteral("AFC");
    d.FechaInicial = vx::EncodeDate(2023, 12, 15);
    d.NominasSeleccionadas = QStringLiteral("CTS");
    d.GrupoPrototipos = QStringLiteral("Planta");
    d.CodUsua = QStringLiteral("ADMIN");
    d.CodProg = QStringLiteral("VNmPemag");
    d.ObservaNoIncl = [&consultas] { ++consultas; return QStringLiteral("No seleccionado"); };

    struct Caso { const char* variable; QVariant valor; };
    const Caso casos[] = {
        {"gStTitRepo", QStringLiteral("CTS SEMESTRE NOVIEMBRE 2023 - ABRIL 2024")},
        {"gStDesRepo", QStringLiteral("PLANILLA CTS - PLANTA")},
        {"gStCodUsua", QStringLiteral("ADMIN")},
        {"gStNomProg", QStringLiteral("VNmPemag")},
        {"GSTOBSERVANOINCL", QStringLiteral("No seleccionado")},
        {"gStOtra", QVariant()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.variable);
        EXPECT_EQ(ValorReporteListado(QString::fromLatin1(c.variable), d), c.valor);
    }
    EXPECT_EQ(consultas, 1);
}

// --- With cheques: the employees paid by cheque come from the database ------------------

class ListadoCheques : public vx::test::DatabaseTest
{
protected:
    vx::test::Content DatabaseContent() const override { return vx::test::Content::Schema; }
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(dir.isValid());
        vx::SetRootFolder(dir.path());
        conexion.SetAppServer(&Server());
        auto& s = Server();
        s.Execute(QStringLiteral("INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL) VALUES (:E, :C, :N, :A)"),
                  {{QStringLiteral("E"), {}, 3}, {QStringLiteral("C"), {}, 101}, {QStringLiteral("N"), {}, QStringLiteral(" ROSA ")},
                   {QStringLiteral("A"), {}, QStringLiteral("ÑIQUE ")}});
        s.Execute(QStringLiteral("INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL) VALUES (3, 102, 'JUAN', 'PEREZ')"));
        const QString contrato = QStringLiteral(
            "INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, COD_TNOM, IND_ACTI, FEC_INGR, FOR_PAGO)"
            " VALUES (3, :C, 'C-1', 1, 'A', :F, :P)");
        s.Execute(contrato, {{QStringLiteral("C"), {}, 101}, {QStringLiteral("F"), {}, QDate(2020, 1, 1)},
                             {QStringLiteral("P"), {}, QStringLiteral("C")}});
        s.Execute(contrato, {{QStringLiteral("C"), {}, 102}, {QStringLiteral("F"), {}, QDate(2020, 1, 1)},
                             {QStringLiteral("P"), {}, QStringLiteral("G")}});
        s.Execute(QStringLiteral("INSERT INTO NM_CONCE (COD_EMPR, COD_CONC, NOM_CONC, TIP_CONC) VALUES (3, 1, 'Sueldo', 'I')"));
        s.Execute(QStringLiteral("INSERT INTO NM_CONCE (COD_EMPR, COD_CONC, NOM_CONC, TIP_CONC) VALUES (3, 2, 'Aporte', 'E')"));
        Pago(QStringLiteral("NM_PRENO"), 101, QDate(2024, 3, 31), 1, 1000);
        Pago(QStringLiteral("NM_PRENO"), 101, QDate(2024, 3, 31), 2, 150);
        Pago(QStringLiteral("NM_ACUMU"), 101, QDate(2024, 3, 1), 1, 300);
        Pago(QStringLiteral("NM_ACUMU"), 101, QDate(2024, 4, 1), 1, 999); // outside the period
        Pago(QStringLiteral("NM_ACUMU"), 102, QDate(2024, 3, 15), 1, 500); // paid by transfer
        Escribir(RutaListado(), Golden("listado_tres_empleados.lst"));
    }
    void TearDown() override
    {
        vx::SetRootFolder(QString());
        DatabaseTest::TearDown();
    }
    void Pago(const QString& tabla, int empleado, const QDate& fecha, int concepto, double valor)
    {
        Server().Execute(QStringLiteral("INSERT INTO ") + tabla +
                             QStringLiteral(" (COD_EMPR, COD_EMPL, NRO_CONT, FEC_ACUM, TIP_NOMI, COD_CONC, VAL_ACUM)"
                                            " VALUES (3, :C, 'C-1', :F, 'N', :K, :V)"),
                         {{QStringLiteral("C"), {}, empleado}, {QStringLiteral("F"), {}, fecha},
                          {QStringLiteral("K"), {}, concepto}, {QStringLiteral("V"), {}, valor}});
    }
    QTemporaryDir dir;
    SDCOMConnection conexion;
};

TEST_P(ListadoCheques, LosChequesVanAlFinalEnSoles)
{
    TMgListado l;
    l.ConectarListado(&conexion);
    l.CargarDTS(true, 3, vx::EncodeDate(2024, 3, 1), vx::EncodeDate(2024, 3, 31));
    QList<FilaListado> esperadas = kFilasGolden;
    esperadas.append({QStringLiteral("CHEQUE"), QStringLiteral("00000101"), QStringLiteral("ÑIQUE ROSA"), QString(),
                      QString(), 1150, QStringLiteral("SOLES")});
    EXPECT_EQ(Filas(*l.CdsListado), esperadas);
}

TEST_P(ListadoCheques, SinChequesSoloElArchivo)
{
    TMgListado l;
    l.ConectarListado(&conexion);
    l.CargarDTS(false, 3, vx::EncodeDate(2024, 3, 1), vx::EncodeDate(2024, 3, 31));
    EXPECT_EQ(Filas(*l.CdsListado), kFilasGolden);
}

// What the reports read of a run's lines is what CdsListado holds for them: the same values,
// of the same types, texts cut at their field's size, the cheques after the lines.
TEST_P(ListadoCheques, LasFilasDeLosReportesSonLasDeLaTabla)
{
    const QStringList lineas = {
        vx::DecodeCp1252(Golden("listado_tres_empleados.lst")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)
        << QStringLiteral("AHORROS;15;;;;;3")             // values empty or missing
        << QStringLiteral("MUY LARGA DE MAS DE VEINTE;7;%1;%2;%3;%4;12.5;BANCO;x;;;;DOLARES AMERICANOS")
               .arg(QString(25, u'9'), QString(40, u'N'), QString(40, u'A'), QString(60, u'S'))};
    TMgListado l;
    l.ConectarListado(&conexion);
    const auto filas = l.FilasListado(lineas, true, 3, vx::EncodeDate(2024, 3, 1), vx::EncodeDate(2024, 3, 31));
    l.CargarDTS(lineas, true, 3, vx::EncodeDate(2024, 3, 1), vx::EncodeDate(2024, 3, 31));
    SClientDataSet& cds = *l.CdsListado;
    ASSERT_EQ(filas->Cuenta(), lineas.size() + 1);
    ASSERT_EQ(cds.RecordCount(), filas->Cuenta());
    QStringList campos;
    for (int c = 0; c < cds.FieldCount(); ++c)
        campos << cds.Fields(c)->FieldName();
    EXPECT_EQ(filas->Campos(), campos);
    for (int i = 0; i < filas->Cuenta(); ++i) {
        const QVariantList dada = filas->Fila(i);
        const QVariantList tabla = cds.VisibleValues(i);
        ASSERT_EQ(dada.size(), tabla.size());
        for (int c = 0; c < dada.size(); ++c) {
            EXPECT_EQ(dada.at(c), tabla.at(c)) << i << " " << campos.at(c).toStdString();
            EXPECT_EQ(dada.at(c).typeId(), tabla.at(c).typeId()) << i << " " << campos.at(c).toStdString();
        }
    }
    EXPECT_EQ(filas->Fila(int(lineas.size()) - 1).at(2).toString().size(), 70) << "the name cut at its size";
    EXPECT_EQ(filas->Fila(int(lineas.size())).at(0), QVariant(QStringLiteral("CHEQUE")));
}

VX_INSTANTIATE_ENGINES(ListadoCheques);
