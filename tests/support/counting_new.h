#pragma once
// Counts the heap allocations made through operator new, for the benchmarks and the steady-frame
// test (a count read before and after the work). It replaces operator new, so a program includes
// it in exactly one of its files.
#include <atomic>
#include <cstdlib>
#include <new>

namespace qz::counting_new {
inline std::atomic<long> allocations{0};
inline std::atomic<long> bytes{0};
}  // namespace qz::counting_new

void* operator new(std::size_t n) {
  qz::counting_new::allocations.fetch_add(1, std::memory_order_relaxed);
  qz::counting_new::bytes.fetch_add(long(n), std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// The counting operator new hands out malloc'd memory, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
