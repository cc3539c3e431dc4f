/*
 * Turns block records into obstacles, steers them through each frame and takes them down. Init
 * picks a kind from the picture name, and that kind decides the path through Update, testedCircles
 * and Destroy. Descriptions fill the frames and circles that the collision tests read, while
 * `alive`, `paused` and the sprite's visibility decide whether a test can hit. Flyers and missiles
 * are built by their own Init methods on a layer instead of the parallax node but share this
 * state. Build an obstacle before updating it, and call Pause and UnPause in pairs.
 */
#include "run/ObstacleType.h"

#include "common/LogOnce.h"
#include "common/SavedKeys.h"
#include "common/Utils.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/system/Services.h"
#include "run/CollisionCircles.h"
#include "run/ParallaxNodeExtras.h"
#include "run/Player.h"

#include <cmath>

using namespace engine;

namespace {

// testedCircles returns a reference, so its empty answer must be an object that outlives the call.
const std::vector<FrameADT::dimStruct> kNoCircles;

// Takes the sprite out of the scene and stops its actions; the obstacle's own reference remains,
// so the pointer stays usable.
void removePicture(const RefPtr<Sprite>& s) {
    if (s && s->getParent())
        s->removeFromParentAndCleanup(true);
}

bool isOneOf(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name == n)
            return true;
    return false;
}

} // namespace

Size ObstacleType::screenSize() {
    return Director::getInstance().getVisibleSize();
}

// Bad block data is reported once per picture name, not once per placed record.
void ObstacleType::logUnknownOnce(const std::string& name, const char* what) {
    warnOnce("ObstacleType", name,
             std::string(what) + " \"" + name + "\"; the obstacle stays inert");
}

ObstacleType::ObstacleType() {
    // The setting is copied once at construction; updateGrid, updateMissile and harm test this
    // copy.
    muted = saved::get(saved::audioDisable);
}

ObstacleType::~ObstacleType() = default;

// Uses the player's clock, so obstacle and player times can be compared.
int32_t ObstacleType::GetMilliCount() {
    return Player::GetMilliCount();
}
int32_t ObstacleType::GetMilliSpan(int32_t start) {
    return Player::GetMilliSpan(start);
}

// ---- construction ----

const OrvikSprite* ObstacleType::findDescription(const SpriteLibrary& descriptions,
                                                 const std::string& name) const {
    for (const auto& d : descriptions)
        if (d && d->name == name)
            return d.get();
    // A name without a match gets the last description, not null. Null comes back only if the list
    // is empty or that last entry is null.
    if (descriptions.empty())
        return nullptr;
    return descriptions.back().get();
}

// Appends to the lists without clearing them, so it is meant to run once per obstacle. Null adds
// nothing.
void ObstacleType::copyDescription(const OrvikSprite* description) {
    if (!description)
        return;
    auto& cache = SpriteFrameCache::getInstance();
    for (const FrameADT& f : description->frames) {
        if (SpriteFrame* frame = cache.getSpriteFrameByName(f.name))
            frames.emplace_back(frame);
        else
            logUnknownOnce(f.name, "no picture for the animation frame");
        shapes.push_back(f.circles);
    }
}

void ObstacleType::runFrames(float delay) {
    // Set even when there are no frames, because Pause and UnPause use it to decide whether to
    // stop the sprite's actions.
    animated = true;
    if (!sprite || frames.empty())
        return;
    sprite->runAction(
        RepeatForever::create(Animate::create(Animation::create(frames, delay).get())));
}

// Stretches the picture's width and back in a 0.8 second cycle, beside any frame loop. The
// collision circles are passed on without the scale, so they do not pulse.
void ObstacleType::pulseWidth(float scaleX) {
    if (!sprite)
        return;
    sprite->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.4f, scaleX, 1.f), ScaleTo::create(0.4f, 1.f, 1.f))));
}

// The threshold falls by 2 per level and starts again every 16: level 0 gives 50, level 15 gives
// 20 and level 16 gives 50 again.
bool ObstacleType::rollChance() const {
    Utils* u = Utils::sharedUtils();
    const int32_t r = u->randomValueBetween(1, 100);
    const int32_t threshold = 50 - 2 * (u->level % 16);
    return r <= threshold;
}

