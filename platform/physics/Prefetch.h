// Cache-line prefetching for the loops that visit thousands of bodies scattered over the heap: a
// loop asks for what it will need a few iterations ahead, so that it rarely waits on memory.
#pragma once
#include <cstddef>
#include <cstdint>

namespace kestravel {

constexpr size_t kFetchAhead = 8;  // iterations; what follows a pointer fetched ahead comes half as far

// Asks for the cache lines of the bytes from `from` up to `to`.
inline void prefetchBytes(const void* from, const void* to) {
    constexpr uintptr_t kLine = 64;
    for (uintptr_t line = uintptr_t(from) & ~(kLine - 1); line < uintptr_t(to); line += kLine)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}

template <class T>
void prefetchObject(const T* object) {
    if (object) prefetchBytes(object, object + 1);
}

}  // namespace kestravel
