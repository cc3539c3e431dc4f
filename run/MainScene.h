#pragma once
// The scene of one run: one heroine flying through one level. It owns the heroine, the gem
// set, the block reader, the one reused block object, the free obstacles, the scrolling
// parallax with its background tiles, the sprite library and the heads-up display, and
// drives all of them from its per-frame step.
#include "common/BackKey.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "run/OrvikSprite.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BlockReader;
class BlockType;
class Gems;
class ObstacleType;
class ParallaxNodeExtras;
class PauseDialog;
class Player;

class MainScene : public engine::Layer, public BackKeyHandler {
  public:
    [[nodiscard]] static engine::RefPtr<engine::Scene> scene();
    [[nodiscard]] static engine::RefPtr<MainScene> create();
    ~MainScene() override;
    MainScene(const MainScene&) = delete;
    MainScene& operator=(const MainScene&) = delete;

    std::string getDescription() const override { return "MainScene"; }
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

    // The run of the scene on screen, if it holds one.
    static MainScene* onScreen();
    // In play: the pause button would pause it now (not paused, no card dialog, not ended).
    bool isLive() const;

    // Touch path of the whole screen (the HUD's menus are asked first). She rises from the
    // first finger down until the last one lifts; with toggle flight, from one first finger
    // down to the next.
    bool onTouchBegan();
    void onTouchEnded();
    int32_t fingersDown = 0;

    // Game time per real time of a run with the slower-game option, and of this run.
    static constexpr float kSlowGameRate = 0.8f;
    float runRate = 1;
    void beginLift();
    void endLift();

    void pauseGame();
    // In play, pauses as the pause button does.
    bool handleBackKey() override { return isLive() && back_key::pressButton(pausePicture.get()); }
    // Enter and A fly here; the pause dialog and the card game over the run take focus.
    bool keysFly() const override { return true; }
    void continueGame();

    // The four run notifications.
    void StopAll(bool freeze);
    void ResumeAll();
    void RemoveAll();
    void addEnemyPassed();

    // Heads-up display.
    void stopAnimation();

    // Streaming.
    void UpdatePivot();
    void CreateNormalLaser(float x);
    void CreateGem(float x);

    // Scrolling and the level's goal. The level speeds up every 50 m towards its top speed
    // (negative: the level moves left), in container points a second.
    static constexpr int32_t kTopSpeed = -3000;
    void MoveBG(float dt);
    void UpdateBG(float dt);
    void fastMoveLevel();

    // Tutorial balloon.
    void showTutorial(int topic);
    static std::string getTutorialString(int topic);

    // Metres of the level's goal: the length cut to whole 1024-point tiles.
    int32_t goalMetres() const;

