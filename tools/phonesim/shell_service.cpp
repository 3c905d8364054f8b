/*
 * Runs the whole command in the constructor and keeps the encoded reply. TakeOutput then hands the
 * reply out in pieces of at most max bytes until Finished. Commands run as the shell user, so root
 * access needs su inside the command.
 */
#include "tools/phonesim/shell_service.h"

#include <algorithm>

namespace cdv::phonesim {
namespace {

// A terminal turns LF into CR LF, as old phones' v1 shells did.
std::string TerminalLineEnds(const std::string& text) {
  std::string converted;
  converted.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') converted.push_back('\r');
    converted.push_back(c);
  }
  return converted;
}

}  // namespace

ShellService::ShellService(ShellInterpreter& shell, const adb::ShellServiceRequest& request, bool terminal_line_ends) {
  const ShellResult result = shell.Run(request.command, kShellUid);
  if (request.v2) {
    if (!result.out.empty()) m_reply += adb::EncodeShellPacket(adb::kShellStdout, result.out);
    if (!result.err.empty()) m_reply += adb::EncodeShellPacket(adb::kShellStderr, result.err);
    // The exit packet carries the status cut to one byte.
    m_reply += adb::EncodeShellPacket(adb::kShellExit, std::string(1, static_cast<char>(result.status & 0xFF)));
  } else {
    // v1 puts stdout before stderr, and the exit status is not sent.
    m_reply = result.out + result.err;
    if (terminal_line_ends || request.pty) m_reply = TerminalLineEnds(m_reply);
  }
}

void ShellService::TakeOutput(std::size_t max, std::string* out) {
  // m_taken only grows, so Finished turns true once the whole reply has been taken.
  const std::size_t n = std::min(max, m_reply.size() - m_taken);
  out->append(m_reply, m_taken, n);
  m_taken += n;
}

}  // namespace cdv::phonesim
