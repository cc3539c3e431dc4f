/*
 * Builds one run and drives it frame by frame. The init method sets up the display, world, block
 * reader, heroine and start gadgets in an order where later steps use what earlier ones made;
 * update then runs shots, collisions, the heroine's step and scrolling, or leads a dead heroine to
 * the cards or results. Touches reach her through beginLift and endLift, while notifications reach
 * StopAll, ResumeAll and RemoveAll. Pausing freezes the node tree and records what it stopped, so
 * that continuing wakes only those nodes. The flags paused, frozen, resultsStarted and onStage
 * decide which of these paths may act.
 */
#include "run/MainScene.h"

#include "common/Navigation.h"
#include "common/SavedKeys.h"
#include "common/Utils.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/director/EventListener.h"
#include "engine/system/Services.h"
#include "platform/AdsHandler.h"
#include "run/BlockReader.h"
#include "run/BlockType.h"
#include "run/BonusType.h"
#include "run/DebugProbe.h"
#include "run/Gems.h"
#include "run/ObstacleType.h"
#include "run/ParallaxNodeExtras.h"
#include "run/PauseDialog.h"
#include "run/Player.h"
#include "run/RunClock.h"

#include <algorithm>
#include <cstdio>

using namespace engine;

namespace {

// Names of the custom events that registerListeners ties to this scene; a sender has to use the
// same text.
const char* const kStopAll = "notif_stop_all";
const char* const kResumeAll = "notif_resume_all";
const char* const kRemoveAll = "notif_remove_all";
const char* const kAddEnemyPassed = "notif_add_enemy_passed";

// The three animation names of a heroine: rising, diving, level flight.
struct HeroineSprites {
    const char* up;
    const char* down;
    const char* air;
};

// Any number other than 1 or 3 gets the last set, so an unexpected saved value still yields a
// heroine.
HeroineSprites heroineSprites(int heroine) {
    if (heroine == 1)
        return {"AmrelUP_Frame0001.png", "AmrelDOWN_Frame0001.png", "Amrel_Frame0001.png"};
    if (heroine == 3)
        return {"TiskoUP_Frame0001.png", "TiskoDOWN_Frame0001.png", "Tisko_Frame0001.png"};
    return {"VondraUP_Frame0001.png", "VondraDOWN_Frame0001.png", "Vondra_Frame0001.png"};
}

} // namespace

// If the layer cannot be made, the caller still gets a scene, only an empty one.
RefPtr<Scene> MainScene::scene() {
    auto scene = Scene::create();
    if (auto layer = create())
        scene->addChild(layer.get());
    return scene;
}

RefPtr<MainScene> MainScene::create() {
    RefPtr<MainScene> layer(new MainScene());
    if (!layer->init())
        return nullptr;
    return layer;
}

MainScene::MainScene() = default;

MainScene::~MainScene() {
    // Comes first because the published snapshot function reads the player and the counters
    // through this object.
    debug_probe::withdrawRun(this);
    // Obstacles and gems remove their pictures from containers this scene owns; the
    // scene graph frees the pictures with the scene.
    freeObstacles.clear();
    // Released by hand because members die in reverse order of declaration, which would let go of
    // the parallax reference before the gems.
    currentBlock.reset();
    gems.reset();
    player.reset();
    blockReader.reset();
}

