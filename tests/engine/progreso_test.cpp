/*
 * Drives a TProgreso through Inicializar, item or employee calls and Finalizar, then reads its
 * public fields to check counters, bar colour, times and messages. No window is needed, and where
 * elapsed time matters the clock is a function passed in by the test, so the expected texts are
 * exact. Inicializar decides what survives from earlier work, the item calls move the counter and
 * the bar, and DetenerProceso sets a stop that lasts until a restart. The last test sends the
 * console variant's output to a string and compares its lines.
 */
#include "engine/Progreso.h"

#include <QTextStream>

#include <gtest/gtest.h>

#include <ostream>

// Googletest finds this by argument-dependent lookup, so it has to stay in the global namespace,
// where QString lives; moved into the unnamed namespace below, it would not be found and failures
// would not print readable text.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A clock the test moves by hand.
struct RelojManual
{
    vx::TDateTime ahora = 45000.0;
    // TDateTime counts days, so the seconds are divided by 86400: Avanzar(0, 0, 2, 500) adds 2.5 /
    // 86400.
    void Avanzar(int h, int m, int s, int ms) { ahora += ((h * 60.0 + m) * 60.0 + s + ms / 1000.0) / 86400.0; }
    // The function keeps a pointer to this clock, so the clock must outlive the TProgreso using
    // it; the tests declare it first.
    TProgreso::TReloj Funcion() { return [this] { return ahora; }; }
};

} // namespace

TEST(Progreso, InicializarConReinicioDejaTodoEnCero)
{
    RelojManual reloj;
    TProgreso p(nullptr, reloj.Funcion());
    p.Inicializar(3, true);
    // Name, error and stop are all set first, so that the checks after the second Inicializar
    // prove a reset and not just initial values.
    p.NombreItemActual(QStringLiteral("A"));
    p.UltimoError(QStringLiteral("falla"));
    p.DetenerProceso();

    p.Inicializar(8, true);
    EXPECT_TRUE(p.FContinuarProceso);
    EXPECT_EQ(p.FNumeroDeErroresProducidos, 0);
    EXPECT_EQ(p.TextoUltimoError, QString());
    EXPECT_EQ(p.Mensaje, QString());
    EXPECT_EQ(p.NombreItem, QString());
    EXPECT_EQ(p.TextoItem(), QStringLiteral("0 de 8"));
    // This starting text has padded zeros, unlike the "0m:0s:0ms" that TextoTiempoItem gives for a
    // zero time.
    EXPECT_EQ(p.UltimoTiempo, QStringLiteral("00m:00s:00ms"));
    EXPECT_EQ(p.TiempoTranscurrido, QStringLiteral("0h:00m:00s"));
    EXPECT_FALSE(p.SalirHabilitado);
    EXPECT_TRUE(p.DetenerHabilitado);
    // The start time is not taken here but at the first item.
    EXPECT_FALSE(p.FHoraDeInicioTransAsignada);
    EXPECT_EQ(p.BarraMaximo, 8);
    EXPECT_EQ(p.BarraPosicion, 0);
    EXPECT_EQ(p.ColorBarra, (TColorBarra{0, 255, 0}));
    EXPECT_TRUE(p.Visible);
}

TEST(Progreso, InicializarSinReinicioConservaErroresYParada)
{
    TProgreso p;
    p.Inicializar(2, true);
    p.UltimoError(QStringLiteral("uno"));
    p.DetenerProceso();
    // Without the restart flag the stop, its message and the error count stay, while the item
    // counter and the total still begin again.
    p.Inicializar(5, false);
    EXPECT_FALSE(p.FContinuarProceso);
    EXPECT_EQ(p.FNumeroDeErroresProducidos, 1);
    EXPECT_EQ(p.Mensaje, QStringLiteral("DETENIENDO EL PROCESO..."));
    EXPECT_EQ(p.TextoItem(), QStringLiteral("0 de 5"));
}

