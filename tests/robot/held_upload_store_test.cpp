// Uploads held for the entrant's next step, on both engines: every byte of
// every field back in its order, only by the token and only for a day, the
// database holding the token's SHA-256 and never the token.
#include "store/held_upload_store.h"

#include <gtest/gtest.h>

#include "codec/sha256.h"
#include "store/entry_store.h"
#include "tests/robot/test_database.h"

namespace velmora {
namespace {

using testing::TestDatabase;

class HeldUploadStoreTest : public ::testing::TestWithParam<DatabaseEngine> {
 protected:
  void SetUp() override {
    database_ = std::make_unique<TestDatabase>(GetParam());
    if (database_->skipReason()) GTEST_SKIP() << *database_->skipReason();
    entries_ = EntryStore::Open(database_->address(), 2);  // makes the schema, as the robot does
    held_ = HeldUploadStore::Open(database_->address(), 2);
  }
  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<EntryStore> entries_;
  std::unique_ptr<HeldUploadStore> held_;
};

TEST_P(HeldUploadStoreTest, EveryByteBackByTheTokenOnlyAndOnlyForADay) {
  const std::string anyBytes("\0\xff\xfe\r\n\"'<>;--", 13);
  const HeldUpload upload{{{"log", anyBytes}, {"call", "UA3XYZ"}, {"call", "second value"}, {"", ""}}, "ru"};
  // Held late on the year's last day: the day runs into the next year.
  const std::string token = held_->Hold(upload, "2026-12-31 23:30:00");
  EXPECT_EQ(token.size(), 64u);

  const std::optional<HeldUpload> found = held_->Find(token, "2027-01-01 23:29:59");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->fields, upload.fields);
  EXPECT_EQ(found->language, "ru");
  EXPECT_TRUE(held_->Find(token, "2027-01-01 23:30:00"));
  EXPECT_FALSE(held_->Find(token, "2027-01-01 23:30:01"));

  // Nothing for a token that is not the one given: another, a short one,
  // one letter changed, or the hash the database keeps.
  std::string changed = token;
  changed[10] = changed[10] == 'a' ? 'b' : 'a';
  for (const std::string& other : {std::string(), token.substr(0, 63), changed, Sha256Hex(token), held_->Hold(upload, "2026-12-31 23:30:00")}) {
    const std::optional<HeldUpload> got = held_->Find(other, "2027-01-01 00:00:00");
    if (other.size() == 64 && other != changed && other != Sha256Hex(token)) {
      EXPECT_TRUE(got);  // the second hold has a token of its own
      EXPECT_NE(other, token);
    } else {
      EXPECT_FALSE(got) << other;
    }
  }
  EXPECT_EQ(database_->Execute("SELECT COUNT(*) FROM held_uploads WHERE token_sha256 = '" + token + "'"), "0");
  EXPECT_EQ(database_->Execute("SELECT COUNT(*) FROM held_uploads WHERE token_sha256 = '" + Sha256Hex(token) + "'"),
            "1");
}

// A later hold lets go of the uploads whose day is over, and only those.
TEST_P(HeldUploadStoreTest, AHoldLetsGoOfTheUploadsWhoseDayIsOver) {
  const std::string old = held_->Hold({{{"log", "old"}}, "en"}, "2026-03-07 08:00:00");
  const std::string recent = held_->Hold({{{"log", "recent"}}, "en"}, "2026-03-08 07:00:00");
  EXPECT_EQ(database_->Execute("SELECT COUNT(*) FROM held_uploads"), "2");
  (void)held_->Hold({{{"log", "new"}}, "en"}, "2026-03-08 08:00:01");
  EXPECT_EQ(database_->Execute("SELECT COUNT(*) FROM held_uploads"), "2");
  EXPECT_FALSE(held_->Find(old, "2026-03-08 08:00:00"));
  ASSERT_TRUE(held_->Find(recent, "2026-03-08 08:00:02"));
  EXPECT_EQ(held_->Find(recent, "2026-03-08 08:00:02")->fields.front().second, "recent");
}

// A row damaged behind the store's back is an error, never a wrong form.
TEST_P(HeldUploadStoreTest, ADamagedUploadIsAnErrorNotAnotherForm) {
  const std::string token = held_->Hold({{{"log", "x"}}, "en"}, "2026-03-07 08:00:00");
  database_->Execute("UPDATE held_uploads SET form = '[[\"bm90IGJhc2U2NA=\", 1]]'");
  EXPECT_THROW(held_->Find(token, "2026-03-07 09:00:00"), DatabaseError);
}

INSTANTIATE_TEST_SUITE_P(BothEngines, HeldUploadStoreTest,
                         ::testing::Values(DatabaseEngine::kSqlite, DatabaseEngine::kPostgres),
                         testing::EngineParameterName);

}  // namespace
}  // namespace velmora
