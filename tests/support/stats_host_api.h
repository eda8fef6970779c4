// The plug-in's interface as the host sees it: the host's date-time object
// and the types of the entry points, with their full parameter lists and the
// cdecl convention. The interface tests and the benchmarks call the built
// plug-in through these, as the host does (see PluginLibrary for loading it).
//
//   PluginLibrary plugin;
//   auto result = reinterpret_cast<GetResult0Fn>(plugin.Find("GetResult0"));
//   int score = 0;
//   const char* summary = result(&score);
#pragma once

namespace velmora::testing {

// The host's date-time object: day count since 30 December 1899, then status.
struct OleDateTime {
  double days;
  int status;
};
// 16 bytes with its padding, in the 32-bit host as well.
static_assert(sizeof(OleDateTime) == 16);

using Text = const char*;
using Time = OleDateTime*;

using ResetStats0Fn = int (*)(Text, int, Text, Time, Time, Text, Text, Text, Text, Text, Text, Text, Text, Text,
                              Text, int, int, int, double, double, Text, Text, Text);
// AddData0 and RemoveData0.
using QsoDataFn = int (*)(Text, Text, Time, Time, Time, Time, unsigned, unsigned, Text, Text, Text, Text, Text,
                          Text, Text, Text, Text, Text, Text, Text, Text, Text, Text, int, int, int, double,
                          double, Text, Text, Text, Text, Text);
using CheckCall0Fn = int (*)(Text, unsigned, unsigned, Text, Text, Text, Text, Text, Text, Text, Text, Text, Text,
                             Text, int, int, int, double, double, Text, Text, Text, Text, Text, Text, Text, char*,
                             char*);
using IsValidExchg0Fn = int (*)(Text, Text, Text, Text, int, int, int);
using GetResult0Fn = const char* (*)(int*);
using GetSetNameFn = const char* (*)(int);
using GetNumberOfSetsFn = int (*)();
using GetExchgCountFn = int (*)(Text, Text, Text);
using SetupSet0Fn = void (*)();

}  // namespace velmora::testing
