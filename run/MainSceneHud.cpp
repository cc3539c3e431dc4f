// The run's heads-up display: distance panel, gems panel with five heart meters, the pause
// and laser buttons and the two numbers.
#include "common/LocalizedString.h"
#include "common/UiParts.h"
#include "common/Utils.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"
#include "engine/director/Director.h"
#include "run/HudLabels.h"
#include "run/MainScene.h"
#include "run/Player.h"

#include <cmath>
#include <cstdio>

using namespace engine;

namespace {

// Five hearts of 25 make the meters full at 125 gems.
constexpr int kGemsPerHeart = 25;

// A picture from the atlases, or an empty sprite that keeps its children in place.
RefPtr<Sprite> picture(const char* name) {
    if (auto sprite = Sprite::createWithSpriteFrameName(name))
        return sprite;
    return Sprite::create();
}

// The midpoint on the left edge and a change rate along x alone make the picture uncover from left
// to right, starting empty.
RefPtr<ProgressTimer> barMeter(const char* fullPicture) {
    auto bar = ProgressTimer::create(picture(fullPicture).get());
    bar->setType(ProgressTimer::Type::BAR);
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(0);
    return bar;
}

// Four steps of 0.2 seconds, 0.8 in all. The cycle ends at scale 1, so it can repeat or stop
// without a jump.
RefPtr<Sequence> squashCycle(float x1, float y1, float x2, float y2) {
    return Sequence::create(ScaleTo::create(0.2f, x1, y1), ScaleTo::create(0.2f, 1, 1),
                            ScaleTo::create(0.2f, x2, y2), ScaleTo::create(0.2f, 1, 1));
}

} // namespace

void MainScene::buildHud() {
    Size visible = Director::getInstance().getVisibleSize();
    float W = visible.width, H = visible.height;
    Utils& utils = *Utils::sharedUtils();

    distancePanel = picture("Menu_PlayVuoto.png");
    distancePanel->setCascadeOpacityEnabled(
        true); // the meters on it are as see-through as the panel
    distancePanel->setOpacity(200);
    Size panel = distancePanel->getContentSize();
    // The panel is placed by its centre, hence half its height plus a margin of 5 below the top
    // edge.
    distancePanel->setPosition(W / 2, H - 5 - panel.height / 2);
    addChild(distancePanel.get(), 2);
    distancePanel->runAction(RepeatForever::create(squashCycle(0.9f, 1.1f, 1.1f, 0.9f)));
    auto barBack = picture("Gui_Lev4_EMPTY.png");
    barBack->setPosition(83, 57);
    distancePanel->addChild(barBack.get(), 2);
    distanceBar = barMeter("Gui_Lev4_FULL.png");
    // Same spot and order as the empty bar; being added later, the full one draws over it.
    distanceBar->setPosition(83, 57);
    distancePanel->addChild(distanceBar.get(), 2);

    gemsPanel = picture("Menu_ShopVuoto.png");
    gemsPanel->setCascadeOpacityEnabled(true); // the meters on it are as see-through as the panel
    gemsPanel->setOpacity(200);
    Size gemsSize = gemsPanel->getContentSize();
    gemsPanel->setPosition(W - 5 - gemsSize.width / 2, H - 5 - gemsSize.height / 2);
    addChild(gemsPanel.get());
    const Vec2 heartAt[5] = {{211, 41}, {229, 59}, {251, 41}, {270, 59}, {287, 41}};
    for (int i = 0; i < 5; ++i) {
        auto empty = picture("Gui_Cuore_EMPTY.png");
        empty->setPosition(heartAt[i]);
        // The meters grow along their own width, so a quarter turn makes the hearts fill along the
        // screen's vertical. The empty picture gets the same turn to stay in line with its meter.
        empty->setRotation(-90);
        gemsPanel->addChild(empty.get(), 2);
        heartMeters[size_t(i)] = barMeter("Gui_Cuore_FULL.png");
        heartMeters[size_t(i)]->setPosition(heartAt[i]);
        heartMeters[size_t(i)]->setRotation(-90);
        gemsPanel->addChild(heartMeters[size_t(i)].get(), 2);
    }

    pausePicture =
        MenuItemSprite::create(picture("Menu_Pausa.png").get(), picture("Menu_Pausa.png").get(),
                               [this](Node*) { pauseGame(); });
    pausePicture->setAnchorPoint(Vec2(0, 1));
    pausePicture->setOpacity(200);
    pausePicture->setPosition(0, H);

    auto laserImage = picture("PowerUp_0001.png");
    std::vector<RefPtr<SpriteFrame>> frames;
    for (int i = 1; i <= 10; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "PowerUp_%04d.png", i);
        // Frames missing from the atlas are skipped. If none is found the button keeps its still
        // picture, since the animation below needs at least one frame; with all ten a loop lasts 2
        // seconds.
        if (SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name))
            frames.emplace_back(frame);
    }
    if (!frames.empty())
        laserImage->runAction(RepeatForever::create(
            Animate::create(Animation::create(std::move(frames), 0.2f).get())));
    laserButton =
        MenuItemSprite::create(laserImage.get(), nullptr, [this](Node*) { activateShot(); });
    laserButton->setAnchorPoint(Vec2(0, 0));
    laserButton->setOpacity(200);
    // Stays hidden until refreshHudBeforeCollisions finds a laser earned; activateShot hides it
    // again.
    laserButton->setVisible(false);
    laserButton->setPosition(10, 10);

    // Both buttons share one menu, so disabling pauseMenu blocks the laser as well as the pause.
    // With the menu at the origin, the items' positions are screen positions.
    pauseMenu = Menu::create(pausePicture.get(), laserButton.get());
    pauseMenu->setPosition(0, 0);
    addChild(pauseMenu.get(), 5);

    // The numbers shrink rather than wrap or spill: "7000 m" stays one line inside the pill.
    distanceLabel = utils.createWithTTF("100000", fontForLanguage(ui::kInterfaceFont), 48,
                                        hud::distanceLabelBox(panel), TextHAlignment::CENTER,
                                        TextVAlignment::CENTER);
    distanceLabel->setShrinkToFit(true);
    distanceLabel->setTextColor(Color4B(0, 0, 0, 255));
    distanceLabel->setAnchorPoint(Vec2(0, 0));
    distanceLabel->setPosition(hud::kDistanceLabelX, 27);
    distancePanel->addChild(distanceLabel.get(), 5);

    // The starting text is only a placeholder, like the one in the distance label;
    // refreshHudLabels writes the real numbers.
    gemLabel =
        utils.createWithTTF("1002", fontForLanguage(ui::kInterfaceFont), 48, hud::kGemLabelBox,
                            TextHAlignment::CENTER, TextVAlignment::CENTER);
    gemLabel->setShrinkToFit(true);
    gemLabel->setTextColor(Color4B(0, 0, 0, 255));
    gemLabel->setAnchorPoint(Vec2(0, 0));
    gemLabel->setPosition(42, 23);
    gemsPanel->addChild(gemLabel.get(), 5);
}

