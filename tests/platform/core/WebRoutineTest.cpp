// A timed routine awaits a web request: the reply is handed over between frames, never
// inside one, and the routine resumes in the frame after it arrived.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <utility>

#include "platform/app/WebClient.h"
#include "platform/core/World.h"
#include "tests/platform/app/LocalServer.h"

using namespace kestravel;

namespace {

std::string g_body;
int64_t g_resumedFrame = -1;

class Fetcher : public Component {
public:
    std::string url;
    Routine fetch() {
        WebRequest request;
        request.url = url;
        request.timeoutSeconds = 5;
        auto response = World::current().service<WebClient>().send(std::move(request));
        co_await waitFor(response);
        g_body = response->ok ? response->body : "failed: " + response->error;
        g_resumedFrame = Time::frameCount();
    }
    static void describe(ClassInfo<Fetcher>& c) { c.routine("fetch", &Fetcher::fetch); }
};

TEST(WebRoutine, AwaitsTheReplyAcrossFrames) {
    if (!Registry::instance().find("Fetcher")) Registry::instance().add<Fetcher>("Fetcher");
    Log::setEcho(false);
    LocalServer server;
    World world;
    auto* f = world.createObject("f").addComponent<Fetcher>();
    f->url = server.url("/hello");
    g_body.clear();
    f->startCoroutine("fetch");
    const int64_t started = Time::frameCount();
    // Frames run far faster than a reply travels: pace them as a real game would.
    const int frames = world.stepUntil(
        [] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return !g_body.empty();
        },
        2500);
    ASSERT_GT(frames, 0) << "no reply within 5 s";
    EXPECT_EQ(g_body, "hello");
    EXPECT_GT(g_resumedFrame, started);
}

}  // namespace
