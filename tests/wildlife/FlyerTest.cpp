// The flyer over the snow levels: a steady drift along its own axis and a one-frame throw back
// at 10 s, 21 s, 32 s of scaled time; standing still and waiting while the game is paused.
#include "tests/level/LevelWorld.h"

#include "wildlife/Movement.h"

using namespace kestravel;

namespace {

class Flyer : public LevelWorld {
protected:
    static constexpr const char* kHeli = "/Levels/Level8Objects/Heli";
    Movement& movement() { return game.component<Movement>("/Levels/Level8Objects/Flyer"); }
    // How far the heli is along its own forward axis, from where it started.
    float along() const {
        const Transform& t = game.object(kHeli).transform();
        return glm::dot(t.position() - start_, t.forward());
    }
    void begin() {
        startLevel(8, false);
        start_ = game.object(kHeli).transform().position();
    }
    // The frames (counted from the level's start) in which the heli went backwards.
    std::vector<int> throwFrames(int frames) {
        std::vector<int> out;
        float last = along();
        for (int i = 1; i <= frames; ++i) {
            game.step();
            const float now = along();
            if (now < last) {
                out.push_back(i);
                EXPECT_NEAR(now - last, (movement().koi - 1200) * float(kFrame), 1e-3f) << "frame " << i;
            } else {
                EXPECT_NEAR(now - last, movement().koi * float(kFrame), 1e-3f) << "frame " << i;
            }
            last = now;
        }
        return out;
    }
    glm::vec3 start_{0};
};

TEST_F(Flyer, DriftsAndIsThrownBackEveryElevenSecondsFromTheTenth) {
    begin();
    ASSERT_GT(movement().koi, 0);
    // Started in the level's first frame; gp falls due 600 frames later and the frame after throws.
    EXPECT_EQ(throwFrames(60 * 33), (std::vector<int>{602, 1262, 1922}));
}

TEST_F(Flyer, APausedGameHoldsTheFlyerAndItsThrows) {
    begin();
    game.step(60 * 5);
    const float before = along();
    Time::setTimeScale(0);
    game.step(60 * 20);
    EXPECT_EQ(along(), before) << "no time passes: no drift and no throw";
    EXPECT_TRUE(movement().koiv);
    Time::setTimeScale(1);
    EXPECT_EQ(throwFrames(60 * 6).size(), 1u) << "the throw comes 10 s of play after the start";
}

TEST_F(Flyer, AThrowInAFrameOfNoTimeIsLost) {
    begin();
    movement().koi = 0;
    game.step();
    const float before = along();
    Time::setTimeScale(0);
    movement().gp();
    game.step();
    EXPECT_TRUE(movement().koiv) << "set back all the same";
    EXPECT_EQ(along(), before);
    Time::setTimeScale(1);
    game.step(30);
    EXPECT_EQ(along(), before) << "with koi 0 it stands still, and the throw is not repeated";
}

}  // namespace