bool MainScene::init() {
    // A slowed run is slowed whole, its clock with its motion, so it stays fair.
    runRate = saved::get(saved::slowGame) ? kSlowGameRate : 1.f;
    RunClock::restart(runRate);
    Utils& utils = *Utils::sharedUtils();
    Size visible = Director::getInstance().getVisibleSize();

    // Step 1: the flags start cleared (member initialisers); the streaming cursor from the level.
    spacingFactor = float(utils.blockSpacing) / 10.f;
    // Levels repeat in cycles of 16: level 1 gives 0, level 15 gives 14, level 16 gives -1 and
    // level 17 gives 0 again.
    blockCursor = (utils.level % 16) - 1;

    actorLayer = Node::create();
    // Has to come before applyStartGadgets, which shows the laser button only if it exists by
    // then.
    buildHud();

    spawnToggle = 0;
    cardsShown = false;
    addChild(actorLayer.get(), 0);

    gems = std::make_unique<Gems>();
    parallax = ParallaxNodeExtras::node();
    addChild(parallax.get(), -1);

    levelLogo = Sprite::createWithSpriteFrameName("SKV_Logo_En.png");
    // An empty sprite stands in for a missing logo, so the lines below and later users have an
    // object to work on.
    if (!levelLogo)
        levelLogo = Sprite::create();
    levelLogo->setVisible(false);
    levelLogo->setPosition(visible.width + levelLogo->getContentSize().width, visible.height / 2);
    addChild(levelLogo.get(), 98);

    buildWorld();
    currentTile = 1;

    currentBlock = std::make_unique<BlockType>();
    scheduleUpdate();

    blockReader = std::make_unique<BlockReader>();
    // The level moves left, so a start speed of 600 is stored as -600.
    speed = -utils.startSpeed;
    missileTimer = enemyTimer = Player::GetMilliCount();
    pendingEnemies = pendingMissiles = 0;
    blockReader->Init("block.txt");

    // Needs the frames read by the block reader and must be ready before buildPlayer looks up the
    // heroine's pictures in it.
    spriteLibrary = buildSpriteLibrary(blockReader->spriteFrames);

    buildPlayer();
    applyStartGadgets();

    // A 1 marks a topic as already shown, so disabling the tutorial simply marks them all.
    tutorialShown.fill(saved::get(saved::tutDisable) ? 1 : 0);
    buildTutorialBalloon();

    registerListeners();
    loadGemPatterns();

    // The function reads the live state each time it is called, so it is published only once the
    // player exists, and the destructor withdraws it before anything is freed.
    debug_probe::publishRun(this, [this] {
        RunSnapshot s;
        s.distance = -distance;
        s.gems = player->gems;
        s.dead = player->dead;
        s.speed = speed;
        s.y = player->getPosition().y;
        s.velocity = player->velocity;
        s.flyBlobs = player->flyBlobCount;
        s.downBlobs = player->downBlobCount;
        s.enemiesPassed = player->enemiesPassed;
        s.bonusesCollected = player->bonusesCollected;
        s.paused = paused;
        s.frozen = frozen;
        s.revived = revived;
        s.ended = resultsStarted;
        s.blocks.assign(blocksMet.begin(), blocksMet.end());
        for (const Death& d : deaths)
            s.deaths.push_back({d.kind, d.picture, d.block});
        return s;
    });
    return true;
}

void MainScene::buildPlayer() {
    Size visible = Director::getInstance().getVisibleSize();
    HeroineSprites names = heroineSprites(Utils::sharedUtils()->heroine);
    // The constructor takes level flight first, then rising and diving, which is not the order of
    // the fields in HeroineSprites.
    player = std::make_unique<Player>(findSprite(spriteLibrary, names.air),
                                      findSprite(spriteLibrary, names.up),
                                      findSprite(spriteLibrary, names.down), actorLayer.get());
    player->setPosition(Vec2(140, visible.height / 2));
    player->shadowSprite->setPosition(240, 40);
}

namespace {

// An effect picture travelling with the heroine, optionally flipping between two frames.
RefPtr<BonusType> gadgetEffect(Player& player, int type, const char* picture,
                               const char* secondFrame) {
    auto bonus = makeRef<BonusType>(type, "");
    RefPtr<Sprite> effect = Sprite::createWithSpriteFrameName(picture);
    if (!effect)
        effect = Sprite::create();
    // With both frames found they alternate every 0.1 seconds. If one is missing the other is
    // held, and if both are, the effect keeps its still picture.
    if (secondFrame) {
        std::vector<RefPtr<SpriteFrame>> frames;
        for (const char* name : {picture, secondFrame})
            if (SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name))
                frames.emplace_back(frame);
        if (!frames.empty())
            effect->runAction(RepeatForever::create(
                Animate::create(Animation::create(std::move(frames), 0.1f).get())));
    }
    effect->setPosition(player.getPosition());
    if (player.parentLayer)
        player.parentLayer->addChild(effect.get(), 3);
    bonus->effectSprite = effect;
    // The player's list keeps the bonus alive; the returned reference only lets the caller set its
    // orientation.
    player.activeBonuses.push_back(bonus);
    return bonus;
}

} // namespace

