// UTF-8, the PC's ANSI code page and the UTF-16 of the Windows wide
// functions.
#pragma once

#include <windows.h>

#include <string>

namespace velmora {

inline std::wstring WideFrom(UINT codePage, const std::string& text) {
  // Returns early because the system's conversion functions fail for a length of 0.
  if (text.empty()) return {};
  // The first call has no buffer and only measures. As the length is passed explicitly, no
  // terminating zero is counted and zeros inside the text are converted too.
  const int length = ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

inline std::string TextFromWide(UINT codePage, const std::wstring& wide) {
  if (wide.empty()) return {};
  // Counts bytes, which can exceed the UTF-16 units: a Cyrillic letter is one unit but two bytes
  // in UTF-8.
  const int length = ::WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                           nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length, nullptr,
                        nullptr);
  return text;
}

inline std::wstring WideFromUtf8(const std::string& text) { return WideFrom(CP_UTF8, text); }
inline std::string Utf8FromWide(const std::wstring& wide) { return TextFromWide(CP_UTF8, wide); }
// CP_ACP follows the PC's settings, so the same bytes can read differently elsewhere.
inline std::wstring WideFromAnsi(const std::string& text) { return WideFrom(CP_ACP, text); }
inline std::string AnsiFromWide(const std::wstring& wide) { return TextFromWide(CP_ACP, wide); }

}  // namespace velmora
