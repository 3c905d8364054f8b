#include "app/acquisition_plan.h"

namespace cdv {
namespace {

// Byte length of the first `count` characters of UTF-8 text (fewer when the
// text is shorter); never splits a multi-byte character.
size_t LeadingCharacters(std::string_view text, size_t count) {
  size_t bytes = 0;
  for (size_t seen = 0; seen < count && bytes < text.size(); ++seen) {
    ++bytes;
    while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) ++bytes;
  }
  return bytes;
}

std::optional<std::string> Fitting(std::string line) {
  if (line.size() >= kAcquisitionBufferChars) return std::nullopt;
  return line;
}

// The suffix a step's file has beside the database: "" for the database
// itself, nullptr for the messages database.
const char* StepSuffix(RelayStep step) {
  switch (step) {
    case RelayStep::ChmodContacts:
    case RelayStep::PullContacts: return "";
    case RelayStep::ChmodWal:
    case RelayStep::PullWal: return "-wal";
    case RelayStep::ChmodJournal:
    case RelayStep::PullJournal: return "-journal";
    case RelayStep::ChmodMessages: break;
  }
  return nullptr;
}

bool IsPull(RelayStep step) {
  return step == RelayStep::PullContacts || step == RelayStep::PullWal || step == RelayStep::PullJournal;
}

}  // namespace

WorkingPaths WorkingPathsFor(std::string_view programFolder) {
  WorkingPaths paths;
  paths.folder = std::string(programFolder.substr(0, LeadingCharacters(programFolder, 3))) + "marlowen";
  paths.contactsCopy = paths.folder + "\\contacts2.db";
  paths.messagesCopy = paths.folder + "\\mmssms.db";
  return paths;
}

std::string RelayPullTarget(RelayStep step, std::string_view contactsCopy) {
  if (!IsPull(step)) return std::string();
  return std::string(contactsCopy) + StepSuffix(step);
}

bool KeepsPulledFile(RelayStep step, bool relayFinished) {
  return step == RelayStep::PullContacts || (IsPull(step) && relayFinished);
}

std::optional<std::string> RelayCommandLine(RelayStep step, std::string_view programFolder,
                                            std::string_view contactsCopy) {
  std::string relay = "\"";
  relay.append(programFolder);
  relay += "\\droidgate.exe\"";
  const char* suffix = StepSuffix(step);
  const std::string phoneFile = suffix != nullptr ? std::string(kPhoneContactsDb) + suffix : kPhoneMessagesDb;
  if (IsPull(step)) return Fitting(relay + " pull " + phoneFile + " " + RelayPullTarget(step, contactsCopy));
  return Fitting(relay + " shell su root chmod 777 " + phoneFile);
}

}  // namespace cdv
