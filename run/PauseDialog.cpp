/*
 * Builds the dialog over a paused run: a half-transparent black layer, a pulsing continue button
 * and an exit button in the corner. createPauseDialog makes the object and init fills it; the
 * buttons only call the actions they were given, so resuming or leaving the run is the caller's
 * work.
 */
#include "run/PauseDialog.h"

#include "common/LocalizedString.h"
#include "common/UiParts.h"
#include "common/Utils.h"
#include "engine/action/ActionInterval.h"
#include "engine/director/Director.h"
#include "engine/director/EventListener.h"
#include "engine/scene/Sprite.h"
#include "platform/AdsHandler.h"

using namespace engine;

namespace {

// A missing picture gives an empty sprite, so the button is built all the same.
RefPtr<Sprite> picture(const char* name) {
    if (auto sprite = Sprite::createWithSpriteFrameName(name))
        return sprite;
    return Sprite::create();
}

} // namespace

RefPtr<PauseDialog> PauseDialog::createPauseDialog(Action continueAction, Action exitAction) {
    RefPtr<PauseDialog> dialog(new PauseDialog());
    if (!dialog->init(std::move(continueAction), std::move(exitAction)))
        return nullptr;
    return dialog;
}

PauseDialog::~PauseDialog() {
    open = false;
}

bool PauseDialog::init(Action continueAction, Action exitAction) {
    // Ready in case the player leaves: the exit shows an interstitial.
    AdsHandler::getShared()->cacheInterstitial();
    Size visible = Director::getInstance().getVisibleSize();
    float W = visible.width, H = visible.height;

    dimmer = LayerColor::create(Color4B(0, 0, 0, 128));
    addChild(dimmer.get());

    // Each button state gets a sprite of its own, because a node can have only one parent. The
    // callback holds a copy of the action and skips an empty one, since calling that would throw.
    auto play =
        MenuItemSprite::create(picture("Menu_PlayVuoto.png").get(),
                               picture("Menu_PlayVuoto.png").get(), [continueAction](Node*) {
                                   if (continueAction)
                                       continueAction();
                               });
    continueButton = play;
    play->setPosition(W / 2, H / 2 + 50);
    // A cycle lasts 0.8 seconds and ends at scale 1, so the repeat has no jump.
    play->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.2f, 0.9f, 1.2f), ScaleTo::create(0.2f, 1, 1),
                         ScaleTo::create(0.2f, 1.2f, 0.9f), ScaleTo::create(0.2f, 1, 1))));
    auto caption = Utils::sharedUtils()->createWithTTF(
        LocalizedString("t1057", "Continue"), fontForLanguage(ui::kInterfaceFont), 48, Size(),
        TextHAlignment::CENTER, TextVAlignment::CENTER);
    caption->setTextColor(Color4B(0, 0, 0, 255));
    Size playSize = play->getContentSize();
    // The caption is a child of the button, so it pulses with it and is placed in the button's
    // coordinates.
    caption->setPosition(playSize.width / 2, playSize.height / 2);
    play->addChild(caption.get());

    auto quit =
        MenuItemSprite::create(picture("Menu_Esci.png").get(), nullptr, [exitAction](Node*) {
            if (exitAction)
                exitAction();
        });
    // Anchored at its lower right, the button fits the screen's corner whatever its picture's
    // size.
    quit->setAnchorPoint(Vec2(1, 0));
    quit->setPosition(W, 0);

    menu = Menu::create(play.get(), quit.get());
    menu->setPosition(0, 0);
    addChild(menu.get(), 3);

    // The run beneath must not take touches while the dialog is up.
    auto modal = EventListenerTouchOneByOne::create();
    modal->onTouchBegan = [](Touch*) { return true; };
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(modal,
                                                                                        this);

    open = true;
    return true;
}
