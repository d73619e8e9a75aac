// The floor a bank run is measured against: the rows a bank run of the synthetic company
// reads (the employee selection and the net pay per contract), each read once with SQLite's
// C interface, merged in code order and written as the same fixed-width lines (header,
// one detail per employee, totals, CR LF) into one file. No datasets, no variants, no
// formatter: what reading and writing those bytes costs on this machine.
//
//   piso_bench FILE.db OUT [N]      times the pass; prints seconds and bytes written
//   piso_bench --sentencias         prints the two statements (":NAME" markers), for psql
//
// FILE.db comes from base_sintetica_bench. The statements are the window's selection of
// the bank kind and the engine's net-pay query, over the period the synthetic company has.

#include "parameters/DNmGenmg.h"

#include <QString>

#include <sqlite3.h>

#include "support/PisoSqlite.h"

#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct TNeto
{
    std::int64_t empleado;
    std::string contrato;
    double ingresos = 0;
    double egresos = 0;
};

sqlite3_stmt* Preparar(sqlite3* db, const std::string& sql)
{
    return piso::Preparar(db, sql, "piso_bench");
}

using piso::Atar;
using piso::Texto;

// Appends v to `linea` in `ancho` positions: right-justified with zeros, or left with blanks.
void Derecha(std::string& linea, const char* v, std::size_t ancho)
{
    const std::size_t n = std::min(std::strlen(v), ancho);
    linea.append(ancho - n, '0');
    linea.append(v, n);
}

void Izquierda(std::string& linea, const char* v, std::size_t ancho)
{
    const std::size_t n = std::min(std::strlen(v), ancho);
    linea.append(v, n);
    linea.append(ancho - n, ' ');
}

void Numero(std::string& linea, std::int64_t v, std::size_t ancho)
{
    char b[32];
    std::snprintf(b, sizeof b, "%" PRId64, v);
    Derecha(linea, b, ancho);
}

} // namespace

// Net pay per contract, as the engine asks for it (pre-payroll, normal payroll).
const char* const kNetos =
    "SELECT SUM(a.VAL_ACUM) AS SUM_ACUM, a.COD_EMPL, a.NRO_CONT, c.TIP_CONC"
    "  FROM NM_PRENO a, NM_CONCE c"
    " WHERE a.COD_EMPR = c.COD_EMPR AND a.COD_CONC = c.COD_CONC"
    "   AND a.COD_EMPR = 1 AND a.FEC_ACUM BETWEEN :FECINIC AND :FECFINA"
    "   AND a.TIP_NOMI IN ('N')"
    " GROUP BY a.COD_EMPL, a.NRO_CONT, c.TIP_CONC"
    " ORDER BY a.COD_EMPL, a.NRO_CONT, c.TIP_CONC";