// Spends saved gadgets on this run. The counts are read once, lowered for what is given and
// written back together, so they are used up as the run starts, however it ends. The player must
// exist already, since the effects are placed at her position and on her layer.
void MainScene::applyStartGadgets() {
    int32_t atomic = saved::get(saved::atomic);
    int32_t shield = saved::get(saved::shield);
    int32_t wings = saved::get(saved::wings);
    int32_t stabilizer = saved::get(saved::stabilizer);
    int32_t shot = saved::get(saved::shot);
    int32_t mystery = saved::get(saved::mystery);
    Player& p = *player;

    auto giveBomb = [&] {
        p.atomicArmed = true;
        gadgetEffect(p, 1, "OnBall_Atomic.png", nullptr)->orientation = 90;
    };
    auto giveShield = [&] {
        p.beginShield(Player::kStartOfRunShieldMs);
        gadgetEffect(p, 3, "OnDrev_Shield.png", nullptr);
    };
    auto giveStabilizer = [&] {
        p.stabilizerOn = true;
        gadgetEffect(p, 2, "OnDrev_Stabilizer_Frame1.png", "OnDrev_Stabilizer_Frame2.png")
            ->orientation = 0;
    };
    auto giveWings = [&](bool startDecay) {
        p.wingsOn = true;
        p.wingsBoost = Player::kWingsStartBoost;
        // Wings from the player's own stock start their decay clock now; those from a mystery
        // gadget leave it untouched.
        if (startDecay)
            p.wingsDecayMs = Player::GetMilliCount();
        gadgetEffect(p, 4, "OnDrev_Wing_Frame1.png", "OnDrev_Wing_Frame2.png");
    };

    if (mystery < 1) {
        if (atomic > 0) {
            giveBomb();
            --atomic;
        }
        if (shield > 0) {
            giveShield();
            --shield;
        }
        if (stabilizer > 0) {
            giveStabilizer();
            --stabilizer;
        }
        if (wings > 0) {
            giveWings(true);
            --wings;
        }
        if (shot > 0) {
            if (laserButton)
                laserButton->setVisible(true);
            --shot;
        }
    } else {
        // A mystery gadget replaces the others for this run; which ones it holds depends on
        // the achievement tiers completed.
        int32_t tiers = saved::get(saved::powerups);
        // The bomb comes with every mystery gadget. Tier 0 adds the laser, tier 1 the shield, tier
        // 2 the stabilizer and tier 3 the wings, each on top of the ones before.
        giveBomb();
        if (tiers > 0)
            giveShield();
        if (tiers > 2)
            giveWings(false);
        if (tiers >= 0 && laserButton)
            laserButton->setVisible(true);
        if (tiers > 1)
            giveStabilizer();
        --mystery;
    }

    // In a mystery run only the mystery count has changed; the other five go back as they were
    // read.
    saved::set(saved::atomic, atomic);
    saved::set(saved::shield, shield);
    saved::set(saved::wings, wings);
    saved::set(saved::stabilizer, stabilizer);
    saved::set(saved::shot, shot);
    saved::set(saved::mystery, mystery);
    saved::flush();
}

void MainScene::registerListeners() {
    auto touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [this](Touch*) { return onTouchBegan(); };
    touch->onTouchMoved = [](Touch*) {};
    touch->onTouchEnded = [this](Touch*) { onTouchEnded(); };
    // A cancelled touch counts as a lifted finger; otherwise fingersDown would stay too high and
    // no later finger would be the first.
    touch->onTouchCancelled = [this](Touch*) { onTouchEnded(); };
    auto& dispatcher = Director::getInstance().getEventDispatcher();
    dispatcher.addEventListenerWithSceneGraphPriority(touch, this);

    dispatcher.addCustomEventListener(
        kStopAll, [this](EventCustom*) { StopAll(true); }, this);
    dispatcher.addCustomEventListener(
        kResumeAll, [this](EventCustom*) { ResumeAll(); }, this);
    dispatcher.addCustomEventListener(
        kRemoveAll, [this](EventCustom*) { RemoveAll(); }, this);
    dispatcher.addCustomEventListener(
        kAddEnemyPassed, [this](EventCustom*) { addEnemyPassed(); }, this);
}

void MainScene::loadGemPatterns() {
    gemPatterns.clear();
    for (int i = 1; i <= 6; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "gems%d.txt", i);
        // A file that fails to load still adds an empty pattern, so index 0 stays gems1.txt and
        // index 5 gems6.txt.
        gemPatterns.push_back(Gems::loadGemsBlock(name));
    }
}

// Every finger is claimed, even one that changes nothing, so that its end is reported here too and
// fingersDown stays balanced.
bool MainScene::onTouchBegan() {
    // The old count is compared before it is raised, so only a finger that lands when none is down
    // is the first.
    bool firstFinger = fingersDown++ == 0;
    if (saved::get(saved::toggleFlight)) {
        // A tap flips lift; fingers added to one already down change nothing.
        if (firstFinger && !player->dead) {
            if (player->rising)
                endLift();
            else
                beginLift();
        }
        return true;
    }
    // A finger added to one that already holds her changes nothing.
    if (!player->dead && !player->rising)
        beginLift();
    return true;
}

