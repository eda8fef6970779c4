/*
 * A plain prefix test, so an empty or shorter name fails.
 */
#include "panel/host_window_class.h"

#include "panel/panel_names.h"

namespace velmora::panel {

bool IsHostWindowClass(std::string_view className) {
  return className.starts_with(kHostWindowClassPrefix);
}

}  // namespace velmora::panel
