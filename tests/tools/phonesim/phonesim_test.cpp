// The simulated phone: its file permissions, its shell, and its side of the
// wire protocol driven packet by packet as the adb server would.

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>

#include "adb/little_endian.h"
#include "adb/shell_protocol.h"
#include "adb/sync_protocol.h"
#include "adb/wire_protocol.h"
#include "tests/contacts/temp_folder.h"
#include "tools/phonesim/device_session.h"
#include "tools/phonesim/phone_fs.h"
#include "tools/phonesim/shell_interpreter.h"

namespace cdv::phonesim {
namespace {

namespace fs = std::filesystem;
using adb::WirePacket;

// The path as the phone sees it; PhoneFolder writes the file at the same path under its root.
constexpr const char* kDb = "/data/data/com.android.providers.contacts/databases/contacts2.db";

// Deterministic content in which a dropped or misplaced block shows up: i*7 alone would repeat
// every 256 bytes, and the i/251 term shifts each later stretch, so byte 251 is (1757 + 1) & 0xFF
// = 222 instead of 1757 & 0xFF = 221.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

// A phone folder holding the contacts database, a public file, and a secret
// beside (not inside) the folder.
class PhoneFolder {
 public:
  // The default is 1000 bytes; the session tests pass 150 or 300 KiB to force a transfer across
  // many packets.
  explicit PhoneFolder(std::size_t db_size = 1000) : db_content(Pattern(db_size)) {
    root = m_base.path() / "phone";
    fs::create_directories(root / "data/data/com.android.providers.contacts/databases");
    fs::create_directories(root / "sdcard");
    std::ofstream(root / "data/data/com.android.providers.contacts/databases/contacts2.db", std::ios::binary)
        << db_content;
    std::ofstream(root / "sdcard/note.txt", std::ios::binary) << "hello\n";
    // Written in the base folder, the parent of root, so that tests can check whether paths
    // climbing out of root reach it.
    std::ofstream(m_base.path() / "secret.txt") << "outside";
  }

  fs::path root;
  std::string db_content;

 private:
  // Initialised before the constructor body runs, so the body can build root inside it.
  cdv::test::TempFolder m_base{"phonesim"};
};

// Separators are merged, "." is dropped and ".." stops at the root, so "/a/../../etc" becomes
// "/etc"; a relative path is made absolute; an empty path has no result.
TEST(PhonePath, NormalizesWithoutLeavingTheRoot) {
  struct Case {
    const char* in;
    std::optional<std::string> out;
  } cases[] = {{"/a/b", "/a/b"}, {"a//b/./c/", "/a/b/c"}, {"/a/../../etc", "/etc"}, {"/..", "/"},
               {"/", "/"},       {"", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(NormalizePhonePath(c.in), c.out) << c.in;
  // The length of 4 keeps the embedded NUL, which makes the path invalid.
  EXPECT_EQ(NormalizePhonePath(std::string("/a\0b", 4)), std::nullopt);
}

TEST(PhoneFs, ContactsDatabaseOpensForTheShellOnlyAfterRootsChmod) {
  PhoneFolder folder;
  PhoneFs phone(folder.root);
  adb::RemoteStat stat;
  std::unique_ptr<std::ifstream> file;

  // The shell user may stat the file, since the folders below /data can be searched, but the file
  // is mode 0660 and owned by the app user, so reading fails with EACCES, chmod fails with EPERM
  // because the shell is not the owner, and listing /data/data fails too.
  ASSERT_EQ(phone.Stat(kDb, kShellUid, &stat), 0u);  // folders below /data are searchable
  EXPECT_EQ(stat.mode, adb::kModeRegular | 0660u);
  EXPECT_EQ(stat.uid, kAppUid);
  EXPECT_EQ(stat.size, folder.db_content.size());
  EXPECT_EQ(phone.OpenForRead(kDb, kShellUid, &file), adb::kLinuxEACCES);
  EXPECT_EQ(phone.Chmod(kDb, kShellUid, 0777), adb::kLinuxEPERM);
  std::vector<PhoneDirEntry> entries;
  EXPECT_EQ(phone.List("/data/data", kShellUid, &entries), adb::kLinuxEACCES);

  // Once root opens the mode to 0777, the shell reads exactly the bytes that were written, and
  // stat shows the new mode.
  ASSERT_EQ(phone.Chmod(kDb, kRootUid, 0777), 0u);
  ASSERT_EQ(phone.OpenForRead(kDb, kShellUid, &file), 0u);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(*file), {}), folder.db_content);
  ASSERT_EQ(phone.Stat(kDb, kShellUid, &stat), 0u);
  EXPECT_EQ(stat.mode, adb::kModeRegular | 0777u);
}

TEST(PhoneFs, ALogBesideTheDatabaseNeedsItsOwnChmod) {
  PhoneFolder folder;
  const std::string wal = std::string(kDb) + "-wal";
  std::ofstream(folder.root / "data/data/com.android.providers.contacts/databases/contacts2.db-wal", std::ios::binary)
      << "log frames";
  PhoneFs phone(folder.root);
  std::unique_ptr<std::ifstream> file;

  // Opening the database's mode does nothing for the -wal file beside it, which stays unreadable
  // until it is changed on its own.
  ASSERT_EQ(phone.Chmod(kDb, kRootUid, 0777), 0u);
  EXPECT_EQ(phone.OpenForRead(wal, kShellUid, &file), adb::kLinuxEACCES);
  ASSERT_EQ(phone.Chmod(wal, kRootUid, 0777), 0u);
  ASSERT_EQ(phone.OpenForRead(wal, kShellUid, &file), 0u);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(*file), {}), "log frames");
}

