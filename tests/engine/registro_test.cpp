// The field formatter over values: every value code, fitting, amounts, delimited layouts.

#include "engine/DMgEngin_Registro.h"
#include "engine/support/ImprimirQt.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Lookups answered from fixed values, counting the calls.
class TConsultasFijas : public IConsultasRegistro
{
public:
    QString AtributoEmpresa() override { return QStringLiteral("20100047218"); }
    QString CodigoSucursalEntidad(const TDatosEmpleado&) override { return QStringLiteral("0193"); }
    TMovimientoAfp Movimiento(const TDatosEmpleado&) override { return movimiento; }
    TMovimientoAfp movimiento{QStringLiteral("1"), vx::EncodeDate(2024, 3, 4)};
};

TDefinicionMagnetico DefinicionBase()
{
    TDefinicionMagnetico d;
    d.CodEmpr = 1;
    d.CodMagn = 10;
    d.FmtFech = QStringLiteral("YYYYMMDD");
    d.StrCtaa = QStringLiteral("AHO  ");
    d.StrCtac = QStringLiteral("CTE");
    d.StrDesp = QStringLiteral("DES");
    d.StrEfec = QStringLiteral("EFE");
    d.StrCheq = QStringLiteral("CHQ");
    d.StrCedu = QStringLiteral(" DNI ");
    d.StrCeex = QStringLiteral("CE");
    d.StrTarj = QStringLiteral("TAR");
    d.RegLine = 1;
    d.RegRepi = 2;
    d.CanDeci = 2;
    return d;
}

TTotalesMagnetico TotalesBase()
{
    TTotalesMagnetico t;
    t.FP = vx::EncodeDate(2024, 3, 29);
    t.FA = vx::EncodeDate(2024, 3, 30);
    t.CE = 3;
    t.CR = 5;
    t.NL = 2;
    t.LG = 7;
    t.SN = 4500.25L;
    t.CS = 12;
    t.OC = 1000.5L;
    t.OA = 3499.75L;
    t.OD = 12.34L;
    t.OE = 20.1L;
    t.OH = 300;
    t.CC = 1;
    t.CA = 2;
    t.CD = 4;
    t.CF = 5;
    t.CH = 6;
    t.SE = 123;
    t.NU = QStringLiteral("083015");
    t.SU = 123;
    return t;
}

TDatosEmpleado EmpleadoBase()
{
    TDatosEmpleado e;
    e.TIP_ENTI = QStringLiteral("BAN");
    e.COD_ENTI = 2;
    e.cla_cuen = QStringLiteral("AHORROS");
    e.NC = QStringLiteral("1234567890123456789012"); // 22 characters
    e.SC = 345;
    e.SR = QStringLiteral("R1");
    e.NS = QStringLiteral("AGENCIA MIRAFLORES");
    e.NE = 1500.07L;
    e.NO = QStringLiteral("ANA MARIA");
    e.AP = QStringLiteral("DE LA CRUZ MENDOZA");
    e.TI = QStringLiteral("C");
    e.NI = 1234567;
    e.DP = QStringLiteral("LIMA");
    e.MU = QStringLiteral("LIMA");
    e.LO = QStringLiteral("MIRAFLORES");
    e.DE = QStringLiteral("AV. LARCO 123");
    e.VB = 2500.5L;
    return e;
}

TCampoMagnetico Campo(const QString& codigo, int ancho, const QString& justificacion,
                      const QString& relleno, const QString& valorFijo = QString())
{
    TCampoMagnetico c;
    c.OrdRegi = 2;
    c.OrdCamp = 1;
    c.PosInic = 1;
    c.PosFina = short(ancho);
    c.TipInfo = codigo;
    c.Tipo = TipoInformacionDe(codigo);
    c.JusInfo = justificacion;
    c.CarRell = relleno;
    c.ValFijo = valorFijo;
    c.GenInte = QStringLiteral("N");
    return c;
}

