// promo_server: serves a folder of cross-promotion pictures and link texts on the loopback
// address, so the menu tiles can be tried without a network:
//   promo_server [--dir assets/promo] [--port 8642] [--host 127.0.0.1]
// Only files directly in the folder are served (no listing, no paths outside it).
#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

httplib::Server* g_server = nullptr;

void stop(int) {
  if (g_server) g_server->stop();
}

int usage() {
  std::fprintf(stderr, "usage: promo_server [--dir FOLDER] [--port N] [--host ADDRESS]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = QZ_PROMO_DIR;
  std::string host = "127.0.0.1";
  int port = 8642;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return usage();
    if (arg == "--dir")
      dir = argv[++i];
    else if (arg == "--port")
      port = std::atoi(argv[++i]);
    else if (arg == "--host")
      host = argv[++i];
    else
      return usage();
  }
  if (!std::filesystem::is_directory(dir)) {
    std::fprintf(stderr, "promo_server: %s is not a folder\n", dir.c_str());
    return 1;
  }
  if (port <= 0 || port > 65535) return usage();

  httplib::Server server;
  // cpp-httplib refuses ".." and resolves files only under the mount point.
  if (!server.set_mount_point("/", dir)) {
    std::fprintf(stderr, "promo_server: cannot serve %s\n", dir.c_str());
    return 1;
  }
  server.set_file_extension_and_mimetype_mapping("txt", "text/plain; charset=utf-8");
  server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    std::printf("%s %s -> %d\n", req.method.c_str(), req.path.c_str(), res.status);
    std::fflush(stdout);
  });
  g_server = &server;
  std::signal(SIGINT, stop);
  std::signal(SIGTERM, stop);
  std::printf("promo_server: serving %s on http://%s:%d/\n", dir.c_str(), host.c_str(), port);
  std::fflush(stdout);
  if (!server.listen(host, port)) {
    std::fprintf(stderr, "promo_server: cannot listen on %s:%d\n", host.c_str(), port);
    return 1;
  }
  return 0;
}
