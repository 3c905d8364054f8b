// carve PATH: the recovery engine's carved text for a contacts database,
// written to standard output byte for byte.
#include "recovery/sqlite_parse.h"
#include "tools/cli/cli_command.h"
#include "tools/cli/scratch_copy.h"

namespace cdv {

int CarveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) {
    err << "usage: cardivane-cli carve PATH\n";
    return cdv::kExitUsage;
  }
  cdv::ScratchCopy copy;
  if (!copy.Make(args[0], err)) return cdv::kExitUsage;
  std::string text;
  {
    SqliteParse engine(copy.database(), std::string());
    engine.startParse(ePaserContacts);
    text = engine.get_contacts_mem();
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
  return out ? cdv::kExitOk : cdv::kExitFailure;
}

}  // namespace cdv
