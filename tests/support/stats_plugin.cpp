/*
 * Turns short calls from tests into the plug-in's long parameter lists. The constructor looks up
 * the entry points once, and the methods call those pointers as they stand, so loaded() must be
 * true before any of them is used. Add and Remove share CallQso, so a removal passes the same
 * arguments as the addition it undoes.
 */
#include "tests/support/stats_plugin.h"

namespace velmora::testing {
namespace {

constexpr const char* kMyCall = "UA3XYZ";

int CallQso(QsoDataFn entry, const LoggedQso& qso) {
  // Of the four time pointers only the first carries a time; the other three share one zero value.
  OleDateTime time{qso.days, 0}, unused{0.0, 0};
  return entry(kMyCall, qso.call.c_str(), &time, &unused, &unused, &unused, 0u, qso.freqHz, qso.mode.c_str(),
               qso.rstSent.c_str(), qso.rstRcvd.c_str(), qso.exchSent.c_str(), qso.exchRcvd.c_str(), "", "", "", "",
               "", "", "", "", "", qso.dxccPrefix.c_str(), 0, 0, 0, 0.0, 0.0, "", qso.auxText.c_str(), "",
               qso.band.c_str(), "");
}

}  // namespace

StatsPlugin::StatsPlugin() {
  if (!library_.loaded()) {
    error_ = library_.error();
    return;
  }
  reset_ = Find<ResetStats0Fn>("ResetStats0");
  add_ = Find<QsoDataFn>("AddData0");
  remove_ = Find<QsoDataFn>("RemoveData0");
  checkCall_ = Find<CheckCall0Fn>("CheckCall0");
  result_ = Find<GetResult0Fn>("GetResult0");
}

template <typename Fn>
Fn StatsPlugin::Find(const char* name) {
  void* address = library_.Find(name);
  // Keeps the first missing name only; any text in error_ makes loaded() false.
  if (address == nullptr && error_.empty()) error_ = std::string("no entry point ") + name;
  return reinterpret_cast<Fn>(address);
}

int StatsPlugin::Reset(int entryMode) {
  OleDateTime start{kContestStart, 0}, end{kContestStart + 1.0, 0};
  return reset_("", entryMode, kMyCall, &start, &end, "", "", "", "", "", "", "", "", "", "DL", 0, 0, 0, 0.0, 0.0,
                "", "", "");
}

int StatsPlugin::Add(const LoggedQso& qso) { return CallQso(add_, qso); }

int StatsPlugin::Remove(const LoggedQso& qso) { return CallQso(remove_, qso); }

int StatsPlugin::CheckCall(const std::string& call, const std::string& mode, const std::string& dxccPrefix,
                           const std::string& band, char* message) {
  // Takes the first of the plug-in's two writable buffers; the caller's `message` is the second.
  char unused[8] = "";
  return checkCall_(call.c_str(), 0u, 0u, mode.c_str(), "", "", "", "", "", "", "", "", "", dxccPrefix.c_str(), 0,
                    0, 0, 0.0, 0.0, "", "", "", "", "", band.c_str(), "", unused, message);
}

const char* StatsPlugin::Result(int* score) { return result_(score); }

}  // namespace velmora::testing
