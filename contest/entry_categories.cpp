#include "contest/entry_categories.h"

namespace velmora {

bool IsEntryCategory(std::string_view category) {
  for (const char* known : kEntryCategories) {
    if (category == known) return true;
  }
  return false;
}

}  // namespace velmora
