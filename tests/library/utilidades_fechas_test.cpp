// Date arithmetic in the actual and the commercial calendar, times of day, the server-date
// text and the stopwatches.
#include "library/UGnLibre_Utilidades.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using U = TGnLibreUtilidades;
using vx::TDateTime;

namespace {

TDateTime F(int ano, int mes, int dia)
{
    return vx::EncodeDate(ano, mes, dia);
}

TDateTime T(int hora, int minuto, int segundo = 0, int ms = 0)
{
    return vx::EncodeTime(hora, minuto, segundo, ms);
}

QString Texto(TDateTime fecha)
{
    return vx::FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss.zzz"), fecha);
}

QString ErrorDe(const std::function<void()>& accion)
{
    try {
        accion();
    } catch (const vx::EVxError& e) {
        return e.message();
    }
    return QString();
}

} // namespace

TEST(Fechas, PartsOfADate)
{
    const TDateTime fecha = F(2024, 3, 15) + T(10, 30);
    EXPECT_EQ(U::Year(fecha), 2024);
    EXPECT_EQ(U::Month(fecha), 3);
    EXPECT_EQ(U::Day(fecha), 15);
}

TEST(EsBisiesto, EveryFourthYearCenturiesIncluded)
{
    const struct { int ano; bool bisiesto; } casos[] = {
        {2024, true}, {2023, false}, {2000, true}, {1900, true}, {2100, true}, {2022, false}};
    for (const auto& c : casos)
        EXPECT_EQ(U::EsBisiesto(static_cast<quint16>(c.ano)), c.bisiesto) << c.ano;
}

TEST(EncodeDateC, NormalisesTheMonthAndClampsTheDay)
{
    struct Caso
    {
        const char* nombre;
        int ano, mes, dia;
        TDateTime esperado;
    };
    const Caso casos[] = {
        {"month 13 is january of the next year", 2023, 13, 31, F(2024, 1, 31)},
        {"month 0 is december of the year before", 2023, 0, 15, F(2022, 12, 15)},
        {"month -1 is november of the year before", 2023, -1, 15, F(2022, 11, 15)},
        {"month 24 is december of the next year", 2023, 24, 1, F(2024, 12, 1)},
        {"month -12 is december two years before", 2023, -12, 1, F(2021, 12, 1)},
        {"31 february of a leap year", 2024, 2, 31, F(2024, 2, 29)},
        {"30 february of a common year", 2023, 2, 30, F(2023, 2, 28)},
        {"31 april", 2023, 4, 31, F(2023, 4, 30)},
        {"31 may stays", 2023, 5, 31, F(2023, 5, 31)},
        {"february 1900 has no 29th", 1900, 2, 29, F(1900, 2, 28)},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Texto(U::EncodeDateC(c.ano, c.mes, c.dia)), Texto(c.esperado)) << c.nombre;
}

TEST(EncodeDateC, ImpossibleDayOrYearIsAnEncodingError)
{
    EXPECT_THROW(U::EncodeDateC(2023, 5, 0), vx::EConvertError);
    EXPECT_THROW(U::EncodeDateC(2023, 5, 32), vx::EConvertError);
    EXPECT_THROW(U::EncodeDateC(0, 5, 1), vx::EConvertError);
    EXPECT_THROW(U::EncodeDateC(9999, 13, 1), vx::EConvertError);
    EXPECT_THROW(U::SumaAFecha(1, QLatin1Char('A'), F(9999, 6, 1), false), vx::EConvertError);
    EXPECT_THROW(U::SumaAFecha(-1, QLatin1Char('M'), F(1, 1, 15), false), vx::EConvertError);
}

