#pragma once
// A cpp-httplib server on the loopback address and an ephemeral port, running on its own thread
// for the life of the object. Only with QZ_HAVE_HTTPLIB (the tests link Debian's library).
#ifdef QZ_HAVE_HTTPLIB
// Debian's library is built with these; the class layouts must match it.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#ifndef CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#endif
#ifndef CPPHTTPLIB_BROTLI_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT
#endif
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace qz::test {

class LocalHttpServer {
 public:
  // Add routes on `server` before start().
  httplib::Server server;

  bool start() {
    port_ = server.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server.listen_after_bind(); });
    for (int i = 0; i < 500 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return server.is_running();
  }
  ~LocalHttpServer() {
    server.stop();
    if (thread_.joinable()) thread_.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int port() const { return port_; }

 private:
  std::thread thread_;
  int port_ = 0;
};

}  // namespace qz::test
#endif
