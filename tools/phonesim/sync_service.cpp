/*
 * Serves the device side of the adb sync protocol. OnInput buffers incoming bytes, and
 * HandleRequests decodes whole requests in order, appending replies to m_reply. RECV opens a file
 * that TakeOutput streams as DATA blocks followed by DONE. No further request is handled until
 * that file is finished. Fail or QUIT sets m_closing, after which all input is ignored. Every file
 * system call runs as the shell user.
 */
#include "tools/phonesim/sync_service.h"

#include "adb/little_endian.h"
#include "adb/sync_protocol.h"

namespace cdv::phonesim {

void SyncService::OnInput(std::string_view bytes) {
  // Input that arrives after FAIL or QUIT is dropped.
  if (m_closing) return;
  m_input.append(bytes);
  HandleRequests();
}

void SyncService::Fail(const std::string& message) {
  // Pending input is discarded along with the failure.
  m_reply += adb::EncodeSyncHeader("FAIL", static_cast<std::uint32_t>(message.size())) + message;
  m_input.clear();
  m_closing = true;
}

void SyncService::HandleRequests() {
  // Requests wait while a file is being sent, so replies never interleave.
  while (!m_closing && !m_file && m_input.size() >= adb::kSyncHeaderSize) {
    const adb::SyncHeader header = adb::DecodeSyncHeader(reinterpret_cast<const unsigned char*>(m_input.data()));
    if (header.id == "QUIT") {
      m_input.clear();
      m_closing = true;
      return;
    }
    // STA2 and LST2 exist only on phones with stat_v2; old phones answer them as unknown commands.
    const bool stat2 = m_profile.StatV2() && (header.id == "STA2" || header.id == "LST2");
    if (header.id != "STAT" && !stat2 && header.id != "LIST" && header.id != "RECV") {
      Fail("unknown command " + header.id);
      return;
    }
    // Checked before waiting for the payload, so an oversized length fails at once instead of
    // waiting.
    if (header.length > adb::kSyncMaxPath) {
      Fail("path too long");
      return;
    }
    // An incomplete path leaves the header in the buffer until more input arrives.
    if (m_input.size() < adb::kSyncHeaderSize + header.length) return;
    const std::string path = m_input.substr(adb::kSyncHeaderSize, header.length);
    m_input.erase(0, adb::kSyncHeaderSize + header.length);

    if (header.id == "RECV") {
      Recv(path);
    } else if (header.id == "LIST") {
      List(path);
    } else {
      adb::RemoteStat stat;
      const std::uint32_t error = m_fs.Stat(path, kShellUid, &stat);
      if (header.id == "STAT") {
        // Version 1 has no error field: a failure is all zeros.
        m_reply += adb::EncodeStatV1Reply(error == 0 ? stat : adb::RemoteStat{});
      } else {
        // v2 carries the errno with all other fields zeroed.
        if (error != 0) {
          stat = adb::RemoteStat{};
          stat.error = error;
        }
        m_reply += adb::EncodeStatV2Reply(header.id, stat);
      }
    }
  }
}

void SyncService::Recv(const std::string& path) {
  // A set m_file holds back HandleRequests until TakeOutput has sent the file.
  const std::uint32_t error = m_fs.OpenForRead(path, kShellUid, &m_file);
  if (error != 0) {
    m_file.reset();
    Fail("open failed: " + adb::LinuxErrorText(error));
  }
}

void SyncService::List(const std::string& path) {
  std::vector<PhoneDirEntry> entries;
  // adbd lists an unreadable folder as empty.
  if (m_fs.List(path, kShellUid, &entries) == 0) {
    for (const PhoneDirEntry& entry : entries) {
      m_reply += "DENT";
      adb::AppendU32Le(m_reply, entry.stat.mode);
      // Size and mtime are cut to 32 bits in DENT.
      adb::AppendU32Le(m_reply, static_cast<std::uint32_t>(entry.stat.size));
      adb::AppendU32Le(m_reply, static_cast<std::uint32_t>(entry.stat.mtime));
      adb::AppendU32Le(m_reply, static_cast<std::uint32_t>(entry.name.size()));
      m_reply += entry.name;
    }
  }
  // DONE plus 16 zero bytes has the same 20-byte size as a DENT header.
  m_reply += "DONE";
  m_reply.append(16, '\0');
}

void SyncService::TakeOutput(std::size_t max, std::string* out) {
  // Whole packets: read ahead until the reply fills one or the file ends.
  while (m_reply.size() < max && m_file) {
    std::string block(kDeviceDataBlock, '\0');
    m_file->read(block.data(), static_cast<std::streamsize>(block.size()));
    block.resize(static_cast<std::size_t>(m_file->gcount()));
    if (!block.empty()) {
      m_reply += adb::EncodeSyncHeader("DATA", static_cast<std::uint32_t>(block.size())) + block;
    } else if (m_file->eof()) {
      m_reply += adb::EncodeSyncHeader("DONE", 0);
      m_file.reset();
    } else {
      m_file.reset();
      Fail("read failed: I/O error");
    }
  }
  const std::size_t n = std::min(max, m_reply.size());
  out->append(m_reply, 0, n);
  m_reply.erase(0, n);
  // Once the reply is drained and no file is open, requests buffered during the transfer are
  // processed.
  if (m_reply.empty() && !m_file) HandleRequests();
}

}  // namespace cdv::phonesim
