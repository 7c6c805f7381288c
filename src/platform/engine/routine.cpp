#include "platform/engine/routine.h"

#include <sanitizer/asan_interface.h>

#include <array>
#include <exception>
#include <mutex>
#include <new>

#include "platform/services/log.h"

namespace qz {

namespace {

// Freed frames by size, in steps of kGrain bytes up to kLargest; larger ones go to the heap. A
// freed block holds the link to the next free one of its size; the rest of it is poisoned for the
// address sanitizer while it waits, so a use after a routine ended is still caught (the link is
// left readable, where the leak checker follows it).
constexpr std::size_t kGrain = 64, kLargest = 4096;
struct FreeBlock {
  FreeBlock* next;
};
// Shared (not per thread) so that the leak checker sees the blocks held; routines run on the game's
// thread, the lock is for safety only.
std::array<FreeBlock*, kLargest / kGrain + 1> freeFrames{};
std::mutex freeFramesLock;

std::size_t sizeClass(std::size_t size) { return (size + kGrain - 1) / kGrain; }

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  if (size > kLargest) return ::operator new(size);
  const std::size_t c = sizeClass(size);
  std::lock_guard<std::mutex> hold(freeFramesLock);
  if (FreeBlock* b = freeFrames[c]) {
    ASAN_UNPOISON_MEMORY_REGION(b + 1, c * kGrain - sizeof(FreeBlock));
    freeFrames[c] = b->next;
    return b;
  }
  return ::operator new(c * kGrain);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  if (size > kLargest) {
    ::operator delete(frame);
    return;
  }
  auto* b = static_cast<FreeBlock*>(frame);
  const std::size_t c = sizeClass(size);
  std::lock_guard<std::mutex> hold(freeFramesLock);
  b->next = freeFrames[c];
  freeFrames[c] = b;
  ASAN_POISON_MEMORY_REGION(b + 1, c * kGrain - sizeof(FreeBlock));
}

void Routine::promise_type::unhandled_exception() {
  // Game logic does not throw; an escaping exception is a programming error.
  Log::error("a routine threw an exception");
  std::terminate();
}

}  // namespace qz
