#pragma once
// One thing the heroine meets in a run: a deadly obstacle (still, bobbing or rotating), a
// flying enemy, a missile, a power-up ball or a laser power-up. The picture name decides the
// kind; the kind decides the animation, the motion, the circles tested and what a touch does.
// The common part is in run/ObstacleType.cpp, each kind's behaviour in its own file
// (run/ObstacleGrid.cpp, ObstacleStill, ObstacleBobbing, ObstacleFlyer, ObstacleMissile,
// ObstaclePickups) and the kinds' motion rules in run/ObstacleMotion.h.
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParallaxNode.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "run/BlockReader.h"
#include "run/BonusType.h"
#include "run/FrameADT.h"
#include "run/OrvikSprite.h"

#include <cstdint>
#include <string>
#include <vector>

class Player;

class ObstacleType : public engine::Ref {
  public:
    enum Kind {
        Inert = -1,
        Grid = 0,
        StraightMissile = 1,
        FlyingEnemy = 3,
        WavyMissile = 4,
        PowerBall = 5,
        DownEnemy = 6,
        StillEnemy = 7,
        LanceKind = 8,
        Bobbing = 9,
        LaserPowerUp = 10,
    };
    static constexpr float kNotAimed = -9999.f;
    // Seconds each picture of an animated obstacle shows.
    static constexpr float kAnimationDelay = 0.1f;
    static constexpr int kSmokeOff = -9999;

    ObstacleType();
    ~ObstacleType() override;
    ObstacleType(const ObstacleType&) = delete;
    ObstacleType& operator=(const ObstacleType&) = delete;

    // From a block record, placed at xOffset + record x in the run's parallax. `unused` is
    // the block's mode.
    void Init(const BlockReader::structObstacle& record, engine::ParallaxNode* parallax,
              float xOffset, const SpriteLibrary& descriptions, int unused);
    void InitFlyingEnemy(const std::string& name, engine::Node* layer,
                         const SpriteLibrary& descriptions);
    void InitFlyingOnlyDownEnemy(const std::string& name, engine::Node* layer,
                                 const SpriteLibrary& descriptions);
    void InitMissile(const std::string& name, const std::string& alertName,
                     const std::string& smokeName, engine::Node* layer, bool wavy,
                     const SpriteLibrary& descriptions);
    // Removes the pictures; every kind but inert ones and pickups reports a passed enemy.
    void Destroy();

    // One test against one circle of the heroine; motion and timers advance on `first`
    // only. True when a power-up was collected.
    bool Update(engine::Vec2 point, float radius, Player* player, bool first, float dt);
    bool checkShotCollision(float x, float y, float length);
    bool CheckIfInScreen() const;
    bool MissileIsOut() const;
    void setVisible(bool shown);
    void Pause();
    void UnPause();
    void cleanAnimation(engine::Node* node);

    // What kind of hazard a kind is, in a word or two (for reports).
    static const char* kindName(int kind);

    static int32_t GetMilliCount();
    static int32_t GetMilliSpan(int32_t start);

    // Position in screen points (the sprite's position through its parent).
    engine::Vec2 screenPosition() const;
    // The circle list tested now: the displayed frame's for animated kinds, the first list
    // for missiles, balls, lances and the laser power-up. Empty when none applies.
    const std::vector<FrameADT::dimStruct>& testedCircles() const;
    // Whether the kind turns its circles with its rotation (grids).
    bool rotatesCircles() const { return kind == Grid; }
    // It touches her only once its x on the screen is at most this: grids from the right
    // edge, the others from the middle of the screen.
    float touchesFromX(float screenWidth) const {
        return kind == Grid ? screenWidth : screenWidth / 2;
    }

    engine::RefPtr<engine::Sprite> sprite;
    engine::RefPtr<engine::Sprite> sprite2; // ball halo or missile warning sign
    engine::RefPtr<engine::Sprite> sprite3; // ball icon or first smoke puff
    engine::RefPtr<engine::Sprite> sprite4, sprite5;
    engine::RefPtr<engine::SpriteFrame> splatFrame;
    int kind = Inert;
    std::string picture; // the picture name it was made from, as the block file writes it
    int tutorialTopic = -1;
    std::vector<engine::RefPtr<engine::SpriteFrame>> frames;
    std::vector<std::vector<FrameADT::dimStruct>> shapes;
    engine::ParallaxNode* parallax = nullptr;
    engine::Node* layer = nullptr;
    float baseX = 0, baseY = 0;
    float laneY = 0;
    float amplitude = 0;
    float angle = 0;
    bool spinning = false;
    bool stuck = false;
    bool hit = false;
    bool warning = true;
    bool visibilityForced = false;
    int smokeTick = 0;
    bool soundOn = false;
    bool cueSounded = false; // the warning's sound cue, once per warning
    unsigned loopSoundId = 0;
    bool muted = false;
    bool animated = false;
    bool paused = false;
    bool alive = false;
    int32_t startMs = 0;
    int32_t pausedMs = 0;
    engine::RefPtr<BonusType> bonus;
    bool shotDown = false;

  private:
    static engine::Size screenSize();
    static void logUnknownOnce(const std::string& name, const char* what);
    const OrvikSprite* findDescription(const SpriteLibrary& descriptions,
                                       const std::string& name) const;
    // Appends the description's frames and circle lists; returns the animation's frames.
    void copyDescription(const OrvikSprite* description);
    void runFrames(float delay);
    void pulseWidth(float scaleX);
    void buildBall(const BlockReader::structObstacle& record, float xOffset);
    void buildFlyer(const std::string& name, engine::Node* layer, const SpriteLibrary& descriptions,
                    const char* splatName);
    bool rollChance() const;
    void setRealOffset(engine::Node* node, engine::Vec2 offset);
    bool touchesHeroine(const std::vector<FrameADT::dimStruct>& circles, float X, float Y,
                        engine::Vec2 point, float radius, bool rotate) const;

    bool updateGrid(engine::Vec2 point, float radius, Player* player, bool first, float dt);
    bool updateStill(engine::Vec2 point, float radius, Player* player);
    bool updateBobbing(engine::Vec2 point, float radius, Player* player, bool first, float dt);
    bool updateFlyer(engine::Vec2 point, float radius, Player* player, bool first, float dt);
    bool updateMissile(engine::Vec2 point, float radius, Player* player, bool first, float dt);
    // With sound cues on, the appearing warning's cue for its half of the screen.
    void soundCue(float screenHeight);
    bool updateBall(engine::Vec2 point, float radius, Player* player, bool first, float dt);
    bool updateLaserPowerUp(engine::Vec2 point, float radius, Player* player);
    void harm(Player* player, const char* soundFile, bool stopLoop);
    bool alreadyHas(const Player* player) const;
    void collect(Player* player);
};