TEST(PhoneFs, NothingOutsideTheFolderIsReachable) {
  PhoneFolder folder;
  PhoneFs phone(folder.root);
  adb::RemoteStat stat;
  // "/../secret.txt" is clamped to "/secret.txt" inside root, which does not exist, so the secret
  // beside the folder cannot be reached.
  EXPECT_EQ(phone.Stat("/../secret.txt", kRootUid, &stat), adb::kLinuxENOENT);
  std::error_code ec;
  // Creating a symlink can fail, for example without the needed privilege on Windows; the link
  // check is then skipped instead of failing.
  fs::create_symlink(folder.root.parent_path() / "secret.txt", folder.root / "sdcard/link.txt", ec);
  if (!ec) {
    EXPECT_EQ(phone.Stat("/sdcard/link.txt", kRootUid, &stat), adb::kLinuxENOENT);
  }
  EXPECT_EQ(phone.Stat("/sdcard/note.txt", kShellUid, &stat), 0u);
  // A path that goes through a regular file reports ENOTDIR, not ENOENT.
  EXPECT_EQ(phone.Stat("/sdcard/note.txt/x", kShellUid, &stat), adb::kLinuxENOTDIR);
}

struct ShellCase {
  std::string line;
  int status;
  const char* out;  // exact
  // An empty err matches any output, because find("") returns 0.
  const char* err;  // a part of it
};

// All the cases in a list share one interpreter and one PhoneFs, always as the shell user, so a
// change made by an earlier line, such as a chmod, holds for the lines after it.
void RunShellCases(const PhoneProfile& profile, const std::vector<ShellCase>& cases) {
  PhoneFolder folder;
  PhoneFs phone(folder.root);
  ShellInterpreter shell(phone, profile);
  for (const ShellCase& c : cases) {
    const ShellResult r = shell.Run(c.line, kShellUid);
    EXPECT_EQ(r.status, c.status) << c.line << "\n" << r.err;
    EXPECT_EQ(r.out, c.out) << c.line;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.line << ": " << r.err;
  }
}

// su accepts -c with a command, a numeric uid or the name root followed by a command, and a target
// user; su to shell stays unprivileged, an unknown uid fails, and a bare su exits 0 with no
// output; chmod accepts only numeric modes.
TEST(PhoneShell, RootedPhoneGrantsTheChmodThroughSuOnly) {
  const std::string db = kDb;
  RunShellCases(
      PhoneProfile{},
      {
          {"id", 0,
           "uid=2000(shell) gid=2000(shell) groups=2000(shell),1007(log),1011(adb),1015(sdcard_rw),3003(inet) "
           "context=u:r:shell:s0\n",
           ""},
          {"su -c id", 0, "uid=0(root) gid=0(root) context=u:r:su:s0\n", ""},
          {"su 0 whoami", 0, "root\n", ""},
          {"cat " + db, 1, "",
           "cat: /data/data/com.android.providers.contacts/databases/contacts2.db: Permission denied"},
          {"chmod 777 " + db, 1, "", "to 0777: Operation not permitted"},
          {"chmod 777 /nope", 1, "", "No such file or directory"},
          {"chmod u+r /sdcard/note.txt", 1, "", "bad mode 'u+r'"},
          {"su root chmod 777 " + db, 0, "", ""},
          {"cat /sdcard/note.txt", 0, "hello\n", ""},
          {"ls /data/data", 1, "", "ls: /data/data: Permission denied"},
          {"su -c 'ls /data/data'", 0, "com.android.providers.contacts\n", ""},
          {"su shell -c 'ls /data/data'", 1, "", "Permission denied"},
          {"su 1234 id", 1, "", "su: unknown user 1234"},
          {"su", 0, "", ""},
      });
}

