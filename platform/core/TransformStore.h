// Every transform of a world, in chunks of contiguous storage. Objects made one after another
// get neighbouring transforms, so a frame that walks its objects in scene order walks their
// poses in memory order, and a pose read touches no object on the heap. Addresses are stable:
// a chunk never moves, and a released transform is handed out again.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/Transform.h"

namespace kestravel {

class TransformStore {
public:
    TransformStore() = default;
    TransformStore(const TransformStore&) = delete;
    TransformStore& operator=(const TransformStore&) = delete;

    Transform& acquire();
    void release(Transform& transform);

private:
    static constexpr size_t kChunkSize = 1024;
    std::vector<std::unique_ptr<Transform[]>> chunks_;
    size_t handedOut_ = 0;  // slots ever taken, in chunk order
    std::vector<Transform*> free_;
};

}  // namespace kestravel