void MainScene::beginLift() {
    player->rising = true;
    player->touchBegan();
}

// The rising flag is cleared even when she is dead, so no lift is left over from before; only a
// living heroine is told of the release.
void MainScene::endLift() {
    player->rising = false;
    if (!player->dead)
        player->touchEnded();
}

void MainScene::onTouchEnded() {
    // Held at 0 because a count of -1 would keep the next finger from being seen as the first.
    fingersDown = std::max(fingersDown - 1, 0);
    if (fingersDown > 0 || saved::get(saved::toggleFlight))
        return; // another finger still holds her, or lift waits for the next tap
    endLift();
}

namespace {

// Made on first use and shared by all runs, so a maker offered once serves each later run.
MainScene::PilotMaker& pilotMaker() {
    static MainScene::PilotMaker maker;
    return maker;
}

} // namespace

void MainScene::offerPilots(PilotMaker maker) {
    pilotMaker() = std::move(maker);
}

void MainScene::attachPilot() {
    if (pilotAsked)
        return;
    // Set before the maker is called, so a maker that gives nothing is not asked again.
    pilotAsked = true;
    if (pilotMaker())
        autopilot = pilotMaker()(*this);
    if (autopilot)
        addChild(autopilot.get());
}

// One frame of the run. The order matters: shots and collisions come before the heroine's step,
// obstacles shot down are removed after both, and the background moves last, before new blocks are
// considered.
void MainScene::update(float dt) {
    attachPilot(); // the run's first frame: its pilot flies from the next
    if (resultsStarted || frozen)
        return;

    if (player->dead) {
        PlayerIsDying();
        // While she is dead but the level still moves, the rest of the frame runs as usual. Once
        // the speed is 0, the first death offers the cards, and a death after a revive goes
        // straight to the results.
        if (speed == 0) {
            if (revived) {
                resultsStarted = true;
                unscheduleAllCallbacks();
                showResults(false);
            } else if (!cardsShown) {
                // The cardsShown flag keeps this from opening a new dialog on every frame she lies
                // still.
                showCards();
                cardsShown = true;
            }
            return;
        }
    }

    refreshHudBeforeCollisions();
    CheckShot(dt);
    CheckCollisionsAndUpdate(dt);
    refreshHudLabels();
    player->Update(dt, float(speed));
    HandleMissileAttachment();

    // RemoveAll only raises the flag; the obstacles go here, when the collision pass is over and
    // no longer uses the lists. The frame ends early, so scrolling and streaming resume with the
    // next one.
    if (clearRequested) {
        currentBlock->Destroy();
        // Walks a copy because Destroy may shorten the real list; the copy also keeps each
        // obstacle alive through its own call.
        for (auto& obstacle : std::vector<RefPtr<ObstacleType>>(freeObstacles))
            obstacle->Destroy();
        freeObstacles.clear();
        clearRequested = false;
        return;
    }

    cleanShotDown();
    MoveBG(dt);
    // The frozen flag is tested again because a notification during the steps above may have set
    // it since the start of the frame.
    if (!levelEnding && !fastMove && !frozen)
        UpdatePivot();
}

void MainScene::cleanShotDown() {
    // Going backwards, an erase shifts only entries already visited. With three obstacles i takes
    // the values 2, 1 and 0.
    for (size_t i = freeObstacles.size(); i-- > 0;) {
        if (i >= freeObstacles.size())
            continue; // a destroy may have shortened the list
        if (freeObstacles[i]->shotDown) {
            // This extra reference keeps the obstacle alive while it is destroyed and taken off
            // the list.
            RefPtr<ObstacleType> obstacle = freeObstacles[i];
            obstacle->Destroy();
            freeObstacles.erase(freeObstacles.begin() + long(i));
        }
    }
    if (currentBlock->hidden)
        return;
    auto& list = currentBlock->obstacles;
    for (size_t i = list.size(); i-- > 0;) {
        if (i >= list.size())
            continue;
        if (list[i]->shotDown) {
            RefPtr<ObstacleType> obstacle = list[i];
            obstacle->Destroy();
            list.erase(list.begin() + long(i));
        }
    }
}

void MainScene::onEnter() {
    Layer::onEnter();
    // Makes the set-up below happen once per stay on stage, to be undone once by leaveStage.
    if (onStage)
        return;
    onStage = true;
    Director::getInstance().setTimeScale(runRate);
    AudioEngine::getInstance().beginEffectGroup();
    AdsHandler::getShared()->setRunLive(true);
}

void MainScene::onExit() {
    leaveStage();
    Layer::onExit();
}

