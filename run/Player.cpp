/*
 * Runs the heroine: her flight, animations, shadow, trail of hearts, laser and the blobs stuck to
 * her. The touch handlers record times and state; Update reads them and advances everything in a
 * fixed order, with flight before the blobs, animation and shadow that depend on her new height.
 * animState links drawing and collision: it names the animation being played, and currentCircles
 * uses it to find the circles of the picture on display. Pausing makes Update return early but
 * leaves the touch handlers recording.
 */
#include "run/Player.h"

#include "common/LogOnce.h"
#include "common/UiParts.h"
#include "common/Utils.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"
#include "engine/director/Director.h"
#include "engine/system/Services.h"
#include "run/BonusType.h"
#include "run/RunClock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

using namespace engine;

Player* Player::currentPlayer = nullptr;

namespace {

constexpr float kFixedX = 140;        // distance of her left edge from the screen's left edge
constexpr float kShotInterval = 0.5f; // seconds between the laser's shots
constexpr double kFlapGap = 0.1;      // a touch-down sooner after a flap makes no flap sound
// Quick releases (each within this long of the one before) shake a blob off at the third.
constexpr double kQuickRelease = 0.3;
constexpr int kQuickReleasesToShakeOff = 3;
constexpr float kBlobFallSpeed = 56; // points a second down and left, once shaken off

double now() {
    return Utils::sharedUtils()->hiresTime();
}

Size visibleSize() {
    return Director::getInstance().getVisibleSize();
}

// Appends to both lists in step, so one index fits both. A null description leaves them as they
// are, and runFrames accepts an empty list.
void copyDescription(OrvikSprite* description, const char* what, Player::Frames& frames,
                     Player::Shapes& shapes) {
    if (!description) {
        engine::logWarn("Player", std::string("no description for the ") + what + " animation");
        return;
    }
    for (const FrameADT& frame : description->frames) {
        SpriteFrame* picture = SpriteFrameCache::getInstance().getSpriteFrameByName(frame.name);
        if (!picture) {
            // Frames and shapes stay index-aligned, so a frame without a picture is left out whole.
            engine::logWarn("Player", "no picture for frame " + frame.name);
            continue;
        }
        frames.emplace_back(picture);
        shapes.push_back(frame.circles);
    }
}

} // namespace

Player::Player(OrvikSprite* onAir, OrvikSprite* up, OrvikSprite* down, Node* parent)
    : parentLayer(parent) {
    currentPlayer = this;

    sprite = onAir ? ui::pictureOrEmpty(onAir->name) : Sprite::create();
    shadowSprite = ui::pictureOrEmpty("Shadow.png");
    if (parentLayer) {
        parentLayer->addChild(shadowSprite.get(), 1);
        parentLayer->addChild(sprite.get(), 1);
    }

    for (int i = 0; i < blobSlots; ++i) {
        for (auto* slots : {&flyBlobs, &downBlobs}) {
            attachStruct slot;
            slot.sprite =
                ui::pictureOrEmpty(slots == &flyBlobs ? "Glooba_2_0001.png" : "Glooba_2_0002.png");
            slot.sprite->setVisible(false);
            if (parentLayer)
                parentLayer->addChild(slot.sprite.get(), 1);
            slots->push_back(slot);
        }
    }

    copyDescription(onAir, "hovering", airFrames, airShapes);
    copyDescription(up, "rising", upFrames, upShapes);
    copyDescription(down, "diving", downFrames, downShapes);

    int heroine = Utils::sharedUtils()->heroine;
    laserSprite = ui::pictureOrEmpty(heroine == 1   ? "Laser_Red.png"
                                     : heroine == 3 ? "Laser_Blue.png"
                                                    : "Laser_Green.png");
    // Its position is now the middle of its left end, so fireLaser sets where the beam starts.
    laserSprite->setAnchorPoint(Vec2(0, 0.5f));
    laserSprite->setVisible(false);
    if (parentLayer)
        parentLayer->addChild(laserSprite.get());
}

Player::~Player() {
    // A newer player may already have taken over the pointer, and must not be cleared by the old
    // one.
    if (currentPlayer == this)
        currentPlayer = nullptr;
}

void Player::setPosition(const Vec2& point) {
    sprite->setPosition(point);
    shadowSprite->setPosition(point.x, visibleSize().height - 20);
}