// Goes through the parallax helper because these nodes scroll with the level. Without a parallax
// node it does nothing.
void ObstacleType::setRealOffset(Node* node, Vec2 offset) {
    if (node && parallax)
        ParallaxNodeExtras::placeAt(*parallax, node, offset);
}

const char* ObstacleType::kindName(int kind) {
    switch (kind) {
    case Grid:
        return "grid";
    case StraightMissile:
        return "missile";
    case FlyingEnemy:
        return "flying enemy";
    case WavyMissile:
        return "wavy missile";
    case PowerBall:
        return "power ball";
    case DownEnemy:
        return "dropping enemy";
    case StillEnemy:
        return "still enemy";
    case LanceKind:
        return "lance";
    case Bobbing:
        return "bobbing";
    case LaserPowerUp:
        return "laser power-up";
    default:
        return "inert";
    }
}

// Builds the obstacle for one block record. An Inert result keeps its sprite out of the scene and
// is ignored by Update; the last argument is not used.
void ObstacleType::Init(const BlockReader::structObstacle& record, ParallaxNode* parallax_,
                        float xOffset, const SpriteLibrary& descriptions, int) {
    parallax = parallax_;
    picture = record.name;
    std::string name = record.name;
    // The two pictures stand in for each other by world: world 1 gets the lance, the others the
    // rotating blade. `picture` keeps the name from the record.
    if (Utils::sharedUtils()->world == 1) {
        if (name == "LamaRotante_0001.png")
            name = "Lance.png";
    } else if (name == "Lance.png") {
        name = "LamaRotante_0001.png";
    }

    const OrvikSprite* description = findDescription(descriptions, name);
    tutorialTopic = 0;
    sprite = Sprite::createWithSpriteFrameName(name);
    if (!sprite) {
        logUnknownOnce(name, "no picture");
        kind = Inert;
        animated = false;
        return;
    }

    // Turns the record's downward y into the upward y of the picture's centre, so a record y of
    // 200 with a 100-point picture gives 518.
    const float recordY = 768.f - float(record.y) - sprite->getContentSize().height / 2;
    if (isOneOf(name, {"Astrolama_0001.png", "Meteorite_0001.png", "Lapillo_0001.png",
                       "YellowEnemy_0001.png"})) {
        baseX = float(record.x) + xOffset;
        baseY = recordY;
        kind = Bobbing;
        copyDescription(description);
        runFrames(kAnimationDelay);
    } else if (name == "Lance.png") {
        kind = LanceKind;
        // The lance copies no frames, only the first frame's circles, so the collision tests must
        // take shapes.front() for it instead of matching the displayed frame.
        if (description && !description->frames.empty())
            shapes.push_back(description->frames.front().circles);
        animated = false;
        pulseWidth(1.3f);
    } else if (name == "Elettrico_0001.png") {
        kind = Grid;
        copyDescription(description);
        runFrames(kAnimationDelay);
    } else if (isOneOf(name, {"Brambo_0001.png", "Tentacolo_0001.png", "LamaRotante_0001.png",
                              "Dinosauro_0001.png", "VioletEnemy_0001.png", "Lumaca_0001.png"})) {
        kind = StillEnemy;
        copyDescription(description);
        runFrames(kAnimationDelay);
    } else if (name == "GrigliaVolante_0001.png") {
        kind = Grid;
        copyDescription(description);
        runFrames(kAnimationDelay);
        pulseWidth(1.5f);
    } else if (name == "PowerUp_0001.png") {
        // A negative saved value rules the power-up out before any chance is rolled.
        if (saved::get(saved::powerups) < 0 || !rollChance()) {
            kind = Inert;
        } else {
            tutorialTopic = 9;
            kind = LaserPowerUp;
            copyDescription(description);
            runFrames(kAnimationDelay);
            bonus = makeRef<BonusType>(BonusType::Laser, "PowerUp_0003.png");
        }
    } else if (name == "Ball.png") {
        if (!rollChance())
            kind = Inert;
        else
            buildBall(record, xOffset);
    } else {
        logUnknownOnce(name, "a picture that is no obstacle kind");
        kind = Inert;
    }

    // Reached by failed rolls and unknown names. Returning here skips the parallax node and
    // `alive`.
    if (kind == Inert) {
        animated = false;
        sprite->stopAllActions();
        return;
    }
    sprite->setRotation(record.rotation);
    // For grids this is the starting turn, while for bobbing obstacles and the ball's halo it is
    // the starting phase of their motion.
    angle = record.rotation;
    // Starts hidden, and hidden obstacles are passed over by the touch and shot tests until
    // setVisible shows them.
    sprite->setVisible(false);
    if (parallax)
        ParallaxNodeExtras::addScrolling(*parallax, sprite.get(), 1,
                                         Vec2(float(record.x) + xOffset, recordY));
    alive = true;
    spinning = record.flagA;
    startMs = GetMilliCount();
}

