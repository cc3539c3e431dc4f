/*
 * Plays the bonus card game: lays out two rows of four face-down cards, turns over the picked one
 * and pays what it shows. The constructor builds the cards first, because the title and the prompt
 * take their height from the gap buildCards measures. A pick runs from selectCard, which draws and
 * saves the prize, to showBonusDesc, which chooses between continueAction_, endAction_ and the
 * offer of a video. The prize travels between them as the tag of face_. A watched video comes back
 * through onRewardResult, which reopens the same cards.
 */
#include "progress/CardsDialog.h"

#include "common/LocalizedString.h"
#include "common/SavedKeys.h"
#include "common/UiParts.h"
#include "common/Utils.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/director/Director.h"
#include "engine/scene/MenuItem.h"
#include "platform/GenericAlert.h"
#include "run/Player.h"

#include <algorithm>
#include <cstdio>

using namespace engine;

namespace {

constexpr const char* kCardBack = "Top.png";
constexpr int kCardMenuZ = 100;
constexpr int kFaceZ = 101;
constexpr int kBackZ = 102;
// The prize table spells this amount out in its own text, "+ 500", so the two must change
// together.
constexpr int kGemPrize = 500;
constexpr float kCardFlight = 0.8f;
constexpr float kPromptFade = 0.2f;
constexpr float kPromptSize = 36;
constexpr float kTitleSize = 48;
constexpr float kLineHeight = 1.25f; // a line of text, in font sizes
// The run's distance and gem panels hold this much of the top edge at their tallest pulse;
// the cards shrink so that the top row stays below them.
constexpr float kRunPanelsBand = 5 + 120 * 1.1f;

} // namespace

// The player is not owned and must stay valid while a card can be picked. It may be null: the gem
// prize then goes to the saved coins alone.
RefPtr<CardsDialog> CardsDialog::createCardsDialog(Player* player,
                                                   std::function<void()> continueAction,
                                                   std::function<void()> endAction) {
    return RefPtr<CardsDialog>(
        new CardsDialog(player, std::move(continueAction), std::move(endAction)));
}

CardsDialog::CardsDialog(Player* player, std::function<void()> continueAction,
                         std::function<void()> endAction)
    : continueAction_(std::move(continueAction)), endAction_(std::move(endAction)),
      player_(player) {
    float W = Director::getInstance().getVisibleSize().width;
    retriesOffered_ = 0;

    addChild(LayerColor::create(Color4B(0, 0, 0, 128)).get());

    buildCards();

    // The top edge belongs to the run's panels: the title lies between the two rows, above
    // the prompt.
    title_ = Utils::sharedUtils()->createWithTTF(
        LocalizedString("t1043", "Bonus Game"), fontForLanguage(ui::kInterfaceFont), kTitleSize,
        Size(W, kTitleSize * kLineHeight), TextHAlignment::CENTER, TextVAlignment::CENTER);
    title_->setTextColor(Color4B(255, 255, 255, 255));
    title_->enableOutline(Color4B(0, 0, 0, 255), 2);
    // One line of title (48 * 1.25 = 60) and one of prompt (36 * 1.25 = 45) form a block 105 high,
    // centred on the gap. So the title's centre lies 22.5 above the middle and the prompt's 30
    // below it, and the two lines meet without overlapping.
    title_->setPosition(W / 2, rowGapMiddle_ + kPromptSize * kLineHeight / 2);
    addChild(title_.get());
    promptY_ = rowGapMiddle_ - kTitleSize * kLineHeight / 2;

    buildPrompt();

    // Indexed directly by the drawn prize, so the entries must stay in the order of the Prize
    // enum.
    prizes_ = {
        {Heart, LocalizedString("t1041", "Heart"), "Card_Reborn.png"},
        {Shield, LocalizedString("t1025", "Shield"), "Card_Shield.png"},
        {Stabilizer, LocalizedString("t1024", "Stabilizer"), "Card_Stabilizer.png"},
        {Gems, "+ 500", "Card_RedGem.png"},
        {Laser, LocalizedString("t1075", "Laser"), "Card_YellowGem.png"},
        {Wings, LocalizedString("t1023", "Wings"), "Card_Wings.png"},
        {MagicBox, LocalizedString("t1026", "Magic box"), "Card_Allbonus.png"},
    };
}

