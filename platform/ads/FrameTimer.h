// A one-shot wait counted in pump calls: armed with the frame it falls due, it fires once on the first
// check at or after that frame.
#pragma once
#include <cstdint>
#include <optional>

namespace kestravel {

class FrameTimer {
public:
    void arm(int64_t dueFrame) { due_ = dueFrame; }
    void disarm() { due_.reset(); }
    bool armed() const { return due_.has_value(); }

    bool fire(int64_t frame) {
        if (!due_ || frame < *due_) return false;
        due_.reset();
        return true;
    }

private:
    std::optional<int64_t> due_;
};

}  // namespace kestravel
