#include "contest/station_info.h"

#include "contest/text_format.h"

namespace velmora {

std::string EditForm(std::string_view stored) {
  return ReplaceAll(ReplaceAll(stored, "<CR>", "\r"), "<LF>", "\n");
}

std::string StoredForm(std::string_view edit) {
  return ReplaceAll(ReplaceAll(edit, "\r", "<CR>"), "\n", "<LF>");
}

std::string HeaderForm(std::string_view stored, std::string_view label) {
  return ReplaceAll(ReplaceAll(stored, "<CR>", std::string("\r\n").append(label)), "<LF>", "");
}

std::string FileBaseOf(std::string_view myCall) {
  std::string base(TrimWhiteSpace(ReplaceAll(ReplaceAll(myCall, "/", "_"), "\\", "_")));
  return base.empty() ? "KORVA" : base;
}

}  // namespace velmora