Vec2 Player::getPosition() const {
    return sprite->getPosition();
}

bool Player::isVisible() const {
    return sprite->isVisible();
}

void Player::touchBegan() {
    touching = true;
    double t = now();
    touchBeganAt = t;
    if (paused)
        return; // frozen or at the level's end: the touch cannot move her now
    // Touches at 10.00, 10.05 and 10.09 give a flap, silence and a flap.
    if (t - lastFlapAt > kFlapGap) {
        Utils::sharedUtils()->playSound("flap.ogg");
        lastFlapAt = t;
    } else {
        lastFlapAt = 0; // the next touch-down always flaps
    }
}

void Player::touchEnded() {
    touching = false;
    double t = now();
    // Releases at 5.0, 5.2, 5.4 and 5.6 after a quiet spell: the first sets the count to 0, the
    // next two raise it to 2, and the fourth shakes off a blob and starts again from 0.
    if (t - lastReleaseAt < kQuickRelease) {
        int before = quickReleases++;
        if (before >= kQuickReleasesToShakeOff - 1) {
            quickReleases = 0;
            shakeOffBlob();
        }
    } else {
        quickReleases = 0;
    }
    lastReleaseAt = t;
    touchEndedAt = t;
}

// Picks a kind that still has a blob, by chance when both have, and drops its first attached slot.
// The count falls at once, so flightLoad is lighter from the next step, while the slot stays
// attached until stepBlobs sees the picture leave the screen.
void Player::shakeOffBlob() {
    std::vector<attachStruct>* slots = nullptr;
    int* count = nullptr;
    if (flyBlobCount >= 1 && downBlobCount >= 1) {
        bool second = Utils::sharedUtils()->randomValueBetween(0, 2) == 1;
        slots = second ? &downBlobs : &flyBlobs;
        count = second ? &downBlobCount : &flyBlobCount;
    } else if (flyBlobCount >= 1) {
        slots = &flyBlobs;
        count = &flyBlobCount;
    } else if (downBlobCount >= 1) {
        slots = &downBlobs;
        count = &downBlobCount;
    } else {
        return;
    }
    *count = std::max(*count - 1, 0);
    for (attachStruct& slot : *slots) {
        if (slot.attached && !slot.falling) {
            slot.falling = true;
            slot.fallDistance = 0;
            slot.sprite->runAction(RepeatForever::create(RotateBy::create(0.8f, 360)));
            return;
        }
    }
}

// Once dead she sheds no hearts and fires no laser, but stepFlight still moves her. Hearts and
// shots start from where she was before this frame's flight step.
void Player::Update(float dt, float /*speed*/) {
    bombBlast = false; // the collision pass is over; the run clears the screen before the next
    if (paused)
        return;
    if (!dead) {
        emitHeart();
        stepLaser(dt);
    }
    moveHearts();
    UpdateActiveBonuses(dt);
    stepFlight(dt);
    stepBlobs(dt);
    chooseAnimation();
    stepShadow();
}

// The heart fades in and out over one second while turning up to 400 degrees either way. The list
// keeps it even after it has faded, until moveHearts finds it past the left edge.
void Player::emitHeart() {
    Utils& utils = *Utils::sharedUtils();
    char name[32];
    std::snprintf(name, sizeof name, "Particle_Cuore_%04d.png", utils.randomValueBetween(1, 4));
    int r = utils.randomValueBetween(-30, 30);
    int k = utils.randomValueBetween(-4, 4);
    // One heart a frame: a missing picture is reported once, not every frame.
    SpriteFrame* picture = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    if (!picture) {
        warnOnce("Player", name, std::string("no picture ") + name);
        return;
    }
    if (!parentLayer)
        return;
    RefPtr<Sprite> heart = Sprite::createWithSpriteFrame(picture);
    Vec2 at = sprite->getPosition();
    heart->setPosition(at.x, at.y - float(r));
    heart->setOpacity(0);
    parentLayer->addChild(heart.get());
    heart->runAction(Spawn::create(Sequence::create(FadeIn::create(0.2f), FadeOut::create(0.8f)),
                                   RotateBy::create(1.0f, float(k * 100))));
    hearts.push_back(heart);
}

