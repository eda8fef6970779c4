// Bytes as text and back: a stored log keeps every byte (NULs and invalid
// UTF-8 included) in a text column, which both database engines store alike.
//
//   std::string text = ToBase64(bytes);
//   std::optional<std::string> back = FromBase64(text);  // == bytes
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

std::string ToBase64(std::string_view bytes);

// Nothing when `text` is not base64 as ToBase64 writes it.
std::optional<std::string> FromBase64(std::string_view text);

}  // namespace velmora
