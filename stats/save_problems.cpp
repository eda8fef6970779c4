#include "stats/save_problems.h"

#include <algorithm>

#include "contest/text_format.h"

namespace velmora {

void SaveProblems::Note(std::string_view what, const Status& status) {
  if (status.ok()) return;
  // The reason comes from the OS; a file name may come from the host.
  std::string line = "Not saved: ";
  line.append(what).append(" (").append(WithoutControlCharacters(status.ToString())).append(")");
  if (std::find(lines_.begin(), lines_.end(), line) == lines_.end()) lines_.push_back(std::move(line));
}

std::string SaveProblems::TakeText() {
  if (lines_.empty()) return {};
  std::string text = "\r\n";
  for (const std::string& line : lines_) text.append("\r\n").append(line);
  lines_.clear();
  return text;
}

}  // namespace velmora