void Player::stepLaser(float dt) {
    if (laserShots < 1)
        return;
    laserTimer += dt;
    if (laserTimer < kShotInterval)
        return;
    // At most one shot a call. A timer of 0.53 carries 0.03 over, while a two-second frame carries
    // only 0.4, so a stall does not release a burst.
    laserTimer = std::clamp(laserTimer - kShotInterval, 0.f, 0.4f);
    --laserShots;
    fireLaser();
}

void Player::fireLaser() {
    Vec2 at = sprite->getPosition();
    float y = at.y - 44;
    if (animState == GoingDown)
        y -= 20;
    else if (animState == GoingUp)
        y += 20;
    // One sprite serves all shots, so a shot still under way is cut off first; its Hide would
    // otherwise blank the new one.
    laserSprite->stopAllActions();
    laserSprite->setPosition(at.x - 50, y);
    laserSprite->setVisible(true);
    laserSprite->runAction(
        Sequence::create(MoveTo::create(0.3f, Vec2(visibleSize().width, y)), Hide::create()));
    Utils::sharedUtils()->playSound("NFF-laser.ogg");
}

// Without wings a heart moves 10 points left per call, so one at x 200 is removed on the 26th;
// with wings, a boost of 50 or 55 makes the step 5.
void Player::moveHearts() {
    // Integer division: the trail slows in whole points per tenth of the boost.
    float c = wingsOn ? float(wingsBoost / 10 - 10) : -10.f;
    std::vector<RefPtr<Sprite>> kept;
    kept.reserve(hearts.size());
    for (auto& heart : hearts) {
        heart->setPosition(heart->getPositionX() + c, heart->getPositionY());
        if (heart->getPositionX() < -50) {
            heart->removeFromParent();
        } else {
            kept.push_back(heart);
        }
    }
    hearts.swap(kept);
}

flight::Load Player::flightLoad() const {
    return {flyBlobCount, downBlobCount, stabilizerOn, blobSlots};
}

flight::Limits Player::flightLimits() const {
    return {sprite->getContentSize().height / 2, visibleSize().height};
}

void Player::stepFlight(float dt) {
    flight::State s{sprite->getPositionY(), velocity};
    // The path search in run/PathPlanner.cpp uses this same step, so a change to its rules changes
    // both.
    flight::step(s, rising, flightLoad(), flightLimits(), dt);
    velocity = s.v;
    // x comes from the current picture's width, so her left edge stays put when the picture
    // changes: a width of 120 puts the centre at 200.
    sprite->setPosition(sprite->getContentSize().width / 2 + kFixedX, s.y);
}

void Player::stepBlobs(float dt) {
    Vec2 at = sprite->getPosition();
    for (auto* slots : {&flyBlobs, &downBlobs}) {
        bool firstKind = slots == &flyBlobs;
        for (attachStruct& slot : *slots) {
            if (!slot.attached)
                continue;
            int m = 0;
            if (slot.falling) {
                // Distance 0 marks the first step of a fall, when its start is noted. The blob
                // still follows her until m reaches 1: at 1/60 second a step, distances 0, 0.93
                // and 1.87 give m 0, 0 and 1.
                if (slot.fallDistance == 0) {
                    slot.fallStartX = int(at.x);
                    slot.fallStartY = int(at.y);
                }
                m = int(slot.fallDistance);
                slot.fallDistance += kBlobFallSpeed * dt;
            }
            Vec2 base = m == 0 ? at : Vec2(float(slot.fallStartX - m), float(slot.fallStartY - m));
            Sprite* blob = slot.sprite.get();
            blob->setPosition(base.x + float(slot.offsetX), base.y - float(slot.offsetY));
            if (slot.falling) {
                const Size& size = blob->getContentSize();
                // Both kinds drift left as they fall, so the left test ends every fall in time;
                // the first kind also ends once it is wholly below the screen.
                bool gone = blob->getPositionX() < -size.width ||
                            (firstKind && blob->getPositionY() + size.height < 0);
                if (gone) {
                    // Ends the endless spin begun in shakeOffBlob. The continue below matters too,
                    // as the last line of the loop would show the blob again.
                    blob->stopAllActions();
                    blob->setVisible(false);
                    slot.attached = false;
                    slot.falling = false;
                    continue;
                }
            }
            blob->setVisible(sprite->isVisible());
        }
    }
}

