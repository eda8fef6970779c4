// The receipt code: the address of an entry's receipt page. It is random
// (80 bits from the system's generator), so nobody reaches another
// entrant's receipt by counting, and short enough to read out on the phone.
//
//   std::string code = NewReceiptCode();  // "K7QF-2M9X-D4HT-8WZC"
#pragma once

#include <string>
#include <string_view>

namespace velmora {

std::string NewReceiptCode();

// True for a text of NewReceiptCode's form: four groups of four of its letters.
bool IsReceiptCode(std::string_view text);

}  // namespace velmora
