// Every transform of a world, in chunks of contiguous storage. Objects made one after another
// get neighbouring transforms, so a frame that walks its objects in scene order walks their
// poses in memory order, and a pose read touches no object on the heap. Addresses are stable:
// a chunk never moves, and a released transform is handed out again.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/Transform.h"

namespace kestravel {

// Watched transforms note here each time their world pose goes out of date (their own change or
// one above them), and a component may note its own transform when something else it keeps on
// it changes, so that whoever reads the list visits just those. Past kMostListed it stops listing
// and only says so: then everything is to be visited.
struct WatchedChanges {
    static constexpr size_t kMostListed = 256;
    std::vector<const Transform*> listed;  // in the order noted; may hold one more than once
    bool overflowed = false;

    WatchedChanges() { listed.reserve(kMostListed); }  // so that noting allocates nothing
    void note(const Transform* transform) {
        if (listed.size() < kMostListed) listed.push_back(transform);
        else overflowed = true;
    }
    void clear() {
        listed.clear();
        overflowed = false;
    }
};

class TransformStore {
public:
    TransformStore() = default;
    TransformStore(const TransformStore&) = delete;
    TransformStore& operator=(const TransformStore&) = delete;

    Transform& acquire();
    void release(Transform& transform);
    WatchedChanges& watchedChanges() { return watched_; }

private:
    static constexpr size_t kChunkSize = 1024;
    std::vector<std::unique_ptr<Transform[]>> chunks_;
    size_t handedOut_ = 0;  // slots ever taken, in chunk order
    std::vector<Transform*> free_;
    WatchedChanges watched_;
};

}  // namespace kestravel
