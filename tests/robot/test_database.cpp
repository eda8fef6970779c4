/*
 * Gives each test its own database and runs raw SQL on it. The constructor picks a name and either
 * makes a scratch folder for an SQLite file or creates a PostgreSQL database; the destructor
 * removes what was made. Statements go through two helpers that open a connection, run the SQL,
 * turn an error into std::runtime_error and close again, so no session state or open transaction
 * carries over from one call to the next.
 */
#include "tests/robot/test_database.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace velmora::testing {
namespace {

std::atomic<int> databasesMade{0};

struct PgConnectionCloser {
  void operator()(PGconn* connection) const { PQfinish(connection); }
};
struct PgResultCloser {
  void operator()(PGresult* result) const { PQclear(result); }
};

std::string PgRun(const std::string& conninfo, const std::string& sql) {
  std::unique_ptr<PGconn, PgConnectionCloser> connection(PQconnectdb(conninfo.c_str()));
  // PQconnectdb hands back an object even when connecting fails; it holds the error text and still
  // needs PQfinish, so it is owned before this check.
  if (PQstatus(connection.get()) != CONNECTION_OK) {
    throw std::runtime_error("cannot reach PostgreSQL: " + std::string(PQerrorMessage(connection.get())));
  }
  std::unique_ptr<PGresult, PgResultCloser> result(PQexec(connection.get(), sql.c_str()));
  const ExecStatusType status = PQresultStatus(result.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    throw std::runtime_error(sql + ": " + PQresultErrorMessage(result.get()));
  }
  // The value belongs to the result, so it is copied into the returned string before PQclear runs.
  // An SQL NULL also reads as "".
  if (status == PGRES_TUPLES_OK && PQntuples(result.get()) > 0) return PQgetvalue(result.get(), 0, 0);
  return "";
}

std::string SqliteRun(const std::string& path, const std::string& sql) {
  sqlite3* raw = nullptr;
  if (sqlite3_open(path.c_str(), &raw) != SQLITE_OK) {
    // A failed open usually still leaves a handle to be closed.
    sqlite3_close(raw);
    throw std::runtime_error("cannot open " + path);
  }
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> database(raw, sqlite3_close);
  // Waits up to 30 seconds for a lock another connection holds, instead of failing at once with
  // SQLITE_BUSY.
  sqlite3_busy_timeout(database.get(), 30000);
  std::string first;
  auto keepFirst = [](void* out, int columns, char** values, char**) {
    auto* text = static_cast<std::string*>(out);
    if (text->empty() && columns > 0 && values[0] != nullptr) *text = values[0];
    // Anything but 0 would make sqlite3_exec abort with an error.
    return 0;
  };
  char* error = nullptr;
  if (sqlite3_exec(database.get(), sql.c_str(), keepFirst, &first, &error) != SQLITE_OK) {
    const std::string message = error != nullptr ? error : "failed";
    sqlite3_free(error);
    throw std::runtime_error(sql + ": " + message);
  }
  return first;
}

std::string AdminConninfo(const std::string& host, const std::string& database) {
  return "host=" + host + " user=postgres dbname=" + database;
}

}  // namespace

std::string EngineName(DatabaseEngine engine) {
  return engine == DatabaseEngine::kPostgres ? "PostgreSQL" : "SQLite";
}

std::string EngineParameterName(const ::testing::TestParamInfo<DatabaseEngine>& parameter) {
  return EngineName(parameter.param);
}

TestDatabase::TestDatabase(DatabaseEngine engine) : engine_(engine) {
  // The process id separates test processes running at once, the counter the databases within one:
  // process 4321 gets 4321_0, then 4321_1.
  const std::string unique = std::to_string(::getpid()) + "_" + std::to_string(databasesMade++);
  if (engine == DatabaseEngine::kSqlite) {
    folder_ = std::filesystem::temp_directory_path() / ("velmora_robot_" + unique);
    std::filesystem::create_directories(folder_);
    address_ = (folder_ / "robot.sqlite").string();
    return;
  }
  const char* host = std::getenv("VELMORA_TEST_POSTGRES_HOST");
  if (host == nullptr || *host == '\0') {
    const std::string why = "no PostgreSQL cluster: VELMORA_TEST_POSTGRES_HOST is not set (scripts/test.sh starts one)";
    // ADD_FAILURE doesn't leave the constructor, so the skip reason is set under CI too.
    if (std::getenv("CI") != nullptr) ADD_FAILURE() << why;
    skipReason_ = why;
    return;
  }
  // Keep this lower case: the unquoted name in CREATE DATABASE is folded, the one in the address
  // is not.
  name_ = "velmora_test_" + unique;
  PgRun(AdminConninfo(host, "postgres"), "CREATE DATABASE " + name_);
  // The host goes in the query because a socket folder's slashes would not fit the URL's host
  // part.
  address_ = "postgresql://postgres@/" + name_ + "?host=" + host;
}

TestDatabase::~TestDatabase() {
  // An exception leaving a destructor would end the whole test run.
  try {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
    if (!name_.empty()) {
      // Connects to "postgres" because a session cannot drop its own database; FORCE ends sessions
      // still open on it.
      PgRun(AdminConninfo(std::getenv("VELMORA_TEST_POSTGRES_HOST"), "postgres"),
            "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    }
  } catch (const std::exception&) {
    // A test database left behind goes with the throw-away cluster.
  }
}

std::string TestDatabase::Execute(const std::string& sql) const {
  if (engine_ == DatabaseEngine::kSqlite) return SqliteRun(address_, sql);
  return PgRun(AdminConninfo(std::getenv("VELMORA_TEST_POSTGRES_HOST"), name_), sql);
}

std::string TestDatabase::ExecuteOnSqlite(const std::string& path, const std::string& sql) {
  return SqliteRun(path, sql);
}

}  // namespace velmora::testing
