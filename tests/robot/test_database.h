// A fresh, empty database for one test, on either engine: an SQLite file in
// a scratch folder, or a new database in the throw-away PostgreSQL cluster
// the test command starts (its socket folder in VELMORA_TEST_POSTGRES_HOST).
// Without that cluster the PostgreSQL cases skip, except under CI, where
// they fail: a run that never reached PostgreSQL is no pass.
//
//   TestDatabase database(DatabaseEngine::kPostgres);
//   if (database.skipReason()) GTEST_SKIP() << *database.skipReason();
//   auto store = EntryStore::Open(database.address(), 4);
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "store/entry_store.h"

namespace velmora::testing {

class TestDatabase {
 public:
  explicit TestDatabase(DatabaseEngine engine);
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  const std::string& address() const { return address_; }
  const std::optional<std::string>& skipReason() const { return skipReason_; }
  // Runs one SQL statement outside the store, for a test that damages or
  // inspects the database behind its back; the first column of the first
  // row, or "".
  std::string Execute(const std::string& sql) const;
  // The same on any SQLite file.
  static std::string ExecuteOnSqlite(const std::string& path, const std::string& sql);

 private:
  DatabaseEngine engine_;
  std::string address_;
  std::string name_;
  std::filesystem::path folder_;
  std::optional<std::string> skipReason_;
};

// "SQLite" or "PostgreSQL", for the parameterised tests' names.
std::string EngineName(DatabaseEngine engine);
std::string EngineParameterName(const ::testing::TestParamInfo<DatabaseEngine>& parameter);

}  // namespace velmora::testing
