#include "ui/HelpScene.h"

#include "common/LocalizedString.h"
#include "common/Navigation.h"
#include "common/ScreenFit.h"
#include "common/UiParts.h"
#include "engine/action/ActionInterval.h"
#include "engine/director/Director.h"
#include "engine/director/EventListener.h"
#include "engine/director/Touch.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/SpriteFrame.h"

#include <string>

using namespace engine;

namespace {

constexpr int kTutorialPages = 3;
constexpr int kMenuZ = 99;
constexpr int kTextZ = 10;
constexpr float kCardFlightSeconds = 0.3f;
constexpr float kCardSpinDegrees = 3600;
const Color4B kBackground(236, 106, 167, 255);

struct Page {
    const char* picture;
    float dx, dy;       // offset of the picture's place from the window centre
    float fromX, fromY; // where a card flies in from, in window sizes
    const char* key;
    const char* english;
};

const Page kPages[HelpScene::kPageCount] = {
    {"Tutorial1.png", 0, 0, 0, 0, "t1005", "Touch the screen to fly up!"},
    {"Tutorial2.png", 0, 0, 0, 0, "t1006", "Release to dive!"},
    {"Tutorial3.png", 0, 0, 0, 0, "t1007",
     "Avoid the enemies and obstacles. Collect the gems! It's ALGEBRAIC!"},
    {"Card_Reborn.png", -300, 60, 1, -1, "t1027", "The heart will extend your current game."},
    {"Card_Shield.png", 300, -60, -1, 1, "t1028",
     "The shield will make you invincible for a few seconds."},
    {"Card_Stabilizer.png", -430, -80, -1, -1, "t1029",
     "The stabilizer will help you climb faster."},
    {"Card_Wings.png", -120, -50, 1, 1, "t1030",
     "The wings will slow down your horizontal movement."},
    {"Card_Allbonus.png", 430, 80, -1, 1, "t1031",
     "The magic box will give you the Wings, Shield and Stabilizer."},
    {"Card_RedGem.png", 120, 50, 1, -1, "t1032", "Get 500 gems with this card."},
    {"Card_YellowGem.png", 0, 0, -1, -1, "t1033", "This card gives you a Laser for your next run."},
};

} // namespace

RefPtr<Scene> HelpScene::scene() {
    auto scene = Scene::create();
    scene->addChild(create().get());
    return scene;
}

RefPtr<HelpScene> HelpScene::create() {
    return RefPtr<HelpScene>(new HelpScene());
}

HelpScene::HelpScene() {
    // The cards and the back button are the play screens' pictures, the tutorial pages the
    // menus'; loading them again costs nothing.
    for (const char* atlas : {ui::kPlayInterfaceAtlas, ui::kMenuScreensAtlas})
        SpriteFrameCache::getInstance().addSpriteFramesWithFile(atlas);
    Size visible = Director::getInstance().getVisibleSize();
    float w = visible.width, h = visible.height;

    addChild(LayerColor::create(kBackground).get());

    auto back = MenuItemImage::create("Menu_Indietro.png", "Menu_Indietro.png",
                                      [this](Node*) { backToMenu(); });
    back_ = back;
    Size backSize = back->getContentSize();
    back->setAnchorPoint(Vec2(0, 1));
    back->setPosition(0, h);
    auto menu = Menu::create(back.get());
    menu->setPosition(0, 0);
    addChild(menu.get(), kMenuZ);

    auto title = ui::localizedLabel(LocalizedString("t1003", "HELP"), ui::kInterfaceFont, 48,
                                    Size(w - 2 * backSize.width, backSize.height));
    title->setTextColor(Color4B::WHITE);
    title->enableOutline(Color4B::BLACK, 2);
    title->setAnchorPoint(Vec2(0.5f, 0.5f));
    title->setPosition(w / 2, h - backSize.height / 2);
    addChild(title.get());

    auto touches = EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [](Touch*) { return true; };
    touches->onTouchEnded = [this](Touch*) { continueHelp(page_ + 1); };
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(touches,
                                                                                        this);

    for (int i = 0; i < kPageCount; ++i) {
        const Page& page = kPages[i];
        // On a narrow window the spread closes in, so the outer cards stay on screen.
        places_[i] = ui::fitToWindow(Vec2(ui::composedWidth() / 2 + page.dx, h / 2 + page.dy));
        if ((pictures_[i] = ui::picture(page.picture))) {
            pictures_[i]->setPosition(places_[i]);
            if (i < kTutorialPages) {
                // Picture 1 on top, so removing one uncovers the next.
                addChild(pictures_[i].get(), kTutorialPages - i);
            } else {
                pictures_[i]->setVisible(false);
                addChild(pictures_[i].get());
            }
        }
        texts_[i] = ui::localizedLabel(LocalizedString(page.key, page.english), ui::kBalloonFont,
                                       28, Size(w, 90));
        texts_[i]->setTextColor(Color4B::WHITE);
        texts_[i]->enableOutline(Color4B::BLACK, 2);
        texts_[i]->setAnchorPoint(Vec2(0.5f, 0.5f));
        texts_[i]->setPosition(w / 2, 45);
        texts_[i]->setVisible(i == 0);
        addChild(texts_[i].get(), kTextZ);
    }
    continueHelp(1);
}

void HelpScene::removeNode(Node* node) {
    if (node)
        node->removeFromParent();
}

void HelpScene::continueHelp(int page) {
    if (closed_ || page <= page_)
        return;
    page_ = page;
    if (page > kPageCount) {
        close();
        return;
    }
    int index = page - 1;
    if (page >= 2 && page <= kTutorialPages + 1) {
        // Pages 2 and 3 uncover the next tutorial picture; page 4 takes the last one away.
        removeNode(pictures_[index - 1].get());
        removeNode(texts_[index - 1].get());
    } else if (page > kTutorialPages + 1) {
        // Earlier cards stay, so the cards pile up into a spread; only their texts go.
        removeNode(texts_[index - 1].get());
    }
    if (page > kTutorialPages) {
        if (Sprite* card = pictures_[index].get()) {
            Size visible = Director::getInstance().getVisibleSize();
            const Page& p = kPages[index];
            card->setPosition(places_[index] +
                              Vec2(p.fromX * visible.width, p.fromY * visible.height));
            card->setVisible(true);
            card->runAction(Spawn::create(RotateBy::create(kCardFlightSeconds, kCardSpinDegrees),
                                          MoveTo::create(kCardFlightSeconds, places_[index])));
        }
    }
    if (texts_[index])
        texts_[index]->setVisible(true);
    // Each page arms its own timer; one that fires after a tap has moved on does nothing.
    scheduleOnce([this, page](float) { continueHelp(page + 1); }, kPageSeconds,
                 "page" + std::to_string(page));
}

void HelpScene::backToMenu() {
    close();
}

void HelpScene::close() {
    // A tap and a timer in the same frame must not pop the menu beneath as well.
    if (closed_)
        return;
    closed_ = true;
    navigation().back();
}
