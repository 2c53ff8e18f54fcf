/*
 * Builds the waits of timed routines as conditions the scheduler polls, and logs an exception that
 * escapes a routine.
 */
#include "platform/time/Routine.h"

#include <exception>

#include "platform/app/Log.h"
#include "platform/app/WebClient.h"
#include "platform/time/Clock.h"

namespace kestravel {

// Returning normally takes the coroutine to its final suspend, so the scheduler sees it done and
// destroys it as it would a finished one.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("timed routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::error("timed routine ended by an exception");
    }
}

WaitAwaiter waitSeconds(float seconds) {
    Clock& clock = Clock::current();
    const int64_t startFrame = clock.frame;
    if (seconds <= 0) return {[&clock, startFrame] { return clock.frame > startFrame; }};
    const double until = clock.time + seconds;
    // The frame test keeps even a wait shorter than the clock's tolerance from ending in the frame
    // it began.
    return {[&clock, startFrame, until] { return clock.frame > startFrame && clock.reached(until); }};
}

// A null response counts as completed, so the routine does not wait forever.
WaitAwaiter waitFor(std::shared_ptr<const WebResponse> response) {
    return {[response = std::move(response)] { return !response || response->done; }};
}

}  // namespace kestravel
