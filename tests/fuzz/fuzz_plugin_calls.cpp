// fuzz_plugin_calls: the plug-in's entry points called as the host calls
// them, with the host's full parameter lists, in sequences read from the
// input (see call_script.h for its form):
//
//   R <entryMode>|<myCall>|<startTime>|<endTime>|<myPrefix>|<filler>|<number>     ResetStats0
//   A <myCall>|<call>|<time>|<freqHz>|<mode>|<rstSent>|<rstRcvd>|<exchSent>|
//     <exchRcvd>|<dxccPrefix>|<auxText>|<band>|<filler>|<number>                  AddData0
//   D (the fields of A)                                                          RemoveData0
//   C <call>|<mode>|<dxccPrefix>|<band>|<auxText>|<message>|<filler>|<number>   CheckCall0
//   V <exch>|<exchIndex>|<filler>|<number>                                       IsValidExchg0
//   G <score>                                        GetResult0 ("~": no score pointer)
//   N <index>                                        GetSetName
//   S                                                GetNumberOfSets, GetExchgCount0
//   U                                                SetupSet0 (once per process)
//   B <count>|<bandPrefix>|<mode>|<call>|<time>      AddData0 for `count` QSOs, each on
//                                                    a band of its own ("<bandPrefix><i>")
//
// `filler` goes into every text the plug-in ignores and `number` into every
// ignored number; a <message> of "~" is a null message buffer.
//
// Each input starts from a reset in an emptied scratch folder, so inputs do
// not depend on each other beyond what the plug-in keeps for its lifetime
// (the panel start, and Russian messages once a Russian station reset it).
// Checked for every call: the answers lie in their documented ranges, and
// CheckCall0 writes nothing outside its 256-byte message buffer and leaves
// a terminated message there when it refuses a call.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "tests/fuzz/call_script.h"
#include "tests/fuzz/require.h"
#include "tests/fuzz/scratch_start.h"
#include "tests/fuzz/stats_entry_points.h"

namespace velmora::fuzz {
namespace {

// Bounds that keep every input well inside the timeout.
constexpr std::size_t kMaxCalls = 400;
constexpr std::size_t kLongTextBudget = 4 * 1024 * 1024;

constexpr std::size_t kMessageSize = 256;
constexpr std::size_t kGuardSize = 32;
constexpr char kGuard = '\xA5';
constexpr char kUnwritten = 'M';

class Session {
 public:
  // False once the input has used up its calls.
  bool Run(const ScriptLine& line);

 private:
  bool Spend(std::size_t calls) {
    if (calls_ + calls > kMaxCalls) return false;
    calls_ += calls;
    return true;
  }

  void Reset(const ScriptLine& line);
  void AddOrRemove(const ScriptLine& line);
  void CheckCall(const ScriptLine& line);
  void IsValidExchange(const ScriptLine& line);
  void Result(const ScriptLine& line);
  void ManyBands(const ScriptLine& line);

