// Uploads held for a day so that the entrant can go on from the page that
// answered them without choosing the file again: send a refused log again
// with the field it lacked, submit a log that was only checked, or download
// the whole list of its warnings. Each is reached by a random token that
// only the page's form carries (in its body, never in an address); the
// database keeps only the token's SHA-256.
//
//   std::string token = held->Hold({fields, "ru"}, now);   // into the page's form
//   std::optional<HeldUpload> again = held->Find(token, now);
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <utility>
#include <vector>

namespace velmora {

// An upload as the form sent it: its fields by name ("log", "call", ...),
// any bytes in each.
struct HeldUpload {
  std::vector<std::pair<std::string, std::string>> fields;
  std::string language;  // "en", "ru": of the page that held it
};

// How long an upload is held.
inline constexpr int kHeldHours = 24;

class HeldUploadStore {
 public:
  static std::unique_ptr<HeldUploadStore> Open(const std::string& address, std::size_t connections);
  virtual ~HeldUploadStore() = default;

  // Holds `submission` until kHeldHours after `nowUtc` and returns its token;
  // uploads held longer are let go. Throws DatabaseError.
  virtual std::string Hold(const HeldUpload& upload, const std::string& nowUtc) = 0;
  // The upload a token holds, while it is held; nothing for any other token.
  virtual std::optional<HeldUpload> Find(const std::string& token, const std::string& nowUtc) = 0;
};

}  // namespace velmora
