#include "platform/core/TransformStore.h"

namespace kestravel {

Transform& TransformStore::acquire() {
    Transform* t;
    if (!free_.empty()) {
        t = free_.back();
        free_.pop_back();
    } else {
        if (handedOut_ == chunks_.size() * kChunkSize) chunks_.emplace_back(new Transform[kChunkSize]);
        t = &chunks_.back()[handedOut_ % kChunkSize];
        ++handedOut_;
    }
    return *t;
}

// Back to a pose never read, with no owner: the next object to take the slot makes it afresh.
void TransformStore::release(Transform& transform) {
    transform = Transform();
    free_.push_back(&transform);
}

}  // namespace kestravel
