/*
 * Plays the adb server for the relay's tests. Connect counts down refusals (a negative count never
 * runs out) and otherwise hands back a FakeConnection. Each connection buffers the framed host
 * requests written to it, answers them from the server's devices, and queues the replies for later
 * reads. Once a transport is chosen, the next request opens the device service: from then on
 * writes go to device_input and reads play back device_reply.
 */
#include "tests/platform/droidgate/fake_adb_server.h"

#include <algorithm>

namespace cdv::adb::testing {
namespace {

class FakeConnection final : public ByteStream {
 public:
  explicit FakeConnection(FakeAdbServer& server) : m_server(server) {}

  std::ptrdiff_t ReadSome(void* buffer, std::size_t capacity) override {
    // With the replies used up, a device link with loseLinkAfterReply reads as an error (-1);
    // otherwise a 0 reads as a closed stream.
    if (m_position >= m_replies.size()) return m_deviceMode && m_server.loseLinkAfterReply ? -1 : 0;
    // read_piece also caps each read, so a value of 3 hands the client three bytes at a time and
    // splits frames anywhere.
    const std::size_t n = std::min({capacity, m_server.read_piece, m_replies.size() - m_position});
    std::copy_n(m_replies.data() + m_position, n, static_cast<char*>(buffer));
    m_position += n;
    return static_cast<std::ptrdiff_t>(n);
  }

  bool WriteAll(const void* data, std::size_t length) override {
    const std::string_view bytes(static_cast<const char*>(data), length);
    if (m_deviceMode) {
      m_server.device_input.append(bytes);
      return true;
    }
    m_input.append(bytes);
    std::size_t size = 0;
    // A write may carry part of a frame or several frames, and each pass takes one whole frame.
    // For example, "000chost:version" gives a size of 12. A partial frame stays in m_input until
    // the next write completes it.
    while (m_input.size() >= 4 && ParseHex4(std::string_view(m_input).substr(0, 4), &size) &&
           m_input.size() >= 4 + size) {
      const std::string request = m_input.substr(4, size);
      m_input.erase(0, 4 + size);
      Handle(request);
    }
    return true;
  }

 private:
  void Okay(const std::string& text) {
    m_replies += "OKAY" + FrameHostRequest(text);
    if (text.empty()) m_replies += "0000";
  }
  void Fail(const std::string& reason) { m_replies += "FAIL" + FrameHostRequest(reason); }

  // The device a request names, or the reason the server would give.
  const FakeDevice* Select(const std::string& serial, std::string* reason) {
    if (serial.empty()) {
      if (m_server.devices.empty()) *reason = "no devices/emulators found";
      else if (m_server.devices.size() > 1) *reason = "more than one device/emulator";
      else return &m_server.devices[0];
      return nullptr;
    }
    for (const FakeDevice& device : m_server.devices) {
      if (device.serial == serial) return &device;
    }
    *reason = "device '" + serial + "' not found";
    return nullptr;
  }

  void Handle(const std::string& request) {
    m_server.requests.push_back(request);
    std::string reason;
    const std::string features_prefix = "host-serial:";
    // Whatever request follows a chosen transport is taken as the device service without being
    // inspected: it is answered with OKAY plus device_reply, or refused when refuseService is set.
    if (m_transportChosen) {
      if (m_server.refuseService) {
        m_replies += "FAIL0006closed";
        return;
      }
      m_replies += "OKAY" + m_server.device_reply;
      m_deviceMode = true;
    } else if (request == "host:version") {
      Okay(m_server.version);
    } else if (request == "host:features" || (request.rfind(features_prefix, 0) == 0 && request.size() > 9 &&
                                              request.compare(request.size() - 9, 9, ":features") == 0)) {
      // host-serial:S:features holds the serial between its 12-character prefix and its
      // 9-character suffix; host:features leaves the serial empty, so Select picks the only
      // device.
      const std::string serial = request == "host:features" ? "" : request.substr(12, request.size() - 12 - 9);
      if (const FakeDevice* device = Select(serial, &reason)) Okay(device->features);
      else Fail(reason);
    } else if (request == "host:transport-any" || request.rfind("host:transport:", 0) == 0) {
      const std::string serial = request == "host:transport-any" ? "" : request.substr(15);
      if (Select(serial, &reason)) {
        m_replies += "OKAY";
        m_transportChosen = true;
      } else {
        Fail(reason);
      }
    } else {
      Fail("unknown host service");
    }
  }

  FakeAdbServer& m_server;
  std::string m_input;
  std::string m_replies;
  std::size_t m_position = 0;
  bool m_transportChosen = false;
  bool m_deviceMode = false;
};

}  // namespace

ConnectResult FakeAdbServer::Connect(std::uint16_t port) {
  ports.push_back(port);
  ConnectResult result;
  if (refusals != 0) {
    if (refusals > 0) --refusals;
    result.outcome = ConnectOutcome::kRefused;
    result.error = "Connection refused";
    return result;
  }
  result.outcome = ConnectOutcome::kConnected;
  result.stream = std::make_unique<FakeConnection>(*this);
  return result;
}

}  // namespace cdv::adb::testing
