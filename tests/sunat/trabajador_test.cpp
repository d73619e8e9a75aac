// T-REGISTRO structures 4 ".ide", 5 ".tra", 13 (dependants) and 30 ".cta" over the demo
// company: the files byte for byte, the field count of every line, and the cases that decide
// who gets a line and what each field says.

#include "sunat/support/CorridaSunat.h"

#include "data/SClientDataSet.h"
#include "support/VxTestDatabase.h"

#include <QFile>

#include <gtest/gtest.h>

// Texts in failure messages as texts.
inline void PrintTo(const QString& texto, std::ostream* os)
{
    *os << '"' << texto.toStdString() << '"';
}

namespace {

using vx::SqlParam;
using vx::test::TCorridaSunat;

using vx::test::Golden;

QList<QByteArray> Lineas(const QByteArray& archivo)
{
    QList<QByteArray> lineas;
    for (QByteArray linea : archivo.split('\n')) {
        if (linea.isEmpty())
            continue;
        linea.chop(linea.endsWith('\r') ? 1 : 0);
        lineas << linea;
    }
    return lineas;
}

// The lines of a worker (its document number in the second field), without line ends.
QList<QByteArray> LineasDe(const QByteArray& archivo, qint64 empleado)
{
    QList<QByteArray> suyas;
    for (const QByteArray& linea : Lineas(archivo))
        if (linea.split('|').value(1) == QByteArray::number(empleado))
            suyas << linea;
    return suyas;
}

QByteArray LineaDe(const QByteArray& archivo, qint64 empleado)
{
    return LineasDe(archivo, empleado).value(0);
}

// Field n (1-based) of a line.
QByteArray Campo(const QByteArray& linea, int n)
{
    return linea.split('|').value(n - 1);
}

QString Error(qint64 empleado, int estructura, const QString& mensaje)
{
    return QStringLiteral("%1:  %2%3").arg(empleado).arg(TDtmMgSunat::PrefijoError(estructura), mensaje);
}

const QString kFalta = QStringLiteral("Funcionario NO existe en Parametros SUNAT");
const QString kSinDerechohabiente = QStringLiteral("Derecho Habiente NO existe en Parametros SUNAT");

// Workers of the demo company that joined in November 2026 (42390187 has no SUNAT
// parameters).
constexpr qint64 kRocio = 46712039;    // joined 10/11, a partner ("O") entered the same day
constexpr qint64 kDaniel = 46501278;   // joined 03/11, an expectant mother and two children
constexpr qint64 kPaola = 45309812;    // joined in 2019, two children entered in the period
constexpr qint64 kMaria = 41520367;    // joined in 2017, two SUNAT addresses, a child of 2020

QVariant Nulo()
{
    return QVariant();
}

QMetaType::Type Tipo(const QVariant& v)
{
    return v.isNull() ? QMetaType::QString : QMetaType::Type(v.metaType().id());
}

class Trabajador : public vx::test::DemoDatabaseTest
{
protected:
    QString Ruc()
    {
        const vx::RowSet r = Server().Query(QStringLiteral("SELECT NIT_EMPR FROM GN_EMPRE WHERE COD_EMPR = 1"));
        return QString::number(qint64(r.rows.first().value(0).toDouble()));
    }
    QString Nombre(int estructura)
    {
        switch (estructura) {
        case 4: return QStringLiteral("RP_") + Ruc() + QStringLiteral(".ide");
        case 5: return QStringLiteral("RP_") + Ruc() + QStringLiteral(".tra");
        case 13: return QStringLiteral("RD_") + Ruc() + QStringLiteral("_27112026_ALTA.TXT");
        default: return QStringLiteral("RP_") + Ruc() + QStringLiteral(".cta");
        }
    }

