// version_of VERSION FILE...: checks that each Windows binary carries the
// version resource of this build, as Explorer reads it. Prints what it finds.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The "ProductVersion" string of `file`, or "" when it has none.
std::string ProductVersionOf(const char* file) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeA(file, &ignored);
  if (size == 0) return {};
  std::vector<char> data(size);
  if (!::GetFileVersionInfoA(file, 0, size, data.data())) return {};
  char* value = nullptr;
  UINT length = 0;
  if (!::VerQueryValueA(data.data(), "\\StringFileInfo\\040904B0\\ProductVersion", reinterpret_cast<void**>(&value),
                        &length) ||
      length == 0) {
    return {};
  }
  return std::string(value, length - 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::printf("usage: version_of VERSION FILE...\n");
    return 2;
  }
  int wrong = 0;
  for (int at = 2; at < argc; ++at) {
    const std::string found = ProductVersionOf(argv[at]);
    std::printf("%s: %s\n", argv[at], found.empty() ? "no version resource" : found.c_str());
    if (found != argv[1]) ++wrong;
  }
  return wrong == 0 ? 0 : 1;
}