struct TFormateo
{
    TDefinicionMagnetico definicion = DefinicionBase();
    TTotalesMagnetico totales = TotalesBase();
    TDatosEmpleado empleado = EmpleadoBase();
    TConsultasFijas consultas;
    QString mascara;

    TContextoRegistro Contexto()
    {
        TContextoRegistro ctx;
        ctx.Definicion = &definicion;
        ctx.Totales = &totales;
        ctx.Empleado = &empleado;
        ctx.MascaraIdentificacion = mascara;
        ctx.Ahora = vx::EncodeDate(2024, 3, 29) + vx::EncodeTime(8, 5, 9, 0);
        ctx.Consultas = &consultas;
        return ctx;
    }
    QString Linea(const QList<TCampoMagnetico>& campos)
    {
        TGrupoMagnetico g;
        g.OrdRegi = 2;
        g.Campos = campos;
        return ConstruirLinea(g, Contexto());
    }
};

struct TCasoValor
{
    const char* nombre;
    const char* codigo;
    int ancho;
    const char* justificacion;
    const char* relleno;
    const char* esperado;
};

TEST(ValorCampo, CadaCodigoEnUnCampoDeAnchoFijo)
{
    static const TCasoValor casos[] = {
        {"constante tal cual", "VF", 6, "I", "S", "HOLA  "},
        {"fecha de hoy con formato en mayusculas", "FP", 8, "I", "S", "20240329"},
        {"hora actual sin segundos", "HP", 4, "D", "0", "0805"},
        {"fecha de abono", "FA", 8, "I", "S", "20240330"},
        {"empleados rellenos con ceros", "CE", 5, "D", "0", "00003"},
        {"registros", "CR", 3, "D", "0", "005"},
        {"lineas de detalle", "NL", 3, "D", "0", "002"},
        {"suma de netos sin separador", "SN", 10, "D", "0", "0000450025"},
        {"parte entera de la suma", "NT", 6, "D", "0", "004500"},
        {"decimales de la suma", "ND", 2, "D", "0", "25"},
        {"suma de control mas la constante", "SU", 10, "D", "0", "0019901152"},
        {"sucursal del proceso", "CS", 3, "D", "0", "012"},
        {"neto a corrientes", "OC", 8, "D", "0", "00100050"},
        {"neto a ahorros", "OA", 8, "D", "0", "00349975"},
        {"neto a desprendibles", "OD", 6, "D", "0", "001234"},
        {"neto en efectivo", "OE", 6, "D", "0", "002010"},
        {"neto en cheque", "OH", 6, "D", "0", "030000"},
        {"empleados en corriente", "CC", 2, "D", "0", "01"},
        {"empleados en ahorros", "CA", 2, "D", "0", "02"},
        {"empleados con desprendible", "CD", 2, "D", "0", "04"},
        {"empleados en efectivo", "CF", 2, "D", "0", "05"},
        {"empleados con cheque", "CH", 2, "D", "0", "06"},
        {"secuencia cortada por la izquierda", "SE", 2, "D", "0", "23"},
        {"secuencia del registro", "LG", 4, "D", "0", "0007"},
        {"atributo de la empresa", "LE", 11, "I", "S", "20100047218"},
        {"tipo de cuenta tal como esta guardado", "TC", 6, "I", "*", "AHO  *"},
        {"cuenta larga a la derecha guarda el final", "NC", 20, "D", "0", "34567890123456789012"},
        {"cuenta larga a la izquierda guarda el inicio", "NC", 20, "I", "S", "12345678901234567890"},
        {"sucursal cortada por la izquierda", "SC", 2, "D", "0", "45"},
        {"sucursal de la entidad cortada por la izquierda", "NS", 10, "I", "S", "MIRAFLORES"},
        {"neto del empleado", "NE", 8, "D", "0", "00150007"},
        {"parte entera del neto", "IN", 5, "D", "0", "01500"},
        {"decimales del neto", "DN", 2, "D", "0", "07"},
        {"nombres y apellidos", "NA", 30, "I", "S", "ANA MARIA DE LA CRUZ MENDOZA  "},
        {"apellidos y nombres", "AN", 30, "I", "S", "DE LA CRUZ MENDOZA ANA MARIA  "},
        {"nombres", "NO", 10, "I", "S", "ANA MARIA "},
        {"apellidos", "AP", 18, "I", "S", "DE LA CRUZ MENDOZA"},
        {"primer apellido con particulas", "PA", 12, "I", "S", "DE LA CRUZ  "},
        {"segundo apellido", "SA", 8, "I", "S", "MENDOZA "},
        {"departamento", "DP", 5, "I", "S", "LIMA "},
        {"municipio", "MU", 4, "I", "S", "LIMA"},
        {"localidad", "LO", 10, "I", "S", "MIRAFLORES"},
        {"direccion cortada por la derecha", "DE", 8, "I", "S", "AV. LARC"},
        {"tipo de documento recortado", "TI", 4, "I", "S", "DNI "},
        {"identificacion sin mascara", "NI", 9, "D", "0", "001234567"},
        {"hora de inicio", "NU", 6, "D", "0", "083015"},
        {"relacion de sucursal", "SR", 3, "I", "S", "R1 "},
        {"codigo de sucursal en la entidad", "EC", 4, "D", "0", "0193"},
        {"movimiento", "MO", 1, "D", "0", "1"},
        {"fecha del movimiento en fecha corta", "FM", 10, "I", "S", "04/03/2024"},
        {"base de aportes", "VB", 8, "D", "0", "002500.5"},
        {"base por cien", "BC", 8, "D", "0", "00250050"},
        {"codigo desconocido solo relleno", "ZZ", 4, "D", "0", "0000"},
        {"codigo en minusculas no se reconoce", "ne", 3, "I", "S", "   "},
    };
    for (const auto& c : casos) {
        TFormateo f;
        const auto campo = Campo(QString::fromLatin1(c.codigo), c.ancho,
                                 QString::fromLatin1(c.justificacion),
                                 QString::fromLatin1(c.relleno), QStringLiteral("HOLA"));
        EXPECT_EQ(f.Linea({campo}), QString::fromUtf8(c.esperado)) << c.nombre;
    }
}