    void Fijar(const char* tabla, const char* columna, qint64 empleado, const QVariant& valor,
               const char* condicion = "")
    {
        Server().Execute(QStringLiteral("UPDATE %1 SET %2 = :V WHERE COD_EMPR = 1 AND COD_EMPL = :E%3")
                             .arg(QString::fromLatin1(tabla), QString::fromLatin1(columna),
                                  QString::fromLatin1(condicion)),
                         {SqlParam{"V", Tipo(valor), valor}, SqlParam{"E", QMetaType::LongLong, empleado}});
    }
    void Parametro(const char* columna, qint64 empleado, const QVariant& valor)
    {
        Fijar("NM_PESUN", columna, empleado, valor, " AND NRO_CONT = '1'");
    }
    void Empleado(const char* columna, qint64 empleado, const QVariant& valor)
    {
        Fijar("BI_EMPLE", columna, empleado, valor);
    }
    void Contrato(const char* columna, qint64 empleado, const QVariant& valor)
    {
        Fijar("NM_CONTR", columna, empleado, valor, " AND NRO_CONT = '1'");
    }
    void Familiar(const char* columna, const char* fami, const QVariant& valor)
    {
        Server().Execute(QStringLiteral("UPDATE BI_FAMIL SET %1 = :V WHERE COD_EMPR = 1 AND COD_FAMI = :F")
                             .arg(QString::fromLatin1(columna)),
                         {SqlParam{"V", Tipo(valor), valor}, SqlParam{"F", QMetaType::QString, QString::fromLatin1(fami)}});
    }
    void DireccionFamiliar(const char* columna, const char* fami, const QVariant& valor)
    {
        Server().Execute(QStringLiteral("UPDATE NM_DDSUF SET %1 = :V WHERE COD_EMPR = 1 AND COD_FAMI = :F")
                             .arg(QString::fromLatin1(columna)),
                         {SqlParam{"V", Tipo(valor), valor}, SqlParam{"F", QMetaType::QString, QString::fromLatin1(fami)}});
    }
    // A dependant of a worker, entered on a date, with or without its SUNAT parameters.
    void NuevoFamiliar(qint64 empleado, const char* fami, const char* rela, const QDate& naci, const QDate& indr,
                       bool conParametros = true)
    {
        Server().Execute(
            QStringLiteral("INSERT INTO BI_FAMIL (COD_EMPR, COD_EMPL, COD_FAMI, TIP_IDEN, FEC_NACI, APE_FAMI, NOM_FAMI,"
                           " SEX_FAMI, TIP_RELA, DOC_ACRE, NRO_DOVI, FEC_INDR, COD_LADI)"
                           " VALUES (1, :E, :F, 'C', :N, 'PEREZ LUNA', 'ANA', 'F', :R, 1, 'PN-1', :I, 1)"),
            {SqlParam{"E", QMetaType::LongLong, empleado}, SqlParam{"F", QMetaType::QString, QString::fromLatin1(fami)},
             SqlParam{"N", QMetaType::QDate, naci}, SqlParam{"R", QMetaType::QString, QString::fromLatin1(rela)},
             SqlParam{"I", QMetaType::QDate, indr}});
        if (conParametros)
            Server().Execute(QStringLiteral("INSERT INTO NM_DDSUF (COD_EMPR, COD_EMPL, COD_FAMI, TIV_DIR1, DTO_DSU1,"
                                            " MPI_DSU1, LOC_DSU1, DIR_RSUN) VALUES (1, :E, :F, '01', 15, 1, 3, '1')"),
                             {SqlParam{"E", QMetaType::LongLong, empleado},
                              SqlParam{"F", QMetaType::QString, QString::fromLatin1(fami)}});
    }

    // One structure over the demo company: the file's bytes.
    QByteArray Correr(int estructura, QStringList* errores = nullptr)
    {
        TCorridaSunat corrida(Server());
        corrida.Estructuras({estructura});
        corrida.Correr();
        if (errores)
            *errores = corrida.Resultado.Errores;
        return corrida.Archivo(Nombre(estructura));
    }
};

struct TArchivoDemo
{
    int numero;
    const char* golden;
    int campos;             // SUNAT's field count of the structure
    int lineas;
    QStringList errores;
};

// The four files as the demo company gives them; every line has the field count of its
// structure and ends with CR LF.
TEST_P(Trabajador, LosArchivosDeLaEmpresaDemo)
{
    const TArchivoDemo archivos[] = {
        {4, "estructura04.ide", 41, 2, {Error(42390187, 4, kFalta)}},
        {5, "estructura05.tra", 23, 2, {Error(42390187, 5, kFalta)}},
        {13, "estructura13.txt", 46, 3,
         {Error(42390187, 13, kFalta),
          Error(kPaola, 13, QStringLiteral("El hijo 78123456, mayor de 18 años, no se declara: no tiene el documento de "
                                           "incapacidad permanente (DOC_ACRE 04).")),
          Error(kDaniel, 13, kSinDerechohabiente)}},
        {30, "estructura30.cta", 5, 2, {Error(42390187, 30, kFalta)}},
    };
    for (const TArchivoDemo& c : archivos) {
        SCOPED_TRACE(c.golden);
        TCorridaSunat corrida(Server());
        corrida.Estructuras({c.numero});
        corrida.Correr();
        ASSERT_EQ(corrida.Resultado.Archivos.size(), 1);
        const TArchivoCorrida& a = corrida.Resultado.Archivos.first();
        EXPECT_TRUE(a.Producido) << a.Motivo.toStdString();
        const QByteArray bytes = corrida.Archivo(Nombre(c.numero));
        ASSERT_FALSE(bytes.isEmpty()) << a.Ruta.toStdString() << " " << corrida.Resultado.Errores.join(' ').toStdString();
        EXPECT_EQ(bytes, Golden(QString::fromLatin1(c.golden), bytes));
        EXPECT_EQ(a.Lineas, c.lineas);
        EXPECT_EQ(corrida.Resultado.Errores, c.errores);
        EXPECT_EQ(bytes.count("\r\n"), c.lineas);
        for (const QByteArray& linea : Lineas(bytes))
            EXPECT_EQ(linea.count('|'), c.campos) << linea.toStdString();
    }
}

// Who gets a line: only workers who joined in the period; a worker without SUNAT parameters
// is logged whether he joined or not.
TEST_P(Trabajador, SoloLosIngresosDelPeriodo)
{
    Server().Execute(QStringLiteral("DELETE FROM NM_PESUN WHERE COD_EMPR = 1 AND COD_EMPL = :E"),
                     {SqlParam{"E", QMetaType::LongLong, kMaria}});
    const struct
    {
        const char* nombre;
        const char* columna;
        QVariant valor;
        bool linea;
    } casos[] = {
        {"ingresó en el periodo", "IND_ACTI", "A", true},
        {"ingresó antes del periodo", "FEC_INGR", QDate(2026, 10, 31), false},
        {"ingresó el primer día", "FEC_INGR", QDate(2026, 11, 1), true},
        {"ingresó el último día", "FEC_INGR", QDate(2026, 11, 30), true},
        {"inactivo", "IND_ACTI", "I", false},
        {"en estado R", "IND_ACTI", "R", false},
    };
    for (int estructura : {4, 5, 30}) {
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(c.nombre) + " " + std::to_string(estructura));
            Contrato("FEC_INGR", kRocio, QDate(2026, 11, 10));
            Contrato("IND_ACTI", kRocio, "A");
            Contrato(c.columna, kRocio, c.valor);
            QStringList errores;
            const QByteArray archivo = Correr(estructura, &errores);
            EXPECT_EQ(!LineaDe(archivo, kRocio).isEmpty(), c.linea);
            EXPECT_TRUE(errores.contains(Error(kMaria, estructura, kFalta))) << errores.join(' ').toStdString();
            EXPECT_TRUE(LineaDe(archivo, kMaria).isEmpty());
        }
    }
}

