/*
 * Checks the handler list behind the ad events: attach() gives an id for detach(), and raise()
 * calls the handlers in attach order. Handlers may change the list while a raise is running.
 */
#include "platform/ads/AdEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestravel;

TEST(AdEvent, RaisesEveryHandlerInAttachOrderWithTheArguments) {
    AdEvent<const std::string&, double> event;
    std::vector<std::string> calls;
    event.attach([&](const std::string& type, double amount) { calls.push_back("a " + type + std::to_string(amount)); });
    // Takes the string by value although the event passes a reference; a handler's parameters only
    // have to be convertible.
    event.attach([&](std::string type, double) { calls.push_back("b " + type); });

    event.raise("coins", 2.0);

    EXPECT_EQ(calls, (std::vector<std::string>{"a coins2.000000", "b coins"}));
}

TEST(AdEvent, DetachedHandlerIsNotCalled) {
    AdEvent<> event;
    int first = 0;
    int second = 0;
    int id = event.attach([&] { ++first; });
    event.attach([&] { ++second; });

    event.detach(id);
    event.raise();

    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(event.handlerCount(), 1);
}

TEST(AdEvent, HandlersChangingTheListDuringARaise) {
    AdEvent<> event;
    std::vector<std::string> calls;
    // Declared before the first handler, which captures it by reference and reads the id assigned
    // further down.
    int victim = 0;
    event.attach([&] {
        calls.push_back("first");
        event.detach(victim);
        event.attach([&] { calls.push_back("late"); });
    });
    victim = event.attach([&] { calls.push_back("victim"); });

    event.raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"})) << "a handler detached mid-raise is skipped, a new one waits";

    calls.clear();
    // The first handler attaches one more "late" here, which waits again, so only one appears.
    event.raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST(AdEvent, EmptyHandlerIsRefused) {
    AdEvent<> event;
    // An id of 0 means nothing was attached.
    EXPECT_EQ(event.attach(nullptr), 0);
    EXPECT_EQ(event.handlerCount(), 0);
    event.raise();
}
