// version_of VERSION FILE...: checks that each Windows binary carries the
// version resource of this build, as Explorer reads it, with the project's
// licence in its copyright. Prints what it finds.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The string `name` of the version resource of `file`, or "" when it has none.
std::string VersionStringOf(const char* file, const char* name) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeA(file, &ignored);
  if (size == 0) return {};
  std::vector<char> data(size);
  if (!::GetFileVersionInfoA(file, 0, size, data.data())) return {};
  char* value = nullptr;
  UINT length = 0;
  const std::string path = std::string("\\StringFileInfo\\040904B0\\") + name;
  if (!::VerQueryValueA(data.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) ||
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
    const std::string found = VersionStringOf(argv[at], "ProductVersion");
    const std::string copyright = VersionStringOf(argv[at], "LegalCopyright");
    std::printf("%s: %s, %s\n", argv[at], found.empty() ? "no version resource" : found.c_str(), copyright.c_str());
    if (found != argv[1] || copyright.find("MIT License") == std::string::npos) ++wrong;
  }
  return wrong == 0 ? 0 : 1;
}
