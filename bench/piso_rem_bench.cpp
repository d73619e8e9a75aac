// The floor a ".rem" run (SUNAT structure 18) is measured against: the rows that run reads
// for the synthetic company of sunat_rem_bench — the SUNAT selection of workers and
// contracts, the document types, the worker types (CAS), the company's obligatory SUNAT
// codes and the period's pre-payroll amounts summed per worker and SUNAT code — each read
// once with SQLite's C interface, merged in code order and written as the same lines
// (identification | code | amount | amount paid |, CR LF) into one file. No datasets, no
// variants, no history rows: what reading those rows and writing those bytes costs here.
//
//   piso_rem_bench FILE.db OUT      times the pass; prints seconds, lines and bytes written
//
// FILE.db comes from "sunat_rem_bench --base FILE.db N" (opened read-only, left as it is).

#include "frontend/genmg/DNmGenmg.h"

#include <QString>

#include <sqlite3.h>

#include "support/PisoSqlite.h"

#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

sqlite3_stmt* Preparar(sqlite3* db, const std::string& sql)
{
    return piso::Preparar(db, sql, "piso_rem_bench");
}

using piso::Atar;
using piso::Texto;

int Columna(sqlite3_stmt* st, const char* nombre)
{
    for (int i = 0; i < sqlite3_column_count(st); ++i)
        if (sqlite3_stricmp(sqlite3_column_name(st, i), nombre) == 0)
            return i;
    std::fprintf(stderr, "piso_rem_bench: falta la columna %s\n", nombre);
    std::exit(2);
}

// "######0.##": no leading zeros, up to two decimals, no point for a whole amount.
void Monto(std::string& linea, double v)
{
    char b[48];
    int n = std::snprintf(b, sizeof b, "%.2f", v);
    while (n > 0 && b[n - 1] == '0')
        --n;
    if (n > 0 && b[n - 1] == '.')
        --n;
    linea.append(b, std::size_t(n));
}

bool Excluido(const std::string& codigo)
{
    static const char* const kExcluidos =
        "0100, 0200, 0300, 0400, 0500, 0600, 0603, 0607, 0610, 0612, 0700, 0800, 0802, 0804, 0806, 0808";
    return !codigo.empty() && std::strstr(kExcluidos, codigo.c_str()) != nullptr;
}

struct TImporte
{
    std::int64_t empleado;
    std::string codigo;
    double monto;
};

