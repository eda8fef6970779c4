/*
 * Fills a StationInfo from the INI file, lets the dialog edit it, and stores the result after OK.
 * Address and SoapBox change form on the way: edit form for the dialog, stored form for the INI
 * file, header form at the end of either path. A failed write does not stop the later ones.
 */
#include "stats/station_store.h"

#include "contest/text_format.h"

namespace velmora {

Status PrepareStation(StationInfo& station, Platform& platform, StationDialog& dialog, const std::string& myCall) {
  station.Callsign = myCall;
  // The base is taken from `myCall`, so a callsign edited in the dialog does not change it.
  station.FileBase = FileBaseOf(myCall);

  auto read = [&](const char* key, const std::string& fallback) {
    return platform.ReadProfileValue(kStationIniPath, kStationSection, key, fallback);
  };
  station.Operators = read("Operators", station.Callsign);
  station.Name = read("Name", "");
  station.Address = EditForm(read("Address", ""));
  station.Claimed = read("Claimed", "");
  // The dialog always offers the contest's name and its first category.
  station.Contest = "VELMORA";
  station.Category = "A-CW";
  station.Email = read("Email", "");
  station.Club = read("Club", "");
  station.SoapBox = EditForm(read("SoapBox", ""));

  // Matched by position: the order must be that of StationFields.
  StationFields fields{station.Callsign, station.Claimed,   station.Club,    station.Category, station.Contest,
                       station.Email,    station.Name,      station.Operators, station.SoapBox, station.Address};
  if (dialog.DoModal(fields) != StationDialog::kOk) {
    // Nothing is stored, but the header must never carry a bare line break.
    station.Address = HeaderForm(StoredForm(station.Address), "ADDRESS: ");
    station.SoapBox = HeaderForm(StoredForm(station.SoapBox), "SOAPBOX: ");
    return Status();
  }

  station.Callsign = WithoutControlCharacters(fields.Callsign);
  station.Operators = fields.Operators;
  station.Category = fields.Category;
  station.Name = fields.Name;
  station.Address = StoredForm(fields.Address);
  station.Contest = fields.Contest;
  station.Email = fields.Email;
  station.Club = fields.Club;
  station.SoapBox = StoredForm(fields.SoapBox);

  Status firstFailure;
  auto write = [&](const char* key, const std::string& value) {
    Status written = platform.WriteProfileValue(kStationIniPath, kStationSection, key, value);
    // Only the first failure is kept; once it is set, later results are dropped, but their values
    // have still been tried.
    if (firstFailure.ok()) firstFailure = std::move(written);
  };
  write("Operators", station.Operators);
  write("Name", station.Name);
  write("Address", station.Address);
  write("Category", station.Category);
  write("Contest", station.Contest);
  write("Email", station.Email);
  write("Club", station.Club);
  write("SoapBox", station.SoapBox);

  // Must follow the writes, which need each value on a single line.
  station.SoapBox = HeaderForm(station.SoapBox, "SOAPBOX: ");
  station.Address = HeaderForm(station.Address, "ADDRESS: ");
  return firstFailure;
}

}  // namespace velmora
