// Memory for objects made by the thousand, such as components: blocks of equal slots, one set
// of blocks per slot size, handed out in the order asked for. The components of a herd of
// animals, made one after another, then sit side by side, so a frame that updates them in that
// order reads memory forward instead of hopping across the heap. A freed slot goes to the next
// object of its size; blocks are kept until the program ends. Main thread only, like the
// objects it serves. AddressSanitizer builds hand every request to the system allocator, so
// that a read of a deleted object is still caught.
#pragma once
#include <cstddef>

namespace kestravel::SlabMemory {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kBypassed = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kBypassed = true;
#else
inline constexpr bool kBypassed = false;
#endif
#else
inline constexpr bool kBypassed = false;
#endif

constexpr std::size_t kSlotAlignment = alignof(std::max_align_t);
constexpr std::size_t kBlockBytes = 256 * 1024;
constexpr std::size_t kLargestSlot = kBlockBytes / 16;  // anything bigger goes to the system allocator

void* allocate(std::size_t size);
void release(void* object, std::size_t size);  // the size it was allocated with

}  // namespace kestravel::SlabMemory
