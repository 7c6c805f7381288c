#include "platform/services/browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/services/log.h"
#include "platform/services/url.h"

extern char** environ;

namespace qz {
namespace {

Browser::Launcher g_launcher;
std::vector<std::string> g_opened;

// xdg-open gets the URL as one argument, never through a shell. A detached thread reaps it so
// no zombie is left and no SIGCHLD handler is needed.
bool launchSystemBrowser(const std::string& url) {
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  if (rc != 0) {
    Log::warning("Browser: could not start xdg-open for '{}': {}", printableUrl(url), std::strerror(rc));
    return false;
  }
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace

bool Browser::openUrl(std::string_view url) {
  if (!isWebUrl(url)) {
    Log::warning("Browser: refused to open '{}': only absolute http:// or https:// links are opened",
                 printableUrl(url));
    return false;
  }
  std::string text(url);
  g_opened.push_back(text);
  return g_launcher ? g_launcher(text) : launchSystemBrowser(text);
}

void Browser::setLauncher(Launcher launcher) { g_launcher = std::move(launcher); }
const std::vector<std::string>& Browser::opened() { return g_opened; }
void Browser::clearOpened() { g_opened.clear(); }

}  // namespace qz
