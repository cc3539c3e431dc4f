// The end of a run: the death fall, the card dialog after the first death and its revive,
// the level-end fly-over, the hand-over to the results and the exit to the menu.
#include "common/Navigation.h"
#include "common/SavedKeys.h"
#include "common/UiParts.h"
#include "common/Utils.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/director/Director.h"
#include "engine/system/Services.h"
#include "platform/AdsHandler.h"
#include "platform/RunEvents.h"
#include "run/BlockType.h"
#include "run/Gems.h"
#include "run/MainScene.h"
#include "run/ObstacleType.h"
#include "run/ParallaxNodeExtras.h"
#include "run/PauseDialog.h"
#include "run/Player.h"
#include "run/RunScreens.h"

#include <algorithm>
#include <cstdio>

using namespace engine;

// The first call resets the rise and has tarnDeathAnimFly build the fall's sprites; each later
// call moves them one step. The start height is read from deathSpin, so it can be taken only after
// the sprites are built. dyingStarted tells the two cases apart until Revive clears it.
void MainScene::PlayerIsDying() {
    Size visible = Director::getInstance().getVisibleSize();
    float H = visible.height;
    if (!dyingStarted) {
        fallRise = 0;
        fallCounter = 0;
        fallGoingUp = true;
        dyingStarted = true;
        tarnDeathAnimFly();
        fallStartHeight = int32_t(deathSpin->getPositionY());
    } else {
        fallCounter = std::min(fallCounter + 5, 150);

        if (fallRise > 49 && fallGoingUp) {
            fallGoingUp = false;
        } else {
            // The step shrinks near the top, so the arc slows there: the rise goes 0, 10, 20, 30,
            // 35, 40, 45, 47, 49, 51. The next call only turns the direction, and after it the
            // same kind of step is subtracted, small at first. Well below the top the step stays
            // 10, and fallRise runs on into negative values.
            int32_t left = 50 - fallRise;
            int32_t step = left > 29 ? 10 : left > 9 ? 5 : 2;
            fallRise += fallGoingUp ? step : -step;
        }

        if (fallDrift > 149) {
            fallDrift = 150;
        } else {
            // The drift slows as it nears 150: with 105 left the step is 9, with the remaining 96
            // it is 6.
            int32_t left = 150 - fallDrift;
            if (left > 99)
                fallDrift += 9;
            else if (left > 49)
                fallDrift += 6;
            else if (left > 29)
                fallDrift += 3;
            else
                fallDrift += 150 - fallRise > 9 ? 2 : 1;
        }

        float y = float(fallStartHeight + fallRise);
        // Centre height at which the lower edge of the unturned picture would be at 60.
        float ground = deathSpin->getContentSize().height * 0.5f + 60;
        if (y < ground) {
            // Landed: the still picture takes over. deathSpin is hidden but keeps its last
            // position in the air, so the shadow's size, worked out from it below, no longer
            // changes.
            float x = float(fallDrift) + 140 + deathRest->getContentSize().width * 0.5f;
            deathRest->setPosition(x, float(int(ground)) - 45);
            deathRest->setVisible(true);
            deathSpin->setVisible(false);
            deathShadow->setPosition(x, 40);
            // This branch runs again on each call after landing, so the flag keeps the two sounds
            // from restarting.
            if (!landedSoundPlayed) {
                landedSoundPlayed = true;
                Utils::sharedUtils()->playSound("bones_bounce_1.ogg");
                Utils::sharedUtils()->playSound("fall_bounce_1.ogg");
            }
        } else {
            float x = float(fallDrift) + 140 + deathSpin->getContentSize().width * 0.5f;
            deathShadow->setPosition(x, 40);
            deathSpin->setPosition(x, y);
        }
        float g = deathSpin->getPositionY();
        if (g > H * 0.5f) {
            deathShadow->setVisible(false);
        } else {
            // The shadow grows as the body comes down: scale 0.25 at half the screen height, 0.75
            // at a quarter.
            float h = 1.25f - g / (H * 0.5f);
            deathShadow->setVisible(true);
            deathShadow->setScale(h);
            deathShadow->setOpacity(uint8_t(int(h * 255))); // 8-bit, as the display takes it
        }
    }
    // The run scrolls with a negative speed, so adding 10 a call brakes it: from -400 it stands
    // still after 40 calls, and the cap at 0 keeps it from scrolling back.
    speed = std::min(speed + 10, 0);
}

