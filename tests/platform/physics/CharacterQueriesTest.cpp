// The world's queries for character moves: a capsule sweep meets the nearest body it would meet
// if every body were swept against, whether bodies have settled in the broadphase or just moved,
// were added, removed, turned off or on; and whether any body is near a box.
#include <btBulletCollisionCommon.h>

#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/platform/physics/PhysicsTestSupport.h"

using namespace kestravel;

namespace {

// The same rule as the world's sweep: the sweeping body itself and surfaces it leaves are not met.
struct Nearest : btCollisionWorld::ClosestConvexResultCallback {
    Nearest(const btVector3& from, const btVector3& to) : ClosestConvexResultCallback(from, to), motion(to - from) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool inWorld) override {
        const btVector3 normal = inWorld ? result.m_hitNormalLocal
                                         : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                               result.m_hitNormalLocal;
        if (normal.dot(motion) >= 0) return 1;
        return ClosestConvexResultCallback::addSingleResult(result, true);
    }
    btVector3 motion;
};

class CharacterQueries : public PhysicsWorldTest {
protected:
    static constexpr float kRadius = 0.5f, kHeight = 2.0f;

    // The same body in the world and, for the reference, on its own.
    struct Known {
        BodyId id;
        std::unique_ptr<btCollisionShape> shape;
        btCollisionObject object;
        bool present = true;
    };

    void addBox(glm::vec3 position, glm::vec3 half, glm::quat turn = glm::quat(1, 0, 0, 0)) {
        BodyDesc desc = staticBox(position, half);
        desc.rotation = turn;
        auto& k = known.emplace_back(std::make_unique<Known>());
        k->id = world.add(desc);
        k->shape = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
        place(*k, position, turn);
    }
    void addCapsule(glm::vec3 centre) {
        auto& k = known.emplace_back(std::make_unique<Known>());
        k->id = world.addCapsule(kRadius, kHeight, centre);
        k->shape = std::make_unique<btCapsuleShape>(kRadius, kHeight - 2 * kRadius);
        place(*k, centre, glm::quat(1, 0, 0, 0));
    }
    static void place(Known& k, glm::vec3 p, glm::quat q) {
        k.object.setCollisionShape(k.shape.get());
        const glm::quat n = glm::normalize(q);
        k.object.setWorldTransform(btTransform(btQuaternion(n.x, n.y, n.z, n.w), btVector3(p.x, p.y, p.z)));
    }
    Known& body(BodyId id) {
        for (auto& k : known)
            if (k->id == id) return *k;
        throw std::logic_error("unknown body");
    }

    // The nearest body a sweep from `from` to `to` meets, swept against every present body (or
    // against `only`).
    std::optional<std::pair<BodyId, float>> reference(glm::vec3 from, glm::vec3 to, BodyId ignore, BodyId only = 0) {
        btCapsuleShape capsule(kRadius, kHeight - 2 * kRadius);
        const btTransform start(btQuaternion::getIdentity(), btVector3(from.x, from.y, from.z));
        const btTransform end(btQuaternion::getIdentity(), btVector3(to.x, to.y, to.z));
        Nearest nearest(start.getOrigin(), end.getOrigin());
        std::optional<BodyId> hit;
        for (auto& k : known) {
            if (!k->present || k->id == ignore || (only && k->id != only)) continue;
            const btScalar before = nearest.m_closestHitFraction;
            btCollisionWorld::objectQuerySingle(&capsule, start, end, &k->object, k->shape.get(),
                                                k->object.getWorldTransform(), nearest, 0);
            if (nearest.m_closestHitFraction < before) hit = k->id;
        }
        if (!hit) return std::nullopt;
        return std::make_pair(*hit, float(nearest.m_closestHitFraction));
    }

