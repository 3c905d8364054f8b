/*
 * Pulls one file from a device over the adb sync protocol. RunPullCommand checks the server
 * version and device features, opens the "sync:" service, and stats the remote path with STA2 or
 * STAT depending on the stat_v2 feature. It refuses missing paths and directories before sending
 * RECV. ReceiveFile then consumes DATA blocks into a PulledFile until DONE, FAIL or an unknown
 * header, and PulledFile deletes the file it created unless Keep was called, so a failed copy
 * leaves no partial file behind.
 */
#include <chrono>
#include <cinttypes>
#include <cstdio>

#include "platform/droidgate/commands.h"
#include "platform/droidgate/local_file.h"
#include "adb/sync_protocol.h"

namespace cdv::adb {
namespace {

// FAIL texts are short; a larger length means the stream is not a sync stream.
constexpr std::uint32_t kMaxFailMessage = 64 * 1024;

// Wraps the path in single quotes without escaping anything inside it.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Trailing slashes are stripped before the last component is taken, but a lone "/" is kept:
// "/sdcard/a.txt/" gives "a.txt", "a.txt" gives "a.txt", and "/" gives "".
std::string BaseName(const std::string& remote) {
  std::string name = remote;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// A folder ending in either separator is joined directly, otherwise "/" is inserted: "C:\out\"
// with "a.txt" gives "C:\out\a.txt", and "out" gives "out/a.txt".
std::string JoinLocal(const std::string& folder, const std::string& name) {
  if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) return folder + name;
  return folder + "/" + name;
}

// The file is created at the first byte (or at DONE for an empty file), so a
// refusal before any data leaves nothing behind.
class PulledFile {
 public:
  explicit PulledFile(std::string path) : m_path(std::move(path)) {}
  ~PulledFile() {
    // The writer is released first so the file is closed before removal; only a file this object
    // created and was not told to keep is removed.
    m_writer.reset();
    if (m_created && !m_kept) RemoveLocalFile(m_path);
  }
  PulledFile(const PulledFile&) = delete;
  PulledFile& operator=(const PulledFile&) = delete;

  bool Write(const char* data, std::size_t length, std::string* error) {
    if (!Open(error)) return false;
    // A zero-length write still creates the file through Open but never reaches the writer.
    return length == 0 || m_writer->Write(data, length, error);
  }

  bool Open(std::string* error) {
    // Once a writer exists, later calls succeed without reopening; a failed open leaves m_writer
    // null, so the next call tries again.
    if (m_writer) return true;
    m_writer = CreateLocalFile(m_path, error);
    m_created = m_writer != nullptr;
    return m_created;
  }

  void Keep() {
    // Closing the writer here and setting m_kept stops the destructor from deleting the finished
    // copy.
    m_writer.reset();
    m_kept = true;
  }

