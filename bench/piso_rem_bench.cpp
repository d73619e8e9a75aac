// The floors a ".rem" run (SUNAT structure 18) is measured against, for the synthetic
// company of sunat_rem_bench, with SQLite's C interface and no datasets or variants:
//
// - segundos: the rows the file needs — the SUNAT selection of workers and contracts, the
//   document types, the worker types (CAS), the company's obligatory SUNAT codes and the
//   period's amounts summed per worker and SUNAT code — each read once, merged in code order
//   and written as the same lines (identification | code | amount | amount paid |, CR LF).
// - segundos_completo: all the run does over a copy of the database — the same statements
//   the run reads the period with (amounts per contract and concept, per worker and code,
//   the codes with rows, the obligatory codes), the same file, and the same history in one
//   transaction: per contract its NM_DHASS and NM_HIASS rows of the period deleted, its
//   NM_HIASS row and (the structure being PLAME) one NM_DHASS row per concept not excluded
//   inserted, on prepared statements. The rows it left are counted (filas_hiass,
//   filas_dhass) to hold them to the run's.
//
//   piso_rem_bench FILE.db OUT      both passes; prints seconds, lines, bytes and rows
//
// FILE.db comes from "sunat_rem_bench --base FILE.db N" and is left as it is: the first
// pass opens it read-only, the second a copy next to OUT (VX_BENCH_CONSERVAR=1 keeps it).

#include "parameters/DNmGenmg.h"

#include <QString>

#include <sqlite3.h>

#include "support/PisoSqlite.h"

#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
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

// The SUNAT selection of workers and contracts, in the order the run walks it.
sqlite3_stmt* AbrirSeleccion(sqlite3* db, const char* desde, const char* hasta)
{
    const std::string seleccion = "SELECT QBE.* FROM (\n" +
                                  TDtmNmGenmg::SentenciaEmpleados(QStringLiteral("SUNAT"), false).toStdString() +
                                  "\n) QBE ORDER BY QBE.cod_empl, QBE.nro_cont, QBE.tip_enti, QBE.cod_enti";
    sqlite3_stmt* st = Preparar(db, seleccion);
    sqlite3_bind_int(st, sqlite3_bind_parameter_index(st, ":PSM_COD_EMPR"), 1);
    Atar(st, ":FECINIC", desde);
    Atar(st, ":FECFINA", hasta);
    return st;
}

// What starts each of a worker's lines: its document type and number.
std::string Identificacion(sqlite3_stmt* st, int cDocu, int cRel, std::int64_t empleado,
                           const std::unordered_map<std::string, std::string>& documentos)
{
    const char* letra = Texto(st, cDocu);
    const auto doc = documentos.find(std::string(letra, letra[0] ? 1 : 0));
    std::string id = doc == documentos.end() ? std::string("00") : doc->second;
    id += '|';
    if (sqlite3_column_type(st, cRel) != SQLITE_NULL)
        id += Texto(st, cRel);
    else
        id += std::to_string(empleado);
    id += '|';
    return id;
}

// A worker's lines: its amounts (importes from k on, k left past them), then the company's
// obligatory codes it has no row for. `conFilas` lists the worker's codes with rows
// ("code,code,"); without it they are the codes of its amounts. Returns the lines written.
std::size_t LineasTrabajador(std::string& lineas, const std::string& id, std::int64_t empleado, bool esCas,
                             const std::vector<TImporte>& importes, std::size_t& k, const std::string* conFilas,
                             const std::vector<std::string>& obligatorios)
{
    std::size_t n = 0;
    std::string propios;
    while (k < importes.size() && importes[k].empleado < empleado)
        ++k;
    for (; k < importes.size() && importes[k].empleado == empleado; ++k) {
        const TImporte& i = importes[k];
        if (!conFilas) {
            propios += i.codigo;
            propios += ',';
        }
        if (Excluido(i.codigo))
            continue;
        const bool sinPago = esCas && i.codigo == "0121";
        lineas += id;
        lineas += sinPago ? "2039" : i.codigo.c_str();
        lineas += '|';
        Monto(lineas, i.monto);
        lineas += '|';
        if (sinPago || i.codigo == "2039")
            lineas += '0';
        else
            Monto(lineas, i.monto);
        lineas += "|\r\n";
        ++n;
    }
    const std::string& codigos = conFilas ? *conFilas : propios;
    for (const std::string& o : obligatorios) {
        if (codigos.find(o + ',') != std::string::npos || Excluido(o))
            continue;
        lineas += id;
        lineas += esCas && o == "0121" ? "2039" : o.c_str();
        lineas += "|0|0|\r\n";
        ++n;
    }
    return n;
}

