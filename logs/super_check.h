// The super-check list MASTER.SCP: the calls active in contests, one per
// line ("#" starts a comment). A call that is not in it is not wrong, only
// worth a second look.
//
//   SuperCheck known = ReadSuperCheck(bytes);
//   known.Contains("UA3ABC/P");   // looks up UA3ABC
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

namespace velmora {

class SuperCheck {
 public:
  // True when the call, without a portable designator or a prefix before or
  // after a "/", is listed.
  bool Contains(std::string_view call) const;
  std::size_t size() const { return calls_.size(); }

 private:
  friend SuperCheck ReadSuperCheck(std::string_view bytes);
  std::unordered_set<std::string> calls_;
};

SuperCheck ReadSuperCheck(std::string_view bytes);

}  // namespace velmora