// A worker whose two selected contracts both joined in the period is declared once, with the
// first contract's data.
TEST_P(Trabajador, UnaPersonaUnaVezPorArchivo)
{
    const qint64 hugo = 42567893;
    Fijar("NM_CONTR", "FEC_INGR", hugo, QDate(2026, 11, 4));
    const struct
    {
        int estructura;
        int campo;
        QByteArray esperado;
    } casos[] = {
        {4, 7, "HUGO"},
        {5, 16, "3400.00"},
        {30, 5, "1930987654583"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.estructura);
        const QList<QByteArray> suyas = LineasDe(Correr(c.estructura), hugo);
        ASSERT_EQ(suyas.size(), 1);
        EXPECT_EQ(Campo(suyas[0], c.campo), c.esperado);
    }
    // Without the first contract's parameters, the second one's line is the worker's.
    Server().Execute(QStringLiteral("DELETE FROM NM_PESUN WHERE COD_EMPR = 1 AND COD_EMPL = :E AND NRO_CONT = '1'"),
                     {SqlParam{"E", QMetaType::LongLong, hugo}});
    QStringList errores;
    const QList<QByteArray> suyas = LineasDe(Correr(5, &errores), hugo);
    ASSERT_EQ(suyas.size(), 1);
    EXPECT_EQ(Campo(suyas[0], 16), QByteArray("900.00"));
    EXPECT_TRUE(errores.contains(Error(hugo, 5, kFalta)));
}

