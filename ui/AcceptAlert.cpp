/*
 * Shows a panel asking the player to accept the terms, over a dim item, with buttons for the two
 * documents and for accepting. Both the dim item and the accept button go through close, which
 * starts the slide-out at most once; alertOut then takes the alert off its parent. The acceptance
 * is saved as the slide begins, not when it ends. The document buttons leave the alert open.
 */
#include "ui/AcceptAlert.h"

#include "common/AlertFrame.h"
#include "common/BuildSettings.h"
#include "common/LocalizedString.h"
#include "common/SavedKeys.h"
#include "common/UiParts.h"
#include "common/Utils.h"
#include "engine/director/Director.h"
#include "platform/WrapperX.h"

using namespace engine;

RefPtr<AcceptAlert> AcceptAlert::createAcceptAlert() {
    return RefPtr<AcceptAlert>(new AcceptAlert());
}

AcceptAlert::AcceptAlert() {
    Size visible = Director::getInstance().getVisibleSize();
    float w = visible.width, h = visible.height;

    // Since close refuses answer 0, the dim item cannot dismiss the alert; only accepting does.
    dim_ = alert_frame::dimItem([this] { closeAlert(0); });
    ownMenu_ = Menu::create(dim_.get());
    ownMenu_->setPosition(0, 0);
    addChild(ownMenu_.get(), 0);

    panel_ = alert_frame::panel();
    addChild(panel_.get(), 1);

    auto message = ui::localizedLabel(
        LocalizedString(
            "t1130",
            "By using this app, you agree to Brightreel's Terms of Use and Privacy Policy."),
        ui::kInterfaceFont, 36, Size(w - 100, 200));
    message->setPosition(0.5f * w, 0.8f * h);
    panel_->addChild(message.get());

    Color4B black(0, 0, 0, 255);
    auto terms = ui::labelledButton("Menu_ShopVuoto.png", LocalizedString("t1053", "Terms"), black,
                                    [this] { gotoTerms(); });
    terms->setPosition(0.5f * w, 0.55f * h);
    auto policy = ui::labelledButton("Menu_ShopVuoto.png", LocalizedString("t1054", "Policy"),
                                     black, [this] { gotoPrivacy(); });
    policy->setPosition(0.5f * w, 0.4f * h);
    auto accept = ui::labelledButton("Menu_PlayVuoto.png", LocalizedString("t1131", "Accept"),
                                     black, [this] { acceptAlert(1); });
    accept->setPosition(0.5f * w, 0.2f * h);
    accept_ = accept;
    buttons_ = Menu::create(terms.get(), policy.get(), accept.get());
    buttons_->setPosition(0, 0);
    panel_->addChild(buttons_.get());

    alert_frame::slideIn(panel_.get());
    shown_ = true;
}

// True only for the one call that starts the slide-out, so a caller can hang one-time work on it.
// A call that clickDelayer turns down leaves closing_ unset, and a later tap can still succeed.
bool AcceptAlert::close(int answer) {
    if (answer == 0 || closing_)
        return false;
    if (!Utils::sharedUtils()->clickDelayer())
        return false;
    closing_ = true;
    alert_frame::slideOut(panel_.get(), [this, answer] { alertOut(answer); });
    return true;
}

void AcceptAlert::closeAlert(int answer) {
    close(answer);
}

void AcceptAlert::acceptAlert(int answer) {
    // A second tap while the panel slides away is not a second acceptance.
    if (!close(answer))
        return;
    // Saved and flushed before anything else, so the acceptance does not depend on the
    // registration or the animation.
    saved::set(saved::accept, 1);
    saved::flush();
    WrapperX::sharedWrapperX()->registerForPushNotifications();
}

void AcceptAlert::gotoTerms() {
    if (!Utils::sharedUtils()->clickDelayer())
        return;
    WrapperX::sharedWrapperX()->openUrl(build_settings::termsUrl);
}

void AcceptAlert::gotoPrivacy() {
    if (!Utils::sharedUtils()->clickDelayer())
        return;
    WrapperX::sharedWrapperX()->openUrl(build_settings::privacyUrl);
}

void AcceptAlert::alertOut(int /*answer*/) {
    // Leaving the parent may drop the last other reference; this one keeps the object alive until
    // the function returns.
    RefPtr<AcceptAlert> keep(this);
    removeFromParent();
}
