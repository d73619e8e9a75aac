#pragma once
// Test databases: each test gets a fresh database of its own, on SQLite (a temporary file)
// and, when VEXORA_TEST_PG names a PostgreSQL server, on PostgreSQL too (a schema of its
// own, unique across the test programs that run in parallel, dropped at the end).
//
//   class MiPrueba : public vx::test::DatabaseTest {};
//   TEST_P(MiPrueba, Algo) { Server().Execute("..."); ... }
//   VX_INSTANTIATE_ENGINES(MiPrueba);
//
// DemoDatabaseTest gives the schema and the demo company loaded (built once per test
// program and engine, then copied for each test).

#include "server/VxAppServer.h"

#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <vector>

namespace vx::test {

enum class Engine { SQLite, PostgreSQL };

// Both engines; a PostgreSQL test skips (GTEST_SKIP) when VEXORA_TEST_PG is not set.
std::vector<Engine> AvailableEngines();
bool PostgreSQLAvailable();
std::string EngineName(const ::testing::TestParamInfo<Engine>& info); // "SQLite", "PostgreSQL"

enum class Content { Empty, Schema, SchemaAndDemo };

// One fresh database; dropped (file removed, schema dropped) when destroyed.
class TestDatabase
{
public:
    TestDatabase(Engine engine, Content content = Content::Empty);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    Engine engine() const { return m_engine; }
    // Address for vx::TAppServer::Open: a second server on it sees the same data.
    QString Address() const { return m_address; }
    // A server open on it, owned by this object.
    TAppServer& Server();
    // A new server open on the same database (for read-back through another connection).
    std::unique_ptr<TAppServer> OpenServer() const;

private:
    Engine m_engine;
    QString m_address;
    QString m_file;    // SQLite
    QString m_schema;  // PostgreSQL
    QString m_dir;
    std::unique_ptr<TAppServer> m_server;
};

// Fixture over the available engines: a fresh empty database per test.
class DatabaseTest : public ::testing::TestWithParam<Engine>
{
protected:
    virtual Content DatabaseContent() const { return Content::Empty; }
    void SetUp() override;
    void TearDown() override;
    TAppServer& Server() { return m_db->Server(); }
    TestDatabase& Database() { return *m_db; }
    bool IsPostgreSQL() const { return GetParam() == Engine::PostgreSQL; }

private:
    std::unique_ptr<TestDatabase> m_db;
};

// The same with the schema and the demo company loaded.
class DemoDatabaseTest : public DatabaseTest
{
protected:
    Content DatabaseContent() const override { return Content::SchemaAndDemo; }
};

} // namespace vx::test

#define VX_INSTANTIATE_ENGINES(Fixture)                                                     \
    INSTANTIATE_TEST_SUITE_P(Engines, Fixture,                                               \
                             ::testing::ValuesIn(::vx::test::AvailableEngines()),           \
                             ::vx::test::EngineName)
