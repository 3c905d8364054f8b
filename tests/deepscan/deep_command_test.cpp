// cardivane-cli deep: JSON Lines on standard output in raw_contact_id order,
// the summary on standard error, exit 2 with one line for what cannot be
// scanned.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "tests/deepscan/mini_phone.h"
#include "tests/recovery/db_fixture.h"
#include "tools/cli/cli_command.h"

namespace {

using namespace cdvtest;

// Runs the CLI's deep command on one path and captures standard output and standard error into out
// and err. It returns the exit code.
int RunDeep(const std::string& path, std::string& out, std::string& err) {
  std::ostringstream o, e;
  const int code = cdv::RunCli({"cardivane-cli", "deep", path}, o, e);
  out = o.str();
  err = e.str();
  return code;
}

// secure_delete is off so freed bytes stay in the file. Contact 3003 is removed before 3001, yet
// 3001 is printed first, so the lines follow raw_contact_id order rather than deletion order.
// Exactly two lines appear because 3002 was never removed. Standard error carries the summary,
// naming the data:freeblock source and a pages-read count.
TEST(DeepCommand, LinesInIdOrderAndASummary) {
  TempDir dir;
  const std::string db = dir.file("contacts2.db");
  {
    MiniPhone phone(db, "PRAGMA secure_delete=OFF;");
    for (int64_t id : {3001, 3002, 3003}) phone.add(SampleContact(id));
    phone.remove(3003, 5);
    phone.remove(3001, 6);
  }
  std::string out, err;
  ASSERT_EQ(RunDeep(db, out, err), cdv::kExitOk) << err;
  std::istringstream lines(out);
  std::string first, second, more;
  ASSERT_TRUE(std::getline(lines, first));
  ASSERT_TRUE(std::getline(lines, second));
  EXPECT_FALSE(std::getline(lines, more));
  EXPECT_EQ(first.rfind("{\"kind\":\"deleted\",\"raw_contact_id\":3001,\"name\":\"Given3001 Family3001\"", 0), 0u)
      << first;
  EXPECT_NE(second.find("\"raw_contact_id\":3003"), std::string::npos);
  EXPECT_NE(err.find("data:freeblock"), std::string::npos);
  EXPECT_NE(err.find("pages read"), std::string::npos);
}

// A missing file, a 600-byte text file and a directory each exit with kExitUsage. Each leaves
// standard output empty and writes exactly one standard-error line that includes the path.
TEST(DeepCommand, WhatCannotBeScannedExitsTwoWithOneLine) {
  TempDir dir;
  WriteFile(dir.file("notes.txt"), Bytes(600, 'x'));
  for (const std::string& path : {dir.file("missing.db"), dir.file("notes.txt"), dir.path()}) {
    std::string out, err;
    EXPECT_EQ(RunDeep(path, out, err), cdv::kExitUsage) << path;
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(path), std::string::npos);
  }
}

}  // namespace