// Meant to be called once: `kind` is kept, so a second call would send the passed-enemy event
// again. Pickups and Inert obstacles send none.
void ObstacleType::Destroy() {
    if (kind != Inert && kind != PowerBall && kind != LaserPowerUp)
        Director::getInstance().getEventDispatcher().dispatchCustomEvent("notif_add_enemy_passed");
    switch (kind) {
    case Grid:
        // The hum loops until it is stopped, so it must end here if the grid goes while still
        // sounding.
        if (!muted && soundOn)
            AudioEngine::getInstance().stopEffect(loopSoundId);
        soundOn = false;
        removePicture(sprite);
        break;
    case StraightMissile:
    case WavyMissile:
        removePicture(sprite);
        removePicture(sprite2);
        removePicture(sprite3);
        removePicture(sprite4);
        removePicture(sprite5);
        break;
    case PowerBall:
        removePicture(sprite2);
        removePicture(sprite3);
        removePicture(sprite);
        break;
    case Inert:
        break;
    default:
        removePicture(sprite);
        break;
    }
    // With no shapes left, testedCircles has nothing to return but the empty list.
    shapes.clear();
    alive = false;
}

// ---- queries ----

Vec2 ObstacleType::screenPosition() const {
    if (!sprite)
        return {};
    Node* parent = sprite->getParent();
    // A sprite outside the scene has no parent to convert through, so its own position is
    // returned.
    if (!parent)
        return sprite->getPosition();
    return parent->convertToWorldSpace(sprite->getPosition());
}

// Gives the circles for the heroine's touch test. Missiles, lances and pickups use the first set
// whatever frame is showing; other kinds use the set of the displayed frame. The reference holds
// only until `shapes` changes.
const std::vector<FrameADT::dimStruct>& ObstacleType::testedCircles() const {
    switch (kind) {
    case StraightMissile:
    case WavyMissile:
    case PowerBall:
    case LanceKind:
    case LaserPowerUp:
        return shapes.empty() ? kNoCircles : shapes.front();
    case Inert:
        return kNoCircles;
    default:
        break;
    }
    if (!sprite)
        return kNoCircles;
    // Frames and circles are paired by index, and the loop stops at the shorter list. A displayed
    // picture that is not in the list, such as a splat, has no circles.
    for (size_t i = 0; i < frames.size() && i < shapes.size(); ++i)
        if (sprite->isFrameDisplayed(frames[i].get()))
            return shapes[i];
    return kNoCircles;
}

bool ObstacleType::CheckIfInScreen() const {
    if (!sprite || kind == Inert)
        return false;
    // On the parallax node an obstacle counts only while alive; those on another layer are judged
    // by position alone.
    if (parallax && sprite->getParent() == parallax && !alive)
        return false;
    const Vec2 p = screenPosition();
    const Size s = screenSize();
    // Tests the sprite's position, not its extent, so a picture half in view can count as outside.
    // The edges count as inside.
    return p.x >= 0 && p.x <= s.width && p.y >= 0 && p.y <= s.height;
}

// A 100-point missile is out once its x falls below -100. A missing sprite counts as out.
bool ObstacleType::MissileIsOut() const {
    if (!sprite)
        return true;
    return sprite->getPositionX() < -sprite->getContentSize().width;
}

void ObstacleType::setVisible(bool shown) {
    if (kind == Inert || !sprite)
        return;
    sprite->setVisible(shown);
    if (kind == StraightMissile || kind == WavyMissile) {
        for (Sprite* s : {sprite2.get(), sprite3.get(), sprite4.get(), sprite5.get()})
            if (s)
                s->setVisible(shown);
        // Tells updateMissile to leave the puffs as set here from now on.
        visibilityForced = true;
    }
}