TEST(Progreso, CuentaItemsYEmpleados)
{
    TProgreso p;
    p.Inicializar(10, true);
    p.NombreItemActual(QStringLiteral("Archivo"));
    p.NombreItemActual(QStringLiteral("Otro"));
    EXPECT_EQ(p.TextoItem(), QStringLiteral("2 de 10"));

    // With two arguments the counter goes up by one, here from 2 to 3. With three, the middle one
    // is the item number and the last is the code, rounded to a whole number: 1234.6 shows as
    // 1235.
    p.EmpleadoActual(QStringLiteral("ANA QUISPE"), 40123456.0L);
    EXPECT_EQ(p.NombreItem, QStringLiteral("ANA QUISPE   40123456"));
    EXPECT_EQ(p.FItemActual, 3);

    p.EmpleadoActual(QStringLiteral("LUIS ÑAHUI"), 7, 1234.6L);
    EXPECT_EQ(p.NombreItem, QStringLiteral("LUIS ÑAHUI   1235"));
    EXPECT_EQ(p.FItemActual, 7);

    // A longer name, a shorter one, a negative code and the shown text given back as a name.
    p.EmpleadoActual(QStringLiteral("MARIA DE LOS ANGELES QUISPE"), 9876543210.0L);
    EXPECT_EQ(p.NombreItem, QStringLiteral("MARIA DE LOS ANGELES QUISPE   9876543210"));
    p.EmpleadoActual(QStringLiteral("EVA"), -12.0L);
    EXPECT_EQ(p.NombreItem, QStringLiteral("EVA   -12"));
    // The name passed in is the very field being rewritten, so the old text must be read before it
    // is replaced.
    p.EmpleadoActual(p.NombreItem, 5.0L);
    EXPECT_EQ(p.NombreItem, QStringLiteral("EVA   -12   5"));

    // An explicit number sets the counter, even backwards: the three calls since 7 had taken it to
    // 10.
    p.NombreItemActual(QStringLiteral("X"), 9);
    EXPECT_EQ(p.TextoItem(), QStringLiteral("9 de 10"));

    // The bar has its own position: the call without a number moves it from 6 to 7, although the
    // item counter is at 9.
    p.EmpleadoActualTerminado(6);
    EXPECT_EQ(p.BarraPosicion, 6);
    p.EmpleadoActualTerminado();
    EXPECT_EQ(p.BarraPosicion, 7);
}