// Document letter -> SUNAT document type.
std::unordered_map<std::string, std::string> LeerDocumentos(sqlite3* db)
{
    std::unordered_map<std::string, std::string> documentos;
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
    return documentos;
}

// Contracts of worker type 67 (CAS).
std::unordered_set<std::string> LeerCas(sqlite3* db)
{
    std::unordered_set<std::string> cas;
    sqlite3_stmt* st = Preparar(db, "SELECT COD_EMPL, NRO_CONT FROM NM_PESUN WHERE COD_EMPR = 1 AND TIP_TRAB = 67");
    while (sqlite3_step(st) == SQLITE_ROW)
        cas.insert(Clave(sqlite3_column_int64(st, 0), Texto(st, 1)));
    sqlite3_finalize(st);
    return cas;
}

} // namespace

namespace {

// The run's statements of the period (NM_PRENO as the data source).
const char* const kConceptosContrato =
    "SELECT A.COD_EMPL, A.NRO_CONT, C.COD_CONC, D.COD_CHOM, SUM(A.VAL_ACUM) VAL_ACUM\n"
    "  FROM NM_PRENO A, BI_EMPLE B, NM_CONCE C, NM_HCONC D, NM_CONTR E\n"
    " WHERE A.COD_EMPR = B.COD_EMPR AND A.COD_EMPL = B.COD_EMPL\n"
    "   AND A.COD_EMPR = C.COD_EMPR AND A.COD_CONC = C.COD_CONC\n"
    "   AND C.COD_EMPR = D.COD_EMPR AND C.COD_CONC = D.COD_CONC\n"
    "   AND A.COD_EMPR = E.COD_EMPR AND A.COD_EMPL = E.COD_EMPL AND A.NRO_CONT = E.NRO_CONT\n"
    "   AND A.COD_EMPR = :COD_EMPR\n"
    "   AND A.FEC_ACUM BETWEEN :FECINIC AND :FECFINA\n"
    " GROUP BY A.COD_EMPL, A.NRO_CONT, C.COD_CONC, B.TIP_DOCU, D.COD_CHOM\n"
    " ORDER BY A.COD_EMPL, A.NRO_CONT, C.COD_CONC";
const char* const kSumasTrabajador =
    "SELECT A.COD_EMPL, D.COD_CHOM, SUM(A.VAL_ACUM) VAL_ACUM\n"
    "  FROM NM_PRENO A, BI_EMPLE B, NM_CONCE C, NM_HCONC D\n"
    " WHERE A.COD_EMPR = B.COD_EMPR AND A.COD_EMPL = B.COD_EMPL\n"
    "   AND A.COD_EMPR = C.COD_EMPR AND A.COD_CONC = C.COD_CONC\n"
    "   AND C.COD_EMPR = D.COD_EMPR AND C.COD_CONC = D.COD_CONC\n"
    "   AND A.COD_EMPR = :COD_EMPR\n"
    "   AND A.FEC_ACUM BETWEEN :FECINIC AND :FECFINA\n"
    " GROUP BY B.TIP_DOCU, A.COD_EMPL, D.COD_CHOM\n"
    " ORDER BY A.COD_EMPL, D.COD_CHOM";
const char* const kCodigosConFilas =
    "SELECT DISTINCT X.COD_EMPL, H.COD_CHOM\n"
    "  FROM NM_PRENO X, NM_HCONC H\n"
    " WHERE X.COD_EMPR = H.COD_EMPR AND X.COD_CONC = H.COD_CONC\n"
    "   AND X.COD_EMPR = :COD_EMPR\n"
    "   AND X.FEC_ACUM BETWEEN :FECINIC AND :FECFINA";
const char* const kObligatorios =
    "SELECT D.COD_CHOM\n"
    "  FROM NM_CONCE C, NM_HCONC D\n"
    " WHERE C.COD_EMPR = D.COD_EMPR AND C.COD_CONC = D.COD_CONC\n"
    "   AND D.COD_EMPR = :COD_EMPR\n"
    "   AND D.CON_OBLI = 'S'\n"
    " GROUP BY D.COD_CHOM\n"
    " ORDER BY D.COD_CHOM";

// The concept history rows leave out this list (".rem"'s with "0604").
bool ExcluidoHistoria(const char* codigo)
{
    static const char* const kExcluidos =
        "0100, 0200, 0300, 0400, 0500, 0600, 0603, 0604, 0607, 0610, 0612, 0700, 0800, 0802, 0804, 0806, 0808";
    return codigo[0] && std::strstr(kExcluidos, codigo) != nullptr;
}

struct TConcepto
{
    int conc;
    std::string codigo;
    double monto;
};

void Ejecutar(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "piso_rem_bench: %s\n", error ? error : "?");
        std::exit(2);
    }
}

