// An ad SDK's event: a list of handlers the game attaches to, raised by the ad that owns it.
#pragma once
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace kestravel {

template <typename... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for detach; an empty handler is not kept and gets 0.
    int attach(Handler handler) {
        if (!handler) return 0;
        handlers_.emplace_back(++lastId_, std::move(handler));
        return lastId_;
    }

    void detach(int id) {
        std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
    }

    int handlerCount() const { return static_cast<int>(handlers_.size()); }

    void raise(Args... args) {
        // Handlers may attach or detach while the event is raised: walk a copy, so new handlers wait for
        // the next raise and detached ones are skipped.
        auto snapshot = handlers_;
        for (auto& [id, handler] : snapshot) {
            if (isAttached(id)) handler(args...);
        }
    }

private:
    bool isAttached(int id) const {
        return std::any_of(handlers_.begin(), handlers_.end(), [id](const auto& entry) { return entry.first == id; });
    }

    std::vector<std::pair<int, Handler>> handlers_;
    int lastId_ = 0;
};

}  // namespace kestravel
