#pragma once
// What the acquisition runs and where the copy lands: the working folder at
// the root of the program's drive, the local copy paths and the three relay
// command lines. Narrow strings are in the active code page.
#include <optional>
#include <string>
#include <string_view>

namespace cdv {

// Each path and command line is built in a buffer of this many characters,
// terminator included.
constexpr size_t kAcquisitionBufferChars = 260;

constexpr char kPhoneContactsDb[] = "/data/data/com.android.providers.contacts/databases/contacts2.db";
constexpr char kPhoneMessagesDb[] = "/data/data/com.android.providers.telephony/databases/mmssms.db";

struct WorkingPaths {
  std::string folder;        // drive prefix + "marlowen"
  std::string contactsCopy;  // folder + "\contacts2.db"
  std::string messagesCopy;  // folder + "\mmssms.db"
};

// The drive prefix is the first three characters of the program's folder
// (normally "C:\"), whatever the path looks like.
WorkingPaths WorkingPathsFor(std::string_view programFolder);

// The files SQLite keeps beside a database: its write-ahead log and its
// rollback journal hold changes the main file does not have yet. The shared
// memory index is never pulled, but a reader may leave one beside the copy.
constexpr const char* kPulledCompanions[] = {"-wal", "-journal"};
constexpr const char* kCopyCompanions[] = {"-wal", "-journal", "-shm"};

// After the database, each companion the phone has is made readable and
// pulled the same way; a missing one fails both commands, which is normal.
enum class RelayStep { ChmodContacts, ChmodMessages, PullContacts, ChmodWal, PullWal, ChmodJournal, PullJournal };
constexpr RelayStep kRelaySteps[] = {RelayStep::ChmodContacts, RelayStep::ChmodMessages, RelayStep::PullContacts,
                                     RelayStep::ChmodWal,      RelayStep::PullWal,       RelayStep::ChmodJournal,
                                     RelayStep::PullJournal};

// The local file a pull step writes (beside `contactsCopy`); empty for a
// step that pulls nothing.
std::string RelayPullTarget(RelayStep step, std::string_view contactsCopy);

// Whether the file a pull step wrote stays beside the copy. The database's
// copy stays whatever the relay did: the outcome is judged by its existence.
// A companion stays only when the relay finished its pull (ended by itself,
// reporting success): half a log or journal must never be read with the
// database, whose pages it would patch with a partial set of changes.
bool KeepsPulledFile(RelayStep step, bool relayFinished);

// The relay's command line for one step. The relay's own path is quoted, so
// that a folder with blanks names exactly our relay and no shorter program
// ("C:\Program.exe"). Empty when the line would not fit its buffer: a
// truncated command is never run.
std::optional<std::string> RelayCommandLine(RelayStep step, std::string_view programFolder,
                                            std::string_view contactsCopy);

}  // namespace cdv