    // ---- Run state (kept public for the collision pass, the run end and tests) ----
    std::array<int32_t, 10> tutorialShown{};
    engine::RefPtr<engine::Sprite> tutorialBalloon;
    engine::RefPtr<engine::Label> balloonLabel;
    engine::RefPtr<engine::Node> actorLayer;
    float spacingFactor = 0;
    int32_t tileWidth = 1024;
    int32_t blockCursor = 0;
    // For reports of what is hard: the file index of every block spawned, in order, and what
    // killed her each time she died.
    std::vector<int32_t> blocksMet;
    struct Death {
        std::string kind, picture;
        int32_t block = -1; // the block in play, -1 before the first
    };
    std::vector<Death> deaths;
    void noteDeath(const ObstacleType& killer);
    std::unique_ptr<Player> player;
    std::unique_ptr<Gems> gems;
    std::unique_ptr<BlockReader> blockReader;
    std::unique_ptr<BlockType> currentBlock;
    engine::RefPtr<ParallaxNodeExtras> parallax;
    engine::RefPtr<engine::Sprite> levelLogo;
    engine::RefPtr<engine::Sprite> distancePanel;
    engine::RefPtr<engine::MenuItemSprite> pausePicture;
    std::array<engine::RefPtr<engine::Sprite>, 4> tiles;
    engine::RefPtr<engine::Sprite> gemsPanel;
    int32_t currentTile = 1;
    engine::RefPtr<engine::Sprite> pivot;
    int32_t spawnToggle = 0;
    int32_t gemsShown = 0;
    float endTriggerX = 0;
    bool cardsShown = false;
    bool levelEnding = false;
    bool fastMove = false;
    bool frozen = false;
    bool clearRequested = false;
    bool paused = false;
    int32_t speed = 0;
    int32_t savedSpeed = 0;
    int32_t pendingEnemies = 0;
    int32_t pendingMissiles = 0;
    // Death fall.
    bool landedSoundPlayed = false;
    int32_t fallStartHeight = 0;
    int32_t fallCounter = 0;
    int32_t fallRise = 0;
    int32_t fallDrift = 0;
    bool fallGoingUp = false;
    SpriteLibrary spriteLibrary;
    std::vector<engine::RefPtr<ObstacleType>> freeObstacles;
    int64_t missileTimer = 0;
    int64_t enemyTimer = 0;
    bool resultsStarted = false;
    float lastSpeedUpMark = 0;
    bool revived = false;
    bool gemsPanelBouncing = false;
    engine::RefPtr<PauseDialog> pauseDialog;
    engine::RefPtr<engine::Menu> pauseMenu;
    engine::RefPtr<engine::MenuItemSprite> laserButton;
    engine::RefPtr<engine::Node> cardDialog;
    engine::RefPtr<engine::Label> distanceLabel;
    engine::RefPtr<engine::Label> gemLabel;
    float distance = 0;
    float endMark = 0;
    int32_t endState = 0;
    bool dyingStarted = false;
    engine::RefPtr<engine::Sprite> deathSpin;
    engine::RefPtr<engine::Sprite> deathRest;
    std::array<engine::RefPtr<engine::ProgressTimer>, 5> heartMeters;
    engine::RefPtr<engine::ProgressTimer> distanceBar;
    engine::RefPtr<engine::Sprite> deathShadow;
    std::vector<std::vector<std::string>> gemPatterns;

  protected:
    MainScene();

  private:
    bool init();
    void buildHud();
    void buildWorld();
    void buildPlayer();
    void applyStartGadgets();
    void buildTutorialBalloon();
    void registerListeners();
    void loadGemPatterns();
    void refreshHudBeforeCollisions();
    void refreshHudLabels();
    void pauseHud();
    void resumeHud();
    void cleanShotDown();
    void freezeScene();
    void thawScene();
    void leaveStage();

    // Nodes the pause dialog stopped (those already stopped for their own reasons are not).
    std::vector<engine::RefPtr<engine::Node>> frozenNodes;
    bool frozeItself = false;
    bool onStage = false; // entered and not yet left: its sounds and the ad hold are its own
    bool pilotAsked = false;

  public:
    // ---- Shots, missiles and the collision pass (run/MainSceneCollisions.cpp) ----
    // The frame step calls, in this order: CheckShot(dt) (step 7), CheckCollisionsAndUpdate(dt)
    // (step 8), HandleMissileAttachment() (step 11); the laser button calls activateShot().
    void CheckCollisionsAndUpdate(float dt);
    void HandleMissileAttachment();
    void CheckShot(float dt);
    void activateShot();
    void RemoveShot(ObstacleType* obstacle, engine::Sprite* explosion);

    // ---- A pilot in place of the player's finger (run/MainScene.cpp) ----
    // The harness offers a maker of pilots; each run asks it for one as its first frame
    // begins and keeps what it gives as a child. A maker that gives nothing, or none offered,
    // leaves the run to the player.
    using PilotMaker = std::function<engine::RefPtr<engine::Node>(MainScene&)>;
    static void offerPilots(PilotMaker maker);
    // Asks the maker once for this run's pilot (the first frame does; later calls do nothing).
    void attachPilot();
    engine::RefPtr<engine::Node> autopilot; // the pilot flying this run, if any

    // ---- Death, revive and run end (run/MainSceneEnd.cpp) ----
    // The frame step calls PlayerIsDying() every frame while she is dead (step 2) and then
    // showResults(false) or showCards(); the tile step calls levelCompleted() when the level
    // end fires, after StopAll(false); the pause dialog's exit calls gotoMenu().
    void PlayerIsDying();
    void tarnDeathAnimFly();
    void showCards();
    void Revive();
    void showResults(bool won);
    void AlgebraicReset();
    void gotoMenu();
    void levelCompleted();
};