    // Sweeps between random points of the field (as far as `spread` from its middle), some near
    // bodies and some far, against the reference.
    void expectSweepsAsReference(int count, BodyId ignore = 0, float spread = 30) {
        std::uniform_real_distribution<float> across(-spread, spread), up(0.5f, 3), step(-3, 3);
        int hits = 0;
        for (int i = 0; i < count; ++i) {
            const glm::vec3 from(across(random), up(random), across(random));
            const glm::vec3 to = from + glm::vec3(step(random), step(random) * 0.3f, step(random));
            const auto expected = reference(from, to, ignore);
            const auto got = world.sweepCapsule(kRadius, kHeight, from, to, ignore);
            ASSERT_EQ(got.has_value(), expected.has_value()) << "sweep " << i;
            if (!got) continue;
            ++hits;
            EXPECT_NEAR(got->fraction, expected->second, 1e-5f) << "sweep " << i;
            if (got->body == expected->first) continue;
            // Met at once by two bodies (starting inside both, say): either is the nearest.
            const auto same = reference(from, to, ignore, got->body);
            ASSERT_TRUE(same.has_value()) << "sweep " << i << " met body " << got->body;
            EXPECT_NEAR(same->second, expected->second, 1e-5f)
                << "sweep " << i << ": body " << got->body << " is not as near";
        }
        EXPECT_GT(hits, count / 10) << "the field is dense enough to test hits";
    }

    void fillField() {
        std::uniform_real_distribution<float> across(-30, 30), size(0.2f, 2.5f), angle(0, 6.283f), tilt(-0.6f, 0.6f);
        for (int i = 0; i < 60; ++i) {
            const glm::vec3 half(size(random), size(random), size(random));
            const glm::vec3 at(across(random), half.y, across(random));
            if (i % 3 == 0)  // tilted: not upright, so never skipped by outline
                addBox(at, half, glm::angleAxis(tilt(random), glm::normalize(glm::vec3(1, 0, 0.4f))));
            else
                addBox(at, half, glm::angleAxis(angle(random), glm::vec3(0, 1, 0)));
        }
        for (int i = 0; i < 20; ++i) addCapsule({across(random), 1.0f, across(random)});
        addBox({0, -0.5f, 0}, {1000, 0.5f, 1000});  // a catch-all floor, far wider than the rest
        addBox({10, 1, -35}, {40, 1, 0.5f});       // a long wall over many cells
    }

    std::vector<std::unique_ptr<Known>> known;
    std::mt19937 random{8};
};

TEST_F(CharacterQueries, SweepsMeetWhatSweepingEveryBodyMeets) {
    fillField();
    expectSweepsAsReference(300);  // all just added: nothing has settled yet
    steps(5);                      // settled
    expectSweepsAsReference(600);
    expectSweepsAsReference(200, known.back()->id);  // one body left out
}

// Each change is seen by the next sweep, before any step, and after the world settles again.
TEST_F(CharacterQueries, SweepsSeeChangesToSettledBodies) {
    fillField();
    steps(5);
    std::uniform_int_distribution<size_t> pick(0, known.size() - 1);
    std::uniform_real_distribution<float> across(-30, 30), angle(0, 6.283f);
    std::uniform_real_distribution<float> nudge(-0.2f, 0.2f);
    const std::vector<const char*> changes = {"moved", "nudged", "removed", "disabled", "enabled", "added"};
    std::vector<BodyId> disabled;
    for (int round = 0; round < 4; ++round)
        for (const char* change : changes) {
            SCOPED_TRACE(testing::Message() << change << " in round " << round);
            const std::string what = change;
            if (what == "moved") {
                Known& k = *known[pick(random)];
                if (!k.present) continue;
                const glm::vec3 to(across(random), 1.0f, across(random));
                const glm::quat turn = glm::angleAxis(angle(random), glm::vec3(0, 1, 0));
                world.setPose(k.id, to, turn);
                place(k, to, turn);
            } else if (what == "nudged") {
                // Small steps, as walking bodies take: most stay within the cells they were in.
                for (int i = 0; i < 8; ++i) {
                    Known& k = *known[pick(random)];
                    if (!k.present) continue;
                    const btTransform& was = k.object.getWorldTransform();
                    const btQuaternion r = was.getRotation();
                    const glm::quat turn(float(r.w()), float(r.x()), float(r.y()), float(r.z()));
                    const glm::vec3 to = glm::vec3(float(was.getOrigin().x()), float(was.getOrigin().y()),
                                                   float(was.getOrigin().z())) +
                                         glm::vec3(nudge(random), 0, nudge(random));
                    world.setPose(k.id, to, turn);
                    place(k, to, turn);
                    expectSweepsAsReference(40);
                }
            } else if (what == "removed") {
                Known& k = *known[pick(random)];
                if (!k.present) continue;
                world.remove(k.id);
                k.present = false;
            } else if (what == "disabled") {
                Known& k = *known[pick(random)];
                if (!k.present) continue;
                world.setEnabled(k.id, false);
                k.present = false;
                disabled.push_back(k.id);
            } else if (what == "enabled") {
                if (disabled.empty()) continue;
                world.setEnabled(disabled.back(), true);
                body(disabled.back()).present = true;
                disabled.pop_back();
            } else {
                addBox({across(random), 1.0f, across(random)}, glm::vec3(1.5f));
            }
            expectSweepsAsReference(150);
            steps(5);
            expectSweepsAsReference(150);
        }
}

