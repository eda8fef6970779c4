// SaveProblems: what the plug-in could not save since the operator was last
// told, with the file and the reason. The host has no error channel, but it
// shows the result text: the next result lists them under the score, so a
// full disk or a locked file is seen during the contest, not after it.
//
//   problems.Note("the station settings", status);
//   // "Not saved: the station settings (Plugins\KORVA.ini: Permission denied)"
//   text += problems.TakeText();   // empty when nothing failed
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace velmora {

class SaveProblems {
 public:
  // Notes a failure to save `what`; the same line twice is kept once.
  // Nothing happens for a successful `status`.
  void Note(std::string_view what, const Status& status);

  // The lines noted so far, each after CR LF and the whole after an empty
  // line, and forgets them. Empty when there are none.
  std::string TakeText();

  void Clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
};

}  // namespace velmora
