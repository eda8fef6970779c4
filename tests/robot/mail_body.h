// The text of a mail the robot sends, as the entrant's mail program shows
// it: the body after the header, decoded from its base64.
#pragma once

#include <string>

#include "codec/base64.h"

namespace velmora::testing {

inline std::string BodyOf(const std::string& message) {
  const std::size_t start = message.find("\r\n\r\n");
  if (start == std::string::npos) return "no body";
  std::string text;
  for (const char c : message.substr(start + 4)) {
    if (c != '\r' && c != '\n') text += c;
  }
  return FromBase64(text).value_or("not base64");
}

}  // namespace velmora::testing