// Settled bodies walking, all of them between two sweeps, outwards past where the field ended
// when the grid was made, and a long wall turning so that it fits the grid and then no longer
// does: the sweeps still meet what sweeping every body meets.
TEST_F(CharacterQueries, SweepsFollowSettledBodiesWalkingAndTurning) {
    fillField();
    steps(5);
    const Known* floor = known[known.size() - 2].get();
    Known& wall = *known.back();
    std::uniform_real_distribution<float> stride(-2.5f, 2.5f);
    auto moveTo = [&](Known& k, glm::vec3 to, glm::quat turn) {
        world.setPose(k.id, to, turn);
        place(k, to, turn);
    };
    const float wallTurns[] = {0.7f, 1.571f, 0};  // fits the grid turned by 40 degrees only
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        for (auto& k : known) {
            if (k.get() == floor || k.get() == &wall) continue;
            const btTransform& was = k->object.getWorldTransform();
            const btQuaternion r = was.getRotation();
            const glm::vec3 at(float(was.getOrigin().x()), float(was.getOrigin().y()), float(was.getOrigin().z()));
            const glm::vec3 to = glm::vec3(at.x * 1.08f, at.y, at.z * 1.08f) + glm::vec3(stride(random), 0, stride(random));
            moveTo(*k, to, glm::quat(float(r.w()), float(r.x()), float(r.y()), float(r.z())));
        }
        moveTo(wall, {10, 1, -35}, glm::angleAxis(wallTurns[round % 3], glm::vec3(0, 1, 0)));
        expectSweepsAsReference(150, 0, 50);
        steps(2);
        expectSweepsAsReference(150, 0, 50);
    }
}

TEST_F(CharacterQueries, AnyBodyNearSeesSettledAndMovedBodies) {
    const BodyId box = world.add(staticBox({5, 1, 5}, glm::vec3(0.5f)));
    world.add(staticBox({0, -0.5f, 0}, {1000, 0.5f, 1000}));
    steps(5);
    struct Case {
        const char* what;
        glm::vec3 low, high;
        float floor;
        bool near;
    };
    const Case cases[] = {
        {"box over the settled one", {4, 0.5f, 4}, {4.8f, 3, 4.8f}, 0, true},
        {"box beside it", {6, 0.5f, 6}, {7, 3, 7}, 0, false},
        {"the floor counts without a floor height", {6, -0.1f, 6}, {7, 3, 7}, -1e30f, true},
        {"box reaching the floor's top", {6, -0.1f, 6}, {7, 3, 7}, 0, false},
    };
    for (const Case& c : cases) {
        const float floor = c.floor < -1e20f ? -std::numeric_limits<float>::infinity() : c.floor;
        EXPECT_EQ(world.anyBodyNear(c.low, c.high, 0, floor), c.near) << c.what;
    }
    world.setPose(box, {20, 1, 20}, glm::quat(1, 0, 0, 0));
    EXPECT_FALSE(world.anyBodyNear({4, 0.5f, 4}, {4.8f, 3, 4.8f}, 0, 0)) << "moved away, before a step";
    EXPECT_TRUE(world.anyBodyNear({19.8f, 0.5f, 19.8f}, {20.2f, 3, 20.2f}, 0, 0)) << "where it was moved to";
    EXPECT_FALSE(world.anyBodyNear({19.8f, 0.5f, 19.8f}, {20.2f, 3, 20.2f}, box, 0)) << "ignored";
    steps(5);
    EXPECT_TRUE(world.anyBodyNear({19.8f, 0.5f, 19.8f}, {20.2f, 3, 20.2f}, 0, 0)) << "settled there";
}

}  // namespace

