// `velmora check`: the committee's cross-check of every log in a folder,
// with a report per entrant, the results and, on request, the web pages.
#pragma once

#include <string>
#include <vector>

#include "velmora/command_context.h"

namespace CLI {
class App;
}  // namespace CLI

namespace velmora {

struct CheckCommand {
  std::string logFolder{};
  std::string outFolder = "velmora-check";
  std::string start{}, end{};
  std::string dgMode = "BPSK31";
  std::string encoding = "cp1251";
  std::string ctyPath{};
  std::string decisionsPath{};  // the committee's decisions, a CSV file; none when empty
  int window = 3;
  int penalty = 3;
  int clock = 2;
  bool html = false;
  bool certificates = false;  // a PDF certificate per entrant (Linux only)
  std::string certificateTitle{};
  std::vector<std::string> signers{};
  std::string logoPath{};
  std::string language = "en";
};

// Reads every file of the folder, checks the logs among them and writes the
// results into the output folder; files that are no log are named on
// context.err and left out. Returns the program's exit code.
int RunCheck(const CheckCommand& command, CommandContext& context);

// Adds `check` and its options to the program's command table; parsing the
// command line fills *command (the data files' defaults set before).
CLI::App* AddCheckOptions(CLI::App& app, CheckCommand* command);

}  // namespace velmora
