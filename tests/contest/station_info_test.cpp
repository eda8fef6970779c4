#include "contest/station_info.h"

#include <gtest/gtest.h>

#include "contest/text_format.h"

namespace velmora {
namespace {

TEST(ReplaceAll, ReplacesLeftToRightWithoutRescanning) {
  struct Case {
    const char* source;
    const char* find;
    const char* replacement;
    const char* result;
  };
  const Case cases[] = {
      {"aXbXc", "X", "XX", "aXXbXXc"},  // the replacement is not searched again
      {"aaa", "aa", "b", "ba"},         // occurrences do not overlap
      {"abc", "x", "y", "abc"},
      {"", "x", "y", ""},
      {"a<CR><LF>b", "<CR>", "\r", "a\r<LF>b"},
      {"same", "a", "a", "same"},
      {"//", "/", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplaceAll(c.source, c.find, c.replacement), c.result) << c.source;
}

TEST(StationForms, EditStoredAndHeaderFormOfTwoLines) {
  const std::string edit = "first\r\nsecond";
  const std::string stored = StoredForm(edit);
  EXPECT_EQ(stored, "first<CR><LF>second");
  EXPECT_EQ(EditForm(stored), edit);
  EXPECT_EQ(HeaderForm(stored, "SOAPBOX: "), "first\r\nSOAPBOX: second");
  // A trailing line break gives an empty last header line.
  EXPECT_EQ(HeaderForm(StoredForm("Lenina 5\r\n"), "ADDRESS: "), "Lenina 5\r\nADDRESS: ");
  // A literal marker typed by the operator becomes a line break when loaded.
  EXPECT_EQ(EditForm("a<CR>b"), "a\rb");
}

TEST(FileBaseOf, ANameEveryFileSystemTakesInTheCurrentFolder) {
  const std::pair<std::string, std::string> cases[] = {
      {"UA3ABC/P", "UA3ABC_P"},
      {"UA3ABC\\P", "UA3ABC_P"},
      {" UA3ABC ", "UA3ABC"},
      {"\tR3A/M\r\n", "R3A_M"},
      {"", "KORVA"},
      {"  \t ", "KORVA"},
      {"UA3ABC", "UA3ABC"},
      // Nothing can lead out of the folder or name a drive.
      {"../../x", ".._.._x"},
      {"C:\\x", "C__x"},
      {"C:x", "C_x"},
      {"a*b?c\"d<e>f|g", "a_b_c_d_e_f_g"},
      // Control characters go, so no line break reaches the name.
      {"UA3XYZ\r\nCATEGORY: FAKE", "UA3XYZCATEGORY_ FAKE"},
      // Windows devices are not files.
      {"NUL", "_NUL"},
      {"con", "_con"},
      {"Com1", "_Com1"},
      {"LPT9.x", "_LPT9.x"},
      {"COM0", "COM0"},
      {"CONSOLE", "CONSOLE"},
      // Bounded, and still trimmed after the cut.
      {std::string(300, 'W'), std::string(64, 'W')},
      {std::string(63, 'W') + " X", std::string(63, 'W')},
  };
  for (const auto& [call, base] : cases) EXPECT_EQ(FileBaseOf(call), base) << call;
}

TEST(WithoutControlCharacters, KeepsPrintableAndHighBytes) {
  EXPECT_EQ(WithoutControlCharacters("UA3\r\nX\tY\x7f\x01Z \xc0\xff"), "UA3XYZ \xc0\xff");
  EXPECT_EQ(WithoutControlCharacters(std::string("A\0B", 3)), "AB");
}

}  // namespace
}  // namespace velmora
