// The relay's two commands against a scripted adb server: device choice,
// shell exit statuses, pull results on disk, and starting a missing server.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/droidgate/commands.h"
#include "adb/shell_protocol.h"
#include "adb/sync_protocol.h"
#include "tests/contacts/temp_folder.h"
#include "tests/platform/droidgate/fake_adb_server.h"

namespace cdv::adb {
namespace {

namespace fs = std::filesystem;
using testing::FakeAdbServer;

// Collects everything the relay writes to one of its outputs, so tests can compare stdout and
// stderr text exactly.
class StringSink final : public OutputSink {
 public:
  void Write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

// Stands in for finding and launching adb. It records each start and counts sleeps, so tests can
// assert how often the relay started a server and how many wait steps it took.
struct Launcher {
  std::string adb_path = "/opt/sdk/adb";
  std::vector<std::string> started;   // "PATH PORT" per start
  FakeAdbServer* comes_up = nullptr;  // server whose refusals end when started
  int sleeps = 0;
};

struct RunResult {
  int code = -1;
  std::string out;
  std::string err;
};

// Runs the relay with every connection routed to the fake server and with adb lookup, start and
// sleep routed to the launcher. startWaitMs 1000 and retryIntervalMs 100 fix the number of sleep
// steps the server tests expect. A null launcher uses a local default whose records are thrown
// away.
RunResult RunDroidgate(FakeAdbServer& server, const std::vector<std::string>& args, RelayEnvironment environment = {},
                       Launcher* launcher = nullptr) {
  Launcher default_launcher;
  Launcher& l = launcher ? *launcher : default_launcher;
  StringSink out, err;
  auto make_access = [&](std::uint16_t port) {
    ServerAccess access;
    access.port = port;
    access.connect = [&](std::uint16_t p) { return server.Connect(p); };
    access.findAdb = [&] { return l.adb_path; };
    access.startServer = [&](const std::string& path, std::uint16_t p, std::string*) {
      l.started.push_back(path + " " + std::to_string(p));
      // A started server still refuses two more connections before it answers, so the relay has to
      // keep retrying after the start instead of connecting at once.
      if (l.comes_up) l.comes_up->refusals = 2;
      return true;
    };
    access.sleepMs = [&](int) { ++l.sleeps; };
    access.startWaitMs = 1000;
    access.retryIntervalMs = 100;
    return access;
  };
  RunResult result;
  result.code = RunRelay(args, environment, make_access, {out, err});
  result.out = out.text;
  result.err = err.text;
  return result;
}

// One device with the given feature list. The default advertises shell_v2 and stat_v2, so shell
// and pull take their v2 paths; tests pass other lists to force the v1 ones.
FakeAdbServer OneDevice(const std::string& features = "shell_v2,stat_v2") {
  FakeAdbServer server;
  server.devices = {{"127.0.0.1:5555", features}};
  return server;
}

// Encodes a STA2 reply; a nonzero error zeroes the mode, so an error reply carries only the size
// and the error code.
std::string Stat2(std::uint64_t size, std::uint32_t mode = kModeRegular | 0777, std::uint32_t error = 0) {
  RemoteStat stat;
  stat.size = size;
  stat.mode = error ? 0 : mode;
  stat.error = error;
  return EncodeStatV2Reply("STA2", stat);
}

// A sync DATA frame: a header carrying the payload length, followed by the payload itself.
std::string Data(const std::string& bytes) {
  return EncodeSyncHeader("DATA", static_cast<std::uint32_t>(bytes.size())) + bytes;
}
std::string Done() { return EncodeSyncHeader("DONE", 0); }
std::string Fail(const std::string& message) {
  return EncodeSyncHeader("FAIL", static_cast<std::uint32_t>(message.size())) + message;
}

// Bytes that vary from position to position, so a block that is dropped, repeated or misplaced
// changes the pulled file.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
  return bytes;
}

using TempFolder = cdv::test::TempFolder;

// Reads the whole file as bytes; a missing file yields an empty string, because the stream then
// fails and reads nothing.
std::string ReadFile(const std::string& path) {
  std::ifstream in(fs::u8path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// --- shell ---

TEST(RelayShell, V2RoutesOutputAndReturnsTheDevicesExitStatus) {
  // Reads of three bytes split the shell packets mid-header; the expected status 3 comes from the
  // single byte of the exit packet.
  FakeAdbServer server = OneDevice();
  server.read_piece = 3;
  server.device_reply = EncodeShellPacket(kShellStdout, "out\n") + EncodeShellPacket(kShellStderr, "err\n") +
                        EncodeShellPacket(kShellExit, "\x03");
  const RunResult r = RunDroidgate(server, {"shell", "su", "root", "chmod", "777", "/data/x"});
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(r.out, "out\n");
  EXPECT_EQ(r.err, "err\n");
  // The v2 request joins the arguments with spaces, and the only input sent to the device is an
  // empty close-stdin packet.
  EXPECT_EQ(server.requests.back(), "shell,v2,raw:su root chmod 777 /data/x");
  EXPECT_EQ(server.device_input, EncodeShellPacket(kShellCloseStdin, ""));
}

// Output that did arrive is still passed on, but a stream that ends without an exit packet makes
// the run fail with status 1.
TEST(RelayShell, V2StreamEndingWithoutExitStatusIsAFailure) {
  FakeAdbServer server = OneDevice();
  server.device_reply = EncodeShellPacket(kShellStdout, "partial");
  const RunResult r = RunDroidgate(server, {"shell", "id"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "partial");
  EXPECT_NE(r.err.find("without an exit status"), std::string::npos) << r.err;
}

// Without shell_v2 the relay uses the v1 shell: the mixed stream goes to stdout unchanged, nothing
// is sent to the device, and the status is 0 whatever the device printed.
TEST(RelayShell, V1PassesTheMixedStreamAndReportsSuccessLikeAdb) {
  FakeAdbServer server = OneDevice("");
  server.device_reply = "chmod: denied\r\n";
  const RunResult r = RunDroidgate(server, {"shell", "chmod", "777", "/x"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "chmod: denied\r\n");
  EXPECT_EQ(server.requests.back(), "shell:chmod 777 /x");
  EXPECT_EQ(server.device_input, "");
}

// A refused service reports the server's reason after "error: ", while a shell with no command
// fails before any request reaches the server.
TEST(RelayShell, RefusedServiceAndEmptyCommandFail) {
  FakeAdbServer server = OneDevice();
  server.refuseService = true;
  const RunResult refused = RunDroidgate(server, {"shell", "id"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.err, "error: closed\n");

  FakeAdbServer idle = OneDevice();
  const RunResult empty = RunDroidgate(idle, {"shell"});
  EXPECT_EQ(empty.code, 1);
  EXPECT_TRUE(idle.requests.empty());
}

// --- choosing the device ---

TEST(RelayDevices, PicksTheDeviceLikeAdb) {
  // Each case gives the devices present, an optional serial from the environment and the
  // arguments. err is compared only when the run fails, and transport is checked only when it is
  // non-empty.
  struct Case {
    const char* name;
    std::vector<std::string> serials;
    std::optional<std::string> env_serial;
    std::vector<std::string> args;
    int code;
    std::string err;        // exact, when the run fails
    std::string transport;  // expected transport request, when it succeeds
  } cases[] = {
      {"none/shell", {}, {}, {"shell", "id"}, 1, "error: no devices/emulators found\n", ""},
      {"none/pull",
       {},
       {},
       {"pull", "/a", "b"},
       1,
       "adb: error: failed to get feature set: no devices/emulators found\n",
       ""},
      {"two without serial", {"a", "b"}, {}, {"shell", "id"}, 1, "error: more than one device/emulator\n", ""},
      {"unknown serial",
       {"a"},
       {},
       {"-s", "127.0.0.1:1", "shell", "id"},
       1,
       "error: device '127.0.0.1:1' not found\n",
       ""},
      {"one", {"a"}, {}, {"shell", "id"}, 0, "", "host:transport-any"},
      {"environment", {"a", "b"}, "b", {"shell", "id"}, 0, "", "host:transport:b"},
      {"option beats environment", {"a", "b"}, "b", {"-s", "a", "shell", "id"}, 0, "", "host:transport:a"},
  };
  for (const Case& c : cases) {
    FakeAdbServer server;
    for (const std::string& serial : c.serials) server.devices.push_back({serial, "shell_v2"});
    // An exit packet holding a zero byte lets every successful case finish with status 0.
    server.device_reply = EncodeShellPacket(kShellExit, std::string(1, '\0'));
    RelayEnvironment environment;
    environment.serial = c.env_serial;
    const RunResult r = RunDroidgate(server, c.args, environment);
    EXPECT_EQ(r.code, c.code) << c.name;
    if (c.code != 0) {
      EXPECT_EQ(r.err, c.err) << c.name;
    }
    if (!c.transport.empty()) {
      EXPECT_TRUE(Contains(server.requests, c.transport)) << c.name;
    }
  }
}

// --- pull ---

TEST(RelayPull, WritesTheFileFromDataSplitAnywhere) {
  // Content of two full sync blocks plus 100 bytes, read back in 7-byte pieces, checks that
  // full-size blocks and frames split anywhere reassemble into the exact file.
  TempFolder temp("droidgate");
  const std::string content = Pattern(2 * kSyncMaxData + 100);
  FakeAdbServer server = OneDevice();
  server.read_piece = 7;
  server.device_reply = Stat2(content.size()) + Data(content.substr(0, kSyncMaxData)) +
                        Data(content.substr(kSyncMaxData, kSyncMaxData)) + Data(content.substr(2 * kSyncMaxData)) +
                        Done();
  const std::string local = temp.file("contacts2.db");
  const RunResult r = RunDroidgate(server, {"pull", "/data/c.db", local});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadFile(local), content);
  EXPECT_EQ(r.out.rfind("/data/c.db: 1 file pulled.", 0), 0u) << r.out;
  // The device must see STA2, then RECV for the remote path, then a closing QUIT, in that order.
  EXPECT_EQ(server.device_input, EncodeSyncRequest("STA2", "/data/c.db") + EncodeSyncRequest("RECV", "/data/c.db") +
                                     EncodeSyncHeader("QUIT", 0));
}

TEST(RelayPull, EmptyRemoteFileGivesAnEmptyLocalFile) {
  TempFolder temp("droidgate");
  FakeAdbServer server = OneDevice();
  // A stat of size 0 followed directly by DONE must still create the local file.
  server.device_reply = Stat2(0) + Done();
  const std::string local = temp.file("empty");
  ASSERT_EQ(RunDroidgate(server, {"pull", "/e", local}).code, 0);
  EXPECT_TRUE(fs::exists(fs::u8path(local)));
  EXPECT_EQ(fs::file_size(fs::u8path(local)), 0u);
}

// Each failure after a successful stat must exit with 1 and adb's copy error, remove the partial
// local file, and send no QUIT.
TEST(RelayPull, FailedTransfersLeaveNoFile) {
  struct Case {
    const char* name;
    std::string after_stat;  // what follows the stat reply
    bool lose_link;
    std::string message;  // after "failed to copy 'R' to 'L': "
  } cases[] = {
      {"refused", Fail("open failed: Permission denied"), false, "remote open failed: Permission denied"},
      {"fails midway", Data("abc") + Fail("read failed: I/O error"), false, "remote read failed: I/O error"},
      {"link lost", Data(Pattern(1000)), true, "the connection to the device was lost"},
      {"cut inside a block", Data(Pattern(1000)).substr(0, 500), false, "the connection to the device was lost"},
      {"oversized block", EncodeSyncHeader("DATA", kSyncMaxData + 1) + Pattern(100), false,
       "the device sent a data block of 65537 bytes"},
      {"unknown frame", EncodeSyncHeader("WHAT", 0), false, "the device answered with an unknown sync message"},
  };
  for (const Case& c : cases) {
    TempFolder temp("droidgate");
    FakeAdbServer server = OneDevice();
    server.device_reply = Stat2(1000) + c.after_stat;
    // lose_link makes the fake report a read error once its reply runs out, rather than a clean
    // end of stream.
    server.loseLinkAfterReply = c.lose_link;
    const std::string local = temp.file("copy.db");
    const RunResult r = RunDroidgate(server, {"pull", "/data/c.db", local});
    EXPECT_EQ(r.code, 1) << c.name;
    EXPECT_EQ(r.err, "adb: error: failed to copy '/data/c.db' to '" + local + "': " + c.message + "\n") << c.name;
    EXPECT_FALSE(fs::exists(fs::u8path(local))) << c.name;
    // After FAIL the device has closed the stream: no QUIT follows.
    EXPECT_EQ(server.device_input.find("QUIT"), std::string::npos) << c.name;
  }
}

// Zero-length DATA frames between real ones add no bytes and do not end the transfer early.
TEST(RelayPull, EmptyDataBlocksAreHarmless) {
  TempFolder temp("droidgate");
  FakeAdbServer server = OneDevice();
  server.device_reply = Stat2(3) + Data("") + Data("abc") + Data("") + Done();
  ASSERT_EQ(RunDroidgate(server, {"pull", "/p", temp.file("x")}).code, 0);
  EXPECT_EQ(ReadFile(temp.file("x")), "abc");
}

TEST(RelayPull, LocalFileThatCannotBeCreatedIsReported) {
  TempFolder temp("droidgate");
  FakeAdbServer server = OneDevice();
  server.device_reply = Stat2(3) + Data("abc") + Done();
  // The missing parent folder makes creating the local file fail. Only the message prefix is
  // checked, because the system's reason follows it.
  const std::string local = temp.file("missing-folder/x.db");
  const RunResult r = RunDroidgate(server, {"pull", "/p", local});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.rfind("adb: error: failed to copy '/p' to '" + local + "': cannot create the local file: ", 0), 0u)
      << r.err;
}

// A FAIL before any DATA must leave a file already at the destination untouched, neither truncated
// nor removed.
TEST(RelayPull, RefusalBeforeAnyDataLeavesAnExistingFileAlone) {
  TempFolder temp("droidgate");
  const std::string local = temp.file("keep.db");
  std::ofstream(fs::u8path(local), std::ios::binary) << "earlier copy";
  FakeAdbServer server = OneDevice();
  server.device_reply = Stat2(10) + Fail("open failed: Permission denied");
  EXPECT_EQ(RunDroidgate(server, {"pull", "/data/c.db", local}).code, 1);
  EXPECT_EQ(ReadFile(local), "earlier copy");
}

// Each stat failure must stop the pull before RECV is sent and must not create the local file. In
// the cut-off case the reply is truncated to 30 bytes, so the link ends mid-reply.
TEST(RelayPull, StatFailuresStopBeforeReceiving) {
  struct Case {
    const char* name;
    std::string features;
    std::string reply;
    std::string err;
  } cases[] = {
      {"stat v2 error", "stat_v2", Stat2(0, 0, kLinuxENOENT),
       "adb: error: failed to stat remote object '/p': No such file or directory\n"},
      {"stat v1 zeros", "", EncodeStatV1Reply(RemoteStat{}), "adb: error: remote object '/p' does not exist\n"},
      {"folder", "stat_v2", Stat2(4096, kModeDirectory | 0771),
       "adb: error: '/p' is a folder; droidgate pulls single files\n"},
      {"cut off", "stat_v2", Stat2(0).substr(0, 30),
       "adb: error: failed to stat remote object '/p': the connection to the device was lost\n"},
  };
  for (const Case& c : cases) {
    TempFolder temp("droidgate");
    FakeAdbServer server = OneDevice(c.features);
    server.device_reply = c.reply;
    const RunResult r = RunDroidgate(server, {"pull", "/p", temp.file("x")});
    EXPECT_EQ(r.code, 1) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_EQ(server.device_input.find("RECV"), std::string::npos) << c.name;
    EXPECT_FALSE(fs::exists(fs::u8path(temp.file("x")))) << c.name;
  }
}

// Without stat_v2 the pull's first request is STAT, and the v1 reply is decoded into size and
// mode.
TEST(RelayPull, StatV1IsUsedWithoutTheFeature) {
  TempFolder temp("droidgate");
  RemoteStat stat;
  stat.mode = kModeRegular | 0644;
  stat.size = 3;
  FakeAdbServer server = OneDevice("shell_v2");
  server.device_reply = EncodeStatV1Reply(stat) + Data("abc") + Done();
  ASSERT_EQ(RunDroidgate(server, {"pull", "/p", temp.file("x")}).code, 0);
  EXPECT_EQ(server.device_input.substr(0, 4), "STAT");
  EXPECT_EQ(ReadFile(temp.file("x")), "abc");
}

// When the local path is an existing folder, the file is written inside it under the last
// component of the remote path.
TEST(RelayPull, IntoAFolderUsesTheRemoteName) {
  TempFolder temp("droidgate");
  FakeAdbServer server = OneDevice();
  server.device_reply = Stat2(2) + Data("ok") + Done();
  ASSERT_EQ(RunDroidgate(server, {"pull", "/data/db/contacts2.db", temp.path().u8string()}).code, 0);
  EXPECT_EQ(ReadFile(temp.file("contacts2.db")), "ok");
}

// --- the server itself ---

TEST(RelayServer, StartsAMissingServerOnceAndRetries) {
  // The first connection is refused, which starts the server on the port taken from the
  // environment. The launcher then adds refusals, so the relay must retry before it succeeds.
  FakeAdbServer server = OneDevice();
  server.refusals = 1;
  server.device_reply = EncodeShellPacket(kShellExit, std::string(1, '\0'));
  Launcher launcher;
  launcher.comes_up = &server;
  RelayEnvironment environment;
  environment.serverPort = "15037";
  const RunResult r = RunDroidgate(server, {"shell", "id"}, environment, &launcher);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(launcher.started, std::vector<std::string>{"/opt/sdk/adb 15037"});
  EXPECT_EQ(r.err, "* daemon not running; starting now at tcp:15037\n* daemon started successfully\n");
  EXPECT_EQ(launcher.sleeps, 3);  // two more refusals, then it answers
}

TEST(RelayServer, GivesUpAfterTheWaitWithoutStartingTwice) {
  FakeAdbServer server = OneDevice();
  // A negative count refuses every connection, so the started server never answers and the relay
  // has to give up without starting a second time.
  server.refusals = -1;
  Launcher launcher;
  const RunResult r = RunDroidgate(server, {"shell", "id"}, {}, &launcher);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(launcher.started.size(), 1u);
  EXPECT_EQ(launcher.sleeps, 10);  // 1000 ms in steps of 100
  EXPECT_NE(r.err.find("* failed to start daemon\n"), std::string::npos);
  // Port 5037 is used when neither the option nor the environment gives one.
  EXPECT_NE(r.err.find("error: cannot connect to daemon at tcp:5037: Connection refused"), std::string::npos) << r.err;
}

TEST(RelayServer, WithoutAnAdbProgramSaysSoAtOnce) {
  FakeAdbServer server = OneDevice();
  server.refusals = -1;
  Launcher launcher;
  // An empty adb path means no program was found, so the relay must fail without starting a server
  // or waiting.
  launcher.adb_path.clear();
  const RunResult r = RunDroidgate(server, {"pull", "/a", "b"}, {}, &launcher);
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(launcher.started.empty());
  EXPECT_EQ(launcher.sleeps, 0);
  EXPECT_NE(r.err.find("no adb program beside droidgate or on the PATH"), std::string::npos) << r.err;
}

TEST(RelayServer, AnOldServerIsReportedNeverKilled) {
  FakeAdbServer server = OneDevice();
  // "0020" is read as four hex digits, giving the 32 in the expected message. Below 41 the relay
  // stops after host:version and sends no other request.
  server.version = "0020";
  const RunResult r = RunDroidgate(server, {"shell", "id"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("(version 32) is older than version 41"), std::string::npos) << r.err;
  EXPECT_EQ(server.requests, std::vector<std::string>{"host:version"});
}

// The -P option wins over the environment, and an empty environment value falls back to 5037.
// Non-numeric, out-of-range (70000) or zero ports fail before any connection is tried.
TEST(RelayServer, PortComesFromTheOptionThenTheEnvironment) {
  struct Case {
    std::optional<std::string> env;
    std::vector<std::string> args;
    int code;
    std::uint16_t port;
  } cases[] = {
      {{}, {"shell", "id"}, 0, 5037},
      {"6000", {"shell", "id"}, 0, 6000},
      {"6000", {"-P", "7000", "shell", "id"}, 0, 7000},
      {"", {"shell", "id"}, 0, 5037},
      {"abc", {"shell", "id"}, 1, 0},
      {"70000", {"shell", "id"}, 1, 0},
      {{}, {"-P", "0", "shell", "id"}, 1, 0},
  };
  for (const Case& c : cases) {
    FakeAdbServer server = OneDevice();
    server.device_reply = EncodeShellPacket(kShellExit, std::string(1, '\0'));
    RelayEnvironment environment;
    environment.serverPort = c.env;
    const RunResult r = RunDroidgate(server, c.args, environment);
    EXPECT_EQ(r.code, c.code) << c.env.value_or("-") << " " << r.err;
    if (c.code == 0) {
      ASSERT_FALSE(server.ports.empty());
      EXPECT_EQ(server.ports.front(), c.port);
    } else {
      EXPECT_TRUE(server.ports.empty());
    }
  }
}

// Missing or extra arguments and unknown commands print usage and exit with 1 without ever
// connecting to the server.
TEST(RelayServer, MalformedCommandLinesPrintUsage) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"-s"}, {"pull", "/only-remote"}, {"pull", "/a", "b", "c"}, {"push", "a", "/b"}}) {
    FakeAdbServer server = OneDevice();
    const RunResult r = RunDroidgate(server, args);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.rfind("usage: droidgate", 0), 0u) << r.err;
    EXPECT_TRUE(server.ports.empty());
  }
}

}  // namespace
}  // namespace cdv::adb