// The chmod done through su lasts in the PhoneFs beyond that Run call: a later ls -l shows
// -rwxrwxrwx and cat returns the whole database.
TEST(PhoneShell, ChmodByRootLastsForLaterCommands) {
  PhoneFolder folder;
  PhoneFs phone(folder.root);
  ShellInterpreter shell(phone, PhoneProfile{});
  EXPECT_EQ(shell.Run(std::string("su root chmod 777 ") + kDb, kShellUid).status, 0);
  const ShellResult listing = shell.Run(std::string("ls -l ") + kDb, kShellUid);
  EXPECT_EQ(listing.out.substr(0, 10), "-rwxrwxrwx");
  EXPECT_EQ(shell.Run(std::string("cat ") + kDb, kShellUid).out, folder.db_content);
}

TEST(PhoneShell, CommandListsQuotingAndErrors) {
  // Single quotes keep spaces, double quotes allow \" and a backslash escapes a space; ; runs the
  // next command whatever happens, && and || depend on the status, and exit ends the list; an
  // unknown command gives 127, while parse errors and pipes give 2.
  RunShellCases(PhoneProfile{}, {
                                    {"echo 'a  b' \"c\\\"d\" e\\ f", 0, "a  b c\"d e f\n", ""},
                                    {"false && echo no; echo yes", 0, "yes\n", ""},
                                    {"false || echo rescued", 0, "rescued\n", ""},
                                    {"true && false", 1, "", ""},
                                    {"exit 3; echo never", 3, "", ""},
                                    {"sh -c 'echo inner; exit 4'", 4, "inner\n", ""},
                                    {"frobnicate", 127, "", "/system/bin/sh: frobnicate: not found"},
                                    {"echo 'open", 2, "", "unterminated quoted string"},
                                    {"&& id", 2, "", "syntax error"},
                                    {"cat /sdcard/note.txt | head", 2, "", "not supported"},
                                    {"getprop ro.product.model", 0, "Cardisim\n", ""},
                                });
}

// Wraps "id" in `levels` shells, alternately sh -c and su -c, each quoting the last.
std::string NestedShells(int levels) {
  // Each pass turns every ' into '\'' and wraps the line in the next shell, sh on even passes and
  // su on odd ones: one level gives sh -c 'id', two give su -c 'sh -c '\''id'\'''.
  std::string line = "id";
  for (int i = 0; i < levels; ++i) {
    std::string quoted;
    for (char c : line) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line = (i % 2 ? "su -c '" : "sh -c '") + quoted + "'";
  }
  return line;
}

TEST(PhoneShell, NestedShellsRunUpToABound) {
  PhoneFolder folder;
  PhoneFs phone(folder.root);
  ShellInterpreter shell(phone, PhoneProfile{});
  // Three levels are sh, then su, then sh, so id runs under su and reports root.
  const ShellResult three = shell.Run(NestedShells(3), kShellUid);
  EXPECT_EQ(three.status, 0) << NestedShells(3) << "\n" << three.err;
  EXPECT_EQ(three.out, "uid=0(root) gid=0(root) context=u:r:su:s0\n");
  // Nine levels go past the interpreter's nesting limit and fail with their own message instead of
  // running.
  const ShellResult deep = shell.Run(NestedShells(9), kShellUid);
  EXPECT_NE(deep.status, 0);
  EXPECT_NE(deep.err.find("too many nested shells"), std::string::npos) << deep.err;
}