// A touch during a dive goes through hovering first, and the rise can start on a later call. At
// the upper or lower limit she hovers, whatever the touch state.
void Player::chooseAnimation() {
    double t = now();
    float h = sprite->getContentSize().height;
    float H = visibleSize().height;
    float y = sprite->getPositionY();
    if (touching) {
        if (animState == GoingDown)
            shipOnAir();
        else if (t - touchBeganAt > riseAnimDelay && y < H - h / 2)
            shipGoesUp();
        else
            shipOnAir();
    } else {
        if (t - touchEndedAt > fallAnimDelay && y > h / 2)
            shipGoesDown();
        else
            shipOnAir();
    }
}

void Player::stepShadow() {
    if (dead) {
        shadowSprite->setVisible(false);
        return;
    }
    float H = visibleSize().height;
    float y = sprite->getPositionY();
    if (y <= H / 2) {
        // At half height f is 0.25 and the opacity 63; at an eighth of the height f is 1 and the
        // shadow is fully opaque; below that only its size grows, to 1.25 at y 0.
        float f = 1.25f - 2 * y / H;
        shadowSprite->setVisible(true);
        shadowSprite->setOpacity(uint8_t(std::min(255.f * f, 255.f)));
        shadowSprite->setScale(f);
    } else {
        shadowSprite->setVisible(false);
    }
}

// Replaces whatever action runs on her sprite. Played once, an animation leaves its last picture
// up; with dropLast, six frames show five, and a single frame leaves nothing to play, so the
// present picture stays.
void Player::runFrames(const Frames& frames, float delay, bool forever, bool dropLast) {
    sprite->stopAllActions();
    std::vector<RefPtr<SpriteFrame>> list(frames.begin(), frames.end());
    if (dropLast && !list.empty())
        list.pop_back();
    if (list.empty())
        return;
    auto animation = Animation::create(std::move(list), delay);
    animation->setRestoreOriginalFrame(forever);
    auto animate = Animate::create(animation.get());
    if (forever)
        sprite->runAction(RepeatForever::create(animate));
    else
        sprite->runAction(animate);
}

void Player::shipOnAir() {
    // chooseAnimation can ask for the same animation frame after frame; without this return it
    // would restart each time and never get past its beginning.
    if (animState == OnAir)
        return;
    animState = OnAir;
    runFrames(airFrames, 0.2f, true, false);
}

void Player::shipGoesUp() {
    if (animState == GoingUp)
        return;
    animState = GoingUp;
    runFrames(upFrames, 0.1f, false, true);
}

void Player::shipGoesDown() {
    if (animState == GoingDown)
        return;
    animState = GoingDown;
    runFrames(downFrames, 0.1f, false, true);
}

// The flag holds back Update, and pausing the sprite holds her animation. Hearts, blobs and laser
// are separate sprites whose actions are not paused here.
void Player::Pause() {
    paused = true;
    sprite->pause();
}

void Player::UnPause() {
    paused = false;
    sprite->resume();
}

int32_t Player::GetMilliCount() {
    return RunClock::now();
}

int32_t Player::GetMilliSpan(int32_t start) {
    // Unsigned subtraction avoids signed overflow. A start of 1048575900 and a count of 100 give
    // -1048575800, which the addition below turns into 200.
    int32_t span = int32_t(uint32_t(GetMilliCount()) - uint32_t(start));
    if (span < 0)
        span += 1048576000;
    return span;
}

const Player::Frames& Player::framesFor(int state) const {
    return state == GoingUp ? upFrames : state == GoingDown ? downFrames : airFrames;
}

const Player::Shapes& Player::shapesFor(int state) const {
    return state == GoingUp ? upShapes : state == GoingDown ? downShapes : airShapes;
}

// Gives -1 when the picture on display is not in the current animation, for example while one from
// the previous animation is still up. A picture listed twice gives its first index.
int Player::currentFrameIndex() const {
    const Frames& frames = framesFor(animState);
    for (size_t i = 0; i < frames.size(); ++i)
        if (sprite->isFrameDisplayed(frames[i].get()))
            return int(i);
    return -1;
}

std::vector<FrameADT::dimStruct> Player::currentCircles() const {
    int index = currentFrameIndex();
    if (index < 0)
        return {};
    // copyDescription fills frames and shapes together, so an index found among the frames is
    // valid here.
    return shapesFor(animState)[size_t(index)];
}
