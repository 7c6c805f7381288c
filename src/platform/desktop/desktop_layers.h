#pragma once
// The layers the desktop app runs on top of the game, registered with DesktopApp::registerLayer
// so that DesktopApp::createRegisteredLayers makes them (after DesktopApp::open: the UI loads
// its fonts into the ImGui context). In event order, last first:
//   input (10)  keyboard, mouse and controller into the Input service
//   audio (20)  the OpenAL sound device for the host's audio system
//   ui    (50)  the widget tree and overlay drawn; typing into text entries
//   ads   (90)  the simulated network's placeholder adverts, over everything
namespace qz {

// Registers them once (a static initialiser calls it too; calling it again does nothing).
bool registerDesktopLayers();

}  // namespace qz
