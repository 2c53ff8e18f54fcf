#include "platform/core/Ref.h"

namespace kestravel {

uint32_t HandleSlots::acquire() {
    Table& t = table();
    if (!t.free.empty()) {
        const uint32_t slot = t.free.back();
        t.free.pop_back();
        return slot;
    }
    t.generations.push_back(1);
    generations_ = t.generations.data();
    return uint32_t(t.generations.size() - 1);
}

// The new generation empties every handle to the old object; the slot then serves a new one.
void HandleSlots::release(uint32_t slot) {
    Table& t = table();
    ++t.generations[slot];
    t.free.push_back(slot);
}

}  // namespace kestravel
