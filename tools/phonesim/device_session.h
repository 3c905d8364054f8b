#pragma once

// One adb server connected to the phone: the CNXN handshake (no AUTH), then
// streams opened by the server, each with one WRTE in flight at a time and no
// payload above the size both sides allow.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "adb/byte_stream.h"
#include "tools/phonesim/phone_fs.h"
#include "tools/phonesim/phone_profile.h"
#include "tools/phonesim/shell_interpreter.h"
#include "tools/phonesim/stream_service.h"

namespace cdv::phonesim {

class DeviceSession {
 public:
  using Log = std::function<void(const std::string&)>;

  DeviceSession(adb::ByteStream& link, PhoneFs& fs, const PhoneProfile& profile, Log log);

  // Serves the connection until the server closes it or sends garbage.
  void Run();

 private:
  struct Stream {
    std::uint32_t remoteId = 0;
    std::unique_ptr<StreamService> service;
    bool writeInFlight = false;
  };

  bool Send(std::uint32_t command, std::uint32_t arg0, std::uint32_t arg1, std::string_view payload);
  bool OnConnect(std::uint32_t version, std::uint32_t max_data);
  bool OnOpen(std::uint32_t remoteId, std::string service_name);
  // Sends what the stream has ready, or closes it when its reply is complete.
  bool Pump(std::uint32_t local_id);
  std::unique_ptr<StreamService> MakeService(const std::string& name);

  adb::ByteStream& m_link;
  PhoneFs& m_fs;
  const PhoneProfile m_profile;
  ShellInterpreter m_shell;
  Log m_log;
  bool m_connected = false;
  bool m_checksums = true;  // until the server's CNXN says otherwise
  std::size_t m_sendMax = 4096;
  std::uint32_t m_nextId = 1;
  std::map<std::uint32_t, Stream> m_streams;
};

}  // namespace cdv::phonesim
