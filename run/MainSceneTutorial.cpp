// The tutorial balloon: one hint per kind of thing, the first time it comes on screen.
#include "common/LocalizedString.h"
#include "common/UiParts.h"
#include "common/Utils.h"
#include "engine/action/ActionInterval.h"
#include "engine/director/Director.h"
#include "run/MainScene.h"

#include <cstdio>

using namespace engine;

void MainScene::buildTutorialBalloon() {
    Size visible = Director::getInstance().getVisibleSize();
    tutorialBalloon = Sprite::createWithSpriteFrameName("HugeBaloon_Yellow.png");
    if (!tutorialBalloon)
        tutorialBalloon = Sprite::create();
    // Anchored at the middle of its top edge, so y is the height of the balloon's top: at -60 the
    // whole balloon is below the screen.
    tutorialBalloon->setAnchorPoint(Vec2(0.5f, 1));
    tutorialBalloon->setPosition(visible.width / 2, -60);
    addChild(tutorialBalloon.get());

    Size size = tutorialBalloon->getContentSize();
    // The box leaves 10 points at each side. It is 56 high and starts 3 below the top, so it ends
    // at 59, just inside the 60 points that showTutorial lifts into view.
    balloonLabel = Utils::sharedUtils()->createWithTTF(
        "", fontForLanguage(ui::kBalloonFont), 28, Size(size.width - 20, 56),
        TextHAlignment::CENTER, TextVAlignment::CENTER);
    balloonLabel->setTextColor(Color4B(255, 255, 255, 255));
    balloonLabel->enableOutline(Color4B(0, 0, 0, 255), 1);
    balloonLabel->setAnchorPoint(Vec2(0, 1));
    balloonLabel->setPosition(10, size.height - 3);
    tutorialBalloon->addChild(balloonLabel.get());
}

void MainScene::showTutorial(int topic) {
    // Obstacles that never got a topic carry -1.
    if (topic < 0 || topic >= int(tutorialShown.size()))
        return;
    if (tutorialShown[size_t(topic)])
        return;
    // Marked as soon as it is shown, so a hint comes once even if another one cuts it short.
    tutorialShown[size_t(topic)] = 1;
    balloonLabel->setString(getTutorialString(topic));
    float W = Director::getInstance().getVisibleSize().width;
    // A new hint replaces the one on screen: the old sequence must not pull the balloon down
    // early. The new one takes 0.2 + 4 + 0.2 seconds and starts from wherever the balloon is.
    tutorialBalloon->stopAllActions();
    tutorialBalloon->runAction(Sequence::create(MoveTo::create(0.2f, Vec2(W / 2, 60)),
                                                DelayTime::create(4),
                                                MoveTo::create(0.2f, Vec2(W / 2, -60))));
}

std::string MainScene::getTutorialString(int topic) {
    char key[16];
    // Topic 0 reads the text under t1090, topic 5 the one under t1095.
    std::snprintf(key, sizeof key, "t%04d", topic + 1090);
    return LocalizedString(key, "getTutorialString");
}