TEST(Progreso, PasosDeColorEnSusLimites)
{
    struct Caso { const char* nombre; int total; int items; TColorBarra color; };
    // Each item moves a colour by 510 / total: red rises up to the half, then green falls. For 10
    // the step is 51, so item 6 gives 255 - 51 = 204. For 4 it is 127.5, kept as a fraction and
    // cut only when shown, so two items reach 255. For 3 it is 170: item 2 is already past 1.5 and
    // lowers green to 85, and item 3 stops at 0.
    const Caso casos[] = {
        {"diez: primer item sube el rojo", 10, 1, {51, 255, 0}},
        {"diez: a la mitad amarillo", 10, 5, {255, 255, 0}},
        {"diez: pasada la mitad baja el verde", 10, 6, {255, 204, 0}},
        {"diez: al final rojo", 10, 10, {255, 0, 0}},
        {"cuatro: paso fraccionario truncado", 4, 1, {127, 255, 0}},
        {"cuatro: justo la mitad no baja el verde", 4, 2, {255, 255, 0}},
        {"cuatro: verde truncado", 4, 3, {255, 127, 0}},
        {"tres: el rojo no llega a 255", 3, 2, {170, 85, 0}},
        {"tres: el verde no baja de 0", 3, 3, {170, 0, 0}},
        {"uno: el paso entero apaga el verde", 1, 1, {0, 0, 0}},
        {"cero: sin paso queda verde", 0, 2, {0, 255, 0}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TProgreso p;
        p.Inicializar(c.total, true);
        for (int i = 0; i < c.items; ++i) {
            p.NombreItemActual(QStringLiteral("item"));
            p.ItemActualTerminado();
        }
        EXPECT_EQ(p.ColorBarra.Rojo, c.color.Rojo);
        EXPECT_EQ(p.ColorBarra.Verde, c.color.Verde);
        EXPECT_EQ(p.ColorBarra.Azul, 0);
    }
}

TEST(Progreso, ElRojoNoPasaDe255)
{
    TProgreso p;
    p.Inicializar(10, true);
    // Six steps of 51 would make 306, so red must be capped at 255.
    for (int i = 0; i < 6; ++i)
        p.EmpleadoActualTerminado(2); // stays in the first half: red grows each time
    EXPECT_EQ(p.ColorBarra, (TColorBarra{255, 255, 0}));
}

TEST(Progreso, TextosDeTiempo)
{
    struct Caso { const char* nombre; int h, m, s, ms; const char* item; const char* transcurrido; };
    // The item text has no hours and lets minutes grow, so 12:34:56 gives 12 * 60 + 34 = 754m. The
    // elapsed text has hours and drops the milliseconds.
    const Caso casos[] = {
        {"nada", 0, 0, 0, 0, "0m:0s:0ms", "0h:00m:00s"},
        {"milisegundos sin ceros", 0, 0, 1, 250, "0m:1s:250ms", "0h:00m:01s"},
        {"minutos y pocos milisegundos", 0, 1, 5, 7, "1m:5s:7ms", "0h:01m:05s"},
        {"mas de una hora cuenta minutos enteros", 1, 5, 0, 0, "65m:0s:0ms", "1h:05m:00s"},
        {"horas de dos cifras", 12, 34, 56, 0, "754m:56s:0ms", "12h:34m:56s"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Day fractions are seldom exact in binary, so a formatter that simply cut the value could
        // show 6ms where 7ms is expected.
        const vx::TDateTime d = ((c.h * 60.0 + c.m) * 60.0 + c.s + c.ms / 1000.0) / 86400.0;
        EXPECT_EQ(TProgreso::TextoTiempoItem(d), QString::fromUtf8(c.item));
        EXPECT_EQ(TProgreso::TextoTiempoTranscurrido(d), QString::fromUtf8(c.transcurrido));
    }
}

TEST(Progreso, TiemposMedidosDesdeElPrimerItem)
{
    RelojManual reloj;
    TProgreso p(nullptr, reloj.Funcion());
    p.Inicializar(2, true);
    reloj.Avanzar(0, 0, 30, 0); // before the first item: not counted
    p.NombreItemActual(QStringLiteral("a"));
    reloj.Avanzar(0, 0, 2, 500);
    p.ItemActualTerminado();
    EXPECT_EQ(p.UltimoTiempo, QStringLiteral("0m:2s:500ms"));
    EXPECT_EQ(p.TiempoTranscurrido, QStringLiteral("0h:00m:02s"));

    p.NombreItemActual(QStringLiteral("b"));
    reloj.Avanzar(0, 1, 0, 0);
    p.ItemActualTerminado();
    EXPECT_EQ(p.UltimoTiempo, QStringLiteral("1m:0s:0ms"));
    // The second item is timed from its own start, while the total adds both: 62.5 s, shown as 02s
    // because the fraction is cut.
    EXPECT_EQ(p.TiempoTranscurrido, QStringLiteral("0h:01m:02s"));

    reloj.Avanzar(0, 0, 3, 0);
    // Finalizar takes the time once more, so the 3 s after the last item count: 65.5 s in all.
    p.Finalizar();
    EXPECT_EQ(p.TiempoTranscurrido, QStringLiteral("0h:01m:05s"));
}

TEST(Progreso, DetenerBorraContinuarYFijaElMensaje)
{
    TProgreso p;
    int cambios = 0;
    QObject::connect(&p, &TProgreso::Cambio, [&cambios] { ++cambios; });
    p.Inicializar(4, true);
    p.MensajeDelProceso(QStringLiteral("Grabando Archivo de Magnético..."));
    EXPECT_EQ(p.Mensaje, QStringLiteral("Grabando Archivo de Magnético..."));

    const int antes = cambios;
    p.DetenerProceso();
    // Only an increase is required, so the number of signals per call can change freely.
    EXPECT_GT(cambios, antes);
    EXPECT_FALSE(p.FContinuarProceso);
    EXPECT_FALSE(p.ContinuarProceso());
    EXPECT_EQ(p.Mensaje, QStringLiteral("DETENIENDO EL PROCESO..."));

    // After a stop, neither a new message nor Finalizar may replace the stopping text; only the
    // restart further down lets "PROCESO TERMINADO" appear.
    p.MensajeDelProceso(QStringLiteral("Cerrando Archivo de Magnético..."));
    p.Finalizar();
    EXPECT_EQ(p.Mensaje, QStringLiteral("DETENIENDO EL PROCESO..."));
    EXPECT_TRUE(p.SalirHabilitado);
    EXPECT_FALSE(p.DetenerHabilitado);
    EXPECT_EQ(p.ColorBarra, (TColorBarra{0, 0, 255}));

    p.Inicializar(4, true);
    p.Finalizar();
    EXPECT_EQ(p.Mensaje, QStringLiteral("PROCESO TERMINADO"));
}

TEST(Progreso, UltimoErrorCuentaSoloTextosNoVacios)
{
    TProgreso p;
    p.Inicializar(3, true);
    p.EmpleadoActual(QStringLiteral("ANA"), 15.0L);
    p.UltimoError(QStringLiteral("Empleado no liquidado en esta fecha de acumulado"));
    // The current item's text is appended to the error. An empty error clears the text but leaves
    // the count alone.
    EXPECT_EQ(p.TextoUltimoError, QStringLiteral("Empleado no liquidado en esta fecha de acumulado: ANA   15"));
    EXPECT_EQ(p.FNumeroDeErroresProducidos, 1);
    p.UltimoError(QString());
    EXPECT_EQ(p.TextoUltimoError, QString());
    EXPECT_EQ(p.FNumeroDeErroresProducidos, 1);
}

TEST(Progreso, VerDetallesAlterna)
{
    TProgreso p;
    EXPECT_TRUE(p.FVerDetalles);
    p.AlternarDetalles();
    EXPECT_FALSE(p.FVerDetalles);
    p.AlternarDetalles();
    EXPECT_TRUE(p.FVerDetalles);
}

TEST(ProgresoConsola, EscribeItemsMensajesErroresYFinal)
{
    RelojManual reloj;
    QString salida;
    QTextStream out(&salida);
    TProgresoConsola p(out, nullptr, reloj.Funcion());
    p.Inicializar(2, true);
    p.MensajeDelProceso(QStringLiteral("Calculando Archivo Temporal de Empleados..."));
    p.EmpleadoActual(QStringLiteral("ANA"), 1.0L);
    p.UltimoError(QStringLiteral("falla"));
    p.EmpleadoActualTerminado();
    reloj.Avanzar(0, 0, 4, 0);
    p.Finalizar();

    const QStringList lineas = salida.split('\n', Qt::SkipEmptyParts);
    // The error comes before its item because the item line is written when the employee is
    // finished, not when it starts. Blank lines are skipped in the split, so they are not checked.
    const QStringList esperadas = {
        QStringLiteral("Calculando Archivo Temporal de Empleados..."),
        QStringLiteral("Error: falla: ANA   1"),
        QStringLiteral("1 de 2  ANA   1"),
        QStringLiteral("PROCESO TERMINADO"),
        QStringLiteral("Tiempo Transcurrido: 0h:00m:04s  Número de errores producidos: 1"),
    };
    EXPECT_EQ(lineas, esperadas);
}
