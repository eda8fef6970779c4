// ADIF's XML form, .adx: the same fields as .adi, as elements of <RECORD>
// under <RECORDS> (and of <HEADER>), read with a real XML parser. The
// result has the form of an .adi log, so both map to QSOs the same way.
//
//   std::string error;
//   AdifLog log = ReadAdx(bytes, &error);   // no records and `error` set when it is no XML
#pragma once

#include <string>
#include <string_view>

#include "logs/adif_reader.h"

namespace velmora {

// Every <RECORD> with its child elements as fields (names as written; an
// <APP> or <USERDEF> element goes by its FIELDNAME attribute). When the
// bytes are not well-formed XML, *error says where and why.
AdifLog ReadAdx(std::string_view bytes, std::string* error);

}  // namespace velmora
