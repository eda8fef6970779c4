#include "contest/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

// The texts operators' PCs write, as the pages and reports must show them.
TEST(ToUtf8, TakesValidUtf8AsItIsAndTheRestFromTheCodePage) {
  const struct {
    const char* bytes;
    TextEncoding fallback;
    const char* utf8;
  } cases[] = {
      {"UA3XYZ", TextEncoding::kCp1251, "UA3XYZ"},
      // "Иван Петров" in Windows-1251, and "Москва, ул. Ленина".
      {"\xC8\xE2\xE0\xED \xCF\xE5\xF2\xF0\xEE\xE2", TextEncoding::kCp1251, "Иван Петров"},
      {"\xCC\xEE\xF1\xEA\xE2\xE0, \xF3\xEB. \xCB\xE5\xED\xE8\xED\xE0", TextEncoding::kCp1251, "Москва, ул. Ленина"},
      {"\xA8\xB8 \xB9 \xAB\xBB \x96", TextEncoding::kCp1251, "Ёё № «» –"},
      // Already UTF-8: kept, whatever the code page.
      {"Иван Петров", TextEncoding::kCp1251, "Иван Петров"},
      {"Ελλάδα 日本", TextEncoding::kCp1252, "Ελλάδα 日本"},
      // Windows-1252: a Western name.
      {"Jos\xE9 M\xFCller \x80", TextEncoding::kCp1252, "José Müller €"},
      // UTF-8 and Windows-1251 in one text: not valid UTF-8, so every high byte
      // is taken from the code page.
      {"\xD0\xB0 \xC8", TextEncoding::kCp1251, "Р° И"},
      // Bytes a code page does not define.
      {"\x98", TextEncoding::kCp1251, "\xEF\xBF\xBD"},
      {"\x81", TextEncoding::kCp1252, "\xEF\xBF\xBD"},
      // Told it is UTF-8: what is not, U+FFFD, one per byte; the rest kept.
      {"\xFF\xFEok \xD0\x98 \xC0\xAF \xED\xA0\x80", TextEncoding::kUtf8,
       "\xEF\xBF\xBD\xEF\xBF\xBDok И \xEF\xBF\xBD\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    const std::string utf8 = ToUtf8(c.bytes, c.fallback);
    EXPECT_EQ(utf8, c.utf8) << c.bytes;
    EXPECT_TRUE(IsValidUtf8(utf8)) << c.bytes;
  }
}

TEST(ToUtf8, EveryByteOfBothCodePagesBecomesValidUtf8AndBack) {
  std::string all;
  for (int byte = 0x20; byte < 0x100; ++byte) all.push_back(static_cast<char>(byte));
  for (const TextEncoding encoding : {TextEncoding::kCp1251, TextEncoding::kCp1252, TextEncoding::kUtf8}) {
    EXPECT_TRUE(IsValidUtf8(ToUtf8(all, encoding)));
  }
  // Windows-1251 there and back, the one undefined byte apart.
  std::string defined = all;
  defined.erase(defined.find('\x98'), 1);
  EXPECT_EQ(Utf8ToCp1251(ToUtf8(defined, TextEncoding::kCp1251)), defined);
}

TEST(Utf8ToCp1251, WhatTheCodePageLacksBecomesAQuestionMark) {
  EXPECT_EQ(Utf8ToCp1251("Иван Петров, UA3XYZ"), "\xC8\xE2\xE0\xED \xCF\xE5\xF2\xF0\xEE\xE2, UA3XYZ");
  EXPECT_EQ(Utf8ToCp1251("José Ελλάδα"), "Jos? ??????");
  EXPECT_EQ(Utf8ToCp1251("\xFF" "a"), "?a");
}

TEST(TextEncodingNamed, TheOptionsNames) {
  EXPECT_EQ(TextEncodingNamed("cp1251"), TextEncoding::kCp1251);
  EXPECT_EQ(TextEncodingNamed("CP1252"), TextEncoding::kCp1252);
  EXPECT_EQ(TextEncodingNamed("utf-8"), TextEncoding::kUtf8);
  EXPECT_EQ(TextEncodingNamed("koi8-r"), std::nullopt);
}

}  // namespace
}  // namespace velmora
