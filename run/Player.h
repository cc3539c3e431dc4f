#pragma once
// The heroine of a run: flight under the finger, her animations, ground shadow, heart trail,
// laser volley and the slime blobs that weigh her down.
#include "engine/core/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "run/FlightModel.h"
#include "run/FrameADT.h"
#include "run/OrvikSprite.h"

#include <cstdint>
#include <vector>

class BonusType;

class Player : public engine::Ref {
  public:
    enum AnimState { OnAir = 0, GoingUp = 1, GoingDown = 2 };

    // One blob slot: a blob stuck to her (or falling away after a shake-off).
    struct attachStruct {
        int offsetX = 0; // right of her centre
        int offsetY = 0; // below her centre
        bool attached = false;
        bool falling = false;
        float fallDistance = 0;
        int fallStartX = 0;
        int fallStartY = 0;
        engine::RefPtr<engine::Sprite> sprite;
    };

    using Shapes = std::vector<std::vector<FrameADT::dimStruct>>;
    using Frames = std::vector<engine::RefPtr<engine::SpriteFrame>>;

    // Any of the three descriptions may be missing (nullptr): that animation is left out.
    Player(OrvikSprite* onAir, OrvikSprite* up, OrvikSprite* down, engine::Node* parent);
    ~Player() override;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // The player built last; power-up effects act on her.
    static Player* currentPlayer;

    void setPosition(const engine::Vec2& point);
    engine::Vec2 getPosition() const;
    bool isVisible() const;

    // What her flight step is given: the blobs she carries and the screen she flies in.
    flight::Load flightLoad() const;
    flight::Limits flightLimits() const;

    void touchBegan();
    void touchEnded();
    void Update(float dt, float speed);
    void Pause();
    void UnPause();

    void shipOnAir();
    void shipGoesUp();
    void shipGoesDown();

    // Milliseconds on the monotonic clock as a wrapping signed 32-bit count.
    static int32_t GetMilliCount();
    // Milliseconds since `start`, corrected once for a wrap of the clock.
    static int32_t GetMilliSpan(int32_t start);

    // The circles of the frame her sprite shows now, from the shapes of her current
    // animation; empty when the shown picture is not one of that animation's frames.
    std::vector<FrameADT::dimStruct> currentCircles() const;
    // Index of the shown frame in the frame list of the current animation, or -1.
    int currentFrameIndex() const;
    const Frames& framesFor(int state) const;
    const Shapes& shapesFor(int state) const;

    engine::RefPtr<engine::Sprite> sprite;
    engine::RefPtr<engine::Sprite> shadowSprite;
    engine::RefPtr<engine::Sprite> laserSprite;
    engine::RefPtr<engine::Sprite> explosionSprite;
    engine::Node* parentLayer = nullptr; // the run's actor layer; owns all her pictures

    Frames airFrames, upFrames, downFrames;
    Shapes airShapes, upShapes, downShapes;

    int animState = OnAir;
    bool paused = false;
    bool touching = false;
    bool rising = false;
    float velocity = 0;
    bool dead = false;
    bool stabilizerOn = false;
    bool shieldOn = false;
    bool atomicArmed = false;
    bool wingsOn = false;
    int wingsBoost = 0;
    int gems = 0;
    int enemiesPassed = 0;
    int bonusesCollected = 0;
    int laserShots = 0;
    float laserTimer = 0;
    bool laserEarned = false;
    double touchBeganAt = 0, touchEndedAt = 0, lastReleaseAt = 0, lastFlapAt = 0;
    int quickReleases = 0;
    double riseAnimDelay = 0.2;
    double fallAnimDelay = 0.2;
    int blobSlots = 15;
    std::vector<attachStruct> flyBlobs;
    std::vector<attachStruct> downBlobs;
    int flyBlobCount = 0;
    int downBlobCount = 0;
    std::vector<engine::RefPtr<engine::Sprite>> hearts;
    std::vector<engine::RefPtr<BonusType>> activeBonuses;    // effects shown on her
    std::vector<engine::RefPtr<BonusType>> collectedBonuses; // power-ups taken this run
    int32_t shieldStartMs = 0;                     // clock reading when the newest shield began
    int32_t shieldLifetimeMs = kCollectedShieldMs; // how long that shield protects
    int32_t wingsDecayMs = 0;                      // clock reading of the last wings boost decay
    // The bomb went off during this frame's collision pass: its blast takes the pass's other
    // touches too, until the run clears the screen later in the frame. Her next frame step ends it.
    bool bombBlast = false;

  private:
    void emitHeart();
    void stepLaser(float dt);
    void moveHearts();
    // Her flight of one frame (run/FlightModel.h) under the finger as `rising` says.
    void stepFlight(float dt);
    void stepBlobs(float dt);
    void chooseAnimation();
    void stepShadow();
    void fireLaser();
    void shakeOffBlob();
    void runFrames(const Frames& frames, float delay, bool forever, bool dropLast);

  public:
    // ---- Hits, shield, bomb and power-up effects (run/PlayerEffects.cpp) ----
    // Update() calls UpdateActiveBonuses(dt) as its step 3, after the heart trail, the laser
    // and the hearts' drift and before the velocity step; it walks `activeBonuses`. The
    // collision pass may use currentCircles() for her circles; a splat picks its circle
    // from currentCircles() too. Effect members and fields of their own go below.
    void UpdateActiveBonuses(float dt);
    // A deadly touch: absorbed by the shield, sets off an armed bomb, knocks off the oldest
    // running power-up, or kills her.
    void Hitted();
    // A flying enemy splatted on her: blobs of the first or the second kind.
    void HittedFromFlyEnemy();
    void HittedFromFlyEnemyOnlyDown();
    // Sets off the atomic bomb: the run clears the screen and the explosion is shown.
    void Bomb();
    // Starts collecting a power-up: its banner crosses the screen, then ActiveEffect.
    void AddBonus(BonusType* bonus);
    // Applies a collected power-up to the current player, gated by "saved_powerups".
    static void ActiveEffect(BonusType* bonus);
    // Shields: a collected ball protects for 8 s, a start-of-run gadget for 30 s. A new
    // shield restarts the time of any shield still protecting.
    static constexpr int32_t kCollectedShieldMs = 8000;
    static constexpr int32_t kStartOfRunShieldMs = 30000;
    // Wings (a start-of-run gadget) cut the level's scroll by `wingsBoost` percent, from this
    // much, losing a point every so often.
    static constexpr int kWingsStartBoost = 30;
    static constexpr int32_t kWingsDecayMs = 666;
    void beginShield(int32_t lifetimeMs);
    void RemoveExp();
    // The end of one shield's fade-out: that entry is finished; other shields go on.
    void RemoveShield(BonusType* entry);
    // Adds count times the level's gem multiplier.
    void AddGems(int count);

  private:
    void splat(std::vector<attachStruct>& slots, int& count);
    bool touchAbsorbed();
    bool shieldEntryLives() const;
    engine::RefPtr<BonusType> addEffect(engine::RefPtr<BonusType> entry, const char* picture);
};
