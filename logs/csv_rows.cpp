/*
 * Splits the bytes into rows in a single forward pass. The outer loop makes one row per turn and
 * the inner loop one field per turn, both moving the same position and line counter. An error ends
 * the reading at once, and the rows finished before it stay in the result, so a caller has to look
 * at the error before using them.
 */
#include "logs/csv_rows.h"

namespace velmora {

CsvRows ReadCsvRows(std::string_view bytes) {
  CsvRows result;
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::size_t line = 1;
  std::size_t at = 0;
  while (at < bytes.size()) {
    CsvRow row;
    row.line = line;
    std::string field;
    bool rowEnded = false;
    while (!rowEnded) {
      field.clear();
      if (at < bytes.size() && bytes[at] == '"') {
        const std::size_t opened = line;
        ++at;
        for (;;) {
          if (at >= bytes.size()) {
            result.error = "a quoted field opened here is never closed: end it with a quote";
            result.errorLine = opened;
            return result;
          }
          const char c = bytes[at++];
          if (c == '"') {
            if (at < bytes.size() && bytes[at] == '"') {
              field += '"';
              ++at;
              continue;
            }
            break;
          }
          // Line ends inside quotes are counted too, so the rows that follow still carry their
          // true line.
          if (c == '\n') ++line;
          field += c;
        }
        // After the closing quote only a comma or the line's end may come.
        if (at < bytes.size() && bytes[at] == '\r') ++at;
        if (at < bytes.size() && bytes[at] != ',' && bytes[at] != '\n') {
          result.error = "text after a quoted field's closing quote: a quote inside a field is written twice (\"\")";
          result.errorLine = line;
          return result;
        }
      } else {
        while (at < bytes.size() && bytes[at] != ',' && bytes[at] != '\n') field += bytes[at++];
        if (!field.empty() && field.back() == '\r') field.pop_back();
      }
      row.fields.push_back(field);
      if (at >= bytes.size()) {
        rowEnded = true;
      } else if (bytes[at] == ',') {
        ++at;
        // A comma as the last byte leaves an empty field behind it: "a," gives "a" and "".
        if (at >= bytes.size()) row.fields.emplace_back();
        rowEnded = at >= bytes.size();
      } else {  // '\n'
        ++at;
        ++line;
        rowEnded = true;
      }
    }
    // A line holding just a pair of quotes looks the same here and is dropped too.
    const bool blank = row.fields.size() == 1 && row.fields[0].empty();
    if (!blank) result.rows.push_back(std::move(row));
  }
  return result;
}

}  // namespace velmora
