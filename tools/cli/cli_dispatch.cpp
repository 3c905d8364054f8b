/*
 * Dispatches the command line to one of the commands in a fixed table, and the same table drives
 * the usage text. RunCli expects the program name first and the command name second. It passes the
 * remaining words to the matching command's function and returns that function's exit code.
 */
#include "tools/cli/cli_command.h"

namespace cdv {
namespace {

// Every command, in the order the usage text lists them.
constexpr CliCommand kCommands[] = {
    {"carve", "PATH",
     "recovers deleted contacts from the contacts2.db at PATH and prints one line per\n"
     "      contact: first half TAB second half CR LF, \"N/A\" for a missing half",
     CarveCommand},
    {"deep", "PATH",
     "rebuilds the deleted contacts of the contacts2.db at PATH (and its -wal and\n"
     "      -journal beside it) and prints one JSON object per contact",
     DeepCommand},
    {"export", "[--deep] [--format txt|vcf|csv] PATH FOLDER",
     "recovers the contacts of the contacts2.db at PATH, live and deleted, into\n"
     "      FOLDER/Cardivane<time>/Contacts (N)/contacts.txt (UTF-16) and prints that path;\n"
     "      --format vcf writes contacts.vcf (vCard 3.0), --format csv contacts.csv instead;\n"
     "      --deep writes the deep scan's whole deleted contacts in place of the carved\n"
     "      lines, and contacts.vcf beside contacts.txt",
     ExportCommand},
    {"list", "PATH",
     "lists the live and recovered contacts of the contacts2.db at PATH, deleted ones\n"
     "      first: Name TAB Phone TAB Company TAB Email, UTF-8",
     ListCommand},
};

void PrintUsage(std::ostream& err) {
  err << "usage: cardivane-cli COMMAND [ARGUMENTS]\n\ncommands:\n";
  for (const CliCommand& c : kCommands) {
    err << "  " << c.name << ' ' << c.arguments << "\n      " << c.summary << '\n';
  }
}

}  // namespace

int RunCli(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
  // With no command, the usage goes to err and the exit code is kExitUsage. An explicit help
  // request sends the usage to out and exits with kExitOk.
  if (argv.size() < 2 || argv[1] == "--help" || argv[1] == "-h" || argv[1] == "help") {
    PrintUsage(argv.size() < 2 ? err : out);
    return argv.size() < 2 ? kExitUsage : kExitOk;
  }
  for (const CliCommand& c : kCommands) {
    // Only an exact name match runs a command. argv[0] and the command name are dropped, so
    // "cardivane-cli carve x.db" calls CarveCommand with {"x.db"}.
    if (argv[1] == c.name) return c.run(std::vector<std::string>(argv.begin() + 2, argv.end()), out, err);
  }
  // An unknown name gets one error line, then the full usage on err.
  err << "cardivane-cli: unknown command '" << argv[1] << "'\n";
  PrintUsage(err);
  return kExitUsage;
}

}  // namespace cdv