// Keeps the time already run, from which UnPause rebuilds startMs. A second Pause before UnPause
// would count the paused time as run.
void ObstacleType::Pause() {
    pausedMs = GetMilliSpan(startMs);
    if ((kind == StraightMissile || kind == WavyMissile) && sprite2)
        sprite2->pause();
    paused = true;
    if (animated && sprite)
        sprite->pause();
    if (soundOn && loopSoundId != 0 && kind == Grid)
        AudioEngine::getInstance().pauseEffect(loopSoundId);
}

void ObstacleType::UnPause() {
    // Moves the start forward by the length of the pause: started at 1000 and paused at 1600 keeps
    // 600, so resuming at 5000 gives 4400.
    startMs = GetMilliCount() - pausedMs;
    if ((kind == StraightMissile || kind == WavyMissile) && sprite2)
        sprite2->resume();
    if (animated && sprite)
        sprite->resume();
    paused = false;
    if (soundOn && loopSoundId != 0 && kind == Grid)
        AudioEngine::getInstance().resumeEffect(loopSoundId);
}

// Ends the splat by hiding it; the sprite leaves the scene in Destroy.
void ObstacleType::cleanAnimation(Node* node) {
    if (node)
        node->setVisible(false);
}

// Tests a shot's beam against the circles, placed without turning them. Unlike testedCircles it
// matches missiles by their displayed frame.
bool ObstacleType::checkShotCollision(float x, float y, float length) {
    if (!alive || paused || !sprite || !sprite->isVisible())
        return false;
    const std::vector<FrameADT::dimStruct>* circles = &kNoCircles;
    if (kind == LanceKind) {
        if (!shapes.empty())
            circles = &shapes.front();
    } else if (kind != Inert) {
        for (size_t i = 0; i < frames.size() && i < shapes.size(); ++i)
            if (sprite->isFrameDisplayed(frames[i].get())) {
                circles = &shapes[i];
                break;
            }
    }
    const Vec2 p = screenPosition();
    for (const auto& c : *circles)
        if (collision::beamTouches(collision::place(c, p.x, p.y), x, y, length))
            return true;
    return false;
}

// ---- behaviour ----

bool ObstacleType::touchesHeroine(const std::vector<FrameADT::dimStruct>& circles, float X, float Y,
                                  Vec2 point, float radius, bool rotate) const {
    // `angle` turns the circles only if `rotate` is set. Flyers and wavy missiles use it as a wave
    // phase, so they must pass false.
    return collision::anyTouches(circles, X, Y, angle, rotate, point, radius);
}

// Called with `stopLoop` for grids, whose hit sound obeys `muted` and whose hum ends with the hit.
// The sprite must exist, which Update checks.
void ObstacleType::harm(Player* player, const char* soundFile, bool stopLoop) {
    if (soundFile && !(stopLoop && muted))
        Utils::sharedUtils()->playSound(soundFile);
    if (stopLoop && !muted && soundOn)
        AudioEngine::getInstance().stopEffect(loopSoundId);
    // The touch tests need a visible sprite, so hiding it keeps one obstacle from hurting twice.
    sprite->setVisible(false);
    player->Hitted();
}

// The guard lets the kind methods use `sprite` and `player` unchecked. The result is true only
// when a pickup was collected in this call; a hit on the heroine still gives false.
bool ObstacleType::Update(Vec2 point, float radius, Player* player, bool first, float dt) {
    if (!alive || paused || !sprite || !player)
        return false;
    switch (kind) {
    case Grid:
        return updateGrid(point, radius, player, first, dt);
    case StillEnemy:
    case LanceKind:
        return updateStill(point, radius, player);
    case Bobbing:
        return updateBobbing(point, radius, player, first, dt);
    case FlyingEnemy:
    case DownEnemy:
        return updateFlyer(point, radius, player, first, dt);
    case StraightMissile:
    case WavyMissile:
        return updateMissile(point, radius, player, first, dt);
    case PowerBall:
        return updateBall(point, radius, player, first, dt);
    case LaserPowerUp:
        return updateLaserPowerUp(point, radius, player);
    default:
        return false;
    }
}