TEST(PhoneShell, PhoneWithoutRootHasNoSu) {
  PhoneProfile profile;
  profile.rooted = false;
  // Without root, su is an unknown command (127); after || the fallback runs, but the not-found
  // message still reaches standard error.
  RunShellCases(profile, {
                             {std::string("su root chmod 777 ") + kDb, 127, "", "/system/bin/sh: su: not found"},
                             {"su -c id || echo no root", 0, "no root\n", "su: not found"},
                         });
}

// The adb server's side of one connection, scripted: the session reads what
// the test queued, and every packet the session writes goes to `on_packet`,
// which may queue answers. An empty queue reads as the server hanging up.
class ScriptedServer final : public adb::ByteStream {
 public:
  // Called from inside WriteAll for each whole packet, so anything it queues is there for the
  // session's next ReadSome.
  std::function<void(const WirePacket&)> on_packet;
  std::vector<WirePacket> received;

  void Queue(std::uint32_t command, std::uint32_t arg0, std::uint32_t arg1, std::string_view payload) {
    m_queue += adb::EncodeWirePacket(command, arg0, arg1, payload, false);
  }

  void QueueRaw(const std::string& bytes) { m_queue += bytes; }

  // Returns at most capacity bytes, so a packet may arrive split over several reads; once the
  // queue is empty it returns 0, which the session takes as the end of the connection.
  std::ptrdiff_t ReadSome(void* buffer, std::size_t capacity) override {
    const std::size_t n = std::min(capacity, m_queue.size());
    std::copy_n(m_queue.data(), n, static_cast<char*>(buffer));
    m_queue.erase(0, n);
    return static_cast<std::ptrdiff_t>(n);
  }

  // Bytes are held until a 24-byte header and its whole payload are present, so the session may
  // write a packet in pieces or several at once; the length is at offset 12, the checksum at 16,
  // and a magic word at 20 that must be the command with every bit flipped.
  bool WriteAll(const void* data, std::size_t length) override {
    m_pending.append(static_cast<const char*>(data), length);
    while (m_pending.size() >= adb::kWireHeaderSize) {
      const auto* h = reinterpret_cast<const unsigned char*>(m_pending.data());
      const std::uint32_t size = adb::LoadU32Le(h + 12);
      if (m_pending.size() < adb::kWireHeaderSize + size) break;
      WirePacket packet;
      packet.command = adb::LoadU32Le(h);
      packet.arg0 = adb::LoadU32Le(h + 4);
      packet.arg1 = adb::LoadU32Le(h + 8);
      packet.checksum = adb::LoadU32Le(h + 16);
      EXPECT_EQ(adb::LoadU32Le(h + 20), packet.command ^ 0xFFFFFFFFu);
      packet.payload = m_pending.substr(adb::kWireHeaderSize, size);
      m_pending.erase(0, adb::kWireHeaderSize + size);
      received.push_back(packet);
      if (on_packet) on_packet(packet);
    }
    return true;
  }

 private:
  std::string m_queue;
  std::string m_pending;
};

// The host's local stream id; being nonzero, it lets an OKAY that answers the OPEN be recognised
// by its arg1.
constexpr std::uint32_t kHostStream = 77;
// Announces the shell_v2 and stat_v2 features to the phone.
const std::string kHostBanner = "host::features=shell_v2,stat_v2";

// Runs one service to its end, answering every WRTE with OKAY; returns the
// stream's reassembled bytes and checks the packet rules on the way.
std::string RunService(const PhoneProfile& profile, PhoneFs& phone, const std::string& service,
                       const std::string& input, std::vector<WirePacket>* all = nullptr) {
  ScriptedServer server;
  std::string stream_bytes;
  std::uint32_t device_id = 0;
  bool closed = false;
  server.on_packet = [&](const WirePacket& p) {
    EXPECT_FALSE(closed) << "packet after CLSE";
    // The first OKAY accepts the OPEN; later ones acknowledge our WRTE.
    if (p.command == adb::kCmdOkay && p.arg1 == kHostStream && device_id == 0) {
      device_id = p.arg0;
      if (!input.empty()) server.Queue(adb::kCmdWrte, kHostStream, device_id, input);
    } else if (p.command == adb::kCmdWrte) {
      // Every WRTE payload must fit the profile's maximum data size.
      EXPECT_LE(p.payload.size(), profile.MaxData());
      stream_bytes += p.payload;
      // Acknowledging to the phone's stream id (arg0) is what lets the session send its next WRTE.
      server.Queue(adb::kCmdOkay, kHostStream, p.arg0, {});
    } else if (p.command == adb::kCmdClse) {
      closed = true;
    }
  };
  // CNXN and OPEN are queued before Run, so the session reads them in order; 1 << 20 offers the
  // phone a 1 MiB maximum data size, and the service name is sent with its terminating NUL.
  server.Queue(adb::kCmdCnxn, adb::kVersionSkipChecksum, 1 << 20, kHostBanner);
  server.Queue(adb::kCmdOpen, kHostStream, 0, service + std::string(1, '\0'));
  // Run returns once every queued byte has been read and the empty queue reads as a hang-up.
  DeviceSession(server, phone, profile, [](const std::string&) {}).Run();
  EXPECT_TRUE(closed) << service;
  if (all) *all = server.received;
  return stream_bytes;
}

