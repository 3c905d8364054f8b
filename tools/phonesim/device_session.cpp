/*
 * Simulates the phone side of an adb connection over a byte stream. Run reads packets in a loop. A
 * CNXN settles checksums and the send size, and later OPENs create a shell or sync service kept in
 * m_streams under a fresh local id. Each stream has at most one WRTE outstanding: Pump sends the
 * next piece and sets writeInFlight, and a matching OKAY clears it and pumps again. A finished
 * service with no output left is closed and erased. Packets other than CNXN are logged and ignored
 * until the first CNXN arrives.
 */
#include "tools/phonesim/device_session.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "adb/shell_protocol.h"
#include "adb/wire_protocol.h"
#include "tools/phonesim/shell_service.h"
#include "tools/phonesim/sync_service.h"

namespace cdv::phonesim {

// The server sends at most the device's maxdata, and CNXN/AUTH up to 4 KiB;
// anything larger is not an adb server.
constexpr std::size_t kMinReceiveLimit = 64 * 1024;

DeviceSession::DeviceSession(adb::ByteStream& link, PhoneFs& fs, const PhoneProfile& profile, Log log)
    : m_link(link), m_fs(fs), m_profile(profile), m_shell(fs, m_profile), m_log(std::move(log)) {}

bool DeviceSession::Send(std::uint32_t command, std::uint32_t arg0, std::uint32_t arg1, std::string_view payload) {
  return adb::WriteString(m_link, adb::EncodeWirePacket(command, arg0, arg1, payload, m_checksums));
}

bool DeviceSession::OnConnect(std::uint32_t version, std::uint32_t max_data) {
  // A second CNXN is a reconnect: streams of the old session are gone.
  m_streams.clear();
  m_connected = true;
  // Checksums stay on when the lower of the two versions is below kVersionSkipChecksum, so an
  // older version on either side keeps them.
  m_checksums = std::min(version, m_profile.Version()) < adb::kVersionSkipChecksum;
  // The send limit is the smaller of the profile's maxdata and the host's, with a host maxdata of
  // 0 read as 4096. For example, a profile of 262144 and a host of 4096 give 4096.
  m_sendMax = std::min<std::size_t>(m_profile.MaxData(), max_data > 0 ? max_data : 4096);
  m_log("connected: host version " + std::to_string(version) + ", maxdata " + std::to_string(max_data));
  // The reply announces the profile's own version and maxdata, not the negotiated values.
  return Send(adb::kCmdCnxn, m_profile.Version(), m_profile.MaxData(), m_profile.Banner());
}

std::unique_ptr<StreamService> DeviceSession::MakeService(const std::string& name) {
  adb::ShellServiceRequest shell;
  if (adb::ParseShellServiceName(name, &shell)) {
    // A v2 shell request on a profile without shell v2 gets no service, so OnOpen refuses it.
    if (shell.v2 && !m_profile.ShellV2()) return nullptr;
    if (shell.command.empty()) return nullptr;  // interactive shells are not simulated
    return std::make_unique<ShellService>(m_shell, shell, m_profile.oldPhone);
  }
  if (name == "sync:") return std::make_unique<SyncService>(m_fs, m_profile);
  return nullptr;
}

bool DeviceSession::OnOpen(std::uint32_t remoteId, std::string service_name) {
  // The OPEN payload ends with a NUL.
  while (!service_name.empty() && service_name.back() == '\0') service_name.pop_back();
  m_log("open " + service_name);
  std::unique_ptr<StreamService> service = MakeService(service_name);
  // A refused OPEN, or one with remote id 0, is answered by CLSE with local id 0 and no stream is
  // created.
  if (!service || remoteId == 0) {
    m_log("refused " + service_name);
    return Send(adb::kCmdClse, 0, remoteId, {});
  }
  // Local ids start at 1 and only grow, so they are not reused within the session, even after a
  // reconnect clears the streams.
  const std::uint32_t local_id = m_nextId++;
  m_streams[local_id] = Stream{remoteId, std::move(service), false};
  // An OPEN counts as ready: the reply may follow the OKAY at once.
  return Send(adb::kCmdOkay, local_id, remoteId, {}) && Pump(local_id);
}

bool DeviceSession::Pump(std::uint32_t local_id) {
  const auto it = m_streams.find(local_id);
  // An unknown id is not an error. While the previous WRTE is still unacknowledged nothing is
  // sent, which keeps one write in flight per stream.
  if (it == m_streams.end() || it->second.writeInFlight) return true;
  Stream& stream = it->second;
  std::string piece;
  // A throttled phone sends small packets so that data trickles in evenly.
  const std::size_t limit = m_profile.throttleKibPerSecond > 0 ? std::min<std::size_t>(m_sendMax, 4096) : m_sendMax;
  stream.service->TakeOutput(limit, &piece);
  if (!piece.empty()) {
    if (m_profile.throttleKibPerSecond > 0) {
      // The pause stretches each piece to the throttle rate. For 4096 bytes at 64 KiB/s: 4096 *
      // 1000000 / 65536 = 62500 microseconds.
      const auto pause =
          std::chrono::microseconds(piece.size() * 1000000ull / (m_profile.throttleKibPerSecond * 1024ull));
      std::this_thread::sleep_for(pause);
    }
    stream.writeInFlight = true;
    return Send(adb::kCmdWrte, local_id, stream.remoteId, piece);
  }
  // The stream closes only when no output is left and the service reports it is finished;
  // otherwise it stays open, waiting for input or an OKAY.
  if (stream.service->Finished()) {
    const std::uint32_t remoteId = stream.remoteId;
    m_streams.erase(it);
    return Send(adb::kCmdClse, local_id, remoteId, {});
  }
  return true;
}

void DeviceSession::Run() {
  // At least kMinReceiveLimit is passed to ReadWirePacket, so a profile with a small maxdata still
  // accepts server packets up to 64 KiB.
  const std::size_t receive_limit = std::max<std::size_t>(m_profile.MaxData(), kMinReceiveLimit);
  adb::WirePacket packet;
  for (;;) {
    const adb::WireReadResult read = adb::ReadWirePacket(m_link, receive_limit, &packet);
    if (read == adb::WireReadResult::kEnd) {
      m_log("disconnected");
      return;
    }
    if (read == adb::WireReadResult::kMalformed) {
      m_log("malformed packet; dropping the connection");
      return;
    }
    bool ok = true;
    if (packet.command == adb::kCmdCnxn) {
      ok = OnConnect(packet.arg0, packet.arg1);
    } else if (!m_connected) {
      m_log("ignored " + adb::WireCommandName(packet.command) + " before CNXN");
    } else if (packet.command == adb::kCmdOpen) {
      ok = OnOpen(packet.arg0, packet.payload);
    } else if (packet.command == adb::kCmdOkay) {
      // OKAY(remote, local): our last WRTE on that stream was taken.
      const auto it = m_streams.find(packet.arg1);
      // arg1 is our local id and arg0 the server's id. Both must match, so an OKAY naming a stream
      // with a different remote id is ignored.
      if (it != m_streams.end() && it->second.remoteId == packet.arg0) {
        it->second.writeInFlight = false;
        ok = Pump(packet.arg1);
      }
    } else if (packet.command == adb::kCmdWrte) {
      const auto it = m_streams.find(packet.arg1);
      if (it != m_streams.end() && it->second.remoteId == packet.arg0) {
        // The OKAY goes out before the input reaches the service. Pump then sends any reply that
        // the input produced.
        ok = Send(adb::kCmdOkay, packet.arg1, packet.arg0, {});
        it->second.service->OnInput(packet.payload);
        ok = ok && Pump(packet.arg1);
      }
    } else if (packet.command == adb::kCmdClse) {
      // CLSE(remote, local) is not answered.
      const auto it = m_streams.find(packet.arg1);
      // An arg0 of 0 closes the stream whatever its remote id.
      if (it != m_streams.end() && (packet.arg0 == 0 || it->second.remoteId == packet.arg0)) m_streams.erase(it);
    } else {
      m_log("ignored " + adb::WireCommandName(packet.command));
    }
    // A failed Send ends Run at once, with no CLSE sent for the streams still open.
    if (!ok) {
      m_log("connection lost while sending");
      return;
    }
  }
}

}  // namespace cdv::phonesim
