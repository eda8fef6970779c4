// A CSV field as the robot's lists write it: always quoted, a quote doubled.
//
//   csv += CsvQuoted(entry.call) + "," + CsvQuoted(entry.category);
#pragma once

#include <string>
#include <string_view>

namespace velmora {

std::string CsvQuoted(std::string_view text);

}  // namespace velmora