void CardsDialog::buildCards() {
    Size visible = Director::getInstance().getVisibleSize();
    float W = visible.width, H = visible.height;
    cardMenu_ = Menu::create();
    // The menu stays at the origin so that a card's position also holds in the dialog: selectCard
    // puts the back and the face there without converting.
    cardMenu_->setPosition(0, 0);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 4; ++j) {
            auto card = MenuItemImage::create(kCardBack, kCardBack,
                                              [this](Node* sender) { selectCard(sender); });
            card->setTag(4 * i + j);
            int w = int(card->getContentSize().width);
            int h = int(card->getContentSize().height);
            // Each card has a gap beside it, split in half at the window's edges. In a window of
            // 1000 by 640 with cards of 150 by 200, gx is 100 and gy 80: the columns centre on
            // 125, 375, 625 and 875, the rows on 140 and 420.
            int gx = int((W - 4 * w) / 4);
            int gy = int((H - 2 * h) / 3);
            Vec2 place(float(gx / 2 + w / 2 + j * (gx + w)), float(gy / 2 + h / 2 + i * (gy + h)));
            float topRow = float(gy / 2 + h / 2 + gy + h);
            // Fits the upper half of a top-row card under the panels' band, without ever enlarging
            // it. In the same example 640 - 137 - 420 leaves 83 for a half height of 100, so the
            // scale is 0.83.
            cardScale_ = std::min(1.f, (H - kRunPanelsBand - topRow) / (float(h) / 2));
            float bottomRowTop = float(gy / 2 + h / 2) + cardScale_ * float(h) / 2;
            // Halfway between the shrunken rows: the lower one ends at 140 + 83 = 223, the upper
            // one starts at 420 - 83 = 337, which gives 280.
            rowGapMiddle_ = (bottomRowTop + topRow - cardScale_ * float(h) / 2) / 2;
            card->setScale(cardScale_);
            float startX = j == 0 ? -150 : j == 3 ? W + 150 : W / 2;
            float startY = i == 0 ? -150 : H + 150;
            card->setPosition(startX, startY);
            card->runAction(Spawn::create(MoveTo::create(kCardFlight, place),
                                          RotateBy::create(kCardFlight, 720)));
            cardMenu_->addChild(card.get());
        }
    }
    addChild(cardMenu_.get(), kCardMenuZ);
}

void CardsDialog::buildPrompt() {
    Size visible = Director::getInstance().getVisibleSize();
    prompt_ = ui::localizedLabel(LocalizedString("t4101", "Pick a card!"), ui::kInterfaceFont,
                                 kPromptSize, Size(visible.width, kPromptSize * 2));
    prompt_->setTextColor(Color4B(255, 255, 255, 255));
    prompt_->enableOutline(Color4B(0, 0, 0, 255), 2);
    prompt_->setPosition(visible.width / 2, promptY_);
    addChild(prompt_.get(), kBackZ);
    showPrompt(kCardFlight);
}

void CardsDialog::showPrompt(float delay) {
    prompt_->stopAllActions();
    prompt_->setOpacity(0);
    prompt_->setVisible(true);
    prompt_->runAction(Sequence::create(DelayTime::create(delay), FadeIn::create(kPromptFade)));
}

void CardsDialog::hidePrompt() {
    prompt_->stopAllActions();
    prompt_->setVisible(false);
}

// The winning range shrinks by one per level and starts again every 16 levels: level 1 wins up to
// 39, level 15 up to 25, level 16 up to 40.
bool CardsDialog::drawWins(int draw, int level) {
    return draw <= 40 - (level % 16);
}

