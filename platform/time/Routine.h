// Timed routines as C++20 coroutines. A routine is a member function returning Routine that
// awaits waitSeconds(s): a zero-second wait resumes on the next frame whatever the time scale
// (frame counting), a positive wait once that much scaled time has passed. The world's
// scheduler resumes routines in step 7 of the frame and ends them with their owner.
#pragma once
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace kestravel {

struct WebResponse;

struct Routine {
    struct promise_type {
        std::function<bool()> ready;  // the wait the routine is suspended on
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() { reset(); }
    void reset() {
        if (handle) handle.destroy();
        handle = {};
    }
    Handle release() { return std::exchange(handle, {}); }

    Handle handle;
};

struct WaitAwaiter {
    std::function<bool()> ready;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().ready = std::move(ready); }
    void await_resume() const noexcept {}
};

// Suspends for `seconds` of scaled time; 0 means exactly until the next frame.
WaitAwaiter waitSeconds(float seconds);
inline WaitAwaiter nextFrame() { return waitSeconds(0); }
// Suspends until a web request has completed; replies are handed over between frames.
WaitAwaiter waitFor(std::shared_ptr<const WebResponse> response);

}  // namespace kestravel
