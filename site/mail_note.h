// What the check's answer says about the receipt by e-mail: queued to the
// address given, or not, because what was given is no address. Empty when
// the robot sends no mail or nothing was stored.
#pragma once

#include <string>

namespace velmora {

struct MailNote {
  std::string given;  // the form's e-mail field, else the log's EMAIL line; "" when neither
  bool queued = false;
};

}  // namespace velmora