// The selection, in the order the window gives it to the engine.
std::string Seleccion()
{
    return TDtmNmGenmg::SentenciaEmpleados(QStringLiteral("BAN"), false).toStdString() +
           " ORDER BY c.cod_empl, c.nro_cont, t.tip_enti, t.cod_enti";
}

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--sentencias") == 0) {
        std::printf("%s;\n%s;\n", kNetos, Seleccion().c_str());
        return 0;
    }
    if (argc < 3) {
        std::fprintf(stderr, "uso: %s BASE.db SALIDA\n", argv[0]);
        return 2;
    }
    const auto inicio = std::chrono::steady_clock::now();
    sqlite3* db = piso::AbrirSoloLectura(argv[1], "piso_bench");
    const char* desde = "2024-03-01";
    const char* hasta = "2024-03-31";

    sqlite3_stmt* netos = Preparar(db, kNetos);
    Atar(netos, ":FECINIC", desde);
    Atar(netos, ":FECFINA", hasta);
    std::vector<TNeto> porContrato;
    while (sqlite3_step(netos) == SQLITE_ROW) {
        const std::int64_t empleado = sqlite3_column_int64(netos, 1);
        const char* contrato = Texto(netos, 2);
        if (porContrato.empty() || porContrato.back().empleado != empleado || porContrato.back().contrato != contrato)
            porContrato.push_back({empleado, contrato});
        (Texto(netos, 3)[0] == 'E' ? porContrato.back().egresos : porContrato.back().ingresos) +=
            sqlite3_column_double(netos, 0);
    }
    sqlite3_finalize(netos);

    sqlite3_stmt* st = Preparar(db, Seleccion());
    sqlite3_bind_int(st, sqlite3_bind_parameter_index(st, ":PSM_COD_EMPR"), 1);
    Atar(st, ":FECINIC", desde);
    Atar(st, ":FECFINA", hasta);

    std::FILE* salida = std::fopen(argv[2], "wb");
    if (!salida)
        return 2;
    std::string lineas;
    lineas.reserve(1 << 20);
    std::string detalle;
    std::size_t n = 0, bytes = 0;
    std::int64_t sumaCentavos = 0, sumaCuentas = 0;
    auto vaciar = [&] {
        std::fwrite(lineas.data(), 1, lineas.size(), salida);
        bytes += lineas.size();
        lineas.clear();
    };
    // Header: 1 + 11 + 8 + 6 + 15 positions; its counts are only known at the end, so the
    // line is written last into its place.
    const std::size_t anchoCabecera = 41 + 2;
    std::fseek(salida, long(anchoCabecera), SEEK_SET);
    std::size_t k = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const std::int64_t empleado = sqlite3_column_int64(st, 1);
        const char* contrato = Texto(st, 5);
        while (k < porContrato.size() && porContrato[k].empleado < empleado)
            ++k;
        double neto = 0;
        if (k < porContrato.size() && porContrato[k].empleado == empleado && porContrato[k].contrato == contrato)
            neto = porContrato[k].ingresos - porContrato[k].egresos;
        const std::int64_t centavos = std::llround(neto * 100);
        ++n;
        sumaCentavos += centavos;
        const char* cuenta = Texto(st, 24);
        sumaCuentas += std::atoll(cuenta + std::max<std::ptrdiff_t>(0, std::ptrdiff_t(std::strlen(cuenta)) - 10));
        detalle.clear();
        detalle += 'D';
        Numero(detalle, std::int64_t(n), 6);
        detalle += Texto(st, 23)[0] == 'C' ? 'C' : 'A';
        Derecha(detalle, cuenta, 20);
        std::string nombre = Texto(st, 3);
        nombre += ' ';
        nombre += Texto(st, 2);
        Izquierda(detalle, nombre.c_str(), 40);
        Izquierda(detalle, Texto(st, 4), 1);
        Numero(detalle, empleado, 10);
        Numero(detalle, centavos, 15);
        Numero(detalle, 100 + sqlite3_column_int64(st, 25), 4);
        detalle += "\r\n";
        lineas += detalle;
        if (lineas.size() > (1 << 20) - 256)
            vaciar();
    }
    sqlite3_finalize(st);
    // Totals: 1 + 6 + 15 + 15.
    lineas += 'T';
    Numero(lineas, std::int64_t(n), 6);
    Numero(lineas, sumaCentavos, 15);
    Numero(lineas, sumaCuentas % 1000000000000000LL, 15);
    lineas += "\r\n";
    vaciar();
    std::string cabecera = "H";
    Numero(cabecera, 20999999991LL, 11);
    cabecera += "20240329";
    Numero(cabecera, std::int64_t(n), 6);
    Numero(cabecera, sumaCentavos, 15);
    cabecera += "\r\n";
    std::fseek(salida, 0, SEEK_SET);
    std::fwrite(cabecera.data(), 1, cabecera.size(), salida);
    bytes += cabecera.size();
    std::fclose(salida);
    sqlite3_close(db);
    const double segundos =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    std::printf("empleados=%zu segundos=%.3f bytes_archivo=%zu\n", n, segundos, bytes);
    return 0;
}
