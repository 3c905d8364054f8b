#include "tools/bench/generated_phone.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace cdv {

std::string GeneratedPhone(const std::string& folder, int contacts, const std::string& journal) {
  // 40000 contacts with journal "wal-pending" give phone-40000-wal-pending; with no journal the
  // folder is phone-40000.
  const std::string name = std::to_string(contacts) + (journal.empty() ? "" : "-" + journal);
  const std::string db = folder + "/phone-" + name + "/contacts2.db";
  if (std::ifstream(db + ".info.tsv").good() && std::ifstream(db).good()) return db;
  std::printf("generating %d contacts into %s ...\n", contacts, db.c_str());
  std::fflush(stdout);
  const std::string command = "python3 '" CARDIVANE_GENERATOR "' --out '" + db + "' --contacts " +
                              std::to_string(contacts) + " --deleted-share 0.3 --seed 5" +
                              (journal.empty() ? "" : " --journal '" + journal + "'") + " > /dev/null";
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "generator failed: %s\n", command.c_str());
    std::exit(1);
  }
  return db;
}

}  // namespace cdv