TEST(ValorCampo, IdentificacionConMascaraDeCeros)
{
    TFormateo f;
    f.mascara = QStringLiteral("0000000000");
    EXPECT_EQ(f.Linea({Campo("NI", 12, "I", "S")}), QStringLiteral("0001234567  "));
}

TEST(ValorCampo, SinMovimientoLaFechaQuedaVacia)
{
    TFormateo f;
    f.consultas.movimiento = {};
    EXPECT_EQ(f.Linea({Campo("MO", 2, "I", "S"), Campo("FM", 3, "I", "*")}),
              QStringLiteral("  ***"));
}

TEST(ValorCampo, FechaDelMovimientoConHoraLaMuestra)
{
    TFormateo f;
    f.consultas.movimiento.Fecha += vx::EncodeTime(10, 30, 0, 0);
    EXPECT_EQ(f.Linea({Campo("FM", 19, "I", "S")}), QStringLiteral("04/03/2024 10:30:00"));
}

TEST(ValorCampo, ImporteConComaComoSeparadorDeLaDefinicion)
{
    TFormateo f;
    f.definicion.SepDeci = QStringLiteral(",");
    f.empleado.NE = 12.5L;
    EXPECT_EQ(f.Linea({Campo("NE", 6, "D", "0")}), QStringLiteral("012,50"));
}

TEST(ConstruirLinea, CamposConcatenadosEnOrden)
{
    TFormateo f;
    f.definicion.CanDeci = 2;
    f.empleado.NE = 1.5L;
    f.empleado.NO = QStringLiteral("ANA");
    EXPECT_EQ(f.Linea({Campo("NE", 6, "D", "0"), Campo("NO", 8, "I", "S")}),
              QStringLiteral("000150ANA     "));
}