TEST(SumaAFecha, MovesByTheUnit)
{
    struct Caso
    {
        const char* nombre;
        int cantidad;
        char unidad;
        TDateTime fecha;
        bool ajuste;
        TDateTime esperado;
    };
    const Caso casos[] = {
        {"one month from 31 january lands on the month's end", 1, 'M', F(2023, 1, 31), false,
         F(2023, 2, 28)},
        {"one day of adjustment first", 1, 'M', F(2023, 1, 31), true, F(2023, 3, 1)},
        {"lower-case year unit from 29 february", 1, 'a', F(2024, 2, 29), false, F(2025, 2, 28)},
        {"Y also means years", -2, 'Y', F(2024, 6, 10), false, F(2022, 6, 10)},
        {"months drop the time of day", 2, 'm', F(2023, 11, 15) + T(8, 0), false,
         F(2024, 1, 15)},
        {"minus one day keeps the time", -1, 'D', F(2024, 3, 1) + T(18, 45), false,
         F(2024, 2, 29) + T(18, 45)},
        {"weeks keep the time", 2, 's', F(2024, 3, 1) + T(6, 0), false,
         F(2024, 3, 15) + T(6, 0)},
        {"adjustment before days", 0, 'D', F(2024, 12, 31), true, F(2025, 1, 1)},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Texto(U::SumaAFecha(c.cantidad, QLatin1Char(c.unidad), c.fecha, c.ajuste)),
                  Texto(c.esperado))
            << c.nombre;
}

TEST(SumaAFecha, UnknownUnitIsAnError)
{
    const QString esperado = QStringLiteral("Unidad de Tiempo inválida para la función SumaAFecha");
    EXPECT_EQ(ErrorDe([] { U::SumaAFecha(1, QLatin1Char('X'), F(2024, 1, 1), false); }), esperado);
    EXPECT_EQ(ErrorDe([] {
                  U::SumaAFechaComerc(1, QLatin1Char('W'), F(2024, 1, 1), false, QLatin1Char('C'));
              }),
              esperado);
}

TEST(SumaAFechaComerc, CommercialDaysSkipThe31st)
{
    struct Caso
    {
        const char* nombre;
        int cantidad;
        char unidad;
        TDateTime fecha;
        bool ajuste;
        char calendario;
        TDateTime esperado;
    };
    const Caso casos[] = {
        {"30 days from 1 march skip 31 march", 30, 'D', F(2023, 3, 1), false, 'C', F(2023, 4, 1)},
        {"actual calendar does not skip", 30, 'D', F(2023, 3, 1), false, 'A', F(2023, 3, 31)},
        {"calendar letter is exact", 30, 'D', F(2023, 3, 1), false, 'c', F(2023, 3, 31)},
        {"a 31st inside a longer span", 60, 'd', F(2023, 1, 1), false, 'C', F(2023, 3, 3)},
        {"no 31st in the span", 20, 'D', F(2023, 4, 5), false, 'C', F(2023, 4, 25)},
        {"adjusted start on a 31st counts it", 0, 'D', F(2023, 1, 30), true, 'C', F(2023, 2, 1)},
        {"months are not affected", 1, 'M', F(2023, 1, 31), false, 'C', F(2023, 2, 28)},
        {"time of day is kept", 30, 'D', F(2023, 3, 1) + T(12, 0), false, 'C',
         F(2023, 4, 1) + T(12, 0)},
        {"going back skips nothing", -30, 'D', F(2023, 4, 1), false, 'C', F(2023, 3, 2)},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Texto(U::SumaAFechaComerc(c.cantidad, QLatin1Char(c.unidad), c.fecha, c.ajuste,
                                            QLatin1Char(c.calendario))),
                  Texto(c.esperado))
            << c.nombre;
}

TEST(FinesDePeriodo, FirstAndLastDaysAtMidnight)
{
    const TDateTime conHora = T(15, 20);
    EXPECT_EQ(Texto(U::UltimoDiaDelMes(F(2024, 2, 15) + conHora)), Texto(F(2024, 2, 29)));
    EXPECT_EQ(Texto(U::UltimoDiaDelMes(F(2023, 2, 15))), Texto(F(2023, 2, 28)));
    EXPECT_EQ(Texto(U::UltimoDiaDelMes(F(2023, 1, 31) + conHora)), Texto(F(2023, 1, 31)));
    EXPECT_EQ(Texto(U::UltimoDiaDelMes(F(2023, 12, 5))), Texto(F(2023, 12, 31)));
    EXPECT_EQ(Texto(U::PrimerDiaDelMes(F(2023, 12, 5) + conHora)), Texto(F(2023, 12, 1)));
    EXPECT_EQ(Texto(U::EneroPrimero(F(2023, 7, 5) + conHora)), Texto(F(2023, 1, 1)));
    EXPECT_EQ(Texto(U::DiciembreUltimo(F(2023, 7, 5) + conHora)), Texto(F(2023, 12, 31)));
}

