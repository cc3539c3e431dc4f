// The flight model against the heroine's own step, and the hold/release search.
#include "RunPiecesFixture.h"

#include "pilot/PathPlanner.h"

using namespace engine;

namespace {

constexpr float kDt = 1.f / 60;

class PlannerTest : public RunPiecesTest {};

TEST_F(PlannerTest, FlightModelFollowsTheHeroineFrameByFrame) {
    const flight::Limits limits{player->sprite->getContentSize().height / 2, height()};
    // The slots attached in one round are not cleared for the next, so the counts must rise: going
    // from 0 to 7 to 15, the number of attached slots equals flyBlobCount each time.
    for (int blobs : {0, 7, 15}) {
        for (int i = 0; i < blobs; ++i)
            player->flyBlobs[size_t(i)].attached = true;
        player->flyBlobCount = blobs;
        player->sprite->setPosition(player->sprite->getPositionX(), 300);
        player->velocity = 0;
        flight::State s{300, 0};
        const flight::Load load{blobs, 0, false, 15};
        for (int t = 0; t < 400; ++t) {
            // Holds last 37 frames and alternate with 37 released frames, which are broken by
            // one-frame taps at multiples of 11: frames 44, 55 and 66 in the first released
            // stretch. This covers long flights as well as sudden changes of direction.
            const bool hold = (t / 37) % 2 == 0 || t % 11 == 0;
            player->rising = hold;
            player->Update(kDt, -3000);
            flight::step(s, hold, load, limits, kDt);
            // Equality is exact on purpose, since a rounding difference in one frame would carry
            // into all later ones. ASSERT stops at the first frame that differs.
            ASSERT_EQ(s.y, player->sprite->getPositionY()) << "frame " << t << " blobs " << blobs;
            ASSERT_EQ(s.v, player->velocity);
        }
    }
}

// Circles stand 20 points apart from 0 to 760, and the ones on a bound or between the bounds are
// left out. With 560 and 760 the highest circle left is at 540, while 2000 and 2000 leaves every
// circle in and so closes the wall.
plan::Problem wall(float gapBottom, float gapTop) {
    plan::Problem p;
    p.body = {{0, 0, 30}};
    p.heroX = 240;
    p.limits = {80, 768};
    p.hazards.resize(120);
    // A wall of circles at her x from frame 80 to 90, open between the two heights.
    for (size_t t = 80; t < 90; ++t)
        for (float y = 0; y <= 768; y += 20)
            if (y < gapBottom || y > gapTop)
                p.hazards[t].push_back({240, y, 10});
    return p;
}

TEST_F(PlannerTest, FindsTheGapAndEveryStepOfThePathIsARealFlight) {
    for (int depthFirst = 0; depthFirst < 2; ++depthFirst)
        for (int every : {1, 2}) {
            SCOPED_TRACE(std::to_string(depthFirst) + " every " + std::to_string(every));
            plan::Problem p = wall(560, 760);
            p.decisionFrames = every;
            const plan::Result r = depthFirst ? plan::searchDepthFirst(p, {80, 0}, 0, 384)
                                              : plan::search(p, {80, 0}, 0, 384);
            ASSERT_TRUE(r.found);
            ASSERT_EQ(r.path.size(), p.hazards.size());
            // The choice may change only on multiples of the decision interval: with 2, hold[1]
            // must repeat hold[0] and hold[3] must repeat hold[2]. The last entry is left out
            // because no step follows it.
            for (size_t t = 1; t + 1 < r.hold.size(); ++t)
                if (t % size_t(every) != 0) {
                    EXPECT_EQ(r.hold[t], r.hold[t - 1]) << t;
                }
            // Replays the choices from the same start: hold[t] leads from path[t] to path[t + 1],
            // so clearance is checked at the frame she arrives in.
            flight::State s{80, 0};
            for (size_t t = 0; t + 1 < r.path.size(); ++t) {
                flight::step(s, r.hold[t] != 0, p.load, p.limits, p.dt);
                EXPECT_EQ(s.y, r.path[t + 1].y);
                EXPECT_GE(plan::clearance(p, t + 1, s.y), 0);
            }
        }
    EXPECT_FALSE(plan::search(wall(2000, 2000), {80, 0}, 0, 384).found);
    const plan::Result blocked = plan::searchDepthFirst(wall(2000, 2000), {80, 0}, 0, 384);
    EXPECT_FALSE(blocked.found);
    EXPECT_EQ(blocked.reached, 79u); // the longest flight ends just before the wall
}

TEST_F(PlannerTest, WidestMarginIsLimitedByTheGap) {
    // Gap centres at 660 and is 200 - 2 x 10 - 2 x 30 = 120 points wider than her body.
    plan::Problem p = wall(561, 759);
    plan::Result best;
    // The bounds 561 and 759 keep the circles at 560 and 760. The 120 spare points split into at
    // most 60 on each side, hence the upper bound of 61.
    const float m = plan::widestMargin(p, {80, 0}, 0, 200, 0.5f, best);
    EXPECT_GT(m, 40);
    EXPECT_LT(m, 61);
    EXPECT_TRUE(best.found);
    // A wall without an opening is reported as a negative margin.
    EXPECT_LT(plan::widestMargin(wall(2000, 2000), {80, 0}, 0, 200, 0.5f, best), 0);
}

} // namespace
