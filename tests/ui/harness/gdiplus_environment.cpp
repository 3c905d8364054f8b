// Starts GDI+ once for a test program and shuts it down after the last test.
#include <gtest/gtest.h>

#include <memory>

#include "base/win/sessions.h"

namespace {

class GdiplusEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { m_session = std::make_unique<cdv::win::GdiplusSession>(); }
  void TearDown() override { m_session.reset(); }

 private:
  std::unique_ptr<cdv::win::GdiplusSession> m_session;
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new GdiplusEnvironment);

}  // namespace
