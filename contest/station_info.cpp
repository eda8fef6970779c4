/*
 * Converts station texts between the stored form, which spells line breaks as marks, and the forms
 * for editing and for file headers, and makes a file name base from a callsign.
 */
#include "contest/station_info.h"

#include "contest/ascii.h"
#include "contest/text_format.h"

namespace velmora {

std::string EditForm(std::string_view stored) {
  return ReplaceAll(ReplaceAll(stored, "<CR>", "\r"), "<LF>", "\n");
}

std::string StoredForm(std::string_view edit) {
  return ReplaceAll(ReplaceAll(edit, "\r", "<CR>"), "\n", "<LF>");
}

// Each carriage return mark starts a new labelled line and line feed marks vanish, so a pair gives
// one break. The first line gets no label here.
std::string HeaderForm(std::string_view stored, std::string_view label) {
  return ReplaceAll(ReplaceAll(stored, "<CR>", std::string("\r\n").append(label)), "<LF>", "");
}

namespace {

// CON, PRN, AUX, NUL, COM1..COM9 and LPT1..LPT9 name devices on Windows,
// whatever the case and with any extension.
bool IsDeviceName(std::string_view base) {
  const std::string stem = AsciiUpper(TrimWhiteSpace(base.substr(0, base.find('.'))));
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' &&
         stem[3] <= '9';
}

}  // namespace

std::string FileBaseOf(std::string_view myCall) {
  std::string base = WithoutControlCharacters(myCall);
  for (char& c : base) {
    if (std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) c = '_';
  }
  base = TrimWhiteSpace(base);
  // Trimmed again because the cut can leave a space at the end.
  if (base.size() > kFileBaseLimit) base = TrimWhiteSpace(base.substr(0, kFileBaseLimit));
  if (base.empty()) return "KORVA";
  // Tested last, on the final text: "con.log" becomes "_con.log".
  return IsDeviceName(base) ? "_" + base : base;
}

}  // namespace velmora