TEST(ConstruirLinea, JustificacionDesconocidaAcortaLaLinea)
{
    TFormateo f;
    f.empleado.NO = QStringLiteral("ANA");
    EXPECT_EQ(f.Linea({Campo("NO", 8, "X", "S"), Campo("VF", 2, "I", "S", "AB")}),
              QStringLiteral("AB"));
}

TEST(ConstruirLinea, AnchoCeroONegativoNoAporta)
{
    TFormateo f;
    auto negativo = Campo("NO", 1, "I", "S");
    negativo.PosInic = 5;
    negativo.PosFina = 3;
    EXPECT_EQ(f.Linea({negativo, Campo("VF", 2, "I", "S", "AB")}), QStringLiteral("AB"));
}

struct TCasoSeparador
{
    const char* nombre;
    const char* sepFile;
    const char* carSepa;
    const char* esperado;
};

TEST(ConstruirLinea, DelimitadoConCadaLetraDeSeparador)
{
    static const TCasoSeparador casos[] = {
        {"punto y coma", "P", "", "A;B;"},
        {"tabulador", "T", "", "A\tB\t"},
        {"coma", "C", "", "A,B,"},
        {"espacio", "E", "", "A B "},
        {"otro caracter", "O", "|", "A|B|"},
        {"otro sin caracter", "O", "", "AB"},
        {"sin separador", "", "", "AB"},
        {"letra desconocida", "Z", "", "AB"},
    };
    for (const auto& c : casos) {
        TFormateo f;
        f.definicion.TipFile = QStringLiteral("D");
        f.definicion.SepFile = QString::fromLatin1(c.sepFile);
        f.definicion.CarSepa = QString::fromLatin1(c.carSepa);
        EXPECT_EQ(f.Linea({Campo("VF", 5, "D", "0", "A"), Campo("VF", 5, "D", "0", "B")}),
                  QString::fromLatin1(c.esperado))
            << c.nombre;
    }
}

TEST(ConstruirLinea, DelimitadoCortaEnPosFinaSinRellenar)
{
    TFormateo f;
    f.definicion.TipFile = QStringLiteral("D");
    f.definicion.SepFile = QStringLiteral("C");
    auto nombre = Campo("AN", 1, "D", "0");
    nombre.PosInic = 3;
    nombre.PosFina = 10; // the first 10 characters, not the width of 8
    EXPECT_EQ(f.Linea({nombre, Campo("CE", 4, "D", "0")}), QStringLiteral("DE LA CRUZ,3,"));
}

struct TCasoAjuste
{
    const char* nombre;
    int ancho;
    const char* valor;
    char lado, relleno, justificacion;
    const char* esperado;
};

