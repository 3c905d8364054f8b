/*
 * Builds and parses shell service names and frames shell protocol v2 packets.
 * ParseShellServiceName reads the comma-separated options between "shell" and the first colon.
 * EncodeShellPacket writes the 5-byte header and then the body. ShellPacketReader keeps a partial
 * header and the body bytes still due across Feed calls, so packets may be split at any byte.
 */
#include "adb/shell_protocol.h"

#include <algorithm>

#include "adb/little_endian.h"

namespace cdv::adb {

std::string JoinShellArguments(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& arg : args) {
    if (!line.empty()) line.push_back(' ');
    line += arg;
  }
  return line;
}

std::string ShellServiceName(bool v2, std::string_view command) {
  std::string name = v2 ? "shell,v2,raw:" : "shell:";
  name.append(command);
  return name;
}

bool ParseShellServiceName(std::string_view name, ShellServiceRequest* request) {
  constexpr std::string_view kPrefix = "shell";
  if (name.substr(0, kPrefix.size()) != kPrefix) return false;
  const std::size_t colon = name.find(':');
  if (colon == std::string_view::npos) return false;
  // For "shell,v2,raw:ls" the options are ",v2,raw": v2 is set, pty stays false and the command is
  // "ls". For "shell:ls" the options are empty. The first colon ends the options, so later colons
  // stay in the command.
  std::string_view options = name.substr(kPrefix.size(), colon - kPrefix.size());
  // Rejects names such as "shellx:ls" whose text after "shell" does not begin with a comma.
  if (!options.empty() && options.front() != ',') return false;
  ShellServiceRequest parsed;
  while (!options.empty()) {
    options.remove_prefix(1);  // the comma
    const std::size_t end = std::min(options.find(','), options.size());
    const std::string_view option = options.substr(0, end);
    // Later options override earlier ones: "pty,raw" leaves pty false.
    if (option == "v2") parsed.v2 = true;
    else if (option == "pty") parsed.pty = true;
    else if (option == "raw") parsed.pty = false;
    // TERM=... and unknown options are accepted and ignored, as adbd does.
    options.remove_prefix(end);
  }
  parsed.command.assign(name.substr(colon + 1));
  *request = std::move(parsed);
  return true;
}

std::string EncodeShellPacket(std::uint8_t id, std::string_view data) {
  std::string packet(1, static_cast<char>(id));
  AppendU32Le(packet, static_cast<std::uint32_t>(data.size()));
  packet.append(data);
  return packet;
}

void ShellPacketReader::Feed(std::string_view bytes, Sink& sink) {
  while (!bytes.empty()) {
    if (m_headerFill < kShellHeaderSize) {
      const std::size_t take = std::min(kShellHeaderSize - m_headerFill, bytes.size());
      std::copy_n(bytes.data(), take, m_header + m_headerFill);
      m_headerFill += take;
      bytes.remove_prefix(take);
      // A header cut short by the end of the bytes waits for the next Feed.
      if (m_headerFill < kShellHeaderSize) return;
      m_id = m_header[0];
      m_remaining = LoadU32Le(m_header + 1);
      // A zero-length packet is reported once as an empty piece, and the header resets at once
      // because no body bytes follow.
      if (m_remaining == 0) {
        sink.OnShellData(m_id, {});
        m_headerFill = 0;
      }
      continue;
    }
    const std::size_t take = std::min<std::size_t>(m_remaining, bytes.size());
    sink.OnShellData(m_id, bytes.substr(0, take));
    bytes.remove_prefix(take);
    m_remaining -= static_cast<std::uint32_t>(take);
    if (m_remaining == 0) m_headerFill = 0;
  }
}

}  // namespace cdv::adb
