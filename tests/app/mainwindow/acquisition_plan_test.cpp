/*
 * Checks the pure planning behind acquisition: the working folder derived from the program folder,
 * the command line for each relay step, and the length limit those lines must meet.
 * WorkingPathsFor gives the folder and the two copy paths inside it. RelayCommandLine joins the
 * quoted relay path in the program folder, the step's action and phone path and, for a pull, the
 * local target, and returns no value when the line is too long. RelayPullTarget gives a pull
 * step's local file and an empty string for a permission step.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/acquisition_plan.h"

namespace {

using cdv::RelayCommandLine;
using cdv::RelayStep;

// Only the first three characters of the program folder are kept, and the folder name follows with
// no separator added: a UNC path keeps "\\s", and a two-character "C:" is kept whole.
TEST(AcquisitionPlan, WorkingFolderSitsAtTheFirstThreeCharacters) {
  struct Case {
    const char* programFolder;
    const char* folder;
  } cases[] = {
      {"C:\\Program Files\\Marlowen Cardivane", "C:\\marlowen"},
      {"D:\\", "D:\\marlowen"},
      {"\\\\server\\share\\Cardivane", "\\\\smarlowen"},
      // Three characters, not three bytes: "É" is two bytes in UTF-8.
      {"\xC3\x89:\\x", "\xC3\x89:\\marlowen"},
      {"C:", "C:marlowen"},
  };
  // The program folder is streamed into a failure message so the failing case can be identified.
  for (const auto& c : cases) {
    const cdv::WorkingPaths paths = cdv::WorkingPathsFor(c.programFolder);
    EXPECT_EQ(paths.folder, c.folder) << c.programFolder;
    // Both copies sit directly in the derived folder, joined to it with one backslash.
    EXPECT_EQ(paths.contactsCopy, std::string(c.folder) + "\\contacts2.db");
    EXPECT_EQ(paths.messagesCopy, std::string(c.folder) + "\\mmssms.db");
  }
}

TEST(AcquisitionPlan, CommandLinesQuoteTheRelayAndKeepTheRest) {
  const std::string folder = "C:\\Program Files\\Marlowen Cardivane";
  const std::string copy = "C:\\marlowen\\contacts2.db";
  // The relay path is quoted whole so the space in the program folder does not split the command;
  // the phone path and the local copy stay unquoted.
  EXPECT_EQ(RelayCommandLine(RelayStep::ChmodContacts, folder, copy),
            "\"C:\\Program Files\\Marlowen Cardivane\\droidgate.exe\" shell su root chmod 777 "
            "/data/data/com.android.providers.contacts/databases/contacts2.db");
  EXPECT_EQ(RelayCommandLine(RelayStep::ChmodMessages, folder, copy),
            "\"C:\\Program Files\\Marlowen Cardivane\\droidgate.exe\" shell su root chmod 777 "
            "/data/data/com.android.providers.telephony/databases/mmssms.db");
  // A pull names the phone path first and the local copy last.
  EXPECT_EQ(RelayCommandLine(RelayStep::PullContacts, folder, copy),
            "\"C:\\Program Files\\Marlowen Cardivane\\droidgate.exe\" pull "
            "/data/data/com.android.providers.contacts/databases/contacts2.db C:\\marlowen\\contacts2.db");
  // Each companion is made readable and pulled beside the copy.
  EXPECT_EQ(RelayCommandLine(RelayStep::ChmodWal, folder, copy),
            "\"C:\\Program Files\\Marlowen Cardivane\\droidgate.exe\" shell su root chmod 777 "
            "/data/data/com.android.providers.contacts/databases/contacts2.db-wal");
  // A companion step appends the suffix to both the phone path and the local copy passed in, so
  // each companion lands beside the copy.
  EXPECT_EQ(RelayCommandLine(RelayStep::PullJournal, folder, copy),
            "\"C:\\Program Files\\Marlowen Cardivane\\droidgate.exe\" pull "
            "/data/data/com.android.providers.contacts/databases/contacts2.db-journal "
            "C:\\marlowen\\contacts2.db-journal");
  EXPECT_EQ(cdv::RelayPullTarget(RelayStep::PullWal, copy), "C:\\marlowen\\contacts2.db-wal");
  // A permission step pulls nothing, so it has no local target.
  EXPECT_EQ(cdv::RelayPullTarget(RelayStep::ChmodWal, copy), "");
}

TEST(AcquisitionPlan, ALineThatWouldNotFitItsBufferIsNotBuilt) {
  const std::string copy = "C:\\marlowen\\contacts2.db";
  // The pull line is the longest: quotes and "\droidgate.exe" (16), " pull " (6),
  // the phone path (64), a blank and the copy path.
  const size_t fixed = 16 + 6 + 64 + 1 + copy.size();
  const std::string fits(259 - fixed, 'a');
  const std::string tooLong(260 - fixed, 'a');
  const auto last = RelayCommandLine(RelayStep::PullContacts, fits, copy);
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->size(), 259u);
  // 259 characters is the longest line built; one more and no value is returned.
  EXPECT_FALSE(RelayCommandLine(RelayStep::PullContacts, tooLong, copy).has_value());
  // The shorter permission changes still fit that folder.
  EXPECT_TRUE(RelayCommandLine(RelayStep::ChmodContacts, tooLong, copy).has_value());
  EXPECT_TRUE(RelayCommandLine(RelayStep::ChmodMessages, tooLong, copy).has_value());
  // The companions' lines are longer still: not built either.
  EXPECT_FALSE(RelayCommandLine(RelayStep::PullWal, fits, copy).has_value());
  EXPECT_FALSE(RelayCommandLine(RelayStep::PullJournal, fits, copy).has_value());
}

}  // namespace
