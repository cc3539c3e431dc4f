#pragma once
// The bonus card game after the heroine's first death: eight cards face down, one pick, and
// a prize or nothing. The Heart revives her; any other outcome ends the run, unless a ready
// rewarded video buys one more pick (once per dialog). Prizes are paid into the saved stocks
// at once. The dialog never removes itself: the run scene does, or covers it with the results.
#include "common/MenuFocus.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "platform/AdsHandler.h"
#include "platform/AdsListener.h"

#include <functional>
#include <string>
#include <vector>

class GenericAlert;
class Player;

// Holds the keys' focus over the run, on the first card.
class CardsDialog : public engine::Layer, public AdsListener, public FocusScope {
  public:
    struct bonusStruct {
        int index = 0;
        std::string name;
        std::string picture;
    };
    enum Prize {
        Heart = 0,
        Shield = 1,
        Stabilizer = 2,
        Gems = 3,
        Laser = 4,
        Wings = 5,
        MagicBox = 6
    };
    static constexpr int kNoPrize = -1;
    static constexpr int kCards = 8;
    static constexpr int kAlertZ = 199;

    [[nodiscard]] static engine::RefPtr<CardsDialog>
    createCardsDialog(Player* player, std::function<void()> continueAction,
                      std::function<void()> endAction);
    std::string getDescription() const override { return "CardsDialog"; }

    void selectCard(engine::Node* card);
    void showBonusDesc();
    void showRetry();
    void playVideo();
    void onRewardLoaded(bool) override {}
    void onRewardResult(bool watched) override;

    // The prize a winning draw r (0 to 6) gives with `powerups` tiers completed: gadgets the
    // store still keeps locked turn into the gem prize.
    static int prizeFor(int draw, int powerups);
    // Whether a draw g (1 to 99) wins a prize on `level`.
    static bool drawWins(int draw, int level);

    const std::vector<bonusStruct>& prizes() const { return prizes_; }
    int retriesOffered() const { return retriesOffered_; }
    engine::Menu* cardMenu() const { return cardMenu_.get(); }
    engine::Sprite* backPicture() const { return back_.get(); }
    engine::Sprite* facePicture() const { return face_.get(); }
    engine::Label* descriptionLabel() const { return description_.get(); }
    // "Pick a card!", shown while the cards wait for a pick.
    engine::Label* promptLabel() const { return prompt_.get(); }
    // "Bonus Game", between the rows; it gives way to the picked card flipped in the middle.
    engine::Label* titleLabel() const { return title_.get(); }
    GenericAlert* alert() const { return alert_.get(); }

  private:
    CardsDialog(Player* player, std::function<void()> continueAction,
                std::function<void()> endAction);
    void buildCards();
    void buildPrompt();
    void showPrompt(float delay);
    void hidePrompt();
    void payPrize(int prize);
    void fadeFaceThen(std::function<void()> action);

    AdsListenerGuard adsGuard_{this};
    std::function<void()> continueAction_;
    std::function<void()> endAction_;
    Player* player_;
    std::vector<bonusStruct> prizes_;
    int retriesOffered_ = 0;
    float cardScale_ = 1;    // the cards in the rows, shrunk to stay below the run's panels
    float rowGapMiddle_ = 0; // between the two rows, where the title and the prompt lie
    engine::RefPtr<engine::Menu> cardMenu_;
    engine::RefPtr<engine::Sprite> back_;
    engine::RefPtr<engine::Sprite> face_;
    engine::RefPtr<engine::Label> description_;
    engine::RefPtr<engine::Label> prompt_;
    engine::RefPtr<engine::Label> title_;
    float promptY_ = 0;
    engine::RefPtr<GenericAlert> alert_;
};
