#pragma once
// The running game as a front end drives it: one frame of game logic at a time, and the world
// to draw between frames. The game's host implements it; the window and the scenario runner
// use only this, so the engine layer never needs to know the game.

namespace qz {

class World;

class FrameHost {
 public:
  virtual ~FrameHost() = default;
  // False once the game has stopped (a quit, or a start that failed).
  virtual bool running() const = 0;
  // Only while running().
  virtual World& world() = 0;
  virtual void runFrame() = 0;
  virtual float frameSeconds() const = 0;
};

}  // namespace qz