int CardsDialog::prizeFor(int draw, int powerups) {
    // With no tier completed, draws 1, 2 and 5 turn into gems; with one, the Shield is kept and
    // only 2 and 5 turn. Heart, Laser and MagicBox need no tier.
    if ((draw == Shield && powerups < 1) || (draw == Stabilizer && powerups < 2) ||
        (draw == Wings && powerups < 3))
        return Gems;
    return draw;
}

// Draws the result at the moment of the pick and saves it before the card has turned, so leaving
// during the animation does not lose the prize. The Heart is the exception: nothing is stored for
// it, and it takes effect when continueAction_ runs.
void CardsDialog::selectCard(Node* card) {
    Utils& utils = *Utils::sharedUtils();
    Size visible = Director::getInstance().getVisibleSize();
    Vec2 centre(visible.width / 2, visible.height / 2);

    int32_t shield = saved::get(saved::shield);
    int32_t stabilizer = saved::get(saved::stabilizer);
    int32_t shot = saved::get(saved::shot);
    int32_t wings = saved::get(saved::wings);
    int32_t mystery = saved::get(saved::mystery);

    cardMenu_->runAction(FadeOut::create(0.1f));
    // The card turns over in the middle of the screen, where the title lies.
    title_->stopAllActions();
    title_->runAction(FadeOut::create(0.1f));
    hidePrompt();

    if (!back_) {
        back_ = ui::pictureOrEmpty(kCardBack);
        addChild(back_.get(), kBackZ);
    }
    // An earlier pick leaves the back at zero width, so the scale must be set anew. The card may
    // still be flying in, hence its current position and not its place in the row.
    back_->setPosition(card->getPosition());
    back_->setScale(cardScale_);

    // A second pick draws a fresh face; the first one, already transparent, goes.
    if (face_)
        face_->removeFromParent();
    int g = utils.randomValueBetween(1, 100);
    if (!drawWins(g, utils.level)) {
        char name[32];
        std::snprintf(name, sizeof name, "Card_NoBonus%d.png", utils.heroine);
        face_ = ui::pictureOrEmpty(name);
        // showBonusDesc tells a blank from a prize by this tag; being -1, it must not reach
        // prizes_ as an index.
        face_->setTag(kNoPrize);
        face_->setPosition(card->getPosition());
        face_->setScale(cardScale_);
        addChild(face_.get(), kFaceZ);
    } else {
        int r = prizeFor(utils.randomValueBetween(0, 7), saved::get(saved::powerups));
        face_ = ui::pictureOrEmpty(prizes_[size_t(r)].picture);
        face_->setTag(r);
        face_->setPosition(card->getPosition());
        face_->setScale(cardScale_);
        face_->setOpacity(255);
        addChild(face_.get(), kFaceZ);

        switch (r) {
        case Shield:
            shield = saved::saturatingAdd(shield, 1);
            break;
        case Stabilizer:
            stabilizer = saved::saturatingAdd(stabilizer, 1);
            break;
        case Laser:
            shot = saved::saturatingAdd(shot, 1);
            break;
        case Wings:
            wings = saved::saturatingAdd(wings, 1);
            break;
        case MagicBox:
            mystery = saved::saturatingAdd(mystery, 1);
            break;
        case Gems:
            if (player_)
                player_->gems += kGemPrize;
            saved::add(saved::coins, kGemPrize);
            break;
        default:
            break; // the Heart pays with the revive
        }
        saved::set(saved::shield, shield);
        saved::set(saved::stabilizer, stabilizer);
        saved::set(saved::shot, shot);
        saved::set(saved::wings, wings);
        saved::set(saved::mystery, mystery);
        saved::flush();
    }

    // The back lies above the face: it is seen while both fly, then narrows away while the
    // face widens in its place.
    // Both grow from the size of the cards in the rows to full size on their way.
    back_->runAction(Spawn::create(
        Sequence::create(Spawn::create(MoveTo::create(0.5f, centre), ScaleTo::create(0.5f, 1)),
                         ScaleTo::create(0.3f, 0, 1)),
        RotateBy::create(0.5f, 720)));
    // Keeps time with the back: both fly for 0.5 s, then the face drops to zero width and waits
    // 0.3 s while the back narrows, and widens over another 0.3 s. The description follows after
    // 1.1 s in all.
    face_->runAction(Spawn::create(
        Sequence::create(Spawn::create(MoveTo::create(0.5f, centre), ScaleTo::create(0.5f, 1)),
                         ScaleTo::create(0, 0, 1), DelayTime::create(0.3f),
                         ScaleTo::create(0.3f, 1, 1),
                         CallFunc::create([this] { showBonusDesc(); })),
        RotateBy::create(0.5f, 720)));
    // The picked card stays hidden when the menu is reopened, so a second pick is made among the
    // other seven. Disabling the menu stops another pick during the flip.
    card->setVisible(false);
    cardMenu_->setEnabled(false);
}

