#include "platform/core/SlabMemory.h"

#include <new>
#include <vector>

namespace kestravel::SlabMemory {

namespace {

struct FreeSlot {
    FreeSlot* next;
};

struct Slabs {
    std::size_t slotSize;
    FreeSlot* freed = nullptr;  // the last freed first
    char* unused = nullptr;     // the rest of the newest block, never handed out yet
    char* end = nullptr;
};

std::size_t slotSizeFor(std::size_t size) {
    const std::size_t atLeastOne = size ? size : 1;
    return (atLeastOne + kSlotAlignment - 1) / kSlotAlignment * kSlotAlignment;
}

// Never destroyed: objects deleted at exit still give their slots back.
std::vector<Slabs>& allSlabs() {
    static auto* const slabs = new std::vector<Slabs>();
    return *slabs;
}

// A handful of sizes, looked up only when an object is made or deleted.
Slabs& slabsFor(std::size_t slotSize) {
    for (Slabs& s : allSlabs())
        if (s.slotSize == slotSize) return s;
    return allSlabs().emplace_back(Slabs{slotSize});
}

}  // namespace

void* allocate(std::size_t size) {
    const std::size_t slotSize = slotSizeFor(size);
    if (kBypassed || slotSize > kLargestSlot) return ::operator new(size);
    Slabs& s = slabsFor(slotSize);
    if (FreeSlot* slot = s.freed) {
        s.freed = slot->next;
        return slot;
    }
    if (s.unused == s.end) {
        const std::size_t blockSize = kBlockBytes / slotSize * slotSize;
        s.unused = static_cast<char*>(::operator new(blockSize));
        s.end = s.unused + blockSize;
    }
    void* slot = s.unused;
    s.unused += slotSize;
    return slot;
}

void release(void* object, std::size_t size) {
    if (!object) return;
    const std::size_t slotSize = slotSizeFor(size);
    if (kBypassed || slotSize > kLargestSlot) {
        ::operator delete(object);
        return;
    }
    Slabs& s = slabsFor(slotSize);
    s.freed = new (object) FreeSlot{s.freed};
}

}  // namespace kestravel::SlabMemory
