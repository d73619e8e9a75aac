#pragma once
// The entry points of the client libraries behind Qt's SQL drivers (SQLite, libpq) that the
// server uses on the driver's own handles, to read rows and write rows without the
// driver's per-value bookkeeping.
//
// They are taken with dlsym from the library the driver already loaded, never linked: a
// handle (sqlite3_stmt*, PGconn*) belongs to one copy of its library, and only that copy's
// functions may touch it. Linking our own would give a second copy whenever the driver's
// is another (a driver built with its own SQLite, or another build of the library); the
// loaded one is, by construction, the driver's. Before a driver opened its library, or
// when it lacks an entry point, there is none: the callers then go through the driver.

#include <QVariant>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace vx {

#define VX_SQLITE_FUNCTIONS(X) \
    X(sqlite3_bind_double) \
    X(sqlite3_bind_int) \
    X(sqlite3_bind_int64) \
    X(sqlite3_bind_null) \
    X(sqlite3_bind_text) \
    X(sqlite3_bind_text16) \
    X(sqlite3_changes) \
    X(sqlite3_column_blob) \
    X(sqlite3_column_bytes) \
    X(sqlite3_column_bytes16) \
    X(sqlite3_column_count) \
    X(sqlite3_column_decltype) \
    X(sqlite3_column_double) \
    X(sqlite3_column_int64) \
    X(sqlite3_column_text) \
    X(sqlite3_column_text16) \
    X(sqlite3_column_type) \
    X(sqlite3_data_count) \
    X(sqlite3_db_handle) \
    X(sqlite3_errmsg) \
    X(sqlite3_reset) \
    X(sqlite3_step)

#define VX_LIBPQ_FUNCTIONS(X) \
    X(PQclear) \
    X(PQdescribePrepared) \
    X(PQerrorMessage) \
    X(PQfmod) \
    X(PQfname) \
    X(PQfsize) \
    X(PQftype) \
    X(PQgetResult) \
    X(PQgetisnull) \
    X(PQgetlength) \
    X(PQgetvalue) \
    X(PQisBusy) \
    X(PQnfields) \
    X(PQnparams) \
    X(PQparameterStatus) \
    X(PQparamtype) \
    X(PQprepare) \
    X(PQresultErrorMessage) \
    X(PQresultStatus) \
    X(PQsendQueryPrepared) \
    X(PQsetSingleRowMode) \
    X(PQstatus) \
    X(PQtransactionStatus)

#define VX_DRIVER_API_MEMBER(f) decltype(&::f) f = nullptr;

struct TSqliteApi
{
    VX_SQLITE_FUNCTIONS(VX_DRIVER_API_MEMBER)
};

struct TLibPq
{
    VX_LIBPQ_FUNCTIONS(VX_DRIVER_API_MEMBER)
};

#undef VX_DRIVER_API_MEMBER

// Null while no SQLite (libpq) is loaded or when it lacks an entry point; looked up until
// the library is found, then kept.
const TSqliteApi* SqliteApi();
const TLibPq* LibPq();

// The statement behind a handle of Qt's SQLite driver (QSqlResult::handle()); null for any
// other handle.
sqlite3_stmt* SqliteStatement(const QVariant& handle);

} // namespace vx