// Decides what follows the turned card. The Heart goes straight on with the run; a blank or
// another prize may lead to the video offer, and a prize won before it stays paid.
void CardsDialog::showBonusDesc() {
    Size visible = Director::getInstance().getVisibleSize();
    int prize = face_->getTag();
    std::string text = prize == kNoPrize ? std::string(LocalizedString("t1042", "Nothing"))
                                         : prizes_[size_t(prize)].name;
    if (description_)
        description_->removeFromParent();
    description_ = ui::localizedLabel(text, ui::kInterfaceFont, 50, Size());
    description_->setTextColor(Color4B(255, 255, 255, 255));
    description_->setPosition(visible.width / 2, visible.height / 2 - 200);
    addChild(description_.get(), kBackZ);

    if (prize == Heart) {
        fadeFaceThen(continueAction_);
    } else if (retriesOffered_ == 0 && AdsHandler::getShared()->isRewardedVideoAvailable()) {
        // Set before the alert appears, so that the result of a second pick finds it at 1 and goes
        // to endAction_.
        retriesOffered_ = 1;
        runAction(
            Sequence::create(DelayTime::create(2), CallFunc::create([this] { showRetry(); })));
    } else {
        fadeFaceThen(endAction_);
    }
}

// Runs the action 2.5 s later: 2 s to read the result and 0.5 s of fading. An empty action is
// skipped.
void CardsDialog::fadeFaceThen(std::function<void()> action) {
    face_->runAction(Sequence::create(
        DelayTime::create(2), FadeOut::create(0.5f), CallFunc::create([this, action] {
            RefPtr<CardsDialog> keep(this); // the action may remove this dialog
            if (action)
                action();
        })));
}

void CardsDialog::showRetry() {
    alert_ = GenericAlert::createGenericAlert(
        "Ico_Loading.png", LocalizedString("t1121", "Watch a video for another try?"),
        LocalizedString("t1122", "Video"), LocalizedString("t1123", "No, thanks"),
        [this] { playVideo(); },
        [this] {
            RefPtr<CardsDialog> keep(this);
            alert_ = nullptr;
            if (endAction_)
                endAction_();
        });
    addChild(alert_.get(), kAlertZ);
    cardMenu_->setEnabled(false);
}

void CardsDialog::playVideo() {
    AdsHandler::getShared()->showRewardedVideo(this);
}

void CardsDialog::onRewardResult(bool watched) {
    RefPtr<CardsDialog> keep(this);
    if (alert_) {
        alert_->dismiss();
        alert_ = nullptr;
    }
    if (!watched) {
        if (endAction_)
            endAction_();
        return;
    }
    // The old face and text are only made transparent here; they stay in the dialog until the next
    // pick replaces them.
    if (face_)
        face_->setOpacity(0);
    if (description_)
        description_->setOpacity(0);
    cardMenu_->setEnabled(true);
    cardMenu_->runAction(FadeIn::create(0.1f));
    title_->stopAllActions();
    title_->runAction(FadeIn::create(0.1f));
    showPrompt(0);
}
