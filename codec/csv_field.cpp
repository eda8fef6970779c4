/*
 * Builds a quoted CSV field: a"b becomes "a""b", while commas and line breaks stay unchanged.
 */
#include "codec/csv_field.h"

namespace velmora {

std::string CsvQuoted(std::string_view text) {
  std::string field = "\"";
  for (const char c : text) field += c == '"' ? std::string("\"\"") : std::string(1, c);
  return field + "\"";
}

}  // namespace velmora
