// Operations by name take their one argument through the field codec of its type, as scene values
// are: integers, flags, text, numbers and vectors reach the operation; anything else is refused
// with the kind it takes, and the operation does not run.
#include <gtest/gtest.h>

#include "platform/core/Registry.h"
#include "platform/core/World.h"

using namespace kestravel;

namespace {

// Operations of five argument types pass what they receive to one private take, which stores it as
// Json and counts the call. The parameterized test calls each by name through callOperation, first
// with a good value and then with the refused ones, and reads last and calls to see what got
// through.
class Probe : public Component {
public:
    Json last;
    int calls = 0;
    void count(int v) { take(v); }
    void flag(bool v) { take(v); }
    void name(std::string v) { take(v); }
    void scale(float v) { take(v); }
    void push(glm::vec3 v) { take({v.x, v.y, v.z}); }

    static void describe(ClassInfo<Probe>& c) {
        c.op("count", &Probe::count).op("flag", &Probe::flag).op("name", &Probe::name);
        c.op("scale", &Probe::scale).op("push", &Probe::push);
    }

private:
    void take(Json v) {
        last = std::move(v);
        ++calls;
    }
};

struct ArgCase {
    const char* op;
    ArgKind kind;
    Json good;
    // The value after its trip through the operation's own type: the integer 2 given to a float
    // operation comes back as 2.0.
    Json received;
    std::vector<Json> refused;
};

class OperationArgs : public ::testing::TestWithParam<ArgCase> {
protected:
    static WorldOptions options() {
        // Runs while the world member is being initialized, so Probe is registered before the
        // world exists and before probe, declared after it, is created.
        if (!Registry::instance().find("Probe")) Registry::instance().add<Probe>("Probe");
        return {};
    }
    World world{options()};
    Probe& probe = *world.createObject("probe").addComponent<Probe>();
};

TEST_P(OperationArgs, TakeWhatTheCodecOfTheirTypeTakesAndRefuseTheRest) {
    const ArgCase& c = GetParam();
    EXPECT_EQ(probe.classInfo().op(c.op)->arg, c.kind);
    // An empty result means the operation ran; a refusal returns its message.
    EXPECT_EQ(callOperation(probe, c.op, c.good), std::nullopt);
    EXPECT_EQ(probe.last, c.received);
    for (const Json& bad : c.refused) {
        const auto error = callOperation(probe, c.op, bad);
        ASSERT_TRUE(error) << bad;
        EXPECT_EQ(*error, "Probe." + std::string(c.op) + " takes " + argKindName(c.kind) + ", got " + jsonTypeName(bad));
    }
    // The good call is the one counted, however many values were refused after it.
    EXPECT_EQ(probe.calls, 1) << "a refused argument never reaches the operation";
}

// Being a number is not enough for an int: 1.5 has a fraction and 2 to the 40th does not fit in 32
// bits. Flags and numbers do not stand in for each other either, and a vector needs exactly three
// numbers.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OperationArgs,
    ::testing::Values(ArgCase{"count", ArgKind::Int, 7, 7, {1.5, "7", Json(int64_t(1) << 40), nullptr}},
                      ArgCase{"flag", ArgKind::Bool, true, true, {1, "true"}},
                      ArgCase{"name", ArgKind::String, "deer", "deer", {3, Json::array()}},
                      ArgCase{"scale", ArgKind::Float, 2, 2.0, {"2", true, nullptr}},
                      ArgCase{"push", ArgKind::Vector3, Json::array({1, -2.5, 3}), Json::array({1.0, -2.5, 3.0}),
                              {Json::array({1, 2}), Json::array({1, 2, 3, 4}), Json::array({1, "2", 3}), 5}}),
    [](const auto& info) { return std::string(info.param.op); });

}  // namespace
