// StatsPlugin: the built plug-in loaded as the host loads it, driven with
// generated contest QSOs; its entry points are called through pointers with
// the host's full parameter lists. The benchmarks and the reference test use
// it.
//
//   StatsPlugin plugin;              // loads the plug-in from beside this program
//   plugin.Reset(/*entryMode=*/0);
//   plugin.Add(qso);
//   const char* summary = plugin.Result(&score);
#pragma once

#include <string>

#include "simulation/contest_log.h"
#include "tests/support/plugin_library.h"
#include "tests/support/stats_host_api.h"

namespace velmora::testing {

class StatsPlugin {
 public:
  StatsPlugin();

  // True when the library and every entry point used here were found.
  bool loaded() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // Contest start 2012-03-05 08:00, end a day later, own call UA3XYZ; the
  // messages are English.
  int Reset(int entryMode);
  int Add(const LoggedQso& qso);
  int Remove(const LoggedQso& qso);
  int CheckCall(const std::string& call, const std::string& mode, const std::string& dxccPrefix,
                const std::string& band, char* message);
  const char* Result(int* score);

 private:
  template <typename Fn>
  Fn Find(const char* name);

  PluginLibrary library_;
  std::string error_;
  ResetStats0Fn reset_ = nullptr;
  QsoDataFn add_ = nullptr;
  QsoDataFn remove_ = nullptr;
  CheckCall0Fn checkCall_ = nullptr;
  GetResult0Fn result_ = nullptr;
};

}  // namespace velmora::testing