// ".ide": sex, nationality and the location codes.
TEST_P(Trabajador, IdentificacionSexoNacionalidadYUbigeo)
{
    const struct
    {
        const char* nombre;
        const char* tabla;
        const char* columna;
        QVariant valor;
        int campo;
        QByteArray esperado;
    } casos[] = {
        {"sexo F", "BI_EMPLE", "SEX_EMPL", "F", 8, "2"},
        {"sexo M", "BI_EMPLE", "SEX_EMPL", "M", 8, "1"},
        {"sexo nulo", "BI_EMPLE", "SEX_EMPL", Nulo(), 8, ""},
        {"sexo X", "BI_EMPLE", "SEX_EMPL", "X", 8, ""},
        {"nacida en 6 con país extranjero 10", "BI_EMPLE", "PAI_EXTR", 10, 9, "9589"},
        {"nacida en 6 sin país extranjero", "BI_EMPLE", "PAI_EXTR", Nulo(), 9, "9589"},
        {"nacida en 8 con país extranjero 10", "BI_EMPLE", "PAI_NACI", 8, 9, "9724"},
        {"teléfono fijo", "BI_EMPLE", "TEL_RESI", "014523366", 11, ""},
        {"móvil con letras", "BI_EMPLE", "TEL_RESI", "9654321x7", 11, ""},
        {"móvil", "BI_EMPLE", "TEL_RESI", "965432187", 11, "965432187"},
        {"nombres con blancos", "BI_EMPLE", "NOM_EMPL", "  ROCIO  ", 7, "ROCIO"},
        {"ubigeo de tres dígitos en la provincia", "NM_PESUN", "MPI_DSU1", 101, 26, ""},
        {"ubigeo 15 1 3", "NM_PESUN", "LOC_DSU1", 3, 26, "150103"},
        {"ubigeo sin distrito", "NM_PESUN", "LOC_DSU1", Nulo(), 26, ""},
        {"ubigeo sin provincia", "NM_PESUN", "MPI_DSU1", Nulo(), 26, ""},
        {"segundo ubigeo 7 1 22", "NM_PESUN", "DTO_DSU2", 7, 40, "070122"},
    };
    // Spain's nationality code of Tabla 4 as the company keeps it; Venezuela (7) has none.
    Server().Execute(QStringLiteral("UPDATE GN_PAISE SET NAC_SUNA = '9724' WHERE COD_PAIS = 10"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Empleado("PAI_NACI", kRocio, 6);
        Empleado("PAI_EXTR", kRocio, 10);
        Empleado("TEL_RESI", kRocio, "965432187");
        Empleado("NOM_EMPL", kRocio, "ROCIO");
        Parametro("MPI_DSU1", kRocio, 1);
        Parametro("MPI_DSU1", kRocio, 1);
        Parametro("MPI_DSU2", kRocio, 1);
        Parametro("LOC_DSU2", kRocio, 22);
        Fijar(c.tabla, c.columna, kRocio, c.valor);
        QStringList errores;
        const QByteArray linea = LineaDe(Correr(4, &errores), kRocio);
        if (QByteArray(c.columna) == "MPI_DSU1" && c.valor == QVariant(101)) {
            // A part wider than its two digits is never cut: the worker is refused.
            EXPECT_TRUE(linea.isEmpty());
            EXPECT_TRUE(errores.join(' ').contains(QStringLiteral("MPI_DSU1"))) << errores.join(' ').toStdString();
            continue;
        }
        ASSERT_FALSE(linea.isEmpty());
        EXPECT_EQ(Campo(linea, c.campo), c.esperado);
        EXPECT_EQ(linea.count('|'), 41);
    }
    // Born in another country and no foreign country: no nationality.
    Empleado("PAI_NACI", kRocio, 8);
    Empleado("PAI_EXTR", kRocio, Nulo());
    EXPECT_EQ(Campo(LineaDe(Correr(4), kRocio), 9), QByteArray(""));
    // A foreign country without its SUNAT code: the worker is refused with the reason.
    Empleado("PAI_NACI", kRocio, Nulo());
    Empleado("PAI_EXTR", kRocio, 7);
    QStringList errores;
    EXPECT_TRUE(LineaDe(Correr(4, &errores), kRocio).isEmpty());
    EXPECT_TRUE(errores.join(' ').contains(QStringLiteral("NAC_SUNA"))) << errores.join(' ').toStdString();
}

// ".tra": the fitted fields, the pay and the pension cover of the SCTR.
TEST_P(Trabajador, DatosLaborales)
{
    const struct
    {
        const char* nombre;
        const char* tabla;
        const char* columna;
        QVariant valor;
        int campo;
        QByteArray esperado;
    } casos[] = {
        {"nivel 5", "NM_PESUN", "NIV_EDUC", "5", 5, "05"},
        {"nivel vacío", "NM_PESUN", "NIV_EDUC", "", 5, ""},
        {"nivel nulo", "NM_PESUN", "NIV_EDUC", Nulo(), 5, ""},
        {"ocupación 1234", "NM_PESUN", "OCU_PACI", 1234, 6, "001234"},
        {"SCTR pensión S", "NM_PESUN", "SCT_PENS", "S", 9, "1"},
        {"SCTR pensión 2", "NM_PESUN", "SCT_PENS", "2", 9, "1"},
        {"SCTR pensión N", "NM_PESUN", "SCT_PENS", "N", 9, "0"},
        {"SCTR pensión nula", "NM_PESUN", "SCT_PENS", Nulo(), 9, "0"},
        {"jornada máxima S", "NM_PESUN", "JOR_MAXI", "S", 12, "1"},
        {"jornada máxima s", "NM_PESUN", "JOR_MAXI", "s", 12, "0"},
        {"jornada máxima nula", "NM_PESUN", "JOR_MAXI", Nulo(), 12, "0"},
        {"sueldo 1500", "NM_CONTR", "SUE_BASI", 1500, 16, "1500.00"},
        {"sueldo 1234.5", "NM_CONTR", "SUE_BASI", 1234.5, 16, "1234.50"},
        {"sueldo nulo", "NM_CONTR", "SUE_BASI", Nulo(), 16, "0.00"},
        {"sueldo 0", "NM_CONTR", "SUE_BASI", 0, 16, "0.00"},
        {"sueldo 0.95", "NM_CONTR", "SUE_BASI", 0.95, 16, "0.95"},
        {"activo con situación 02", "NM_PESUN", "EPS_SITU", "02", 17, "1"},
        {"tipo de pago nulo", "NM_PESUN", "TIP_PAGO", Nulo(), 20, ""},
        {"categoría ' 3'", "NM_PESUN", "CAT_OCEM", " 3", 21, "03"},
        {"convenio nulo", "NM_PESUN", "CON_DOTR", Nulo(), 22, ""},
    };
    // A worker type for which SUNAT's structure takes every field.
    Fijar("NM_PESUN", "TIP_TRAB", kRocio, 27);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Fijar(c.tabla, c.columna, kRocio, c.valor, " AND NRO_CONT = '1'");
        const QByteArray linea = LineaDe(Correr(5), kRocio);
        ASSERT_FALSE(linea.isEmpty());
        EXPECT_EQ(Campo(linea, c.campo), c.esperado);
        EXPECT_EQ(linea.count('|'), 23);
    }
}