TEST(DiasEntre, CommercialCalendarAtMonthEnds)
{
    struct Caso
    {
        const char* nombre;
        TDateTime inicio, fin;
        int diasEntre, consolidado;
    };
    const Caso casos[] = {
        {"a 31-day month", F(2023, 3, 1), F(2023, 3, 31), 30, 30},
        {"a common february", F(2023, 2, 1), F(2023, 2, 28), 30, 30},
        {"a leap february", F(2024, 2, 1), F(2024, 2, 29), 30, 30},
        {"middle to middle across february", F(2023, 1, 16), F(2023, 2, 15), 30, 30},
        {"31 january to the end of february", F(2023, 1, 31), F(2023, 2, 28), 31, 31},
        {"february end to february end", F(2023, 2, 28), F(2024, 2, 28), 360, 362},
        {"february start is not adjusted", F(2023, 2, 28), F(2023, 3, 31), 33, 33},
        {"february end to a mid-february is no february case", F(2023, 2, 28), F(2024, 2, 10),
         343, 343},
        {"30 april is not april's last day here", F(2023, 4, 30), F(2023, 5, 31), 31, 31},
        {"a whole year", F(2024, 1, 1), F(2024, 12, 31), 360, 360},
        {"one day", F(2023, 6, 10), F(2023, 6, 10), 1, 1},
        {"31st start in the middle of a span", F(2023, 3, 31), F(2023, 4, 15), 16, 16},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(U::DiasEntre(c.inicio, c.fin, QStringLiteral("C")), c.diasEntre) << c.nombre;
        EXPECT_EQ(U::DiasEntreConsol(c.inicio, c.fin, QStringLiteral("C")), c.consolidado)
            << c.nombre;
    }
}

TEST(DiasEntre, ActualCalendarAndCalendarLetters)
{
    struct Caso
    {
        const char* nombre;
        TDateTime inicio, fin;
        const char* tipo;
        int diasEntre, consolidado;
    };
    const Caso casos[] = {
        {"a month", F(2023, 3, 1), F(2023, 3, 31), "A", 31, 31},
        {"reversed: absolute here, signed when consolidating", F(2023, 3, 31), F(2023, 3, 1), "A",
         31, -29},
        {"half a day apart", F(2023, 3, 1) + T(18, 0), F(2023, 3, 2) + T(6, 0), "A", 1, 1},
        {"reversed with times: cut toward zero", F(2023, 3, 31) + T(18, 0),
         F(2023, 3, 1) + T(6, 0), "A", 31, -29},
        {"a day and a half apart", F(2023, 3, 1) + T(18, 0), F(2023, 3, 3) + T(6, 0), "A", 2, 2},
        {"only the first letter counts", F(2023, 3, 1), F(2023, 3, 31), "Comercial", 30, 30},
        {"lower-case letter", F(2023, 3, 1), F(2023, 3, 31), "c", 0, 0},
        {"unknown letter", F(2023, 3, 1), F(2023, 3, 31), "X", 0, 0},
        {"empty type", F(2023, 3, 1), F(2023, 3, 31), "", 0, 0},
    };
    for (const Caso& c : casos) {
        const QString tipo = QString::fromLatin1(c.tipo);
        EXPECT_EQ(U::DiasEntre(c.inicio, c.fin, tipo), c.diasEntre) << c.nombre;
        EXPECT_EQ(U::DiasEntreConsol(c.inicio, c.fin, tipo), c.consolidado) << c.nombre;
    }
}

TEST(DiasEntre, CountsWrapAt16Bits)
{
    // 36525 actual days and 36000 commercial days do not fit a 16-bit count.
    EXPECT_EQ(U::DiasEntreConsol(F(1900, 1, 1), F(2000, 1, 1), QStringLiteral("A")),
              36525 - 65536);
    EXPECT_EQ(U::DiasEntre(F(1900, 1, 1), F(2000, 1, 1), QStringLiteral("A")), 36525 - 65536);
    EXPECT_EQ(U::DiasEntreConsol(F(1900, 1, 1), F(1999, 12, 31), QStringLiteral("C")),
              36000 - 65536);
    EXPECT_EQ(U::DiasEntreConsol(F(1980, 1, 1), F(2069, 12, 31), QStringLiteral("C")), 32400);
}