void MainScene::tarnDeathAnimFly() {
    clearRequested = true;
    int heroine = Utils::sharedUtils()->heroine;
    // A heroine other than 1 or 3 gets the last picture.
    const char* name = heroine == 1   ? "Amrel_DeathFly.png"
                       : heroine == 3 ? "Tisko_DeathFly.png"
                                      : "Vondra_DeathFly.png";
    deathRest = ui::pictureOrEmpty(name);
    // Both sprites share one picture: this one turns through the fall, the other lies still after
    // landing.
    deathSpin = ui::pictureOrEmpty(name);
    deathShadow = ui::pictureOrEmpty("Shadow.png");
    deathShadow->setVisible(false);
    actorLayer->addChild(deathShadow.get(), 1);
    Vec2 at = player->getPosition();
    // The x of 240 lasts only until the next PlayerIsDying call, which sets x from the drift; y is
    // the height the fall starts from.
    deathSpin->setPosition(240, at.y);
    deathRest->setPosition(240, at.y);
    deathRest->setVisible(false);
    actorLayer->addChild(deathRest.get(), 1);
    actorLayer->addChild(deathSpin.get(), 1);
    deathSpin->runAction(RepeatForever::create(RotateBy::create(0.4f, 360)));
    // Hidden rather than removed, since Revive shows the same sprites again.
    player->sprite->setVisible(false);
    player->shadowSprite->setVisible(false);
    deathShadow->setPosition(at.x - 56, 30);
}

void MainScene::showCards() {
    Utils::sharedUtils()->playMenuMusic();
    distancePanel->pause();
    gemsPanel->pause();
    // The laser button sits in this menu too, so neither button answers under the dialog.
    pauseMenu->setEnabled(false);
    // The scene's scheduled callbacks stop while the choice is open. Revive schedules the update
    // again; the other choice goes on to the lost results.
    unscheduleAllCallbacks();
    auto dialog = runScreens().cardsDialog(
        player.get(), [this] { Revive(); }, [this] { showResults(false); });
    cardDialog = dialog;
    addChild(dialog.get(), 100);
}

void MainScene::Revive() {
    Utils::sharedUtils()->playWorldMusic(Utils::sharedUtils()->world);
    if (cardDialog) {
        cardDialog->removeFromParent();
        cardDialog = nullptr;
    }
    pauseMenu->setEnabled(true);
    // These are null until a first fall has built them. The next fall makes new ones.
    for (auto* node : {deathRest.get(), deathSpin.get(), deathShadow.get()})
        if (node)
            actorLayer->removeChild(node);
    player->sprite->setVisible(true);
    player->shadowSprite->setVisible(true);
    resultsStarted = false;
    revived = true;
    player->dead = false;
    // startSpeed is negated because the run scrolls left with a negative speed.
    speed = -Utils::sharedUtils()->startSpeed;
    scheduleUpdate();
    // Makes the next PlayerIsDying call begin a new fall instead of continuing the old one.
    dyingStarted = false;
}

// Both endings come through here: the card dialog passes false, AlgebraicReset true. currentBlock
// and gems are used without a null test, so both must exist by now.
void MainScene::showResults(bool won) {
    leaveStage();
    resultsStarted = true;
    unscheduleAllCallbacks();
    stopAllActions();
    parallax->stopAllActions();
    for (auto& obstacle : freeObstacles)
        obstacle->setVisible(false);
    currentBlock->Pause();
    gems->Pause();
    // A win already has its music, started by levelCompleted.
    if (!won)
        Utils::sharedUtils()->playMusic("lost-POL-foggy-woods-short.mp3", true);
    // The distance goes as the run keeps it: negative metres.
    runScreens().showResults(won, distance, player->gems, *player);
    run_events::send(won ? run_events::kLevelWin : run_events::kLevelLost,
                     Utils::sharedUtils()->level, {{"gems", std::to_string(player->gems)}});
}

// UpdateBG calls this once the goal is passed. The logo's actions take 0.5 + 0.3 + 0.3 + 0.15 +
// 0.5 = 1.75 seconds, and only their last step, AlgebraicReset, opens the results; until then the
// scene keeps running.
void MainScene::levelCompleted() {
    Size visible = Director::getInstance().getVisibleSize();
    float W = visible.width, H = visible.height;
    levelLogo->setVisible(true);
    levelLogo->runAction(
        Sequence::create(MoveTo::create(0.5f, Vec2(W / 2, H / 2)), ScaleTo::create(0.3f, 2),
                         ScaleTo::create(0.3f, 0.5f), ScaleTo::create(0.15f, 1),
                         MoveTo::create(0.5f, Vec2(-levelLogo->getContentSize().width, H / 2)),
                         CallFunc::create([this] { AlgebraicReset(); })));
    Utils::sharedUtils()->playMusic("win-POL-new-way-short.mp3", true);
}

void MainScene::AlgebraicReset() {
    Size visible = Director::getInstance().getVisibleSize();
    levelLogo->setVisible(false);
    // Back beyond the right edge, from where the logo can slide in again.
    levelLogo->setPosition(visible.width + levelLogo->getContentSize().width, visible.height / 2);
    showResults(true);
}

void MainScene::gotoMenu() {
    if (pauseDialog) {
        pauseDialog->removeFromParent();
        pauseDialog = nullptr;
    }
    unscheduleUpdate();
    Utils::sharedUtils()->playMenuMusic();
    navigation().backToMenu();
    AdsHandler::getShared()->showInterstitial();
    // After the show above, so that a show still waiting for the run's end is not asked twice.
    leaveStage();
}