// ".tra": a field SUNAT's structure leaves out for the worker's type is empty; the others are
// as for a type that takes them all.
TEST_P(Trabajador, DatosLaboralesQueNoVanParaElTipoDeTrabajador)
{
    Fijar("NM_PESUN", "TIP_TRAB", kRocio, 27);
    const QByteArray todos = LineaDe(Correr(5), kRocio);
    for (int n : {4, 5, 6, 7, 9, 10, 14, 15, 20, 21})
        ASSERT_FALSE(Campo(todos, n).isEmpty()) << n << " " << todos.toStdString();
    const struct
    {
        int tipo;
        QList<int> vacios;
    } casos[] = {
        {21, {21}}, {20, {21}}, {19, {21}}, {91, {21}}, {98, {9, 21}}, {88, {9, 21}}, {77, {5}},
        {73, {4, 5, 10, 14, 15, 20}}, {23, {4, 5, 6, 10, 14, 15, 20, 21}}, {66, {4, 5, 6, 7, 10, 14, 15, 20, 21}},
        {67, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        Fijar("NM_PESUN", "TIP_TRAB", kRocio, c.tipo);
        const QByteArray linea = LineaDe(Correr(5), kRocio);
        ASSERT_EQ(linea.count('|'), 23) << linea.toStdString();
        for (int n = 1; n <= 23; ++n)
            EXPECT_EQ(Campo(linea, n), c.vacios.contains(n) ? QByteArray() : Campo(todos, n)) << "campo " << n;
    }
}

// ".tra" under a desk with "," as decimal separator: the pay still with ".".
TEST_P(Trabajador, SueldoConComaDecimalEnElEscritorio)
{
    vx::TFormatSettings coma = vx::TFormatSettings::Peru();
    coma.DecimalSeparator = QLatin1Char(',');
    coma.ThousandSeparator = QLatin1Char('.');
    vx::ScopedFormatSettings escritorio(coma);
    Contrato("SUE_BASI", kRocio, 12345.5);
    EXPECT_EQ(Campo(LineaDe(Correr(5), kRocio), 16), QByteArray("12345.50"));
}

// Dependants: who is written, with which relationship code, and where a missing parameters
// row stops.
TEST_P(Trabajador, DerechohabientesSeleccionYVinculo)
{
    // Paola joined in 2019: her spouse of 2019 is not written; of her two children of the
    // period the one of age has no incapacity document, so only the minor is declared and the
    // other is listed as left out. Rocío joined in the period: her partner is written.
    {
        QStringList errores;
        const QByteArray archivo = Correr(13, &errores);
        const QList<QByteArray> paola = LineasDe(archivo, kPaola);
        ASSERT_EQ(paola.size(), 1);
        EXPECT_EQ(Campo(paola[0], 4), QByteArray("81234567"));
        EXPECT_TRUE(errores.contains(Error(kPaola, 13, QStringLiteral("El hijo 78123456, mayor de 18 años, no se declara: "
                                                                      "no tiene el documento de incapacidad permanente "
                                                                      "(DOC_ACRE 04)."))))
            << errores.join('\n').toStdString();
        EXPECT_EQ(Campo(LineaDe(archivo, kRocio), 11), QByteArray("03"));
        EXPECT_TRUE(LineasDe(archivo, kMaria).isEmpty());
        // Daniel: the expectant mother is written, the child without parameters stops the rest.
        const QList<QByteArray> daniel = LineasDe(archivo, kDaniel);
        ASSERT_EQ(daniel.size(), 1);
        EXPECT_EQ(Campo(daniel[0], 4), QByteArray("46123789"));
        EXPECT_TRUE(errores.contains(Error(kDaniel, 13, kSinDerechohabiente)));
    }
    const struct
    {
        const char* nombre;
        const char* columna;
        QVariant valor;
        int campo;
        QByteArray esperado;
    } casos[] = {
        {"hijo de 20 años", "FEC_NACI", QDate(2006, 3, 14), 11, "06"},
        {"hijo de 10 años", "FEC_NACI", QDate(2016, 7, 1), 11, "05"},
        {"hijo que cumple 19 hoy", "FEC_NACI", QDate(2007, 11, 27), 11, "06"},
        {"hijo que cumple 19 mañana", "FEC_NACI", QDate(2007, 11, 28), 11, "05"},
        {"hijo que cumple 18 hoy", "FEC_NACI", QDate(2008, 11, 27), 11, "05"},
        {"cónyuge", "TIP_RELA", "C", 11, "02"},
        {"gestante", "TIP_RELA", "R", 11, "04"},
        {"gestante: mes de concepción", "TIP_RELA", "R", 14, "032006"},
        {"hijo: sin mes de concepción", "TIP_RELA", "H", 14, ""},
        {"vínculo X", "TIP_RELA", "X", 11, ""},
        {"vínculo nulo", "TIP_RELA", Nulo(), 11, ""},
        {"sexo M", "SEX_FAMI", "M", 10, "1"},
        {"sexo F", "SEX_FAMI", "F", 10, "2"},
        {"sexo X", "SEX_FAMI", "X", 10, "2"},
        {"sexo nulo", "SEX_FAMI", Nulo(), 10, ""},
        {"documento E", "TIP_IDEN", "E", 3, "04"},
        {"país emisor 8: su código de la Tabla 26", "PAI_EXPE", 8, 5, "170"},
        {"documento que acredita 4, dos dígitos", "DOC_ACRE", 4, 12, "04"},
        {"código de larga distancia nulo", "COD_LADI", Nulo(), 44, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Familiar("FEC_NACI", "78123456", QDate(2006, 3, 14));
        Familiar("TIP_RELA", "78123456", "H");
        Familiar("DOC_ACRE", "78123456", 4);   // a child of age is declared with it only
        Familiar(c.columna, "78123456", c.valor);
        const QList<QByteArray> paola = LineasDe(Correr(13), kPaola);
        ASSERT_EQ(paola.size(), 2);
        EXPECT_EQ(Campo(paola[0], c.campo), c.esperado) << paola[0].toStdString();
        EXPECT_EQ(paola[0].count('|'), 46);
    }
}

// A partner ("03") is declared only with a proving document of Tabla 27 codes 08, 09 or 11;
// without one it is listed as left out, with the reason, and the worker's line stays out.
TEST_P(Trabajador, ConcubinaSoloConSuDocumento)
{
    const struct
    {
        QVariant acredita;
        QByteArray escrito;   // field 12; empty: not declared
    } casos[] = {{8, "08"}, {9, "09"}, {11, "11"}, {3, ""}, {5, ""}, {Nulo(), ""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.acredita.toString().toStdString());
        Familiar("DOC_ACRE", "47000321", c.acredita);
        QStringList errores;
        const QByteArray rocio = LineaDe(Correr(13, &errores), kRocio);
        const QString motivo = Error(kRocio, 13, QStringLiteral("La concubina(o) 47000321 no se declara: el documento que "
                                                                "acredita el vínculo (DOC_ACRE) debe ser 08, 09 u 11."));
        EXPECT_EQ(errores.contains(motivo), c.escrito.isEmpty()) << errores.join('\n').toStdString();
        if (c.escrito.isEmpty()) {
            EXPECT_TRUE(rocio.isEmpty()) << rocio.toStdString();
            continue;
        }
        EXPECT_EQ(Campo(rocio, 11), QByteArray("03"));
        EXPECT_EQ(Campo(rocio, 12), c.escrito);
    }
}

// The dependant's location code is joined as stored, without zero-fill; the worker's in
// ".ide" is zero-filled.
TEST_P(Trabajador, UbigeoDelDerechohabienteDeSeisDigitos)
{
    const struct
    {
        const char* nombre;
        QVariant distrito;
        QByteArray esperado;
    } casos[] = {
        {"15 1 3", 3, "150103"},
        {"15 1 22", 22, "150122"},
        {"sin distrito", Nulo(), ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        DireccionFamiliar("LOC_DSU1", "81234567", c.distrito);
        const QByteArray linea = LineaDe(Correr(13), kPaola);
        EXPECT_EQ(Campo(linea, 28), c.esperado);
        EXPECT_EQ(Campo(linea, 42), QByteArray(""));
    }
}

// Selection by FEC_INDR, the missing parameters row, and a worker with two contracts.
TEST_P(Trabajador, DerechohabientesPorFechaDeRegistroYContratos)
{
    const struct
    {
        const char* nombre;
        QDate registro;
        bool conParametros;
        int lineas;
        bool error;
    } casos[] = {
        {"registrado el primer día", QDate(2026, 11, 1), true, 1, false},
        {"registrado el último día", QDate(2026, 11, 30), true, 1, false},
        {"registrado antes", QDate(2026, 10, 31), true, 0, false},
        {"registrado después", QDate(2026, 12, 1), true, 0, false},
        {"sin parámetros: el primero", QDate(2026, 11, 15), false, 0, true},
    };
    // Hugo (42567893) joined in 2013 and has a second contract of 2024, both selected.
    const qint64 hugo = 42567893;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Server().Execute(QStringLiteral("DELETE FROM BI_FAMIL WHERE COD_EMPL = :E"), {SqlParam{"E", QMetaType::LongLong, hugo}});
        Server().Execute(QStringLiteral("DELETE FROM NM_DDSUF WHERE COD_EMPL = :E"), {SqlParam{"E", QMetaType::LongLong, hugo}});
        NuevoFamiliar(hugo, "90000001", "C", QDate(1984, 1, 1), c.registro, c.conParametros);
        QStringList errores;
        const QList<QByteArray> suyas = LineasDe(Correr(13, &errores), hugo);
        EXPECT_EQ(suyas.size(), c.lineas);
        EXPECT_EQ(errores.contains(Error(hugo, 13, kSinDerechohabiente)), c.error) << errores.join(' ').toStdString();
    }
    // The dependant is declared once, under the first contract: the second contract joining
    // in the period adds nothing.
    Fijar("NM_CONTR", "FEC_INGR", hugo, QDate(2026, 11, 5), " AND NRO_CONT = '2'");
    Server().Execute(QStringLiteral("DELETE FROM BI_FAMIL WHERE COD_EMPL = :E"), {SqlParam{"E", QMetaType::LongLong, hugo}});
    NuevoFamiliar(hugo, "90000002", "H", QDate(2010, 1, 1), QDate(2026, 11, 20));
    NuevoFamiliar(hugo, "90000003", "H", QDate(2012, 1, 1), QDate(2020, 1, 1));
    const QList<QByteArray> suyas = LineasDe(Correr(13), hugo);
    ASSERT_EQ(suyas.size(), 1);
    EXPECT_EQ(Campo(suyas[0], 4), QByteArray("90000002"));
}

// ".cta": the bank's SUNAT code fitted to three digits, and the account as stored.
TEST_P(Trabajador, CuentaDeAbono)
{
    const struct
    {
        const char* nombre;
        const char* sentencia;
        QByteArray banco;
        QByteArray cuenta;
        const char* motivo;   // the worker's refusal (no line); "" for a line, "-" for neither
    } casos[] = {   // each case keeps the changes of the ones before
        {"banco con código 2", "", "002", "1910245700420", ""},
        {"cuenta de 12 dígitos en el banco 002",
         "UPDATE NM_CUENT SET NRO_CUEN = '191024570042' WHERE COD_EMPR = 1 AND COD_EMPL = 46712039 AND TIP_ENTI = 'BAN'",
         "", "", "\"191024570042\" (NRO_CUEN) no la toma SUNAT: en el banco 002 la cuenta tiene 13, 14 o 20 dígitos"},
        {"CCI del banco 002",
         "UPDATE NM_CUENT SET NRO_CUEN = '00219102457025100050' WHERE COD_EMPR = 1 AND COD_EMPL = 46712039 "
         "AND TIP_ENTI = 'BAN'",
         "002", "00219102457025100050", ""},
        {"CCI con los dígitos de control errados",
         "UPDATE NM_CUENT SET NRO_CUEN = '00219102457025100051' WHERE COD_EMPR = 1 AND COD_EMPL = 46712039 "
         "AND TIP_ENTI = 'BAN'",
         "", "", "\"00219102457025100051\" (NRO_CUEN) no la toma SUNAT: los dígitos de control del CCI son 50, no 51"},
        {"CCI de otro banco",
         "UPDATE NM_CUENT SET NRO_CUEN = '00319102457025100040' WHERE COD_EMPR = 1 AND COD_EMPL = 46712039 "
         "AND TIP_ENTI = 'BAN'",
         "", "", "\"00319102457025100040\" (NRO_CUEN) no la toma SUNAT: el CCI de 20 dígitos empieza con el código del banco, 002"},
        {"vuelve la cuenta de 13 dígitos",
         "UPDATE NM_CUENT SET NRO_CUEN = '1910245700420' WHERE COD_EMPR = 1 AND COD_EMPL = 46712039 AND TIP_ENTI = 'BAN'",
         "002", "1910245700420", ""},
        {"banco con código 15",
         "UPDATE NM_ENTID SET COD_SUC1 = '15' WHERE COD_EMPR = 1 AND TIP_ENTI = 'BAN' AND COD_ENTI = 1 AND COD_SUCU = 1",
         "015", "1910245700420", ""},
        {"cuenta guardada con espacios y guion",
         "UPDATE NM_CUENT SET NRO_CUEN = ' 0019-22 ' WHERE COD_EMPR = 1 AND COD_EMPL = 46712039 AND TIP_ENTI = 'BAN'",
         "", "", "NRO_CUEN"},
        {"cuenta de cinco dígitos",
         "UPDATE NM_CUENT SET NRO_CUEN = '19102' WHERE COD_EMPR = 1 AND COD_EMPL = 46712039 AND TIP_ENTI = 'BAN'",
         "", "", "NRO_CUEN"},
        {"sucursal que no está entre los bancos",
         "UPDATE NM_CUENT SET COD_SUCU = 9, NRO_CUEN = '1910245700420' WHERE COD_EMPR = 1 AND COD_EMPL = 46712039 "
         "AND TIP_ENTI = 'BAN'",
         "", "", "COD_SUC1"},
        {"sin cuenta BAN", "DELETE FROM NM_CUENT WHERE COD_EMPR = 1 AND COD_EMPL = 46712039 AND TIP_ENTI = 'BAN'", "",
         "", "(BAN)"},
        {"pago en efectivo", "UPDATE NM_PESUN SET TIP_PAGO = '1' WHERE COD_EMPR = 1 AND COD_EMPL = 46712039", "", "",
         "-"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (*c.sentencia)
            Server().Execute(QString::fromLatin1(c.sentencia));
        TCorridaSunat corrida(Server());
        corrida.Estructuras({30});
        corrida.Correr();
        const QByteArray linea = LineaDe(corrida.Archivo(Nombre(30)), kRocio);
        const TArchivoCorrida& a = corrida.Resultado.Archivos.value(0);
        const auto suyo = std::find_if(a.NoIncluidos.begin(), a.NoIncluidos.end(),
                                       [](const TEmpleadoCorrida& t) { return t.CodEmpl == kRocio; });
        EXPECT_EQ(corrida.Sunat.QryEmpleadosSunat->Filter(), QStringLiteral("cod_empl > 0"));
        if (*c.motivo) {
            EXPECT_TRUE(linea.isEmpty()) << linea.toStdString();
            if (QByteArray(c.motivo) == "-") {
                EXPECT_EQ(suyo, a.NoIncluidos.end());
                continue;
            }
            ASSERT_NE(suyo, a.NoIncluidos.end());
            EXPECT_TRUE(suyo->Motivo.contains(QString::fromUtf8(c.motivo))) << suyo->Motivo.toStdString();
            continue;
        }
        ASSERT_FALSE(linea.isEmpty());
        EXPECT_EQ(Campo(linea, 4), c.banco);
        EXPECT_EQ(Campo(linea, 5), c.cuenta);
        EXPECT_EQ(linea.count('|'), 5);
    }
}

// A stored text is written unchanged; one holding "|" or a line break keeps the whole worker
// out with a message naming the column.
TEST_P(Trabajador, TextosGuardados)
{
    const struct
    {
        const char* nombre;
        int estructura;
        const char* tabla;
        const char* columna;
        QVariant valor;
        const char* condicion;
        qint64 empleado;
        int campo;   // 0: the worker is out
        QByteArray esperado;
    } casos[] = {
        {"vía con espacios", 4, "NM_PESUN", "NBV_DIR1", " LOS  PROCERES ", "", kRocio, 14, "LOS  PROCERES"},
        {"vía con tabulador", 4, "NM_PESUN", "NBV_DIR1", "LOS\tPROCERES", "", kRocio, 0, "NBV_DIR1"},
        {"nombres recortados", 4, "BI_EMPLE", "NOM_EMPL", " ROCIO ", "", kRocio, 7, "ROCIO"},
        {"vía con |", 4, "NM_PESUN", "NBV_DIR1", "AV. A|B", "", kRocio, 0, "NBV_DIR1"},
        {"correo con salto de línea", 4, "BI_EMPLE", "BOX_MAIL", "a@b\r\nc", "", kRocio, 0, "BOX_MAIL"},
        {"régimen con |", 5, "NM_PESUN", "REG_LABO", "0|", "", kRocio, 0, "REG_LABO"},
        {"nombres del derechohabiente con salto", 13, "BI_FAMIL", "NOM_FAMI", "MATEO\nX", " AND COD_FAMI = '81234567'",
         kPaola, 0, "NOM_FAMI"},
        {"referencia del derechohabiente con |", 13, "NM_DDSUF", "REF_DIR1", "A|B", " AND COD_FAMI = '81234567'",
         kPaola, 0, "REF_DIR1"},
        {"cuenta con |", 30, "NM_CUENT", "NRO_CUEN", "19|10", " AND TIP_ENTI = 'BAN'", kRocio, 0, "NRO_CUEN"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString lectura = QStringLiteral("SELECT %1 FROM %2 WHERE COD_EMPR = 1 AND COD_EMPL = :E%3")
                                    .arg(QString::fromLatin1(c.columna), QString::fromLatin1(c.tabla),
                                         QString::fromLatin1(c.condicion));
        const QVariant antes =
            Server().Query(lectura, {SqlParam{"E", QMetaType::LongLong, c.empleado}}).rows.value(0).value(0);
        Fijar(c.tabla, c.columna, c.empleado, c.valor, c.condicion);
        QStringList errores;
        const QByteArray archivo = Correr(c.estructura, &errores);
        Fijar(c.tabla, c.columna, c.empleado, antes, c.condicion);
        const QList<QByteArray> suyas = LineasDe(archivo, c.empleado);
        if (c.campo) {
            ASSERT_FALSE(suyas.isEmpty());
            EXPECT_EQ(Campo(suyas[0], c.campo), c.esperado);
            continue;
        }
        // Nothing of the worker, also not the dependant that came before the bad one.
        EXPECT_TRUE(suyas.isEmpty()) << suyas.value(0).toStdString();
        const QString mensaje = QStringLiteral("El campo %1 contiene un salto de línea, un carácter de control o el "
                                               "separador \"|\"; no puede escribirse en el archivo tal como está "
                                               "guardado.")
                                    .arg(QString::fromLatin1(c.esperado));
        EXPECT_TRUE(errores.contains(Error(c.empleado, c.estructura, mensaje))) << errores.join('\n').toStdString();
        for (const QByteArray& linea : Lineas(archivo))
            EXPECT_FALSE(linea.isEmpty());
    }
}

VX_INSTANTIATE_ENGINES(Trabajador);

} // namespace
