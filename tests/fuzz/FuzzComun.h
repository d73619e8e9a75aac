#pragma once
// What every fuzz target shares: a broken property aborts, so that libFuzzer keeps the input.

#include <QString>

#include <cstdio>
#include <cstdlib>

#define VX_FUZZ_CHECK(cond, what)                                                             \
    do {                                                                                      \
        if (!(cond)) {                                                                        \
            std::fprintf(stderr, "fuzz property broken at %s:%d: %s\n", __FILE__, __LINE__,   \
                         what);                                                               \
            std::abort();                                                                     \
        }                                                                                     \
    } while (0)

// Prints a text for the failure report.
inline void VxFuzzMostrar(const char* nombre, const QString& texto)
{
    std::fprintf(stderr, "%s: \"%s\"\n", nombre, texto.toUtf8().constData());
}

#include <QDir>

#include "runtime/VxDateTime.h"
#include "runtime/VxTextFile.h"

#include <unistd.h>

// A private root folder for the files a target writes, in memory when the machine has a
// tmpfs: the writer syncs every file, and a disk would set the pace of the fuzzer. Its name
// and the writer's temporaries are made of the process number and a counter, never of random
// characters: the code that checks a path would take other branches for other characters,
// and a replay with a fixed seed would then reach other inputs.
inline QString VxFuzzCarpetaTemporal()
{
    struct TCarpeta
    {
        QString Ruta;
        TCarpeta()
        {
            const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
            Ruta = QStringLiteral("%1/vx-fuzz-%2").arg(base).arg(qlonglong(::getpid()), 10, 10, QLatin1Char('0'));
            QDir(Ruta).removeRecursively();   // a dead process's, with the same number
            QDir().mkpath(Ruta);
            vx::detail::SetTemporarySuffixSource([] {
                static quint64 contador = 0;
                QString sufijo;
                for (quint64 n = contador++, i = 0; i < 6; ++i, n /= 26)
                    sufijo.prepend(QLatin1Char(char('a' + n % 26)));
                return sufijo;
            });
        }
        ~TCarpeta() { QDir(Ruta).removeRecursively(); }
    };
    static TCarpeta carpeta;
    return carpeta.Ruta;
}

// Every target reads a fixed clock: today's date enters date checks and two-digit years, and
// a clock that moves would make the comparisons the fuzzer learns from differ between two
// replays.
inline const bool kVxFuzzRelojFijo = [] {
    vx::SetClock([] { return vx::EncodeDate(2026, 11, 27) + vx::EncodeTime(10, 15, 30, 0); });
    return true;
}();
