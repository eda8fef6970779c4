// StationInfo: the station and header data of the contest entry, as the
// station INI file keeps it, the station dialog edits it and the Cabrillo
// header prints it. The member names follow the INI keys.
//
// Address and SoapBox come in three forms: edit form (real CR LF line
// breaks, as the dialog shows them), stored form ("<CR>" and "<LF>" in their
// place, to fit one INI line) and header form (each line break turned into
// the start of a new "ADDRESS: " or "SOAPBOX: " header line).
//
//   HeaderForm("first<CR><LF>second", "SOAPBOX: ");  // "first\r\nSOAPBOX: second"
//   FileBaseOf(" UA3ABC/P ");                          // "UA3ABC_P"
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

struct StationInfo {
  std::string Callsign;
  std::string Name;
  std::string Address;
  std::string Claimed;  // as last stored; shown in the dialog, never taken back
  std::string Contest;
  std::string Email;
  std::string Club;
  std::string SoapBox;
  std::string Operators;
  std::string Category;
  std::string FileBase;  // the Cabrillo file is FileBase + ".cbr"
};

// Stored form to edit form: "<CR>" becomes CR, then "<LF>" becomes LF.
std::string EditForm(std::string_view stored);

// Edit form to stored form: CR becomes "<CR>", then LF becomes "<LF>".
std::string StoredForm(std::string_view edit);

// Stored form to header form: each "<CR>" starts a new header line with
// `label` ("SOAPBOX: "), each "<LF>" goes.
std::string HeaderForm(std::string_view stored, std::string_view label);

// The base of the Cabrillo file name for an own call, a name every file
// system takes and that stays in the current folder: control characters go;
// "/", "\" and the other characters Windows refuses in a name (: * ? " < > |)
// become "_"; white space at either end goes; at most kFileBaseLimit bytes
// are kept; nothing left gives "KORVA"; a Windows device name (CON, NUL,
// COM1, ...) gets a "_" in front.
std::string FileBaseOf(std::string_view myCall);

inline constexpr std::size_t kFileBaseLimit = 64;

}  // namespace velmora