// Whichever way the run goes (results, menu, or the scene taken away), nothing it started
// plays on, its clock is free again and an interstitial may go up.
void MainScene::leaveStage() {
    // The time scale, sounds and ad hold are shared by the whole game, so a second call must not
    // reset them for a scene that has entered since.
    if (!onStage)
        return;
    onStage = false;
    Director::getInstance().setTimeScale(1);
    AudioEngine::getInstance().stopEffectGroup();
    RunClock::release(RunClock::Paused);
    AdsHandler::getShared()->setRunLive(false);
}

MainScene* MainScene::onScreen() {
    Scene* scene = Director::getInstance().getRunningScene();
    if (!scene)
        return nullptr;
    // Looks only at direct children, which is where scene() puts the layer.
    for (auto& child : scene->getChildren())
        if (auto* run = dynamic_cast<MainScene*>(child.get()))
            return run;
    return nullptr;
}

bool MainScene::isLive() const {
    return onStage && !paused && !resultsStarted && !cardDialog && pauseMenu &&
           pauseMenu->isEnabled();
}

namespace {

bool isStopped(Node* node) {
    auto& director = Director::getInstance();
    // Being paused in either place counts as stopped, so a node halted for its own reasons is not
    // taken over by the freeze.
    return director.getScheduler().isTargetPaused(node) ||
           director.getActionManager().isTargetPaused(node);
}

void freezeChildren(Node* node, std::vector<RefPtr<Node>>& frozen) {
    for (auto& child : node->getChildren()) {
        if (!isStopped(child.get())) {
            child->pause();
            frozen.push_back(child);
        }
        // Children are visited even below a node that was already stopped, since its pause does
        // not stand for theirs.
        freezeChildren(child.get(), frozen);
    }
}

} // namespace

// The whole run stands still behind the dialog: the frame step, banners, the balloon, the
// level-end fly-over and every timer, so nothing moves on or is pushed under it.
void MainScene::freezeScene() {
    // Remembers whether the pause is ours, so that thawScene does not wake a scene that something
    // else had stopped.
    frozeItself = !isStopped(this);
    if (frozeItself)
        pause();
    freezeChildren(this, frozenNodes);
    RunClock::hold(RunClock::Paused);
}

// Wakes just what freezeScene recorded. The record is emptied, so a second call wakes no nodes.
void MainScene::thawScene() {
    if (frozeItself)
        resume();
    frozeItself = false;
    for (auto& node : frozenNodes)
        node->resume();
    frozenNodes.clear();
    RunClock::release(RunClock::Paused);
}

void MainScene::pauseGame() {
    // A second call would add another dialog and lose the reference to the first.
    if (paused)
        return;
    paused = true;
    pauseHud();
    freezeScene();
    gems->Pause();
    player->Pause();
    currentBlock->Pause();
    for (auto& obstacle : freeObstacles)
        obstacle->Pause();
    // Created after the freeze, so the dialog is not among the stopped nodes and its buttons and
    // actions work.
    pauseDialog =
        PauseDialog::createPauseDialog([this] { continueGame(); }, [this] { gotoMenu(); });
    if (pauseDialog)
        addChild(pauseDialog.get(), 3);
    navigation().menuOffered(); // its exit leads there
}

void MainScene::continueGame() {
    thawScene();
    resumeHud();
    paused = false;
    gems->UnPause();
    player->UnPause();
    currentBlock->UnPause();
    for (auto& obstacle : freeObstacles)
        obstacle->UnPause();
    if (pauseDialog) {
        pauseDialog->removeFromParent();
        pauseDialog = nullptr;
    }
    navigation().menuOfferWithdrawn();
    scheduleUpdate();
}

// Clears the field at once and brings the level to a halt. With freeze set, update also returns
// early until ResumeAll. Calls need to alternate with ResumeAll, because savedSpeed holds a single
// value and a second stop would store 0.
void MainScene::StopAll(bool freeze) {
    if (freeze)
        frozen = true;
    savedSpeed = speed;
    speed = 0;
    gems->Destroy();
    player->Pause();
    currentBlock->Destroy();
    for (auto& obstacle : std::vector<RefPtr<ObstacleType>>(freeObstacles))
        obstacle->Destroy();
    freeObstacles.clear();
    player->Bomb();
}

// Restores motion only; the gems and obstacles StopAll removed do not come back.
void MainScene::ResumeAll() {
    frozen = false;
    speed = savedSpeed;
    player->UnPause();
}

void MainScene::RemoveAll() {
    clearRequested = true;
}

void MainScene::addEnemyPassed() {
    player->enemiesPassed += 1;
}
