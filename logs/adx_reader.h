// ADIF's XML form, .adx: the same fields as .adi, as elements of <RECORD>
// under <RECORDS> (and of <HEADER>), read with a real XML parser. The
// result has the form of an .adi log, so both map to QSOs the same way.
//
//   Phrase error;
//   AdxLog adx = ReadAdx(bytes, &error);   // no records and `error` said when it is no XML
//   for (const AdifRecord& record : adx.fields.records) ...
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "logs/adif_reader.h"

namespace pugi {
class xml_document;
}

namespace velmora {

// The fields of an .adx file in the form of an .adi log, and the parsed
// document their texts live in: they stay valid as long as this does.
struct AdxLog {
  AdxLog();
  ~AdxLog();
  AdxLog(AdxLog&&) noexcept;
  AdxLog& operator=(AdxLog&&) noexcept;

  AdifLog fields;
  std::unique_ptr<pugi::xml_document> document;
};

// Every <RECORD> with its child elements as fields (names as written; an
// <APP> or <USERDEF> element goes by its FIELDNAME attribute). When the
// bytes are not well-formed XML, *error says where and why; it stays empty
// when they are.
AdxLog ReadAdx(std::string_view bytes, Phrase* error);

}  // namespace velmora
