#pragma once
// The opening story in seven steps over five illustrated pages: a speech balloon per step,
// the villain's saucer, his close-up, the professor, and a finale where the three heroines
// race off over speeding stripes and the logo and title appear. A tap, or 8 s without one,
// moves on; the end unlocks the first level and opens the level map over a new menu.
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <array>

class IntroScene : public engine::Layer {
  public:
    static constexpr int kLastStep = 7;

    [[nodiscard]] static engine::RefPtr<engine::Scene> scene();
    [[nodiscard]] static engine::RefPtr<IntroScene> create();
    std::string getDescription() const override { return "IntroScene"; }

    void continueIntro(int step);
    void fixBaloonSize(const engine::Vec2& position);
    void swapSpeed();
    void animEvent();

    int step() const { return step_; }
    int bandCycles() const { return cycles_; }
    float bandPeriod() const { return float(periodHundredths_) / 100.f; }
    engine::Node* balloon() const { return balloon_.get(); }
    engine::Label* text() const { return label_.get(); }
    engine::Node* page(int index) const { return pages_[size_t(index)].get(); }

    enum Page { Lab = 0, City = 1, Villain = 2, Doctor = 3, Finale = 4 };

  private:
    IntroScene();
    void buildPages();
    void buildFinale();
    void showPage(Page page);
    void moveBalloonTo(Page page, const engine::Vec2& position);
    void fadeInBalloon(float delay);
    void startBandCycle();

    int step_ = 0;
    std::array<engine::RefPtr<engine::Layer>, 5> pages_;
    engine::RefPtr<engine::Node> saucer_;
    engine::RefPtr<engine::Sprite> closeUp_;
    engine::RefPtr<engine::Sprite> professor_;
    std::array<engine::RefPtr<engine::Node>, 3> heroines_;
    engine::RefPtr<engine::Layer> bandParent_;
    engine::RefPtr<engine::Layer> band_;
    engine::Vec2 bandRest_;
    engine::Vec2 bandEnd_;
    int cycles_ = 0;
    int periodHundredths_ = 20;
    engine::RefPtr<engine::Sprite> logo_;
    engine::RefPtr<engine::Sprite> title_;
    engine::RefPtr<engine::Layer> balloon_;
    engine::RefPtr<engine::Sprite> balloonPicture_;
    engine::RefPtr<engine::Label> label_;
};