TEST(PhoneSession, AnswersCnxnWithItsBannerAndNoAuth) {
  PhoneFolder folder;
  PhoneFs phone(folder.root);
  for (bool oldPhone : {false, true}) {
    PhoneProfile profile;
    profile.oldPhone = oldPhone;
    ScriptedServer server;
    server.Queue(adb::kCmdCnxn, adb::kVersionSkipChecksum, 1 << 20, kHostBanner);
    DeviceSession(server, phone, profile, [](const std::string&) {}).Run();
    ASSERT_EQ(server.received.size(), 1u);
    const WirePacket& cnxn = server.received[0];
    EXPECT_EQ(cnxn.command, adb::kCmdCnxn);
    // The phone answers CNXN with its own CNXN and sends no AUTH; an old phone offers the
    // checksummed version and 4096 bytes, a new one the checksum-free version and 256 KiB.
    EXPECT_EQ(cnxn.arg0, oldPhone ? adb::kVersionWithChecksum : adb::kVersionSkipChecksum);
    EXPECT_EQ(cnxn.arg1, oldPhone ? 4096u : 256u * 1024u);
    EXPECT_EQ(cnxn.payload.rfind("device::ro.product.name=Cardisim;", 0), 0u);
    EXPECT_EQ(cnxn.payload.find("features=shell_v2,stat_v2") != std::string::npos, !oldPhone);
    // An old phone checksums everything; a new one nothing once versions are known.
    EXPECT_EQ(cnxn.checksum, oldPhone ? adb::WireChecksum(cnxn.payload) : 0u);
  }
}

TEST(PhoneSession, KeepsOneWriteInFlightUntilTheServerAcknowledges) {
  // 300 KiB is more than the 256 KiB one WRTE may carry, so the file needs at least two writes.
  PhoneFolder folder(300 * 1024);
  PhoneFs phone(folder.root);
  phone.Chmod(kDb, kRootUid, 0777);
  ScriptedServer server;
  bool opened = false;
  server.on_packet = [&](const WirePacket& p) {
    if (p.command == adb::kCmdOkay && p.arg1 == kHostStream && !opened) {
      opened = true;
      // The RECV request goes out as the reply to the OKAY that accepts the OPEN; no WRTE from the
      // phone is ever acknowledged after that.
      server.Queue(adb::kCmdWrte, kHostStream, p.arg0, adb::EncodeSyncRequest("RECV", kDb));
    }
  };
  server.Queue(adb::kCmdCnxn, adb::kVersionSkipChecksum, 1 << 20, kHostBanner);
  // The explicit length of 6 keeps the NUL that ends the service name.
  server.Queue(adb::kCmdOpen, kHostStream, 0, std::string("sync:\0", 6));
  DeviceSession(server, phone, PhoneProfile{}, [](const std::string&) {}).Run();
  int writes = 0;
  for (const WirePacket& p : server.received) writes += p.command == adb::kCmdWrte;
  EXPECT_EQ(writes, 1);  // the file needs several, but no OKAY came
}