  HostArguments args_{kLongTextBudget};
  std::size_t calls_ = 0;
  bool entryMode_ = false;
};

bool Session::Run(const ScriptLine& line) {
  if (!Spend(1)) return false;
  switch (line.operation) {
    case 'R':
      Reset(line);
      break;
    case 'A':
    case 'D':
      AddOrRemove(line);
      break;
    case 'C':
      CheckCall(line);
      break;
    case 'V':
      IsValidExchange(line);
      break;
    case 'G':
      Result(line);
      break;
    case 'N':
      Require(GetSetName(HostArguments::Int(line.Field(0))) != nullptr, "GetSetName gives a text");
      break;
    case 'S':
      Require(GetNumberOfSets() == 1, "GetNumberOfSets gives 1");
      Require(GetExchgCount0() == 1, "GetExchgCount0 gives 1");
      break;
    case 'U': {
      // Here its message box is a line on stderr, which would fill the
      // fuzzer's log if every input that asks for it got it.
      static bool setupCalled = false;
      if (!setupCalled) SetupSet0();
      setupCalled = true;
      break;
    }
    case 'B':
      ManyBands(line);
      break;
    default:
      break;
  }
  args_.Release();
  return true;
}

void Session::Reset(const ScriptLine& line) {
  const int entryMode = HostArguments::Int(line.Field(0));
  const char* filler = args_.Text(line.Field(5));
  const int n = HostArguments::Int(line.Field(6));
  const double d = HostArguments::Double(line.Field(6));
  const int answer = ResetStats0(filler, entryMode, args_.Text(line.Field(1)), args_.Time(line.Field(2)),
                                 args_.Time(line.Field(3)), filler, filler, filler, filler, filler, filler, filler,
                                 filler, filler, args_.Text(line.Field(4)), n, n, n, d, d, filler, filler, filler);
  Require(answer == 1, "ResetStats0 gives 1");
  entryMode_ = entryMode != 0;
}

void Session::AddOrRemove(const ScriptLine& line) {
  auto* entry = line.operation == 'A' ? &AddData0 : &RemoveData0;
  DateTime* time = args_.Time(line.Field(2));
  const char* filler = args_.Text(line.Field(12));
  const int n = HostArguments::Int(line.Field(13));
  const double d = HostArguments::Double(line.Field(13));
  const int answer =
      entry(args_.Text(line.Field(0)), args_.Text(line.Field(1)), time, time, time, time,
            HostArguments::Unsigned(line.Field(13)), HostArguments::Unsigned(line.Field(3)),
            args_.Text(line.Field(4)), args_.Text(line.Field(5)), args_.Text(line.Field(6)),
            args_.Text(line.Field(7)), args_.Text(line.Field(8)), filler, filler, filler, filler, filler, filler,
            filler, filler, filler, args_.Text(line.Field(9)), n, n, n, d, d, filler, args_.Text(line.Field(10)),
            filler, args_.Text(line.Field(11)), filler);
  Require(answer == 0 || answer == 1, "AddData0 and RemoveData0 give 0 or 1");
}

void Session::CheckCall(const ScriptLine& line) {
  // The message buffer between guard bytes that must stay as they are.
  std::array<char, kGuardSize + kMessageSize + kGuardSize> buffer;
  buffer.fill(kGuard);
  char* message = buffer.data() + kGuardSize;
  std::fill_n(message, kMessageSize, kUnwritten);
  std::array<char, kMessageSize> hostBuf27{};

  const char* filler = args_.Text(line.Field(6));
  const unsigned u = HostArguments::Unsigned(line.Field(7));
  const int n = HostArguments::Int(line.Field(7));
  const double d = HostArguments::Double(line.Field(7));
  const int answer = CheckCall0(args_.Text(line.Field(0)), u, u, args_.Text(line.Field(1)), filler, filler, filler,
                                filler, filler, filler, filler, filler, filler, args_.Text(line.Field(2)), n, n,
                                n, d, d, filler, args_.Text(line.Field(4)), filler, filler, filler,
                                args_.Text(line.Field(3)), filler, hostBuf27.data(),
                                line.Field(5) == "~" ? nullptr : message);

  Require(answer >= 0 && answer <= 2, "CheckCall0 gives 0, 1 or 2");
  const bool guardsKept =
      std::all_of(buffer.begin(), buffer.begin() + kGuardSize, [](char c) { return c == kGuard; }) &&
      std::all_of(buffer.end() - kGuardSize, buffer.end(), [](char c) { return c == kGuard; });
  Require(guardsKept, "CheckCall0 writes only inside the 256-byte message buffer");
  if (answer == 0 && line.Field(5) != "~") {
    Require(std::memchr(message, '\0', kMessageSize) != nullptr, "a refusal leaves a terminated message");
  }
}

void Session::IsValidExchange(const ScriptLine& line) {
  const char* filler = args_.Text(line.Field(2));
  const int n = HostArguments::Int(line.Field(3));
  const int answer =
      IsValidExchg0(args_.Text(line.Field(0)), filler, filler, filler, n, n, HostArguments::Int(line.Field(1)));
  Require(answer == 0 || answer == 1, "IsValidExchg0 gives 0 or 1");
}

void Session::Result(const ScriptLine& line) {
  constexpr int kUntouched = 0x5EED;
  int score = kUntouched;
  const bool withScore = line.Field(0) != "~";
  const char* summary = GetResult0(withScore ? &score : nullptr);
  Require(summary != nullptr, "GetResult0 gives a text");
  (void)std::strlen(summary);  // the sanitizer checks that it is terminated
  if (withScore) {
    Require(entryMode_ ? score == -1 : score >= 0, "GetResult0 reports -1 in entry mode, else the score");
  }
}

void Session::ManyBands(const ScriptLine& line) {
  const std::size_t count = std::min<std::size_t>(HostArguments::Unsigned(line.Field(0)), kMaxCalls);
  if (!Spend(count)) return;
  const std::string& mode = line.Field(2).empty() ? std::string("CW") : line.Field(2);
  const std::string& call = line.Field(3).empty() ? std::string("DL1AA") : line.Field(3);
  DateTime* time = args_.Time(line.Field(4));
  for (std::size_t i = 0; i < count; ++i) {
    const std::string band = line.Field(1) + std::to_string(i);
    const int answer = AddData0("UA3XYZ", call.c_str(), time, time, time, time, 0u, 7010000u, mode.c_str(), "599",
                                "599", "001", "002", "", "", "", "", "", "", "", "", "", "DL", 0, 0, 0, 0.0, 0.0,
                                "", "", "", band.c_str(), "");
    Require(answer == 0 || answer == 1, "AddData0 gives 0 or 1");
  }
}

}  // namespace
}  // namespace velmora::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  velmora::fuzz::StartInScratchFolder(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora::fuzz;
  EmptyScratchFolder();
  // A plain start: no log, no bands, not in entry mode.
  ResetStats0("", 0, "", nullptr, nullptr, "", "", "", "", "", "", "", "", "", "", 0, 0, 0, 0.0, 0.0, "", "", "");

  Session session;
  for (const ScriptLine& line : ReadScript({reinterpret_cast<const char*>(data), size}, kMaxCalls)) {
    if (!session.Run(line)) break;
  }
  return 0;
}