TEST(ValidarLimFecCalCom, MonthEndsBecomeThe30th)
{
    struct Caso
    {
        const char* nombre;
        int ano, mes, dia;
        int fin, inicio; // day after ValidarLimFecCalCom and after ValidarLimFecCalComInic
    };
    const Caso casos[] = {
        {"31st", 2023, 1, 31, 30, 30},
        {"28 february of a common year", 2023, 2, 28, 30, 28},
        {"28 february of a leap year", 2024, 2, 28, 28, 28},
        {"29 february", 2024, 2, 29, 30, 29},
        {"30 april counts as a plain day", 2023, 4, 30, 30, 30},
        {"middle of the month", 2023, 5, 15, 15, 15},
        {"february 2100 ends on the 28th", 2100, 2, 28, 30, 28},
    };
    for (const Caso& c : casos) {
        quint16 ano = c.ano, mes = c.mes, dia = c.dia;
        U::ValidarLimFecCalCom(ano, mes, dia);
        EXPECT_EQ(dia, c.fin) << c.nombre;
        EXPECT_EQ(ano, c.ano) << c.nombre;
        EXPECT_EQ(mes, c.mes) << c.nombre;
        dia = c.dia;
        U::ValidarLimFecCalComInic(ano, mes, dia);
        EXPECT_EQ(dia, c.inicio) << c.nombre;
    }
}

TEST(SumaATiempo, MovesTheTimeOfDayWithCarries)
{
    struct Caso
    {
        const char* nombre;
        int cantidad;
        char unidad;
        TDateTime tiempo;
        TDateTime esperado;
    };
    const Caso casos[] = {
        {"hours", 2, 'H', T(10, 30), T(12, 30)},
        {"seconds carry into minutes and hours", 45, 's', T(10, 59, 30), T(11, 0, 15)},
        {"milliseconds", 400, 'L', T(23, 59, 59, 500), T(23, 59, 59, 900)},
        {"minutes in lower case", 90, 'm', T(8, 0), T(9, 30)},
        {"unknown unit adds nothing", 5, 'X', T(8, 15), T(8, 15)},
        {"the date is dropped", 1, 'H', F(2024, 3, 15) + T(8, 0), T(9, 0)},
        {"negative minutes borrow an hour", -45, 'M', T(10, 30), T(9, 45)},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Texto(U::SumaATiempo(c.cantidad, QLatin1Char(c.unidad), c.tiempo)),
                  Texto(c.esperado))
            << c.nombre;
}

TEST(SumaATiempo, PastMidnightIsAnEncodingError)
{
    EXPECT_THROW(U::SumaATiempo(600, QLatin1Char('L'), T(23, 59, 59, 500)), vx::EConvertError);
    EXPECT_THROW(U::SumaATiempo(-11, QLatin1Char('H'), T(10, 0)), vx::EConvertError);
}

