/*
 * Builds a modal alert and takes it through its states: shown, loading after the first button,
 * closing, removed. Taps and the back key all go through closeAlert, which ignores them once
 * closing_ is set. The first button only switches to the loading state; the other answers slide
 * the panel out and end in alertOut, which calls onGone_ and removes the alert. The owner can cut
 * this short with dismiss.
 */
#include "platform/GenericAlert.h"

#include "common/AlertFrame.h"
#include "common/LocalizedString.h"
#include "common/UiParts.h"
#include "common/Utils.h"
#include "engine/director/Director.h"
#include "platform/AdsHandler.h"

using namespace engine;

RefPtr<GenericAlert>
GenericAlert::createGenericAlert(const std::string& picture, const std::string& message,
                                 const std::string& firstLabel, const std::string& secondLabel,
                                 std::function<void()> onFirst, std::function<void()> onGone) {
    RefPtr<GenericAlert> alert(new GenericAlert(picture, message, firstLabel, secondLabel));
    alert->onFirst_ = std::move(onFirst);
    alert->onGone_ = std::move(onGone);
    return alert;
}

GenericAlert::GenericAlert(const std::string& picture, const std::string& message,
                           const std::string& firstLabel, const std::string& secondLabel) {
    Size visible = Director::getInstance().getVisibleSize();
    float w = visible.width, h = visible.height;

    dim_ = alert_frame::dimItem([this] { closeAlert(Background); });
    loadingItem_ = ui::labelledButton("Menu_PlayVuoto.png", LocalizedString("t1001", "Loading..."),
                                      Color4B(0, 0, 0, 255), [this] { closeAlert(Loading); });
    loadingItem_->setPosition(w / 2, h / 2);
    loadingItem_->setVisible(false);
    // These two items sit in a menu of their own beneath the panel, so they stay usable when the
    // first button hides the panel and disables its buttons.
    ownMenu_ = Menu::create(dim_.get(), loadingItem_.get());
    ownMenu_->setPosition(0, 0);
    addChild(ownMenu_.get(), 0);

    panel_ = alert_frame::panel();
    addChild(panel_.get(), 1);

    // A picture that cannot be had is left out; the message and buttons keep their places.
    if (auto image = ui::picture(picture)) {
        image->setAnchorPoint(Vec2(0.5f, 1.0f));
        image->setPosition(w / 2, h - 50);
        panel_->addChild(image.get());
    }
    auto text = ui::localizedLabel(message, ui::kInterfaceFont, 48, Size(w - 100, 200));
    text->setAnchorPoint(Vec2(0.5f, 0.0f));
    text->setPosition(w / 2, h / 2);
    panel_->addChild(text.get());

    // Black, as on every other button of this picture: white on its light green hardly reads.
    const Color4B wordColor(0, 0, 0, 255);
    firstButton_ = ui::labelledButton("Menu_PlayVuoto.png", firstLabel, wordColor,
                                      [this] { closeAlert(First); });
    firstButton_->setPosition(0.3f * w, 0.3f * h);
    secondButton_ = ui::labelledButton("Menu_PlayVuoto.png", secondLabel, wordColor,
                                       [this] { closeAlert(Second); });
    secondButton_->setPosition(0.7f * w, 0.3f * h);
    buttons_ = Menu::create(firstButton_.get(), secondButton_.get());
    buttons_->setPosition(0, 0);
    panel_->addChild(buttons_.get());

    alert_frame::slideIn(panel_.get());
    shown_ = true;
}

bool GenericAlert::isLoading() const {
    return loadingItem_->isVisible();
}

bool GenericAlert::handleBackKey() {
    // While loading, the back key must answer Loading, since that answer also clears the result
    // listener.
    closeAlert(isLoading() ? Loading : Background);
    return true;
}

void GenericAlert::closeAlert(int answer) {
    if (closing_ || !Utils::sharedUtils()->clickDelayer())
        return;
    RefPtr<GenericAlert> keep(this); // onFirst may dismiss the alert and drop its owner's hold
    if (answer == First) {
        // closing_ stays false on this path, so the loading item or the back key can still close
        // the alert. The callback runs first; if it dismisses the alert, the lines after it only
        // touch nodes that `keep` holds alive.
        if (onFirst_)
            onFirst_();
        panel_->setVisible(false);
        buttons_->setEnabled(false);
        loadingItem_->setVisible(true);
        return;
    }
    if (answer == Loading) {
        // A video that still comes back must reach nobody.
        AdsHandler* ads = AdsHandler::getShared();
        ads->clearResultListener();
    }
    // Set before the slide starts, so a second tap during it cannot start another slide or run
    // onGone_ twice.
    closing_ = true;
    alert_frame::slideOut(panel_.get(), [this, answer] { alertOut(answer); });
}

void GenericAlert::alertOut(int /*answer*/) {
    RefPtr<GenericAlert> keep(this); // onGone may tear the screen down around us
    if (onGone_)
        onGone_();
    removeFromParent();
}

void GenericAlert::dismiss() {
    RefPtr<GenericAlert> keep(this);
    // Marks the alert as closed for anyone still holding it: a later tap or back key does nothing,
    // and onGone_ is not called through closeAlert.
    closing_ = true;
    removeFromParent();
}
