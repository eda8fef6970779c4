// Rows of a CSV file as RFC 4180 writes them, and as a spreadsheet or a
// text editor saves them: fields split at commas, a quoted field may hold
// commas, doubled quotes and line ends; lines end in CRLF or LF; a UTF-8
// byte order mark is skipped. Each row keeps the line it starts on, for the
// messages about it.
//
//   CsvRows rows = ReadCsvRows(bytes);
//   if (!rows.error.empty()) Say(rows.errorLine, rows.error);
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct CsvRow {
  std::size_t line = 0;  // the line it starts on, from 1
  std::vector<std::string> fields;
};

struct CsvRows {
  std::vector<CsvRow> rows;  // blank lines left out
  std::string error;         // what is wrong with the file, in English; empty when nothing
  std::size_t errorLine = 0;
};

CsvRows ReadCsvRows(std::string_view bytes);

}  // namespace velmora