 private:
  std::string m_path;
  std::unique_ptr<LocalFileWriter> m_writer;
  bool m_created = false;
  bool m_kept = false;
};

enum class RecvResult { kDone, kFailed };

struct RecvOutcome {
  // Defaults to kFailed so every early return in ReceiveFile reports failure; only DONE sets
  // kDone.
  RecvResult result = RecvResult::kFailed;
  std::uint64_t bytes = 0;
  std::string error;  // the text after "failed to copy 'R' to 'L': "
};

RecvOutcome ReceiveFile(ByteStream& stream, PulledFile& file) {
  RecvOutcome outcome;
  // One buffer of kSyncMaxData bytes is reused for all blocks; the DATA length check keeps each
  // read within it.
  std::vector<char> buffer(kSyncMaxData);
  for (;;) {
    unsigned char header_bytes[kSyncHeaderSize];
    // Each sync message starts with a fixed-size header holding an id and a length; a short read
    // means the stream ended.
    if (!ReadExact(stream, header_bytes, sizeof header_bytes)) {
      outcome.error = "the connection to the device was lost";
      return outcome;
    }
    const SyncHeader header = DecodeSyncHeader(header_bytes);
    if (header.id == "DATA") {
      // An oversize length is rejected before any payload is read, since the buffer could not hold
      // a request of that size.
      if (header.length > kSyncMaxData) {
        outcome.error = "the device sent a data block of " + std::to_string(header.length) + " bytes";
        return outcome;
      }
      std::string open_error;
      if (!file.Open(&open_error)) {
        outcome.error = "cannot create the local file: " + open_error;
        return outcome;
      }
      // Write each piece as it arrives rather than each whole block.
      std::uint32_t left = header.length;
      while (left > 0) {
        // ReadSome may return fewer than left bytes; for example, a 65536-byte block arriving as
        // 40000 and then 25536 bytes takes two passes, each written as it comes.
        const std::ptrdiff_t got = stream.ReadSome(buffer.data(), left);
        if (got <= 0) {
          outcome.error = "the connection to the device was lost";
          return outcome;
        }
        std::string write_error;
        if (!file.Write(buffer.data(), static_cast<std::size_t>(got), &write_error)) {
          outcome.error = "cannot write the local file: " + write_error;
          return outcome;
        }
        left -= static_cast<std::uint32_t>(got);
        outcome.bytes += static_cast<std::uint64_t>(got);
      }
    } else if (header.id == "DONE") {
      std::string open_error;
      // A DONE with no prior DATA still creates the local file, so an empty remote file becomes an
      // empty local one.
      if (!file.Open(&open_error)) {
        outcome.error = "cannot create the local file: " + open_error;
        return outcome;
      }
      outcome.result = RecvResult::kDone;
      return outcome;
    } else if (header.id == "FAIL") {
      std::string message;
      // A FAIL length over the cap is never read, and a cut-off read clears the text; either way
      // the message falls back to "transfer failed".
      if (header.length <= kMaxFailMessage) {
        message.assign(header.length, '\0');
        if (header.length > 0 && !ReadExact(stream, message.data(), header.length)) message.clear();
      }
      outcome.error = "remote " + (message.empty() ? std::string("transfer failed") : message);
      return outcome;
    } else {
      outcome.error = "the device answered with an unknown sync message";
      return outcome;
    }
  }
}

std::string TransferSummary(const std::string& remote, std::uint64_t bytes, double seconds) {
  char figures[128];
  // For example, 10485760 bytes in 2.0 s gives 5.0 MB/s; a zero duration reports 0.0 instead of
  // dividing by zero.
  const double rate = seconds > 0 ? static_cast<double>(bytes) / seconds / (1024.0 * 1024.0) : 0.0;
  std::snprintf(figures, sizeof figures, "1 file pulled. %.1f MB/s (%" PRIu64 " bytes in %.3fs)", rate, bytes, seconds);
  return remote + ": " + figures;
}

}  // namespace

int RunPullCommand(ServerClient& server, const std::string& serial, const std::string& remote, const std::string& local,
                   CommandIo io) {
  if (remote.empty() || local.empty()) {
    io.err.WriteLine("adb: error: pull needs a remote and a local path");
    return 1;
  }
  if (remote.size() > kSyncMaxPath) {
    io.err.WriteLine("adb: error: remote path too long: " + Quoted(remote));
    return 1;
  }
  std::string error;
  std::vector<std::string> features;
  if (!server.CheckServerVersion(&error)) {
    io.err.WriteLine("adb: error: " + error);
    return 1;
  }
  if (!server.DeviceFeatures(serial, &features, &error)) {
    io.err.WriteLine("adb: error: failed to get feature set: " + error);
    return 1;
  }
  std::unique_ptr<ByteStream> stream = server.OpenDeviceService(serial, "sync:", &error);
  if (!stream) {
    io.err.WriteLine("adb: error: connect failed: " + error);
    return 1;
  }
  // The clock starts after the sync stream is open, so the reported rate leaves out the version
  // check and connection set-up.
  const auto started = std::chrono::steady_clock::now();

  // STA2 reports why a stat failed; plain STAT only says all zeros.
  const bool stat_v2 = HasFeature(features, "stat_v2");
  RemoteStat stat;
  bool stat_read;
  if (stat_v2) {
    unsigned char reply[kStatV2ReplySize];
    // The chain stops at the first failing step, so stat_read is false if the request cannot be
    // sent, the reply is short, or it does not decode.
    stat_read = WriteString(*stream, EncodeSyncRequest("STA2", remote)) && ReadExact(*stream, reply, sizeof reply) &&
                DecodeStatV2Reply(reply, "STA2", &stat);
  } else {
    unsigned char reply[kStatV1ReplySize];
    stat_read = WriteString(*stream, EncodeSyncRequest("STAT", remote)) && ReadExact(*stream, reply, sizeof reply) &&
                DecodeStatV1Reply(reply, &stat);
  }
  if (!stat_read) {
    io.err.WriteLine("adb: error: failed to stat remote object " + Quoted(remote) +
                     ": the connection to the device was lost");
    return 1;
  }
  if (stat_v2 && stat.error != 0) {
    io.err.WriteLine("adb: error: failed to stat remote object " + Quoted(remote) + ": " + LinuxErrorText(stat.error));
    WriteString(*stream, EncodeSyncHeader("QUIT", 0));
    return 1;
  }
  // Without stat_v2, an all-zero reply is the only sign that the remote path is missing.
  if (!stat_v2 && stat.mode == 0 && stat.size == 0 && stat.mtime == 0) {
    io.err.WriteLine("adb: error: remote object " + Quoted(remote) + " does not exist");
    WriteString(*stream, EncodeSyncHeader("QUIT", 0));
    return 1;
  }
  if ((stat.mode & kModeTypeMask) == kModeDirectory) {
    io.err.WriteLine("adb: error: " + Quoted(remote) + " is a folder; droidgate pulls single files");
    WriteString(*stream, EncodeSyncHeader("QUIT", 0));
    return 1;
  }

  // When local names an existing directory, the remote's base name is appended to it; otherwise
  // local is the target file itself.
  const std::string target = IsLocalDirectory(local) ? JoinLocal(local, BaseName(remote)) : local;
  if (!WriteString(*stream, EncodeSyncRequest("RECV", remote))) {
    io.err.WriteLine("adb: error: failed to copy " + Quoted(remote) + " to " + Quoted(target) +
                     ": the connection to the device was lost");
    return 1;
  }
  // From here on, any failure return lets file's destructor remove a partly written copy.
  PulledFile file(target);
  const RecvOutcome outcome = ReceiveFile(*stream, file);
  if (outcome.result != RecvResult::kDone) {
    // The device closes the sync stream after FAIL, so no QUIT follows.
    io.err.WriteLine("adb: error: failed to copy " + Quoted(remote) + " to " + Quoted(target) + ": " + outcome.error);
    return 1;
  }
  // Keep has to come before the return; otherwise file's destructor deletes the completed copy.
  file.Keep();
  WriteString(*stream, EncodeSyncHeader("QUIT", 0));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  io.out.WriteLine(TransferSummary(remote, outcome.bytes, seconds));
  return 0;
}

}  // namespace cdv::adb
