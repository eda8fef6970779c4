// What a command of the velmora program works with: the platform for every
// file and folder, and the program's standard output and error. main()
// passes the system's; the tests pass a fake platform and string streams.
//
//   std::ostringstream out, err;
//   CommandContext context{fakePlatform, out, err};
//   int code = RunScore(command, context);
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "contest/contest_period.h"
#include "platform/platform.h"

namespace velmora {

struct CommandContext {
  Platform& os;
  std::ostream& out;
  std::ostream& err;
};

// The program's exit codes.
inline constexpr int kScored = 0;
inline constexpr int kUnreadable = 1;  // a file could not be read or written
inline constexpr int kUsage = 2;       // a wrong command line, or a file that is no log

// Reads the whole of `path` into *bytes; false, with a message naming the
// `what` and the reason, when it cannot.
bool ReadInto(CommandContext& context, const std::string& path, const char* what, std::string* bytes);

// Writes `bytes` as the whole of `path`; false, with a message, when it cannot.
bool WriteWhole(CommandContext& context, const std::string& path, const std::string& bytes);

// --start and --end ("2012-03-05 08:00", or with a T, or seconds) as
// the period; an empty text leaves that side open. False, with a
// message, when one is no time.
// One UTC time option, as ParsePeriod reads each side; false, with a
// message naming the option, when it is no time.
bool ParseTimeOption(CommandContext& context, const std::string& text, const char* option, DateTime* time);

bool ParsePeriod(CommandContext& context, const std::string& startText, const std::string& endText,
                 ContestPeriod* period);

}  // namespace velmora
