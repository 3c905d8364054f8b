/*
 * Runs one non-interactive shell command on the device. The arguments are joined into a single
 * command, and the shell_v2 feature chooses the service form. With v1 the raw stream goes to
 * standard output and the result is 0. With v2, ShellPacketReader splits the packets and
 * ShellOutput routes the stdout and stderr pieces; the status from the first exit packet becomes
 * the return value.
 */
#include "platform/droidgate/commands.h"
#include "adb/host_protocol.h"
#include "adb/shell_protocol.h"

namespace cdv::adb {
namespace {

class ShellOutput final : public ShellPacketReader::Sink {
 public:
  explicit ShellOutput(CommandIo io) : m_io(io) {}

  void OnShellData(std::uint8_t id, std::string_view piece) override {
    if (id == kShellStdout) m_io.out.Write(piece);
    else if (id == kShellStderr) m_io.err.Write(piece);
    else if (id == kShellExit && !piece.empty() && !m_exitStatus) m_exitStatus = static_cast<unsigned char>(piece[0]);
  }

  const std::optional<int>& exit_status() const { return m_exitStatus; }

 private:
  CommandIo m_io;
  std::optional<int> m_exitStatus;
};

}  // namespace

int RunShellCommand(ServerClient& server, const std::string& serial, const std::vector<std::string>& args,
                    CommandIo io) {
  const std::string command = JoinShellArguments(args);
  if (command.empty()) {
    io.err.WriteLine("droidgate: shell needs a command; interactive shells are not supported");
    return 1;
  }
  std::string error;
  std::vector<std::string> features;
  if (!server.CheckServerVersion(&error) || !server.DeviceFeatures(serial, &features, &error)) {
    io.err.WriteLine("error: " + error);
    return 1;
  }
  const bool v2 = HasFeature(features, "shell_v2");
  const std::string service = ShellServiceName(v2, command);
  // The service name is checked against the host payload limit before any connection is opened.
  if (service.size() > kMaxHostPayload) {
    io.err.WriteLine("error: shell command too long");
    return 1;
  }
  std::unique_ptr<ByteStream> stream = server.OpenDeviceService(serial, service, &error);
  if (!stream) {
    io.err.WriteLine("error: " + error);
    return 1;
  }

  char buffer[16 * 1024];
  if (!v2) {
    // Protocol v1 carries no exit status: adb reports success whatever the command did.
    for (std::ptrdiff_t n; (n = stream->ReadSome(buffer, sizeof buffer)) > 0;) {
      io.out.Write(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    return 0;
  }

  // Nothing is typed into the command: close its input at once, as adb does.
  WriteString(*stream, EncodeShellPacket(kShellCloseStdin, {}));
  ShellPacketReader reader;
  ShellOutput output(io);
  // Reading stops as soon as an exit status is seen, even if the stream stays open, or when the
  // stream ends or fails.
  for (std::ptrdiff_t n; !output.exit_status() && (n = stream->ReadSome(buffer, sizeof buffer)) > 0;) {
    reader.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), output);
  }
  if (!output.exit_status()) {
    io.err.WriteLine("error: the device's shell ended without an exit status");
    return 1;
  }
  return *output.exit_status();
}

}  // namespace cdv::adb
