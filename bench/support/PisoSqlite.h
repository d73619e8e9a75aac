#pragma once
// What the floors (piso_bench, piso_rem_bench) share: SQLite's C interface with a statement
// that must prepare, text parameters and columns found by name.

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace piso {

// The statement, or the program ends (exit 2) naming the fault.
inline sqlite3_stmt* Preparar(sqlite3* db, const std::string& sql, const char* programa)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", programa, sqlite3_errmsg(db));
        std::exit(2);
    }
    return st;
}

// The database read-only, or the program ends (exit 2) naming the fault.
inline sqlite3* AbrirSoloLectura(const char* ruta, const char* programa)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(ruta, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", programa, sqlite3_errmsg(db));
        std::exit(2);
    }
    return db;
}

// Binds a text to :nombre when the statement has it.
inline void Atar(sqlite3_stmt* st, const char* nombre, const char* valor)
{
    const int i = sqlite3_bind_parameter_index(st, nombre);
    if (i > 0)
        sqlite3_bind_text(st, i, valor, -1, SQLITE_STATIC);
}

// A column's text; "" for a null.
inline const char* Texto(sqlite3_stmt* st, int i)
{
    const unsigned char* t = sqlite3_column_text(st, i);
    return t ? reinterpret_cast<const char*>(t) : "";
}

} // namespace piso
