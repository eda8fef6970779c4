// `velmora score`: one log from any logger scored with the contest's rules,
// the report printed, and on request the entry and the web page written.
#pragma once

#include <string>

#include "velmora/command_context.h"

namespace CLI {
class App;
}  // namespace CLI

namespace velmora {

struct ScoreCommand {
  std::string logPath{};
  std::string call{};
  std::string start{}, end{};
  std::string dgMode{};
  std::string encoding = "cp1251";
  std::string ctyPath{};
  std::string scpPath{};  // "" for none
  bool json = false;
  std::string htmlPath{};
  std::string language = "en";
  // The entry.
  std::string cabrilloPath{};
  int cabrilloVersion = 2;
  std::string stationPath{};
  std::string category{}, name{}, club{}, email{}, operators{};
};

// Reads the log and the data files, prints the report on context.out and
// writes the outputs asked for. Returns the program's exit code.
int RunScore(const ScoreCommand& command, CommandContext& context);

// Adds `score` and its options to the program's command table; parsing the
// command line fills *command (the data files' defaults set before).
CLI::App* AddScoreOptions(CLI::App& app, ScoreCommand* command);

}  // namespace velmora
