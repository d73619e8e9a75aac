// T-REGISTRO structures 1, 2, 3, 6, 9, 10, 11, 17, 23, 29 and the dependants' leavings 24
// over the demo company: the files byte for byte, the field count of SUNAT's structure on
// every line, and the cases that decide who gets which line.

#include "sunat/support/CorridaSunat.h"

#include "support/VxTestDatabase.h"

#include <QFile>

#include <gtest/gtest.h>

inline void PrintTo(const QString& texto, std::ostream* os)
{
    *os << '"' << texto.toStdString() << '"';
}

namespace {

using vx::SqlParam;
using vx::test::TCorridaSunat;

class Registro : public vx::test::DemoDatabaseTest
{
protected:
    QString Ruc()
    {
        const vx::RowSet r = Server().Query(QStringLiteral("SELECT NIT_EMPR FROM GN_EMPRE WHERE COD_EMPR = 1"));
        return QString::number(qint64(r.rows.first().value(0).toDouble()));
    }
    // "RP_" + RUC + extension, or the dependants' leaving file of the period end.
    QString Nombre(const QString& extension)
    {
        if (extension == QLatin1String("_BAJA.TXT"))
            return QStringLiteral("RD_") + Ruc() + QStringLiteral("_27112026_BAJA.TXT");
        return QStringLiteral("RP_") + Ruc() + extension;
    }
    void Cambiar(const char* tabla, const char* columna, qint64 empleado, const QVariant& valor,
                 const char* extra = "")
    {
        Server().Execute(QStringLiteral("UPDATE %1 SET %2 = :V WHERE COD_EMPR = 1 AND COD_EMPL = :E %3")
                             .arg(QString::fromLatin1(tabla), QString::fromLatin1(columna), QString::fromLatin1(extra)),
                         {SqlParam{"V", valor.isNull() ? QMetaType::QString : QMetaType::Type(valor.metaType().id()), valor},
                          SqlParam{"E", QMetaType::LongLong, empleado}});
    }
    void Parametro(const char* columna, qint64 empleado, const QVariant& valor)
    {
        Cambiar("NM_PESUN", columna, empleado, valor, "AND NRO_CONT = '1'");
    }
    void Contrato(const char* columna, qint64 empleado, const QVariant& valor)
    {
        Cambiar("NM_CONTR", columna, empleado, valor, "AND NRO_CONT = '1'");
    }
    void Fecha(const char* tabla, const char* columna, qint64 empleado, int anio, int mes, int dia,
               const char* extra = "AND NRO_CONT = '1'")
    {
        Cambiar(tabla, columna, empleado, vx::ToQDateTime(vx::EncodeDate(anio, mes, dia)), extra);
    }

