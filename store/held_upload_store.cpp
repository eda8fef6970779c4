/*
 * Holds an uploaded form in a database row under the hash of a random token. Hold packs the fields
 * into one JSON text, clears out expired rows and returns the token, which is not itself written
 * to the row. Find hashes the token it is given, looks for an unexpired row and unpacks it. Both
 * compare times as text, so the times passed in must have the form HoursLater writes.
 */
#include "store/held_upload_store.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "codec/base64.h"
#include "codec/sha256.h"
#include "codec/token.h"
#include "contest/date_time.h"
#include "store/soci_database.h"

namespace velmora {
namespace {

using Json = nlohmann::json;

// The fields as one text: every byte of each in base64.
std::string Packed(const HeldUpload& upload) {
  // JSON strings must be UTF-8, which uploaded bytes may not be. An array of pairs also keeps the
  // field order and repeated names: the field "log" holding "abc" becomes [["bG9n","YWJj"]].
  Json json = Json::array();
  for (const auto& [name, value] : upload.fields) json.push_back({ToBase64(name), ToBase64(value)});
  return json.dump();
}

std::optional<std::vector<std::pair<std::string, std::string>>> Unpacked(const std::string& text) {
  // With exceptions off, unreadable text gives a discarded value, which fails the array test.
  const Json json = Json::parse(text, nullptr, false);
  if (!json.is_array()) return std::nullopt;
  std::vector<std::pair<std::string, std::string>> fields;
  for (const Json& field : json) {
    // One bad field rejects the whole upload rather than returning part of a form. An empty array
    // is valid and gives no fields.
    if (!field.is_array() || field.size() != 2 || !field[0].is_string() || !field[1].is_string()) return std::nullopt;
    std::optional<std::string> name = FromBase64(field[0].get<std::string>());
    std::optional<std::string> value = FromBase64(field[1].get<std::string>());
    if (!name || !value) return std::nullopt;
    fields.emplace_back(std::move(*name), std::move(*value));
  }
  return fields;
}

// "2026-12-13 10:41:07" `hours` later, in the same form.
std::string HoursLater(const std::string& utc, int hours) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (std::sscanf(utc.c_str(), "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) != 6) return utc;
  DateTime time = DateTime::FromCivil(year, month, day, hour, minute, second);
  // The sum is in days: 24 hours add 1.0, so "2026-12-13 10:41:07" becomes "2026-12-14 10:41:07".
  time.days += hours / 24.0;
  return time.Format("%Y-%m-%d %H:%M:%S");
}

class SociHeldUploadStore final : public HeldUploadStore {
 public:
  SociHeldUploadStore(DatabaseEngine engine, std::size_t connections) : engine_(engine), pool_(connections) {}

  void Connect(const std::string& address, std::size_t connections) { OpenPool(pool_, connections, engine_, address); }

  std::string Hold(const HeldUpload& upload, const std::string& nowUtc) override {
    const std::string token = RandomToken();
    const std::string tokenHash = Sha256Hex(token), packed = Packed(upload);
    const std::string& language = upload.language;
    const std::string until = HoursLater(nowUtc, kHeldHours);
    Guarded([&] {
      soci::session sql(pool_);
      Transaction transaction(sql, engine_, true);
      // Strictly earlier, to match the >= in Find: a row whose time is exactly now is kept and can
      // still be found.
      sql << "DELETE FROM held_uploads WHERE held_until_utc < :now", soci::use(nowUtc);
      sql << "INSERT INTO held_uploads (token_sha256, held_until_utc, language, form) VALUES (:token, :until,"
             " :language, :form)",
          soci::use(tokenHash), soci::use(until), soci::use(language), soci::use(packed);
      transaction.Commit();
    });
    return token;
  }

  std::optional<HeldUpload> Find(const std::string& token, const std::string& nowUtc) override {
    // Hold's tokens can be found only while RandomToken returns 64 characters; other lengths cost
    // no query.
    if (token.size() != 64) return std::nullopt;
    const std::string tokenHash = Sha256Hex(token);
    return Guarded([&]() -> std::optional<HeldUpload> {
      soci::session sql(pool_);
      std::string language, packed;
      sql << "SELECT language, form FROM held_uploads WHERE token_sha256 = :token AND held_until_utc >= :now",
          soci::into(language), soci::into(packed), soci::use(tokenHash), soci::use(nowUtc);
      // An unknown token and an expired one look the same to the caller. Finding does not remove
      // the row, so a token works repeatedly until its time is up.
      if (!sql.got_data()) return std::nullopt;
      std::optional<std::vector<std::pair<std::string, std::string>>> fields = Unpacked(packed);
      if (!fields) throw DatabaseError("a held upload is damaged");
      return HeldUpload{std::move(*fields), language};
    });
  }

 private:
  DatabaseEngine engine_;
  soci::connection_pool pool_;
};

}  // namespace

std::unique_ptr<HeldUploadStore> HeldUploadStore::Open(const std::string& address, std::size_t connections) {
  // Raised before both uses below, so that the pool's size and the number of sessions opened
  // agree.
  if (connections == 0) connections = 1;
  auto store = std::make_unique<SociHeldUploadStore>(EngineOf(address), connections);
  store->Connect(address, connections);
  return store;
}

}  // namespace velmora
