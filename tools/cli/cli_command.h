#pragma once
// The commands of cardivane-cli. Each command lives in its own command_*.cpp
// file; the table of commands, their usage and the dispatch are in
// cli_dispatch.cpp.
#include <ostream>
#include <string>
#include <vector>

namespace cdv {

// `args` are the words after the command's name. Returns the exit code.
using CliCommandFunction = int (*)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

struct CliCommand {
  const char* name;
  const char* arguments;  // shown in the usage text, e.g. "PATH"
  const char* summary;
  CliCommandFunction run;
};

int CarveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int DeepCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int ExportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int ListCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Exit codes shared by the commands.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;  // bad arguments, or an input that cannot be read

// Runs the command named by argv[1]; prints the usage text for none or an
// unknown one.
int RunCli(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err);

}  // namespace cdv