TEST(PhoneSession, SyncPullRespectsTheOldPhonesPacketSizeAndChecksums) {
  PhoneFolder folder(150 * 1024);
  PhoneFs phone(folder.root);
  phone.Chmod(kDb, kRootUid, 0777);
  PhoneProfile profile;
  profile.oldPhone = true;
  std::vector<WirePacket> packets;
  // STAT, RECV and QUIT go out in one WRTE; with the old phone's 4096-byte limit, the 150 KiB file
  // comes back in many WRTEs, each of which must carry the payload's checksum.
  const std::string bytes = RunService(
      profile, phone, "sync:",
      adb::EncodeSyncRequest("STAT", kDb) + adb::EncodeSyncRequest("RECV", kDb) + adb::EncodeSyncHeader("QUIT", 0),
      &packets);
  for (const WirePacket& p : packets) {
    if (p.command == adb::kCmdWrte) {
      EXPECT_EQ(p.checksum, adb::WireChecksum(p.payload));
    }
  }
  // STAT v1, then DATA blocks of at most adbd's size, then DONE.
  ASSERT_GE(bytes.size(), adb::kStatV1ReplySize);
  adb::RemoteStat stat;
  ASSERT_TRUE(adb::DecodeStatV1Reply(reinterpret_cast<const unsigned char*>(bytes.data()), &stat));
  EXPECT_EQ(stat.size, folder.db_content.size());
  std::string content;
  // The stream is parsed as the STAT v1 reply, then 8-byte sync headers (a four-letter id and a
  // length), each DATA header followed by its bytes, until DONE; the data must end exactly there.
  std::size_t at = adb::kStatV1ReplySize;
  for (;;) {
    ASSERT_LE(at + 8, bytes.size());
    const adb::SyncHeader h = adb::DecodeSyncHeader(reinterpret_cast<const unsigned char*>(bytes.data() + at));
    at += 8;
    if (h.id == "DONE") break;
    ASSERT_EQ(h.id, "DATA");
    // A DATA header plus 65528 bytes comes to 65536 bytes in all.
    EXPECT_LE(h.length, 65528u);
    content += bytes.substr(at, h.length);
    at += h.length;
  }
  EXPECT_EQ(at, bytes.size());
  EXPECT_EQ(content, folder.db_content);
}

TEST(PhoneSession, SyncRefusesUnreadableFilesAndUnknownRequests) {
  PhoneFolder folder;
  PhoneFs phone(folder.root);
  const std::string denied = "open failed: Permission denied";
  // Without a chmod the shell user cannot open the database, so RECV gets FAIL followed by the
  // length and text of the message.
  EXPECT_EQ(RunService(PhoneProfile{}, phone, "sync:", adb::EncodeSyncRequest("RECV", kDb)),
            adb::EncodeSyncHeader("FAIL", static_cast<std::uint32_t>(denied.size())) + denied);

  PhoneProfile oldPhone;
  oldPhone.oldPhone = true;
  const std::string reply = RunService(oldPhone, phone, "sync:", adb::EncodeSyncRequest("STA2", kDb));
  EXPECT_EQ(reply.substr(0, 4), "FAIL");  // an old phone has no STA2

  // On a modern phone, STA2 of a missing path is not a FAIL: it is a full v2 reply whose error
  // field holds ENOENT.
  const std::string stat = RunService(
      PhoneProfile{}, phone, "sync:", adb::EncodeSyncRequest("STA2", "/nope") + adb::EncodeSyncHeader("QUIT", 0));
  adb::RemoteStat decoded;
  ASSERT_EQ(stat.size(), adb::kStatV2ReplySize);
  ASSERT_TRUE(adb::DecodeStatV2Reply(reinterpret_cast<const unsigned char*>(stat.data()), "STA2", &decoded));
  EXPECT_EQ(decoded.error, adb::kLinuxENOENT);

  // A RECV whose header announces a 5000-byte path, with no path bytes following, is refused with
  // FAIL.
  const std::string too_long = RunService(PhoneProfile{}, phone, "sync:", adb::EncodeSyncHeader("RECV", 5000));
  EXPECT_EQ(too_long.substr(0, 4), "FAIL");
}