    // One run of one structure; the file's bytes.
    QByteArray Correr(int numero, const QString& extension, const QString& codigo11 = QStringLiteral("1"),
                      QStringList* errores = nullptr)
    {
        TCorridaSunat corrida(Server());
        corrida.Pedido.Sunat.CodigoReporte11 = codigo11;
        corrida.Estructuras({numero});
        corrida.Correr();
        if (errores)
            *errores = corrida.Resultado.Errores;
        return corrida.Archivo(Nombre(extension));
    }
};

using vx::test::Golden;

// The lines of a file without their CR LF; a line end that is not CR LF fails the test.
QList<QByteArray> Lineas(const QByteArray& archivo)
{
    QList<QByteArray> lineas;
    if (archivo.isEmpty())
        return lineas;
    EXPECT_TRUE(archivo.endsWith("\r\n"));
    for (QByteArray linea : archivo.split('\n')) {
        if (linea.isEmpty())
            continue;
        EXPECT_TRUE(linea.endsWith('\r')) << linea.toStdString();
        linea.chop(1);
        lineas << linea;
    }
    return lineas;
}

// The worker's lines (document number in the second field).
QList<QByteArray> LineasDe(const QByteArray& archivo, qint64 empleado)
{
    QList<QByteArray> propias;
    for (const QByteArray& linea : Lineas(archivo))
        if (linea.split('|').value(1) == QByteArray::number(empleado))
            propias << linea;
    return propias;
}

QString Error(qint64 empleado, const char* prefijo, const QString& mensaje)
{
    return QStringLiteral("%1:  %2%3").arg(empleado).arg(QString::fromLatin1(prefijo), mensaje);
}

const QString kFalta = QStringLiteral("Funcionario NO existe en Parametros SUNAT");

struct TArchivoDemo
{
    int numero;
    const char* codigo11;
    const char* extension;
    const char* golden;
    int campos;   // SUNAT's field count of the structure
    int lineas;
    QStringList errores;
};

const TArchivoDemo kArchivos[] = {
    {1, "1", ".esp", "estructura1.esp", 2, 1, {Error(42390187, "Estructura 1: ", kFalta)}},
    // one run writes both files of structure 2: the worker is missing from each
    {2, "1", ".edd", "estructura2.edd", 4, 1, {Error(42390187, "Estructura 02: ", kFalta), Error(42390187, "Estructura 02: ", kFalta)}},
    {2, "1", ".ldd", "estructura2.ldd", 3, 1, {Error(42390187, "Estructura 02: ", kFalta), Error(42390187, "Estructura 02: ", kFalta)}},
    {3, "1", ".med", "estructura3.med", 4, 1, {Error(42390187, "Estructura 03: ", kFalta)}},
    {6, "1", ".pen", "estructura6.pen", 7, 1, {Error(42390187, "Estructura 06: ", kFalta)}},
    {9, "1", ".pfl", "estructura9.pfl", 11, 2, {Error(42390187, "Estructura 9: ", kFalta)}},
    {10, "1", ".ter", "estructura10.ter", 5, 1, {Error(42390187, "Estructura 10: ", kFalta)}},
    {11, "1", ".per", "estructura11-altas.per", 9, 10, {Error(42390187, "Estructura 11: ", kFalta)}},
    {11, "2", ".per", "estructura11-bajas.per", 9, 1, {Error(42390187, "Estructura 11: ", kFalta)}},
    {11, "3", ".per", "estructura11-actualizacion.per", 9, 38, {Error(42390187, "Estructura 11: ", kFalta)}},
    {17, "1", ".est", "estructura17.est", 5, 36, {Error(42390187, "Estructura 17: ", kFalta)}},
    {23, "1", ".lug", "estructura23.lug", 5, 3, {Error(42390187, "Estructura 23: ", kFalta)}},
    {24, "1", "_BAJA.TXT", "estructura24_BAJA.txt", 12, 1, {Error(42390187, "Estructura 24: ", kFalta)}},
    {29, "1", ".edu", "estructura29.edu", 8, 2, {Error(42390187, "Estructura 29: ", kFalta)}},
};

// Each file as the demo company gives it; every line has SUNAT's field count of its
// structure and ends with "|".
TEST_P(Registro, LosArchivosDeLaEmpresaDemo)
{
    for (const TArchivoDemo& c : kArchivos) {
        SCOPED_TRACE(c.golden);
        TCorridaSunat corrida(Server());
        corrida.Pedido.Sunat.CodigoReporte11 = QString::fromLatin1(c.codigo11);
        corrida.Estructuras({c.numero});
        corrida.Correr();
        const QByteArray bytes = corrida.Archivo(Nombre(QString::fromLatin1(c.extension)));
        EXPECT_EQ(bytes, Golden(QString::fromLatin1(c.golden), bytes));
        const QList<QByteArray> lineas = Lineas(bytes);
        EXPECT_EQ(lineas.size(), c.lineas);
        for (const QByteArray& linea : lineas) {
            EXPECT_EQ(linea.count('|'), c.campos) << linea.toStdString();
            EXPECT_TRUE(linea.endsWith('|')) << linea.toStdString();
        }
        EXPECT_EQ(corrida.Resultado.Errores, c.errores);
        for (const TArchivoCorrida& a : corrida.Resultado.Archivos)
            EXPECT_TRUE(a.Producido) << a.Motivo.toStdString();
    }
}

// Structure 2 writes its two files in one run, both registered under number 2.
TEST_P(Registro, LaEstructura2EscribeDosArchivos)
{
    TCorridaSunat corrida(Server());
    corrida.Estructuras({2});
    corrida.Correr();
    ASSERT_EQ(corrida.Resultado.Archivos.size(), 2);
    EXPECT_TRUE(corrida.Resultado.Archivos.at(0).Ruta.endsWith(Nombre(".edd")));
    EXPECT_TRUE(corrida.Resultado.Archivos.at(1).Ruta.endsWith(Nombre(".ldd")));
}

// Structure 11 by report code: who gets rows and which.
TEST_P(Registro, PeriodosSegunElCodigoDeReporte)
{
    const struct
    {
        const char* codigo;
        qint64 empleado;
        QList<QByteArray> filas;
    } casos[] = {
        // hired on 10 November: the link, worker type, health and pension regimes, SCTR health
        {"1", 46712039,
         {"01|46712039||1|1|10/11/2026||||", "01|46712039||1|2|10/11/2026||21||", "01|46712039||1|3|10/11/2026||00||",
          "01|46712039||1|4|10/11/2026||21||", "01|46712039||1|5|10/11/2026||1||"}},
        // left on 20 November: no alta, its leaving row only with the reason's SUNAT code
        {"1", 40987256, {}},
        {"2", 40987256, {"01|40987256||1|1||20/11/2026|01||"}},
        {"3", 40987256, {}},
        // hired long ago: nothing to register or close, the current worker type in updates
        {"1", 41520367, {}},
        {"2", 41520367, {}},
        {"3", 41520367, {"01|41520367||1|2|||21||"}},
        // hired in the period: not an update
        {"3", 46712039, {}},
        // left on 31 October: neither a leaving of this period nor an update
        {"2", 40651237, {}},
        {"3", 40651237, {}},
        // pensioner, trainee and third party's worker: their categories
        {"3", 20456178, {"01|20456178||2|2|||24||"}},
        {"3", 72345610, {"01|72345610||5|2|||23||"}},
        {"3", 41765430, {"01|41765430||4|2|||21||"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.codigo) + " " + std::to_string(c.empleado));
        EXPECT_EQ(LineasDe(Correr(11, ".per", QString::fromLatin1(c.codigo)), c.empleado), c.filas);
    }
    // A passport carries its issuing country.
    QList<QByteArray> pasaporte;
    for (const QByteArray& l : Lineas(Correr(11, ".per", "3")))
        if (l.startsWith("07|"))
            pasaporte << l;
    EXPECT_EQ(pasaporte, QList<QByteArray>({"07|PA9876543|170|1|2|||21||"}));
}

// The rules between the fields of ".per": a missing value keeps the worker out; a health
// regime 01 or 03 carries the EPS; worker types without health or pension regime rows.
TEST_P(Registro, PeriodosReglasEntreCampos)
{
    const qint64 nuevo = 46712039;
    const struct
    {
        const char* nombre;
        const char* columna;
        QVariant valor;
        QList<QByteArray> filas;
        QString error;
    } casos[] = {
        {"salud 01 con EPS", "REG_SALU", "01",
         {"01|46712039||1|1|10/11/2026||||", "01|46712039||1|2|10/11/2026||21||", "01|46712039||1|3|10/11/2026||01|2|",
          "01|46712039||1|4|10/11/2026||21||", "01|46712039||1|5|10/11/2026||1||"},
         {}},
        {"sin régimen de salud", "REG_SALU", QVariant(), {},
         Error(nuevo, "Estructura 11: ", "Falta el régimen de aseguramiento de salud (REG_SALU)")},
        {"sin tipo de trabajador", "TIP_TRAB", QVariant(), {},
         Error(nuevo, "Estructura 11: ", "Falta el tipo de trabajador (TIP_TRAB)")},
        {"tipo 98: sin salud ni pensión", "TIP_TRAB", 98,
         {"01|46712039||1|1|10/11/2026||||", "01|46712039||1|2|10/11/2026||98||", "01|46712039||1|5|10/11/2026||1||"},
         {}},
        {"tipo 66: sin pensión", "TIP_TRAB", 66,
         {"01|46712039||1|1|10/11/2026||||", "01|46712039||1|2|10/11/2026||66||", "01|46712039||1|3|10/11/2026||00||",
          "01|46712039||1|5|10/11/2026||1||"},
         {}},
        {"sin SCTR salud", "SCT_SALU", "0",
         {"01|46712039||1|1|10/11/2026||||", "01|46712039||1|2|10/11/2026||21||", "01|46712039||1|3|10/11/2026||00||",
          "01|46712039||1|4|10/11/2026||21||"},
         {}},
        {"régimen con \"|\"", "REG_PENS", "2|", {},
         Error(nuevo, "Estructura 11: ", "El campo REG_PENS contiene un salto de línea, un carácter de control o el separador \"|\"; no "
                                               "puede escribirse en el archivo tal como está guardado.")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Parametro("EPS_PROP", nuevo, "2");
        const QVariant antes = Server().Query(QStringLiteral("SELECT %1 FROM NM_PESUN WHERE COD_EMPR = 1 AND COD_EMPL = 46712039")
                                                  .arg(QString::fromLatin1(c.columna))).rows.value(0).value(0);
        Parametro(c.columna, nuevo, c.valor);
        QStringList errores;
        EXPECT_EQ(LineasDe(Correr(11, ".per", "1", &errores), nuevo), c.filas);
        if (!c.error.isEmpty())
            EXPECT_TRUE(errores.contains(c.error)) << errores.join('\n').toStdString();
        else
            EXPECT_EQ(errores, QStringList({Error(42390187, "Estructura 11: ", kFalta)}));
        Parametro(c.columna, nuevo, antes);
    }
}

// A leaving row needs the SUNAT code of the contract's leaving reason; an unknown report
// code writes no file.
TEST_P(Registro, BajasSinMotivoSunatYCodigoDesconocido)
{
    const qint64 cesado = 40987256;
    QStringList errores;
    Server().Execute(QStringLiteral("UPDATE NM_MDEJA SET HOM_PLAM = NULL WHERE COD_EMPR = 1 AND COD_MDEJ = '01'"));
    EXPECT_TRUE(LineasDe(Correr(11, ".per", "2", &errores), cesado).isEmpty());
    EXPECT_EQ(errores, QStringList({Error(cesado, "Estructura 11: ", "El motivo de cese 01 no tiene código SUNAT (HOM_PLAM)"),
                                    Error(42390187, "Estructura 11: ", kFalta)}));
    Contrato("COD_MDEJ", cesado, QVariant());
    Correr(11, ".per", "2", &errores);
    EXPECT_EQ(errores, QStringList({Error(cesado, "Estructura 11: ", "El contrato no tiene motivo de cese (COD_MDEJ)"),
                                    Error(42390187, "Estructura 11: ", kFalta)}));

    TCorridaSunat corrida(Server());
    corrida.Pedido.Sunat.CodigoReporte11 = QStringLiteral("4");
    corrida.Estructuras({11});
    corrida.Correr();
    ASSERT_EQ(corrida.Resultado.Archivos.size(), 1);
    EXPECT_FALSE(corrida.Resultado.Archivos.first().Producido);
    EXPECT_TRUE(corrida.Archivo(Nombre(".per")).isEmpty());
    ASSERT_EQ(corrida.Resultado.Errores.size(), 1);
    EXPECT_TRUE(corrida.Resultado.Errores.first().contains(QStringLiteral("no \"4\""))) << corrida.Resultado.Errores.first().toStdString();
}

// A stored text holding "|" or a line break keeps the worker out of the file, naming the
// column; the other workers are written.
TEST_P(Registro, TextoConSeparadorDejaFueraAlTrabajador)
{
    const struct
    {
        const char* nombre;
        const char* tabla;
        const char* columna;
        qint64 empleado;
        const char* valor;
        int numero;
        const char* extension;
        const char* prefijo;
        int lineas;   // the file's lines left
    } casos[] = {
        {"tipo de pensionista", "NM_PESUN", "TIP_PENS", 20456178, "|4", 6, ".pen", "Estructura 06: ", 0},
        {"número de documento", "BI_EMPLE", "REL_EMPL", 41520367, "415|20367", 17, ".est", "Estructura 17: ", 35},
        {"establecimiento con salto", "NM_PESUN", "COD_ESTA", 72456187, "0\r\n1", 23, ".lug", "Estructura 23: ", 2},
        {"institución", "NM_PESUN", "COD_INST", 40315982, "0001|234", 29, ".edu", "Estructura 29: ", 1},
        {"nombre del derechohabiente", "BI_FAMIL", "NOM_FAMI", 45309812, "MAR\nTIN", 24, "_BAJA.TXT", "Estructura 24: ", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Cambiar(c.tabla, c.columna, c.empleado, QString::fromLatin1(c.valor));
        QStringList errores;
        const QByteArray archivo = Correr(c.numero, QString::fromLatin1(c.extension), "1", &errores);
        EXPECT_EQ(Lineas(archivo).size(), c.lineas);
        EXPECT_TRUE(errores.contains(Error(c.empleado, c.prefijo,
                                           QStringLiteral("El campo %1 contiene un salto de línea, un carácter de control o el separador \"|\"; no puede "
                                                "escribirse en el archivo tal como está guardado.")
                                               .arg(QString::fromLatin1(c.columna)))))
            << errores.join('\n').toStdString();
    }
}

// The rules between fields of the other structures.
TEST_P(Registro, ReglasEntreCampos)
{
    const struct
    {
        const char* nombre;
        const char* columna;   // of the worker's parameters
        qint64 empleado;
        QVariant valor;
        int numero;
        const char* extension;
        QList<QByteArray> filas;
        QString error;
    } casos[] = {
        // ".edu": studies abroad empty the institution, career and year; 14-21 go as 13
        {"estudios fuera del Perú", "EST_PERU", 40315982, "0", 29, ".edu", {"01|40315982||13|0||||"}, {}},
        {"formación 16 se envía 13", "FOR_SUPE", 40315982, "16", 29, ".edu", {"01|40315982||13|1|000001234|000456|1999|"}, {}},
        {"formación 11", "FOR_SUPE", 40315982, "11", 29, ".edu", {"01|40315982||11|1|000001234|000456|1999|"}, {}},
        {"formación 12", "FOR_SUPE", 40315982, "12", 29, ".edu", {},
         "La formación superior completa (FOR_SUPE) debe ser 11 o de 13 a 21, no \"12\""},
        {"sin indicador de estudios en el Perú", "EST_PERU", 40315982, QVariant(), 29, ".edu", {},
         "El indicador de estudios en el Perú (EST_PERU) debe ser 1 o 0"},
        {"tipo 98 sin estudios", "TIP_TRAB", 40315982, 98, 29, ".edu", {}, {}},
        // ".pen": the CUSPP only with a private pension fund; 99 is refused
        {"pensionista en AFP", "REG_PENS", 20456178, "21", 6, ".pen", {"01|20456178||24|21||2|"}, {}},
        {"pensionista con régimen 99", "REG_PENS", 20456178, "99", 6, ".pen", {},
         "El régimen pensionario del pensionista (REG_PENS) falta o es 99"},
        // ".pfl": SECIGRA sends insurance and 7 to 11 empty
        {"SECIGRA", "MOD_FORM", 72456187, "10", 9, ".pfl", {"01|72456187||10||13||||||"}, {}},
        {"sin modalidad", "MOD_FORM", 72456187, QVariant(), 9, ".pfl", {}, "Falta la modalidad formativa (MOD_FORM)"},
        // ".ter": the SCTR pension insurer and another employer's RUC
        {"SCTR pensión 3", "ASE_SCTR", 41765430, "3", 10, ".ter", {},
         "El SCTR pensión del personal de terceros (ASE_SCTR) debe ser 1 (ONP) o 2 (seguro privado)"},
        {"RUC propio", "RUC_DESP", 41765430, "<propio>", 10, ".ter", {},
         "El RUC del otro empleador del desplazamiento (RUC_DESP) es el de la propia empresa"},
        // ".est": a worker placed at another employer works at its establishment
        {"destacado sin establecimiento", "EST_DESP", 44012398, QVariant(), 17, ".est", {},
         "Falta el establecimiento del empleador de destino (EST_DESP)"},
        {"tipo 66 sin establecimiento", "TIP_TRAB", 41520367, 66, 17, ".est", {}, {}},
        // ".lug": without an establishment of its own, the trainee's is that of its work centre
        {"practicante en el centro de su contrato", "COD_ESTA", 72456187, QVariant(), 23, ".lug",
         {"01|72456187||5|0000|"}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QVariant antes = Server().Query(QStringLiteral("SELECT %1 FROM NM_PESUN WHERE COD_EMPR = 1 AND COD_EMPL = %2")
                                                  .arg(QString::fromLatin1(c.columna)).arg(c.empleado)).rows.value(0).value(0);
        Parametro(c.columna, c.empleado, c.valor == QVariant(QStringLiteral("<propio>")) ? QVariant(Ruc()) : c.valor);
        QStringList errores;
        EXPECT_EQ(LineasDe(Correr(c.numero, QString::fromLatin1(c.extension), "1", &errores), c.empleado), c.filas);
        if (c.error.isEmpty())
            EXPECT_EQ(errores.filter(QString::number(c.empleado)), QStringList());
        else
            EXPECT_EQ(errores.filter(QString::number(c.empleado)),
                      QStringList({Error(c.empleado, TDtmMgSunat::PrefijoError(c.numero).toLatin1().constData(), c.error)}));
        Parametro(c.columna, c.empleado, antes);
    }
}

// Displacement dates: the start is required and the end may not precede it; the employer
// is written once however many workers it brings.
TEST_P(Registro, DesplazamientosFechasYUnaLineaPorEmpleador)
{
    const QByteArray edd = Correr(2, ".edd");
    ASSERT_EQ(Lineas(edd).size(), 1);
    Fecha("NM_PESUN", "FEC_FDES", 43298710, 2026, 8, 31);
    QStringList errores;
    EXPECT_EQ(Lineas(Correr(2, ".edd", "1", &errores)).size(), 1);
    EXPECT_TRUE(errores.contains(Error(43298710, "Estructura 02: ",
                                       "La fecha de fin del desplazamiento (FEC_FDES) es anterior a la de inicio (FEC_IDES)")))
        << errores.join('\n').toStdString();
    Parametro("FEC_IDES", 44012398, QVariant());
    Correr(3, ".med", "1", &errores);
    Correr(2, ".edd", "1", &errores);
    EXPECT_TRUE(errores.contains(Error(44012398, "Estructura 02: ", "Falta la fecha de inicio del desplazamiento (FEC_IDES)")))
        << errores.join('\n').toStdString();
}

// ".esp": one line per own establishment, with the risk of the work centre that holds it.
TEST_P(Registro, EstablecimientosPropios)
{
    Parametro("COD_ESTA", 44876509, "0001");
    Parametro("COD_ESTA", 43012457, "0002");
    Parametro("COD_ESTA", 41520367, "0007");   // no work centre holds it: its contract's centre
    Parametro("COD_ESTA", 46123098, QVariant());   // the contract's work centre, Arequipa
    EXPECT_EQ(Lineas(Correr(1, ".esp")),
              QList<QByteArray>({"0000|0|", "0007|0|", "0002|1|", "0001|1|"}));

    // A trainee without an establishment, at a work centre that does not exist, has no place
    // of training; it brings no own establishment either.
    Parametro("COD_ESTA", 72456187, QVariant());
    Contrato("COD_CENP", 72456187, 9);
    QStringList errores;
    EXPECT_TRUE(LineasDe(Correr(23, ".lug", "1", &errores), 72456187).isEmpty());
    EXPECT_TRUE(errores.contains(Error(72456187, "Estructura 23: ", "Falta el establecimiento de formación o destaque (COD_ESTA)")))
        << errores.join('\n').toStdString();
    EXPECT_EQ(Lineas(Correr(1, ".esp")).size(), 4);
}

// ".BAJA": a dependant leaves when FEC_BAJA lies in the period; the relationship code of a
// child follows its age on the day of the run; the reason is required.
TEST_P(Registro, BajasDeDerechohabientes)
{
    const qint64 trabajador = 45309812;
    auto baja = [&](const char* familiar, int anio, int mes, int dia, const QVariant& motivo) {
        const QString extra = QStringLiteral("AND COD_FAMI = '%1'").arg(QString::fromLatin1(familiar));
        Fecha("BI_FAMIL", "FEC_BAJA", trabajador, anio, mes, dia, extra.toLatin1().constData());
        Cambiar("BI_FAMIL", "MOT_BAJA", trabajador, motivo, extra.toLatin1().constData());
    };
    baja("78123456", 2026, 11, 30, "07");   // born 14/03/2006: 20 years
    baja("81234567", 2026, 10, 31, "03");   // before the period
    EXPECT_EQ(LineasDe(Correr(24, "_BAJA.TXT"), trabajador),
              QList<QByteArray>({"01|45309812|01|45871236||10/05/1982|GONZALES|PRIETO|MARTIN|02|20/11/2026|04|",
                                 "01|45309812|01|78123456||14/03/2006|GONZALES|ROMERO|LUCIA|06|30/11/2026|07|"}));
    baja("81234567", 2026, 11, 1, "08");    // born 01/07/2016: 10 years
    baja("78123456", 2026, 11, 30, QVariant());
    QStringList errores;
    EXPECT_EQ(LineasDe(Correr(24, "_BAJA.TXT", "1", &errores), trabajador), QList<QByteArray>());
    EXPECT_TRUE(errores.contains(Error(trabajador, "Estructura 24: ", "Falta el motivo de baja del derechohabiente 78123456 (MOT_BAJA)")))
        << errores.join('\n').toStdString();
    baja("78123456", 2026, 12, 1, "07");
    EXPECT_EQ(LineasDe(Correr(24, "_BAJA.TXT"), trabajador),
              QList<QByteArray>({"01|45309812|01|45871236||10/05/1982|GONZALES|PRIETO|MARTIN|02|20/11/2026|04|",
                                 "01|45309812|01|81234567||01/07/2016|GONZALES|ROMERO|MATEO|05|01/11/2026|08|"}));
}

VX_INSTANTIATE_ENGINES(Registro);

} // namespace