std::string Clave(std::int64_t empleado, const char* contrato)
{
    return std::to_string(empleado) + '|' + contrato;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "uso: %s BASE.db SALIDA\n", argv[0]);
        return 2;
    }
    const auto inicio = std::chrono::steady_clock::now();
    sqlite3* db = piso::AbrirSoloLectura(argv[1], "piso_rem_bench");
    const char* desde = "2024-03-01";
    const char* hasta = "2024-03-31";

    // Document letter -> SUNAT document type.
    std::unordered_map<std::string, std::string> documentos;
    {
        sqlite3_stmt* st = Preparar(db, "SELECT TIP_DUCO, HOM_NOEL FROM GN_DEMPR WHERE COD_EMPR = 1");
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string tipo = sqlite3_column_type(st, 1) == SQLITE_NULL
                                   ? std::string()
                                   : std::to_string(std::llround(sqlite3_column_double(st, 1)));
            if (tipo.size() < 2)
                tipo.insert(0, 2 - tipo.size(), '0');
            documentos.emplace(Texto(st, 0), tipo.substr(0, 2));
        }
        sqlite3_finalize(st);
    }
    // Contracts of worker type 67 (CAS).
    std::unordered_set<std::string> cas;
    {
        sqlite3_stmt* st = Preparar(db, "SELECT COD_EMPL, NRO_CONT FROM NM_PESUN WHERE COD_EMPR = 1 AND TIP_TRAB = 67");
        while (sqlite3_step(st) == SQLITE_ROW)
            cas.insert(Clave(sqlite3_column_int64(st, 0), Texto(st, 1)));
        sqlite3_finalize(st);
    }
    // The company's obligatory codes, ascending.
    std::vector<std::string> obligatorios;
    {
        sqlite3_stmt* st = Preparar(db,
            "SELECT DISTINCT D.COD_CHOM FROM NM_CONCE C, NM_HCONC D"
            " WHERE C.COD_EMPR = D.COD_EMPR AND C.COD_CONC = D.COD_CONC AND D.COD_EMPR = 1"
            "   AND D.CON_OBLI = 'S' ORDER BY D.COD_CHOM");
        while (sqlite3_step(st) == SQLITE_ROW)
            obligatorios.emplace_back(Texto(st, 0));
        sqlite3_finalize(st);
    }
    // The period's amounts per worker and SUNAT code, all contracts, in code order.
    std::vector<TImporte> importes;
    {
        sqlite3_stmt* st = Preparar(db,
            "SELECT A.COD_EMPL, D.COD_CHOM, SUM(A.VAL_ACUM)"
            "  FROM NM_PRENO A, BI_EMPLE B, NM_CONCE C, NM_HCONC D"
            " WHERE A.COD_EMPR = B.COD_EMPR AND A.COD_EMPL = B.COD_EMPL"
            "   AND A.COD_EMPR = C.COD_EMPR AND A.COD_CONC = C.COD_CONC"
            "   AND C.COD_EMPR = D.COD_EMPR AND C.COD_CONC = D.COD_CONC"
            "   AND A.COD_EMPR = 1 AND A.FEC_ACUM BETWEEN :FECINIC AND :FECFINA"
            " GROUP BY A.COD_EMPL, D.COD_CHOM ORDER BY A.COD_EMPL, D.COD_CHOM");
        Atar(st, ":FECINIC", desde);
        Atar(st, ":FECFINA", hasta);
        while (sqlite3_step(st) == SQLITE_ROW)
            importes.push_back({sqlite3_column_int64(st, 0), Texto(st, 1), sqlite3_column_double(st, 2)});
        sqlite3_finalize(st);
    }

    // The selection, in the order the run walks it.
    const std::string seleccion = "SELECT QBE.* FROM (\n" +
                                  TDtmNmGenmg::SentenciaEmpleados(QStringLiteral("SUNAT"), false).toStdString() +
                                  "\n) QBE ORDER BY QBE.cod_empl, QBE.nro_cont, QBE.tip_enti, QBE.cod_enti";
    sqlite3_stmt* st = Preparar(db, seleccion);
    sqlite3_bind_int(st, sqlite3_bind_parameter_index(st, ":PSM_COD_EMPR"), 1);
    Atar(st, ":FECINIC", desde);
    Atar(st, ":FECFINA", hasta);
    const int cEmpl = Columna(st, "cod_empl"), cCont = Columna(st, "nro_cont"), cDocu = Columna(st, "tip_docu"),
              cTipCont = Columna(st, "TIP_CONT"), cRel = Columna(st, "REL_EMPL");

    std::FILE* salida = std::fopen(argv[2], "wb");
    if (!salida)
        return 2;
    std::string lineas;
    lineas.reserve(1 << 20);
    std::size_t bytes = 0, n = 0, k = 0;
    std::int64_t ultimo = -1;
    std::string id, codigos;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const std::int64_t empleado = sqlite3_column_int64(st, cEmpl);
        if (empleado == ultimo || std::strcmp(Texto(st, cTipCont), "P") == 0)
            continue;   // the worker's lines go at its first contract
        ultimo = empleado;
        const bool esCas = cas.count(Clave(empleado, Texto(st, cCont))) > 0;
        const char* letra = Texto(st, cDocu);
        const auto doc = documentos.find(std::string(letra, letra[0] ? 1 : 0));
        id = doc == documentos.end() ? std::string("00") : doc->second;
        id += '|';
        if (sqlite3_column_type(st, cRel) != SQLITE_NULL)
            id += Texto(st, cRel);
        else
            id += std::to_string(empleado);
        id += '|';
        while (k < importes.size() && importes[k].empleado < empleado)
            ++k;
        codigos.clear();
        for (; k < importes.size() && importes[k].empleado == empleado; ++k) {
            const TImporte& i = importes[k];
            codigos += i.codigo;
            codigos += ',';
            if (Excluido(i.codigo))
                continue;
            const bool sinPago = esCas && i.codigo == "0121";
            lineas += id;
            lineas += sinPago ? "2039" : i.codigo.c_str();
            lineas += '|';
            Monto(lineas, i.monto);
            lineas += '|';
            if (sinPago)
                lineas += '0';
            else
                Monto(lineas, i.monto);
            lineas += "|\r\n";
            ++n;
        }
        for (const std::string& o : obligatorios) {
            if (codigos.find(o + ',') != std::string::npos || Excluido(o))
                continue;
            lineas += id;
            lineas += esCas && o == "0121" ? "2039" : o.c_str();
            lineas += "|0|0|\r\n";
            ++n;
        }
        if (lineas.size() > (1 << 20) - 512) {
            std::fwrite(lineas.data(), 1, lineas.size(), salida);
            bytes += lineas.size();
            lineas.clear();
        }
    }
    sqlite3_finalize(st);
    std::fwrite(lineas.data(), 1, lineas.size(), salida);
    bytes += lineas.size();
    std::fclose(salida);
    sqlite3_close(db);
    const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    std::printf("segundos=%.3f lineas=%zu bytes_archivo=%zu\n", segundos, n, bytes);
    return 0;
}
