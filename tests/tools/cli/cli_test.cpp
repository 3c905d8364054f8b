/*
 * Runs the command line in process through cdv::RunCli, with its standard output and error caught
 * in string streams, and, where CARDIVANE_CLI_PATH is defined, runs the built program under a
 * shell too. SampleDb builds a small contacts2.db and then writes over its page 2 with a leaf
 * holding two freed cells, so carve and export have deleted rows to find. The cases check exit
 * codes (0 on success, including when nothing is found; 2 for a bad input or bad arguments), the
 * exact output bytes, and that errors go to standard error alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/recovery/db_fixture.h"
#include "tests/recovery/page_builder.h"
#include "tools/cli/cli_command.h"

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace {

using namespace cdvtest;

struct Result {
  int code;
  std::string out;
  std::string err;
};

// Puts a program name in front as argv[0], so callers pass only what follows it; the streams are
// new on each call, so no output carries over from one call to the next.
Result Cli(std::vector<std::string> args) {
  args.insert(args.begin(), "cardivane-cli");
  std::ostringstream out, err;
  const int code = cdv::RunCli(args, out, err);
  return {code, out.str(), err.str()};
}

// A contacts2.db whose data table holds two deleted rows of one contact.
std::string SampleDb(const TempDir& dir) {
  const std::string path = dir.file("contacts2.db");
  // The page size is set to 1024 so the leaf that WritePage puts at page 2 with the same size
  // lines up with the engine's own pages.
  ExecSql(path, std::string("PRAGMA page_size=1024;") + kSmallDataTable + ";");
  LeafPage leaf(1024);
  // The two freed cells differ only in their sixth column, "Ann" and "5551234"; carve joins them
  // into the one line that the next test expects.
  leaf.freed(Cell(5001, {Null(), Null(), Int8(5), Int(7), Int(0), Text("Ann"), Null()}));
  leaf.freed(Cell(5002, {Null(), Null(), Int8(5), Int(7), Int(0), Text("5551234"), Null()}));
  WritePage(path, 1024, 2, leaf.build());
  return path;
}

TEST(Cli, CarveWritesTheCarvedText) {
  TempDir dir;
  const Result r = Cli({"carve", SampleDb(dir)});
  EXPECT_EQ(r.code, 0);
  // The two freed cells come out as one tab-separated line ending in CRLF, and nothing is written
  // to standard error.
  EXPECT_EQ(r.out, "Ann\t5551234\r\n");
  EXPECT_EQ(r.err, "");
}

TEST(Cli, NothingToRecoverIsNoError) {
  TempDir dir;
  const std::string path = dir.file("contacts2.db");
  // A table with no freed cells: carve still exits 0, with empty output.
  ExecSql(path, kSmallDataTable);
  const Result r = Cli({"carve", path});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "");
}

TEST(Cli, UnreadableInputsAndBadArguments) {
  TempDir dir;
  // Each case holds the arguments, the expected exit code and a part of the standard error text;
  // on every failure standard output must stay empty, and a folder given as the path is reported
  // the same way as a missing file.
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* errContains;
  } cases[] = {
      {{"carve", dir.file("contacts2.db")}, 2, "no such file"},
      {{"carve", dir.path()}, 2, "no such file"},
      {{"carve"}, 2, "usage: cardivane-cli carve PATH"},
      {{"carve", "a", "b"}, 2, "usage: cardivane-cli carve PATH"},
      {{}, 2, "commands:"},
      {{"frobnicate"}, 2, "unknown command 'frobnicate'"},
  };
  for (const Case& c : cases) {
    const Result r = Cli(c.args);
    EXPECT_EQ(r.code, c.code) << ::testing::PrintToString(c.args);
    EXPECT_NE(r.err.find(c.errContains), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // One line on stderr for a missing file.
  const Result missing = Cli({"carve", dir.file("contacts2.db")});
  // Counting newlines makes sure the missing-file message is a single line and is not followed by
  // the usage text.
  EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1);
}

// The vCard and CSV of the carved contact, at a path the system's own file
// names reach (wide names on Windows).
TEST(Cli, ExportFormatsWriteTheCarvedContact) {
  TempDir dir;
  const std::string db = SampleDb(dir);
  const struct {
    const char* format;
    const char* file;
    std::string bytes;
  } cases[] = {
      {"vcf", "contacts.vcf",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:Ann\r\nTEL;TYPE=VOICE:5551234\r\nEND:VCARD\r\n"},
      {"csv", "contacts.csv",
       "\xEF\xBB\xBFName,Given name,Family name,Phone 1,Phone 1 type,E-mail 1,E-mail 1 type,Company,Title,Status\r\n"
       "Ann,,,5551234,,,,,,deleted\r\n"},
  };
  for (const auto& c : cases) {
    const std::string out = dir.file(c.format);
    // Each format gets its own new folder, so the file found there can only be the one this export
    // wrote.
    ASSERT_TRUE(std::filesystem::create_directory(out));
    const Result r = Cli({"export", "--format", c.format, db, out});
    EXPECT_EQ(r.code, 0) << r.err;
    ASSERT_FALSE(r.out.empty());
    // Export prints the written path followed by a one-character terminator, which is cut off
    // here; u8path reads the rest as UTF-8 so non-ASCII names survive on Windows.
    const std::filesystem::path written = std::filesystem::u8path(r.out.substr(0, r.out.size() - 1));
    EXPECT_EQ(written.filename().string(), c.file);
    std::ifstream in(written, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), c.bytes);
  }
  // An unknown format is a bad argument: exit code 2.
  EXPECT_EQ(Cli({"export", "--format", "pdf", db, dir.path()}).code, 2);
}

TEST(Cli, HelpListsCarve) {
  const Result r = Cli({"--help"});
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("carve PATH"), std::string::npos);
}

#ifdef CARDIVANE_CLI_PATH
// The program itself: exit codes and bytes as a shell sees them.
std::pair<int, std::string> RunProgram(const std::string& arguments) {
  // The path goes in single quotes for the shell, and standard error is thrown away so that only
  // standard output is compared.
  const std::string command = std::string("'") + CARDIVANE_CLI_PATH + "' " + arguments + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = pclose(pipe);
  // A process killed by a signal has no exit status and gives -1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(Cli, ProgramExitCodes) {
  TempDir dir;
  const std::string db = SampleDb(dir);
  EXPECT_EQ(RunProgram("carve '" + db + "'"), std::make_pair(0, std::string("Ann\t5551234\r\n")));
  // A database path whose folder does not exist, and a run with no arguments, both exit 2 as a
  // shell sees it.
  EXPECT_EQ(RunProgram("carve '" + dir.file("missing/contacts2.db") + "'").first, 2);
  EXPECT_EQ(RunProgram("").first, 2);
}
#endif

}  // namespace
