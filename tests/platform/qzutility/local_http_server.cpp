#include "tests/platform/qzutility/local_http_server.h"

#include <ws2tcpip.h>

namespace updtest {
namespace {

// Starts Winsock 2.2. The function-local static in the constructor makes this happen once, before
// the first socket call.
struct WinsockUser {
  WinsockUser() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  }
};

std::string ReadRequestHead(SOCKET client) {
  std::string head;
  char buffer[1024];
  // Stops at the blank line that ends the head, or once 16 KiB are held. A closed or failed
  // connection returns whatever arrived so far.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16384) {
    const int got = recv(client, buffer, sizeof(buffer), 0);
    if (got <= 0) break;
    head.append(buffer, static_cast<size_t>(got));
  }
  return head;
}

void SendAll(SOCKET s, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    // send may take only part of the buffer, so the loop resends the rest; an error drops the
    // remainder.
    const int n = send(s, data.data() + sent, static_cast<int>(data.size() - sent), 0);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

}  // namespace

LocalHttpServer::LocalHttpServer(Behaviour behaviour, int status, std::string body)
    : behaviour_(behaviour), status_(status), body_(std::move(body)) {
  static WinsockUser winsock;
  listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener_ == INVALID_SOCKET) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, and getsockname then reads the chosen one. On any
  // failure port_ stays 0, so ok() is false and no thread starts.
  address.sin_port = 0;
  int length = sizeof(address);
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(listener_, 8) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    closesocket(listener_);
    listener_ = INVALID_SOCKET;
    return;
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

LocalHttpServer::~LocalHttpServer() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ != INVALID_SOCKET) closesocket(listener_);
  for (SOCKET s : open_) closesocket(s);
}

std::wstring LocalHttpServer::Url(const std::wstring& path) const {
  return L"http://127.0.0.1:" + std::to_wstring(port_) + path;
}

std::vector<std::string> LocalHttpServer::Paths() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return paths_;
}

void LocalHttpServer::Serve() {
  while (!stopping_) {
    // A closed listener does not wake a blocked accept everywhere: poll.
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(listener_, &ready);
    // The 100 ms wait bounds how long the destructor's join can wait after stopping_ is set.
    timeval wait{0, 100 * 1000};
    const int n = select(0, &ready, nullptr, nullptr, &wait);
    if (n < 0) return;
    if (n == 0) continue;
    SOCKET client = accept(listener_, nullptr, nullptr);
    if (client == INVALID_SOCKET) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      open_.push_back(client);
    }
    // Connections are handled one at a time on this thread, so an Answer that waits for its client
    // delays the next accept.
    Handle(client);
  }
}

void LocalHttpServer::Handle(SOCKET client) {
  const std::string head = ReadRequestHead(client);
  // The path is the text between the first two spaces of the request line: "GET /a/b.txt HTTP/1.1"
  // records "/a/b.txt".
  const size_t firstBlank = head.find(' ');
  const size_t secondBlank = firstBlank == std::string::npos ? std::string::npos : head.find(' ', firstBlank + 1);
  if (secondBlank != std::string::npos) {
    std::lock_guard<std::mutex> lock(mutex_);
    paths_.push_back(head.substr(firstBlank + 1, secondBlank - firstBlank - 1));
  }
  switch (behaviour_) {
    case Behaviour::Silent: return;  // the socket stays open until the server ends
    case Behaviour::Answer: {
      std::string reply = "HTTP/1.1 " + std::to_string(status_) + " Status\r\nContent-Type: text/plain\r\n" +
                          "Content-Length: " + std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
      SendAll(client, reply);
      // Closing our sending side marks the end of the response for the client.
      shutdown(client, SD_SEND);
      // The client's close: reads end with 0 (a client that keeps the
      // connection is given up on after a while, unfinished).
      DWORD waitMs = 10000;
      setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&waitMs), sizeof(waitMs));
      char rest[256];
      int got = 0;
      while ((got = recv(client, rest, sizeof(rest), 0)) > 0) {
      }
      // Only an orderly close counts as finished; a timeout or an error gives a negative result
      // and is not counted.
      if (got == 0) ++finished_;
      return;
    }
    case Behaviour::Trickle: {
      SendAll(client,
              "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n");
      for (char c : body_) {
        // Checked between bytes, so the destructor's join waits at most about one 300 ms step.
        if (stopping_) return;
        Sleep(300);
        SendAll(client, std::string(1, c));
      }
      return;
    }
  }
}

}  // namespace updtest