// A move asks whether anything is near its box, then sweeps inside that box: whatever changes in
// between is seen by the sweep.
TEST_F(CharacterQueries, SweepsAfterANearQuerySeeWhatChangedSince) {
    const glm::vec3 from(0, 1, 0), to(4, 1, 0);
    const glm::vec3 low(-1, -0.2f, -1), high(5, 2.2f, 1);
    struct Case {
        const char* change;
        bool nearBefore;
        bool hitAfter;
    };
    const Case cases[] = {{"moved into the path", false, true}, {"added in the path", false, true},
                          {"switched on in the path", false, true}, {"moved out of the path", true, false},
                          {"removed from the path", true, false}, {"switched off", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        PhysicsWorld fresh;
        const std::string change = c.change;
        const glm::vec3 inPath(2, 1, 0), aside(2, 1, 30);
        BodyId box = 0;
        if (change == "moved into the path" || change == "moved out of the path" || change == "removed from the path" ||
            change == "switched off")
            box = fresh.add(staticBox(change == "moved into the path" ? aside : inPath));
        if (change == "switched on in the path") {
            box = fresh.add(staticBox(inPath));
            fresh.setEnabled(box, false);
        }
        for (int i = 0; i < 5; ++i) fresh.step(kStep);  // settled
        ASSERT_EQ(fresh.anyBodyNear(low, high, 0), c.nearBefore);
        if (change == "moved into the path") fresh.setPose(box, inPath, glm::quat(1, 0, 0, 0));
        if (change == "added in the path") fresh.add(staticBox(inPath));
        if (change == "switched on in the path") fresh.setEnabled(box, true);
        if (change == "moved out of the path") fresh.setPose(box, aside, glm::quat(1, 0, 0, 0));
        if (change == "removed from the path") fresh.remove(box);
        if (change == "switched off") fresh.setEnabled(box, false);
        EXPECT_EQ(fresh.sweepCapsule(kRadius, kHeight, from, to, 0).has_value(), c.hitAfter);
    }
}

// A body standing on a box sweeps the same way every frame; with a memo the answer stays what a
// sweep without one gives, whatever happens to the box and however long it then stands still.
TEST_F(CharacterQueries, RememberedSweepsFollowChangesToWhatTheyMet) {
    const glm::vec3 from(0.3f, 2.05f, 0.2f), to(0.3f, 1.5f, 0.2f);  // down onto the box's top at y = 1
    const char* changes[] = {"nothing", "moved away", "removed", "switched off", "shrunk", "another added above",
                             "moved back under"};
    PhysicsWorld::SweepMemo memo;
    BodyId box = world.add(staticBox({0, 0.5f, 0}, glm::vec3(1, 0.5f, 1)));
    BodyId above = 0;
    for (const char* change : changes) {
        SCOPED_TRACE(change);
        const std::string what = change;
        if (what == "moved away") world.setPose(box, {10, 0.5f, 0}, glm::quat(1, 0, 0, 0));
        if (what == "removed") world.remove(box);
        if (what == "switched off") {
            box = world.add(staticBox({0, 0.5f, 0}, glm::vec3(1, 0.5f, 1)));
            steps(5);
            ASSERT_TRUE(world.sweepCapsule(kRadius, kHeight, from, to, 0, -1e9f, &memo).has_value());
            world.setEnabled(box, false);
        }
        if (what == "shrunk") {
            world.setEnabled(box, true);
            steps(5);
            ASSERT_TRUE(world.sweepCapsule(kRadius, kHeight, from, to, 0, -1e9f, &memo).has_value());
            world.setHalfExtents(box, glm::vec3(1, 0.3f, 1));
        }
        if (what == "another added above") above = world.add(staticBox({0, 0.9f, 0}, glm::vec3(1, 0.15f, 1)));
        if (what == "moved back under") world.setPose(above, {0, 0.5f, 0}, glm::quat(1, 0, 0, 0));
        for (int frame = 0; frame < 6; ++frame) {
            const auto remembered = world.sweepCapsule(kRadius, kHeight, from, to, 0, -1e9f, &memo);
            const auto swept = world.sweepCapsule(kRadius, kHeight, from, to, 0, -1e9f);
            ASSERT_EQ(remembered.has_value(), swept.has_value()) << "frame " << frame;
            if (swept) {
                EXPECT_EQ(remembered->body, swept->body) << "frame " << frame;
                EXPECT_EQ(remembered->fraction, swept->fraction) << "frame " << frame;
            }
            steps(1);
        }
    }
}
