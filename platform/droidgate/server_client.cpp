/*
 * Implements ServerClient over a replaceable ServerAccess bundle. Connect opens a fresh connection
 * for each request and, the first time one is refused, finds adb, starts the server and polls
 * until it answers or startWaitMs runs out. Query, CheckServerVersion and DeviceFeatures each
 * spend one connection on one host request. OpenDeviceService sends a transport request and then
 * the service name on the same connection and returns that connection.
 */
#include "platform/droidgate/server_client.h"

#include <chrono>
#include <thread>

#include "adb/host_protocol.h"
#include "platform/droidgate/server_launch.h"

namespace cdv::adb {

ServerAccess SystemServerAccess(std::uint16_t port) {
  ServerAccess access;
  access.port = port;
  access.connect = ConnectLoopback;
  access.findAdb = FindAdbExecutable;
  access.startServer = StartAdbServer;
  // sleepMs blocks the calling thread for the given milliseconds.
  access.sleepMs = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  return access;
}

ServerClient::ServerClient(ServerAccess access, OutputSink& diagnostics)
    : m_access(std::move(access)), m_diagnostics(diagnostics) {}

std::unique_ptr<ByteStream> ServerClient::Connect(std::string* error) {
  const std::string where = "tcp:" + std::to_string(m_access.port);
  ConnectResult result = m_access.connect(m_access.port);
  if (result.outcome == ConnectOutcome::kConnected) return std::move(result.stream);
  const std::string refused = "cannot connect to daemon at " + where + ": " + result.error;
  // Only a refusal leads to a start, and only once per client: m_startAttempted is set before adb
  // is searched for, so any later refusal, even after a failed start, returns the error directly.
  if (result.outcome != ConnectOutcome::kRefused || m_startAttempted) {
    *error = refused;
    return nullptr;
  }

  m_startAttempted = true;
  const std::string adb = m_access.findAdb();
  if (adb.empty()) {
    *error = refused + " (no adb program beside droidgate or on the PATH to start the server with)";
    return nullptr;
  }
  m_diagnostics.WriteLine("* daemon not running; starting now at " + where);
  std::string start_error;
  if (!m_access.startServer(adb, m_access.port, &start_error)) {
    m_diagnostics.WriteLine("* failed to start daemon");
    *error = "cannot start " + adb + ": " + start_error;
    return nullptr;
  }
  // A non-positive interval is raised to 1 ms so the loop always advances; with the defaults of
  // 5000 and 100 ms there are 50 sleeps, each followed by a connect attempt.
  const int interval = m_access.retryIntervalMs > 0 ? m_access.retryIntervalMs : 1;
  for (int waited = 0; waited < m_access.startWaitMs; waited += interval) {
    m_access.sleepMs(interval);
    result = m_access.connect(m_access.port);
    if (result.outcome == ConnectOutcome::kConnected) {
      m_diagnostics.WriteLine("* daemon started successfully");
      return std::move(result.stream);
    }
  }
  m_diagnostics.WriteLine("* failed to start daemon");
  *error = "cannot connect to daemon at " + where + ": " + result.error;
  return nullptr;
}

bool ServerClient::Query(std::string_view request, std::string* answer, std::string* error) {
  std::unique_ptr<ByteStream> stream = Connect(error);
  if (!stream) return false;
  const HostReply reply = SendHostRequest(*stream, request);
  // A non-OKAY reply carries the server's own message, which becomes the error.
  if (reply.status != HostStatus::kOkay) {
    *error = reply.message;
    return false;
  }
  if (!ReadHostString(*stream, answer)) {
    *error = "the adb server's answer was cut off";
    return false;
  }
  return true;
}

bool ServerClient::CheckServerVersion(std::string* error) {
  std::string answer;
  if (!Query("host:version", &answer, error)) return false;
  std::size_t version = 0;
  // The answer is four hex digits, for example "0029" for version 41.
  if (!ParseHex4(answer, &version)) {
    *error = "the adb server sent an unreadable version";
    return false;
  }
  if (version < kMinServerVersion) {
    *error = "the adb server (version " + std::to_string(version) + ") is older than version " +
             std::to_string(kMinServerVersion) + "; restart it with a newer adb";
    return false;
  }
  return true;
}

bool ServerClient::DeviceFeatures(const std::string& serial, std::vector<std::string>* features, std::string* error) {
  std::string answer;
  // With a serial the request names that device; without one, the server picks as a transport
  // request would.
  const std::string request = serial.empty() ? "host:features" : "host-serial:" + serial + ":features";
  if (!Query(request, &answer, error)) return false;
  features->clear();
  std::size_t start = 0;
  // Splitting on commas drops empty entries: "shell_v2,,stat_v2," gives two features, and an empty
  // answer leaves the list empty.
  while (start < answer.size()) {
    const std::size_t comma = answer.find(',', start);
    const std::size_t end = comma == std::string::npos ? answer.size() : comma;
    if (end > start) features->push_back(answer.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

std::unique_ptr<ByteStream> ServerClient::OpenDeviceService(const std::string& serial, std::string_view service,
                                                            std::string* error) {
  std::unique_ptr<ByteStream> stream = Connect(error);
  if (!stream) return nullptr;
  // host:transport answers a bare OKAY; the newer tport form adds a raw id.
  const std::string transport = serial.empty() ? "host:transport-any" : "host:transport:" + serial;
  HostReply reply = SendHostRequest(*stream, transport);
  // The service is sent only after the transport is accepted; a refusal of either request passes
  // its message on as the error.
  if (reply.status == HostStatus::kOkay) reply = SendHostRequest(*stream, service);
  if (reply.status != HostStatus::kOkay) {
    *error = reply.message;
    return nullptr;
  }
  return stream;
}

bool HasFeature(const std::vector<std::string>& features, std::string_view name) {
  for (const std::string& feature : features) {
    // Matches exact, case-sensitive names only.
    if (feature == name) return true;
  }
  return false;
}

}  // namespace cdv::adb
