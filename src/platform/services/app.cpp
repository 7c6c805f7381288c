/*
 * Holds the quit request in one process-wide flag, which stays set until resetQuit() clears it,
 * and answers fixed facts about the build.
 */
#include "platform/services/app.h"

#ifndef QZ_VERSION
#error "QZ_VERSION must be defined by the build"
#endif

namespace qz {
namespace {
bool g_quitRequested = false;
}

void App::quit() { g_quitRequested = true; }
bool App::quitRequested() { return g_quitRequested; }
void App::resetQuit() { g_quitRequested = false; }
std::string App::version() { return QZ_VERSION; }
bool App::isAndroid() { return false; }
std::string App::identifier() { return "com.qzdrive.game"; }

}  // namespace qz