void Paso(sqlite3* db, sqlite3_stmt* st)
{
    if (sqlite3_step(st) != SQLITE_DONE) {
        std::fprintf(stderr, "piso_rem_bench: %s\n", sqlite3_errmsg(db));
        std::exit(2);
    }
    sqlite3_reset(st);
}

// A statement of the period, company 1.
sqlite3_stmt* ConPeriodo(sqlite3* db, const char* sql, const char* desde, const char* hasta)
{
    sqlite3_stmt* st = Preparar(db, sql);
    sqlite3_bind_int(st, sqlite3_bind_parameter_index(st, ":COD_EMPR"), 1);
    Atar(st, ":FECINIC", desde);
    Atar(st, ":FECFINA", hasta);
    return st;
}

int64_t Contar(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = Preparar(db, sql);
    const int64_t n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    return n;
}

bool Copiar(const char* de, const std::string& a)
{
    std::FILE* e = std::fopen(de, "rb");
    std::FILE* s = e ? std::fopen(a.c_str(), "wb") : nullptr;
    bool bien = e && s;
    std::vector<char> b(1 << 20);
    for (std::size_t n; bien && (n = std::fread(b.data(), 1, b.size(), e)) > 0;)
        bien = std::fwrite(b.data(), 1, n, s) == n;
    if (e)
        std::fclose(e);
    if (s)
        bien = std::fclose(s) == 0 && bien;
    return bien;
}

