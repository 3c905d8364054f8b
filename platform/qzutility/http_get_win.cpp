/*
 * Performs a plain HTTP or HTTPS GET through WinHTTP under time and size limits. Exchange parses
 * the URL, opens session, connection and request handles, requires status 200, and reads the body
 * in 4 KB pieces while checking the overall time and size limits. HttpGet runs Exchange on a
 * detached thread that shares a PendingExchange with the caller and waits at most totalMs. If the
 * event or thread cannot be made, Exchange runs on the caller's thread instead.
 */
#include "platform/qzutility/http_get_win.h"

#include <winhttp.h>

#include <memory>
#include <vector>

#include "base/win/event.h"
#include "base/win/thread.h"

namespace cdv::qz {
namespace {

class InternetHandle {
 public:
  // Owns one WinHTTP handle and closes it with WinHttpCloseHandle; a null handle is left alone.
  explicit InternetHandle(HINTERNET h) : m_h(h) {}
  ~InternetHandle() {
    if (m_h != nullptr) ::WinHttpCloseHandle(m_h);
  }
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  HINTERNET get() const { return m_h; }
  explicit operator bool() const { return m_h != nullptr; }

 private:
  HINTERNET m_h;
};

// The exchange itself, with the client's own time-outs and the overall
// limit checked between pieces.
HttpAnswer Exchange(const std::wstring& url, const HttpLimits& limits) {
  const DWORD started = ::GetTickCount();
  HttpAnswer answer;

  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof(parts);
  // Lengths of -1 make WinHttpCrackUrl point into url instead of copying, so host and path are
  // copied out before url could go away.
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (url.empty() || !::WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts) ||
      (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) ||
      parts.dwHostNameLength == 0) {
    answer.status = HttpStatus::BadAddress;
    return answer;
  }
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
  if (parts.lpszExtraInfo != nullptr) path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (path.empty()) path = L"/";

  InternetHandle session(::WinHttpOpen(L"Marlowen-Update/1.0", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                       WINHTTP_NO_PROXY_BYPASS, 0));
  // Failures after parsing return answer with its default status and an empty body.
  if (!session) return answer;
  ::WinHttpSetTimeouts(session.get(), limits.resolveMs, limits.connectMs, limits.sendMs, limits.receiveMs);
  InternetHandle connection(::WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
  if (!connection) return answer;
  const DWORD secure = parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0;
  InternetHandle request(::WinHttpOpenRequest(connection.get(), L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                              WINHTTP_DEFAULT_ACCEPT_TYPES, secure | WINHTTP_FLAG_REFRESH));
  if (!request) return answer;
  if (!::WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
      !::WinHttpReceiveResponse(request.get(), nullptr)) {
    return answer;
  }

  DWORD code = 0;
  DWORD codeSize = sizeof(code);
  if (!::WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &code, &codeSize, WINHTTP_NO_HEADER_INDEX)) {
    return answer;
  }
  if (code != 200) {
    answer.status = HttpStatus::NotOk;
    return answer;
  }

  std::vector<char> piece(4096);
  for (;;) {
    // Unsigned DWORD subtraction stays correct across GetTickCount's wrap-around; the limit is
    // only checked between reads, so one slow read can run past it until the receive time-out.
    if (::GetTickCount() - started > limits.totalMs) {
      answer.status = HttpStatus::TooSlow;
      answer.body.clear();
      return answer;
    }
    DWORD got = 0;
    if (!::WinHttpReadData(request.get(), piece.data(), static_cast<DWORD>(piece.size()), &got)) {
      answer.body.clear();
      return answer;
    }
    if (got == 0) break;
    // Checked before appending, so the body never exceeds maxBytes; every failure path also
    // discards partial data.
    if (answer.body.size() + got > limits.maxBytes) {
      answer.status = HttpStatus::TooLarge;
      answer.body.clear();
      return answer;
    }
    answer.body.append(piece.data(), got);
  }
  answer.status = HttpStatus::Ok;
  return answer;
}

struct PendingExchange {
  std::wstring url;
  HttpLimits limits;
  HttpAnswer answer;
  // A manual-reset event that starts unset and is set once the exchange finishes.
  cdv::win::Event done{cdv::win::EventReset::kManual, false};
};

}  // namespace

HttpAnswer HttpGet(const std::wstring& url, const HttpLimits& limits) {
  // Not every HTTP client keeps its time-outs while it waits for a server
  // that accepted the connection and never answers, so the exchange runs on
  // its own thread and the caller waits no longer than the overall limit. A
  // late exchange keeps its own state alive and ends by itself.
  auto pending = std::make_shared<PendingExchange>();
  pending->url = url;
  pending->limits = limits;
  // A failed event creation falls back to running the exchange on the caller's thread.
  if (!pending->done) return Exchange(url, limits);
  // The lambda holds its own shared_ptr, so the PendingExchange lives until the thread finishes,
  // even after HttpGet has returned.
  const bool started = cdv::win::StartDetached([pending] {
    pending->answer = Exchange(pending->url, pending->limits);
    pending->done.Set();
  });
  if (!started) return Exchange(url, limits);
  // On time-out a separate TooSlow answer is returned; the thread still fills pending->answer
  // later, and nothing reads it.
  if (!pending->done.Wait(limits.totalMs)) {
    HttpAnswer late;
    late.status = HttpStatus::TooSlow;
    return late;
  }
  return pending->answer;
}

}  // namespace cdv::qz