// Cuts the level's length down to whole stretches of 1024 points, at 50 points a metre. A length
// of 1000 gives 50000 points, 48 stretches, 49152 points and so 983 metres; a length under 21
// gives 0. UpdateBG ends the level by the same figure, so the distance bar and the goal agree.
int32_t MainScene::goalMetres() const {
    int32_t length = Utils::sharedUtils()->levelLength;
    return ((length * 50) / 1024) * 1024 / 50;
}

void MainScene::refreshHudBeforeCollisions() {
    int c = player->gems;
    // One bounce at a time: a second squash started over the first would have two actions setting
    // the same scale. gemsShown is updated even during a bounce, so gems taken meanwhile do not
    // set off another one afterwards.
    if (c != gemsShown && !gemsPanelBouncing) {
        gemsPanelBouncing = true;
        gemsPanel->runAction(Sequence::create(squashCycle(0.9f, 1.2f, 1.2f, 0.9f),
                                              CallFunc::create([this] { stopAnimation(); })));
    }
    gemsShown = c;

    // Hearts fill from the left, 25 gems each; meters above the current one keep their value.
    int heart = 0;
    // The strict comparison keeps a full heart current: 25 gems show the first at 100 percent
    // instead of the second at 0. With 60 gems two hearts are full and the third gets (60 - 50) /
    // 25, or 40 percent. The loop stops at index 4, the last meter.
    while (heart < 4 && c > (heart + 1) * kGemsPerHeart) {
        heartMeters[size_t(heart)]->setPercentage(100);
        ++heart;
    }
    heartMeters[size_t(heart)]->setPercentage(float(c - heart * kGemsPerHeart) /
                                              float(kGemsPerHeart) * 100.f);

    int32_t goal = goalMetres();
    // The distance runs negative, so it is negated for the bar. A very short level has a goal of
    // 0, which must not be divided by.
    if (goal > 0)
        distanceBar->setPercentage(float(int(-distance)) / float(goal) * 100.f);

    if (player->laserEarned) {
        // The flag is used up here, so one earned laser shows the button once.
        player->laserEarned = false;
        laserButton->setVisible(true);
    }
}

void MainScene::refreshHudLabels() {
    char text[32];
    // The cast drops the fraction: a distance of -7.9 reads as 7 m.
    std::snprintf(text, sizeof text, "%i m", int(-distance));
    distanceLabel->setString(text);
    std::snprintf(text, sizeof text, "%i", player->gems);
    gemLabel->setString(text);
}

// Last step of the gems panel's bounce, 0.8 seconds after its start; from here a change in gems
// can start a new one.
void MainScene::stopAnimation() {
    gemsPanelBouncing = false;
}

void MainScene::pauseHud() {
    pausePicture->setVisible(false);
    // Pausing the panels holds their squash where it is, and resumeHud lets it go on from there.
    distancePanel->pause();
    gemsPanel->pause();
    pauseMenu->setEnabled(false);
}

void MainScene::resumeHud() {
    pauseMenu->setEnabled(true);
    distancePanel->resume();
    gemsPanel->resume();
    pausePicture->setVisible(true);
}