// The whole run's work over BASE (a copy): reads, file and history. Prints its own keys.
void Completo(const char* base, const char* ruta)
{
    const auto inicio = std::chrono::steady_clock::now();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(base, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "piso_rem_bench: %s\n", sqlite3_errmsg(db));
        std::exit(2);
    }
    // As the server opens its connection.
    Ejecutar(db, "PRAGMA foreign_keys = ON");
    Ejecutar(db, "PRAGMA journal_mode = WAL");
    const char* desde = "2024-03-01";
    const char* hasta = "2024-03-31";

    const std::unordered_map<std::string, std::string> documentos = LeerDocumentos(db);
    const std::unordered_set<std::string> cas = LeerCas(db);
    // The concept rows only when the structure's catalogue row says PLAME.
    bool activa = false;
    {
        sqlite3_stmt* st = Preparar(db, "SELECT INP_AIMP FROM NM_MDAPE WHERE COD_EMPR = 1 AND COD_DAIM = 18");
        activa = sqlite3_step(st) == SQLITE_ROW && std::strcmp(Texto(st, 0), "P") == 0;
        sqlite3_finalize(st);
    }
    std::unordered_map<std::string, std::vector<TConcepto>> conceptos;
    {
        sqlite3_stmt* st = ConPeriodo(db, kConceptosContrato, desde, hasta);
        std::vector<TConcepto>* actual = nullptr;
        std::string clave, anterior;
        while (sqlite3_step(st) == SQLITE_ROW) {
            clave = Clave(sqlite3_column_int64(st, 0), Texto(st, 1));
            if (!actual || clave != anterior) {
                actual = &conceptos[clave];
                anterior = clave;
            }
            actual->push_back({sqlite3_column_int(st, 2), Texto(st, 3), sqlite3_column_double(st, 4)});
        }
        sqlite3_finalize(st);
    }
    std::vector<TImporte> importes;
    {
        sqlite3_stmt* st = ConPeriodo(db, kSumasTrabajador, desde, hasta);
        while (sqlite3_step(st) == SQLITE_ROW)
            importes.push_back({sqlite3_column_int64(st, 0), Texto(st, 1), sqlite3_column_double(st, 2)});
        sqlite3_finalize(st);
    }
    std::unordered_map<std::int64_t, std::string> conFilas; // "code,code,..." per worker
    {
        sqlite3_stmt* st = ConPeriodo(db, kCodigosConFilas, desde, hasta);
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string& c = conFilas[sqlite3_column_int64(st, 0)];
            c += Texto(st, 1);
            c += ',';
        }
        sqlite3_finalize(st);
    }
    std::vector<std::string> obligatorios;
    {
        sqlite3_stmt* st = ConPeriodo(db, kObligatorios, desde, hasta);
        while (sqlite3_step(st) == SQLITE_ROW)
            obligatorios.emplace_back(Texto(st, 0));
        sqlite3_finalize(st);
    }

    // The history's statements; the period and the audit values bound once.
    const char* const kFiltro =
        " WHERE COD_EMPR = 1 AND COD_EMPL = ?1 AND NRO_CONT = ?2 AND FEC_INIC = ?3 AND FEC_FINA = ?4"
        " AND TIP_REGI = 18 AND TIP_PLAN = 'N'";
    sqlite3_stmt* borrarDhass = Preparar(db, std::string("DELETE FROM NM_DHASS") + kFiltro);
    sqlite3_stmt* borrarHiass = Preparar(db, std::string("DELETE FROM NM_HIASS") + kFiltro);
    sqlite3_stmt* hiass = Preparar(db,
        "INSERT INTO NM_HIASS (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, COD_EMPL, NRO_CONT, FEC_INIC, FEC_FINA,"
        " REL_EMPL, TIP_REGI, TIP_PLAN) VALUES ('BENCH', ?5, 'A', 1, ?1, ?2, ?3, ?4, ?6, 18, 'N')");
    sqlite3_stmt* dhass = Preparar(db,
        "INSERT INTO NM_DHASS (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, COD_EMPL, NRO_CONT, FEC_INIC, FEC_FINA,"
        " TIP_REGI, TIP_PLAN, COD_CONC, MON_DEVE, MON_PADE) VALUES ('BENCH', ?5, 'A', 1, ?1, ?2, ?3, ?4, 18, 'N',"
        " ?6, ?7, ?8)");
    char hora[32];
    {
        const std::time_t t = std::time(nullptr);
        std::strftime(hora, sizeof hora, "%Y-%m-%d %H:%M:%S", std::localtime(&t));
    }
    for (sqlite3_stmt* st : {borrarDhass, borrarHiass, hiass, dhass}) {
        sqlite3_bind_text(st, 3, desde, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 4, hasta, -1, SQLITE_STATIC);
        if (st == hiass || st == dhass)
            sqlite3_bind_text(st, 5, hora, -1, SQLITE_STATIC);
    }

    sqlite3_stmt* st = AbrirSeleccion(db, desde, hasta);
    const int cEmpl = Columna(st, "cod_empl"), cCont = Columna(st, "nro_cont"), cDocu = Columna(st, "tip_docu"),
              cTipCont = Columna(st, "TIP_CONT"), cRel = Columna(st, "REL_EMPL");

    std::FILE* salida = std::fopen(ruta, "wb");
    if (!salida)
        std::exit(2);
    Ejecutar(db, "BEGIN");
    std::string lineas;
    lineas.reserve(1 << 20);
    std::size_t bytes = 0, n = 0;
    std::size_t k = 0;
    std::int64_t ultimo = -1;
    std::string contrato, anterior, clave;
    static const std::string kNinguno;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const std::int64_t empleado = sqlite3_column_int64(st, cEmpl);
        contrato = Texto(st, cCont);
        clave = Clave(empleado, contrato.c_str());
        if (clave == anterior)
            continue;   // a contract with several EPS rows is one contract
        anterior = clave;
        if (std::strcmp(Texto(st, cTipCont), "P") == 0)
            continue;
        const bool esCas = cas.count(clave) > 0;

        for (sqlite3_stmt* h : {borrarDhass, borrarHiass, hiass, dhass}) {
            sqlite3_bind_int64(h, 1, empleado);
            sqlite3_bind_text(h, 2, contrato.data(), int(contrato.size()), SQLITE_STATIC);
        }
        Paso(db, borrarDhass);
        Paso(db, borrarHiass);
        if (sqlite3_column_type(st, cRel) == SQLITE_NULL)
            sqlite3_bind_null(hiass, 6);
        else
            sqlite3_bind_text(hiass, 6, Texto(st, cRel), -1, SQLITE_TRANSIENT);
        Paso(db, hiass);
        if (activa) {
            const auto c = conceptos.find(clave);
            if (c != conceptos.end())
                for (const TConcepto& x : c->second) {
                    if (ExcluidoHistoria(x.codigo.c_str()))
                        continue;
                    const bool pagoCero = x.codigo == "2039" || (esCas && x.codigo == "0121");
                    sqlite3_bind_int(dhass, 6, x.conc);
                    sqlite3_bind_double(dhass, 7, x.monto);
                    sqlite3_bind_double(dhass, 8, pagoCero ? 0.0 : x.monto);
                    Paso(db, dhass);
                }
        }

        if (empleado == ultimo)
            continue;   // the worker's lines go at its first contract
        ultimo = empleado;
        const auto filas = conFilas.find(empleado);
        n += LineasTrabajador(lineas, Identificacion(st, cDocu, cRel, empleado, documentos), empleado, esCas,
                              importes, k, filas == conFilas.end() ? &kNinguno : &filas->second, obligatorios);
        if (lineas.size() > (1 << 20) - 512) {
            std::fwrite(lineas.data(), 1, lineas.size(), salida);
            bytes += lineas.size();
            lineas.clear();
        }
    }
    sqlite3_finalize(st);
    for (sqlite3_stmt* h : {borrarDhass, borrarHiass, hiass, dhass})
        sqlite3_finalize(h);
    Ejecutar(db, "COMMIT");
    std::fwrite(lineas.data(), 1, lineas.size(), salida);
    bytes += lineas.size();
    std::fclose(salida);
    const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    const int64_t filasHiass = Contar(db, "SELECT COUNT(*) FROM NM_HIASS WHERE TIP_REGI = 18");
    const int64_t filasDhass = Contar(db, "SELECT COUNT(*) FROM NM_DHASS WHERE TIP_REGI = 18");
    sqlite3_close(db);
    std::printf(" segundos_completo=%.3f lineas_completo=%zu bytes_completo=%zu filas_hiass=%" PRId64
                " filas_dhass=%" PRId64,
                segundos, n, bytes, filasHiass, filasDhass);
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

    const std::unordered_map<std::string, std::string> documentos = LeerDocumentos(db);
    const std::unordered_set<std::string> cas = LeerCas(db);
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

    sqlite3_stmt* st = AbrirSeleccion(db, desde, hasta);
    const int cEmpl = Columna(st, "cod_empl"), cCont = Columna(st, "nro_cont"), cDocu = Columna(st, "tip_docu"),
              cTipCont = Columna(st, "TIP_CONT"), cRel = Columna(st, "REL_EMPL");

    std::FILE* salida = std::fopen(argv[2], "wb");
    if (!salida)
        return 2;
    std::string lineas;
    lineas.reserve(1 << 20);
    std::size_t bytes = 0, n = 0, k = 0;
    std::int64_t ultimo = -1;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const std::int64_t empleado = sqlite3_column_int64(st, cEmpl);
        if (empleado == ultimo || std::strcmp(Texto(st, cTipCont), "P") == 0)
            continue;   // the worker's lines go at its first contract
        ultimo = empleado;
        const bool esCas = cas.count(Clave(empleado, Texto(st, cCont))) > 0;
        n += LineasTrabajador(lineas, Identificacion(st, cDocu, cRel, empleado, documentos), empleado, esCas,
                              importes, k, nullptr, obligatorios);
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
    std::printf("segundos=%.3f lineas=%zu bytes_archivo=%zu", segundos, n, bytes);

    // The complete pass over a copy, as the run works over one (the copy is not timed).
    const std::string copia = std::string(argv[2]) + ".piso.db";
    for (const char* resto : {"", "-wal", "-shm"})
        std::remove((copia + resto).c_str());
    if (!Copiar(argv[1], copia)) {
        std::fprintf(stderr, "piso_rem_bench: no se pudo copiar %s\n", argv[1]);
        return 2;
    }
    Completo(copia.c_str(), argv[2]);
    std::printf("\n");
    if (const char* c = std::getenv("VX_BENCH_CONSERVAR"); c && std::strcmp(c, "1") == 0)
        std::fprintf(stderr, "copia: %s\n", copia.c_str());
    else
        for (const char* resto : {"", "-wal", "-shm"})
            std::remove((copia + resto).c_str());
    return 0;
}