TEST(PhoneSession, ShellRepliesInTheProtocolTheServiceNames) {
  PhoneFolder folder;
  PhoneFs phone(folder.root);
  // The v2 service frames its output as shell packets: standard output, then standard error, then
  // an exit status of 1 taken from the failed chmod, the last command.
  EXPECT_EQ(RunService(PhoneProfile{}, phone, "shell,v2,raw:echo hi; chmod 777 /x", ""),
            adb::EncodeShellPacket(adb::kShellStdout, "hi\n") +
                adb::EncodeShellPacket(adb::kShellStderr, "chmod: chmod '/x' to 0777: No such file or directory\n") +
                adb::EncodeShellPacket(adb::kShellExit, "\x01"));
  EXPECT_EQ(RunService(PhoneProfile{}, phone, "shell:echo a; echo b", ""), "a\nb\n");
  PhoneProfile oldPhone;
  oldPhone.oldPhone = true;
  // The legacy shell service sends raw bytes; on the old phone each line ends in CRLF.
  EXPECT_EQ(RunService(oldPhone, phone, "shell:echo a; echo b", ""), "a\r\nb\r\n");
}

TEST(PhoneSession, RefusesUnknownServicesAndV2OnAnOldPhone) {
  PhoneFolder folder;
  PhoneFs phone(folder.root);
  PhoneProfile oldPhone;
  oldPhone.oldPhone = true;
  struct Case {
    const PhoneProfile* profile;
    const char* service;
  } cases[] = {{nullptr, "reboot:"}, {nullptr, "shell:"}, {&oldPhone, "shell,v2,raw:id"}};
  const PhoneProfile modern;
  for (const Case& c : cases) {
    ScriptedServer server;
    server.Queue(adb::kCmdCnxn, adb::kVersionSkipChecksum, 1 << 20, kHostBanner);
    server.Queue(adb::kCmdOpen, kHostStream, 0, std::string(c.service) + '\0');
    DeviceSession(server, phone, c.profile ? *c.profile : modern, [](const std::string&) {}).Run();
    // Each refusal is the CNXN answer followed by one CLSE with local id 0, since no stream was
    // opened, and the host's id as the remote.
    ASSERT_EQ(server.received.size(), 2u) << c.service;
    EXPECT_EQ(server.received[1].command, adb::kCmdClse) << c.service;
    EXPECT_EQ(server.received[1].arg0, 0u) << c.service;
    EXPECT_EQ(server.received[1].arg1, kHostStream) << c.service;
  }
}

TEST(PhoneSession, DropsAConnectionAnnouncingAnOversizedPayload) {
  PhoneFolder folder;
  PhoneFs phone(folder.root);
  std::string oversized = adb::EncodeWirePacket(adb::kCmdWrte, 1, 1, "", false);
  // Byte 14 is the third byte of the little-endian length at offset 12, so the length becomes
  // 0x00FF0000.
  oversized[14] = '\xff';  // data_length of 16 MiB, far above the phone's maxdata
  ScriptedServer server;
  server.Queue(adb::kCmdCnxn, adb::kVersionSkipChecksum, 1 << 20, kHostBanner);
  std::vector<std::string> log;
  server.on_packet = [&](const WirePacket& p) {
    if (p.command != adb::kCmdCnxn) return;
    server.Queue(adb::kCmdOkay, 0, 0, {});
    server.Queue(adb::kCmdOpen, kHostStream, 0, std::string("shell:id\0", 9));
  };
  // This first run is the control: the same CNXN and OPEN without the oversized packet reach the
  // shell service.
  DeviceSession(server, phone, PhoneProfile{}, [&](const std::string& line) { log.push_back(line); }).Run();
  // Without the oversized packet the same OPEN is served.
  EXPECT_NE(std::find(log.begin(), log.end(), "open shell:id"), log.end());
  log.clear();

  ScriptedServer bad;
  bad.Queue(adb::kCmdCnxn, adb::kVersionSkipChecksum, 1 << 20, kHostBanner);
  bad.on_packet = [&](const WirePacket& p) {
    if (p.command != adb::kCmdCnxn) return;
    // QueueRaw is used because Queue would encode a correct length.
    bad.QueueRaw(oversized);  // read before the OPEN behind it
    bad.Queue(adb::kCmdOpen, kHostStream, 0, std::string("shell:id\0", 9));
  };
  DeviceSession(bad, phone, PhoneProfile{}, [&](const std::string& line) { log.push_back(line); }).Run();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "malformed packet; dropping the connection");
  // The connection is dropped right after the oversized header, so the OPEN queued behind it is
  // never served.
  EXPECT_EQ(bad.received.size(), 1u);  // the CNXN answer only
}

}  // namespace
}  // namespace cdv::phonesim