TEST(AjustarLongitud, CortesYRellenos)
{
    static const TCasoAjuste casos[] = {
        {"largo exacto sin cambios", 3, "ABC", 'X', '0', 'X', "ABC"},
        {"largo cortado guarda la izquierda", 3, "ABCDE", 'D', '0', 'D', "ABC"},
        {"largo cortado guarda la derecha", 3, "ABCDE", 'I', '0', 'D', "CDE"},
        {"lado desconocido da vacio", 3, "ABCDE", 'X', '0', 'D', ""},
        {"corto a la derecha rellena a la izquierda", 5, "12", 'D', '0', 'D', "00012"},
        {"corto a la izquierda rellena a la derecha", 5, "AB", 'D', 'S', 'I', "AB   "},
        {"relleno con su propio caracter", 4, "A", 'D', '*', 'I', "A***"},
        {"justificacion desconocida da vacio", 5, "AB", 'D', '0', 'X', ""},
        {"ancho cero con valor da vacio", 0, "AB", 'D', '0', 'D', ""},
        {"ancho negativo con valor da vacio", -2, "AB", 'I', '0', 'D', ""},
        {"valor vacio queda solo relleno", 3, "", 'D', '0', 'D', "000"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(AjustarLongitud(c.ancho, QString::fromLatin1(c.valor), QChar(c.lado),
                                  QChar(c.relleno), QChar(c.justificacion)),
                  QString::fromLatin1(c.esperado))
            << c.nombre;
}

TEST(RepetirCaracter, LaEseEsUnEspacio)
{
    EXPECT_EQ(RepetirCaracter('S', 3), QStringLiteral("   "));
    EXPECT_EQ(RepetirCaracter('0', 4), QStringLiteral("0000"));
    EXPECT_EQ(RepetirCaracter('0', 0), QString());
    EXPECT_EQ(RepetirCaracter('0', -1), QString());
}

struct TCasoImporte
{
    const char* nombre;
    const char* separador;
    int decimales;
    long double importe;
    const char* esperado;
};

TEST(FormatearImporte, SeparadorDecimalesYRedondeo)
{
    static const TCasoImporte casos[] = {
        {"decimales implicitos", "", 2, 1.5L, "150"},
        {"coma de la definicion", ",", 2, 12.5L, "12,50"},
        {"punto de la definicion", ".", 2, 12.5L, "12.50"},
        {"sin decimales redondea", "", 0, 2.5L, "3"},
        {"decimales negativos como cero", ".", -1, 7.49L, "7"},
        {"medio centavo hacia arriba", "", 2, 0.125L, "013"},
        {"negativo medio centavo alejandose de cero", ".", 2, -0.125L, "-0.13"},
        {"tres decimales", "", 3, 1.0005L, "1001"},
        {"sin separador de miles", ".", 2, 1234567.891L, "1234567.89"},
        {"cero", "", 2, 0.0L, "000"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormatearImporte(QString::fromLatin1(c.separador), c.decimales, c.importe),
                  QString::fromLatin1(c.esperado))
            << c.nombre;
}

TEST(FormatearImporte, ConComaComoSeparadorDelSistema)
{
    vx::TFormatSettings fs = vx::FormatSettings();
    fs.DecimalSeparator = ',';
    fs.ThousandSeparator = '.';
    vx::ScopedFormatSettings escoba(fs);
    EXPECT_EQ(FormatearImporte(QString(), 2, 1234.5L), QStringLiteral("123450"));
    EXPECT_EQ(FormatearImporte(QStringLiteral("."), 2, 1234.5L), QStringLiteral("1234.50"));
    EXPECT_EQ(NumeroPlano(2500.5L), QStringLiteral("2500,5"));
    EXPECT_EQ(DosDecimales(1500.07L), QStringLiteral("07"));
}

TEST(DosDecimales, ReglaDeLaFraccion)
{
    EXPECT_EQ(DosDecimales(1500.00L), QString());
    EXPECT_EQ(DosDecimales(1500.07L), QStringLiteral("07"));
    EXPECT_EQ(DosDecimales(10.5L), QStringLiteral("50"));
    EXPECT_EQ(DosDecimales(3.999L), QStringLiteral("00"));
    EXPECT_EQ(DosDecimales(-2.25L), QStringLiteral("25"));
}

TEST(TextoTipoIdentificacion, PorLaPrimeraLetra)
{
    const auto d = DefinicionBase();
    EXPECT_EQ(TextoTipoIdentificacion(d, QStringLiteral("C")), QStringLiteral("DNI"));
    EXPECT_EQ(TextoTipoIdentificacion(d, QStringLiteral("Cedula")), QStringLiteral("DNI"));
    EXPECT_EQ(TextoTipoIdentificacion(d, QStringLiteral("E")), QStringLiteral("CE"));
    EXPECT_EQ(TextoTipoIdentificacion(d, QStringLiteral("T")), QStringLiteral("TAR"));
    EXPECT_EQ(TextoTipoIdentificacion(d, QStringLiteral("P")), QString());
    EXPECT_EQ(TextoTipoIdentificacion(d, QString()), QString());
}

TEST(TextoTipoCuenta, ComparacionExacta)
{
    const auto d = DefinicionBase();
    EXPECT_EQ(TextoTipoCuenta(d, QStringLiteral("CORRIENTE")), QStringLiteral("CTE"));
    EXPECT_EQ(TextoTipoCuenta(d, QStringLiteral("CHEQUE")), QStringLiteral("CHQ"));
    EXPECT_EQ(TextoTipoCuenta(d, QStringLiteral("ahorros")), QString());
    EXPECT_EQ(TextoTipoCuenta(d, QStringLiteral("AHORROS ")), QString());
}

struct TCasoMovimiento
{
    const char* nombre;
    vx::TDateTime ingreso, cese;
    const char* indActi;
    TRangoFechas ausencia, vacaciones, licencia;
    const char* codigo;
    vx::TDateTime fecha;
};

TEST(Movimiento, DecisionPorContratoYRangos)
{
    const vx::TDateTime ini = vx::EncodeDate(2024, 3, 1);
    const vx::TDateTime fin = vx::EncodeDate(2024, 3, 31);
    const vx::TDateTime antes = vx::EncodeDate(2020, 1, 1);
    const auto d = [](int m, int dia) { return vx::EncodeDate(2024, m, dia); };
    const TRangoFechas nada;
    const TCasoMovimiento casos[] = {
        {"ingreso en el periodo", d(3, 4), 0, "A", nada, nada, nada, "1", d(3, 4)},
        {"ingreso despues del periodo tambien", d(5, 1), 0, "A", nada, nada, nada, "1", d(5, 1)},
        {"cese en el periodo reemplaza al ingreso", d(3, 4), d(3, 20), "I", nada, nada, nada,
         "2", d(3, 20)},
        {"cese sin estado inactivo no cuenta", antes, d(3, 20), "A", nada, nada, nada, "", 0},
        {"ausencia que empieza y sigue", antes, 0, "A", {true, d(3, 10), d(4, 10)}, nada, nada,
         "3", d(3, 10)},
        {"ausencia que viene de antes y termina", antes, 0, "A", {true, d(2, 10), d(3, 10)},
         nada, nada, "6", d(3, 10)},
        {"ausencia dentro del periodo no cuenta", antes, 0, "A", {true, d(3, 5), d(3, 10)},
         nada, nada, "", 0},
        {"vacaciones que empiezan", antes, 0, "A", nada, {true, d(3, 25), d(4, 5)}, nada, "4",
         d(3, 25)},
        {"licencia posterior reemplaza a la ausencia", antes, 0, "A",
         {true, d(3, 10), d(4, 10)}, nada, {true, d(3, 15), d(4, 15)}, "5", d(3, 15)},
        {"ingreso gana sin mirar rangos", d(3, 2), 0, "A", {true, d(2, 10), d(3, 10)}, nada,
         nada, "1", d(3, 2)},
    };
    for (const auto& c : casos) {
        TDatosEmpleado e;
        e.FEC_INGR = c.ingreso;
        e.FEC_DEJA = c.cese;
        e.IND_ACTI = QString::fromLatin1(c.indActi);
        TMovimientoAfp m = MovimientoPorContrato(e, ini);
        if (m.Codigo.isEmpty()) {
            AplicarRangoMovimiento(m, c.ausencia, ini, fin, QStringLiteral("3"));
            AplicarRangoMovimiento(m, c.vacaciones, ini, fin, QStringLiteral("4"));
            AplicarRangoMovimiento(m, c.licencia, ini, fin, QStringLiteral("5"));
        }
        EXPECT_EQ(m.Codigo, QString::fromLatin1(c.codigo)) << c.nombre;
        if (!m.Codigo.isEmpty()) {
            EXPECT_EQ(m.Fecha, c.fecha) << c.nombre;
        }
    }
}

// The codes of the banks' own layouts: the definition's maps and the charge account.
TEST(ValorCampo, CodigosDeLosFormatosDeLosBancos)
{
    struct TCaso
    {
        const char* nombre;
        const char* codigo;
        const char* clase;    // the employee's account class
        const char* tipoDoc;  // the employee's document type
        const char* moneda;   // the employee's account currency
        int ancho;
        const char* esperado;
    };
    static const TCaso casos[] = {
        {"moneda de la cuenta en soles", "TM", "AHORROS", "C", "PEN", 4, "0001"},
        {"moneda de la cuenta en dolares", "TM", "AHORROS", "C", "USD", 4, "1001"},
        {"moneda sin texto queda en relleno", "TM", "AHORROS", "C", "EUR", 4, "    "},
        {"cuenta maestra", "TC", "MAESTRA", "C", "PEN", 1, "M"},
        {"cuenta interbancaria", "TC", "INTERBANC", "C", "PEN", 1, "B"},
        {"pasaporte", "TI", "AHORROS", "P", "PEN", 1, "4"},
        {"RUC", "TI", "AHORROS", "R", "PEN", 1, "6"},
        {"cuenta de cargo a la izquierda", "CG", "AHORROS", "C", "PEN", 15, "1911000152155  "},
        {"tipo de la cuenta de cargo", "TG", "AHORROS", "C", "PEN", 1, "C"},
        {"moneda de la cuenta de cargo", "MG", "AHORROS", "C", "PEN", 4, "1001"},
        {"ingreso en el periodo (movimiento 1)", "RI", "AHORROS", "C", "PEN", 1, "S"},
        {"sin cese en el periodo", "RC", "AHORROS", "C", "PEN", 1, "N"},
    };
    for (const auto& c : casos) {
        TFormateo f;
        f.definicion.StrCtac = QStringLiteral("C");
        f.definicion.StrCtam = QStringLiteral("M");
        f.definicion.StrCtai = QStringLiteral("B");
        f.definicion.StrPasa = QStringLiteral("4");
        f.definicion.StrRuce = QStringLiteral("6");
        f.definicion.StrMoso = QStringLiteral("0001");
        f.definicion.StrModo = QStringLiteral("1001");
        f.definicion.CtaCarg = QStringLiteral("1911000152155");
        f.definicion.ClaCarg = QStringLiteral("CORRIENTE");
        f.definicion.MonCarg = QStringLiteral("USD");
        f.empleado.cla_cuen = QString::fromLatin1(c.clase);
        f.empleado.TI = QString::fromLatin1(c.tipoDoc);
        f.empleado.tip_mone = QString::fromLatin1(c.moneda);
        EXPECT_EQ(f.Linea({Campo(QString::fromLatin1(c.codigo), c.ancho, "I", "S")}), QString::fromLatin1(c.esperado))
            << c.nombre;
    }
}

// The bank's own worked example: a current account, a CCI and the charge account.
TEST(ValorCampo, CeseDeLaRelacionLaboral)
{
    TFormateo f;
    f.consultas.movimiento = {QStringLiteral("2"), vx::EncodeDate(2024, 3, 20)};
    EXPECT_EQ(f.Linea({Campo("RI", 1, "I", "S"), Campo("RC", 1, "I", "S")}), QStringLiteral("NS"));
}

TEST(TotalDeControl, EjemploDelBanco)
{
    struct TCuenta
    {
        const char* numero;
        const char* clase;
        qint64 parte;
    };
    static const TCuenta cuentas[] = {
        {"1910008791097", "CORRIENTE", 8791097},
        {"00963200000380987111", "INTERBANC", 380987111},
        {"19100087910975", "AHORROS", 87910975},
        {" 1910008791097 ", "MAESTRA", 8791097},
    };
    for (const auto& c : cuentas) {
        qint64 parte = -1;
        EXPECT_TRUE(ParteTotalControl(QString::fromLatin1(c.numero), QString::fromLatin1(c.clase), parte)) << c.numero;
        EXPECT_EQ(parte, c.parte) << c.numero;
    }
    TFormateo f;
    f.definicion.CtaCarg = QStringLiteral("1911000152155");
    f.definicion.ClaCarg = QStringLiteral("CORRIENTE");
    f.totales.TK = 0;
    for (int i = 0; i < 2; ++i) {
        qint64 parte = 0;
        ASSERT_TRUE(ParteTotalControl(QString::fromLatin1(cuentas[i].numero), QString::fromLatin1(cuentas[i].clase), parte));
        ASSERT_TRUE(SumarTotalControl(f.totales.TK, parte));
    }
    EXPECT_EQ(f.Linea({Campo("TK", 15, "D", "0")}), QStringLiteral("000001389930363"));
}

TEST(TotalDeControl, NuncaSeCortaNiDesborda)
{
    qint64 parte = 0;
    for (const char* cuenta : {"CTA-4521-AX", "", "   ", "19100087910-97"})
        EXPECT_FALSE(ParteTotalControl(QString::fromLatin1(cuenta), QStringLiteral("CORRIENTE"), parte)) << cuenta;
    qint64 suma = std::numeric_limits<qint64>::max() - 5;
    EXPECT_FALSE(SumarTotalControl(suma, 6));
    EXPECT_EQ(suma, std::numeric_limits<qint64>::max() - 5);

    TFormateo f;
    f.definicion.CtaCarg = QStringLiteral("1911000152155");
    f.totales.TK = 99999999999;
    // 11 digits and the charge account's 10 do not fit in 10 positions: an error, not a cut.
    EXPECT_THROW(f.Linea({Campo("TK", 10, "D", "0")}), vx::EVxError);
    f.totales.TKDesborde = true;
    EXPECT_THROW(f.Linea({Campo("TK", 15, "D", "0")}), vx::EVxError);
    f.totales.TKDesborde = false;
    f.definicion.CtaCarg = QStringLiteral("191-100015");
    EXPECT_THROW(f.Linea({Campo("TK", 15, "D", "0")}), vx::EVxError);
    f.definicion.CtaCarg = QStringLiteral("  ");
    EXPECT_THROW(f.Linea({Campo("CG", 20, "I", "S")}), vx::EVxError);
}

TEST(ImporteDefinicion, TruncaSoloCuandoLaDefinicionLoPide)
{
    struct TCaso
    {
        const char* nombre;
        const char* redondeo;
        int decimales;
        double importe;
        const char* esperado;   // NE with a point, in 12 positions
    };
    static const TCaso casos[] = {
        {"redondea por omision", "", 2, 1200.005, "000001200.01"},
        {"trunca el tercer decimal", "T", 2, 1200.009, "000001200.00"},
        {"no pierde un centimo por el binario", "T", 2, 0.29, "000000000.29"},
        {"trunca negativos hacia cero", "T", 2, -3.457, "0000000-3.45"},
        {"sin decimales", "T", 0, 99.99, "000000000099"},
        {"redondeo pedido", "R", 2, 2.6751, "000000002.68"},
    };
    for (const auto& c : casos) {
        TFormateo f;
        f.definicion.RedImpo = QString::fromLatin1(c.redondeo);
        f.definicion.CanDeci = short(c.decimales);
        f.definicion.SepDeci = QStringLiteral(".");
        f.empleado.NE = ImporteDefinicion(f.definicion, c.importe);
        EXPECT_EQ(f.Linea({Campo("NE", 12, "D", "0")}), QString::fromLatin1(c.esperado)) << c.nombre;
    }
}

TEST(CatalogoTipInfo, CadaCodigoTieneSuTipoYNingunoSeRepite)
{
    QSet<QString> vistos;
    for (const auto& e : CatalogoTipInfo()) {
        const QString codigo = QString::fromLatin1(e.Codigo);
        EXPECT_EQ(codigo.size(), 2) << e.Codigo;
        EXPECT_FALSE(vistos.contains(codigo)) << e.Codigo;
        vistos.insert(codigo);
        EXPECT_EQ(TipoInformacionDe(codigo), e.Tipo) << e.Codigo;
    }
    EXPECT_EQ(vistos.size(), 58);
    EXPECT_EQ(TipoInformacionDe(QStringLiteral("NE ")), TTipoInformacion::tiOtro);
}

} // namespace