TEST(TimeEllapsed, DaysHoursMinutesSeconds)
{
    struct Caso
    {
        const char* nombre;
        TDateTime inicio, fin;
        const char* esperado;
    };
    const Caso casos[] = {
        {"milliseconds dropped", F(2024, 3, 1), F(2024, 3, 2) + T(2, 3, 4, 500), "1D:2H:3M:4S."},
        {"exact seconds", T(10, 0), T(10, 0, 5), "0D:0H:0M:5S."},
        {"nothing", T(10, 0), T(10, 0), "0D:0H:0M:0S."},
        {"across midnight", F(2024, 3, 1) + T(23, 0), F(2024, 3, 2) + T(1, 30), "0D:2H:30M:0S."},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(U::TimeEllapsed(c.inicio, c.fin), QString::fromLatin1(c.esperado)) << c.nombre;
}

TEST(FormatearFecha, PatternIsReadInLowerCase)
{
    EXPECT_EQ(U::FormatearFecha(F(2024, 3, 5), QStringLiteral("DD/MM/YYYY")),
              QStringLiteral("05/03/2024"));
    EXPECT_EQ(U::FormatearFecha(F(2024, 3, 5), QStringLiteral("YYYYMMDD")),
              QStringLiteral("20240305"));
    EXPECT_EQ(U::FormatearFecha(F(2024, 3, 5), QStringLiteral("DD 'DE' MMMM")),
              QStringLiteral("05 de marzo"));
    vx::TFormatSettings guiones = vx::FormatSettings();
    guiones.DateSeparator = QLatin1Char('-');
    vx::ScopedFormatSettings conGuiones(guiones);
    EXPECT_EQ(U::FormatearFecha(F(2024, 3, 5), QStringLiteral("d/m/yy")),
              QStringLiteral("5-3-24"));
}

class FechaServidorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(raiz.isValid());
        vx::SetRootFolder(raiz.path());
    }
    void TearDown() override { vx::SetRootFolder(QString()); }

    void EscribirTextos(const QByteArray& contenido)
    {
        ASSERT_TRUE(QDir(raiz.path()).mkpath(QStringLiteral("Version")));
        QFile ini(raiz.filePath(QStringLiteral("Version/Textos.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(contenido);
    }

    QTemporaryDir raiz;
};

TEST_F(FechaServidorTest, FormatsWithThePatternOfTheSettingsFile)
{
    EscribirTextos("[Otra]\r\nFormato=dd\r\n[FormatoFechaServidor]\r\nOrden=AMD\r\n"
                   "Formato=dd\"/\"mm\"-\"yyyy\r\n");
    EXPECT_EQ(U::FechaServidor(F(2024, 3, 5) + T(10, 0)), QStringLiteral("05/03-2024"));
}

TEST_F(FechaServidorTest, SectionAndKeyInAnyCase)
{
    EscribirTextos("[formatofechaservidor]\r\nFORMATO=yyyymmdd\r\n");
    EXPECT_EQ(U::FechaServidor(F(2024, 3, 5)), QStringLiteral("20240305"));
}

TEST_F(FechaServidorTest, MissingOrEmptyPatternIsAnError)
{
    const QString esperado =
        QStringLiteral("No se ha configurado un formato para fecha de servidor");
    EXPECT_EQ(ErrorDe([] { U::FechaServidor(F(2024, 3, 5)); }), esperado) << "no file";
    EscribirTextos("[FormatoFechaServidor]\r\nOrden=DMA\r\nFormato=\r\n");
    EXPECT_EQ(ErrorDe([] { U::FechaServidor(F(2024, 3, 5)); }), esperado) << "empty key";
}

class CronometroTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vx::SetClock([this] { return ahora; });
    }
    void TearDown() override { vx::SetClock(nullptr); }

    TDateTime ahora = F(2024, 3, 5) + T(8, 0);
    TGnLibreUtilidades utilidades;
};

TEST_F(CronometroTest, MeasuresFromItsOwnStart)
{
    EXPECT_EQ(utilidades.Cronometro(1, QLatin1Char('I')), ahora);
    ahora += T(0, 10);
    utilidades.IniciarCronometro(5);
    ahora += T(0, 5);
    EXPECT_EQ(Texto(utilidades.GetTiempoCronometro(1)), Texto(T(0, 15)));
    EXPECT_EQ(Texto(utilidades.Cronometro(5, QLatin1Char('R'))), Texto(T(0, 5)));
}

TEST_F(CronometroTest, UnknownActionOrNumberIsAnError)
{
    EXPECT_EQ(ErrorDe([this] { utilidades.Cronometro(1, QLatin1Char('X')); }),
              QStringLiteral("Accion inválida para la función Cronometro"));
    EXPECT_EQ(ErrorDe([this] { utilidades.Cronometro(1, QLatin1Char('i')); }),
              QStringLiteral("Accion inválida para la función Cronometro"));
    EXPECT_THROW(utilidades.IniciarCronometro(0), vx::EVxError);
    EXPECT_THROW(utilidades.GetTiempoCronometro(6), vx::EVxError);
}
