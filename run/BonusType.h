#pragma once
// One power-up: what a ball or laser power-up carries, and once collected an effect entry in
// the heroine's list. Collecting it first sends its banner across the screen while the run
// stands frozen; the effect starts when the banner has left on the right.
#include "engine/core/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <string>

class BonusType : public engine::Ref {
  public:
    enum Type { AllBonuses = 0, Atomic = 1, Stabilizer = 2, Shield = 3, Wings = 4, Laser = 5 };

    BonusType(int type, std::string name);

    // Slides the banner in from the left, holds it in the middle and slides it out to the
    // right (2 s in all), then calls AddBonus.
    void StartEnterAnim(engine::Node* parent);
    // The end of the crossing: removes the banner and applies the power-up to the heroine.
    void AddBonus();

    int type = 0;
    std::string name; // banner picture; empty for effect entries
    engine::RefPtr<engine::Sprite> bannerSprite;
    engine::RefPtr<engine::Sprite> effectSprite;
    engine::Node* parent = nullptr;
    bool finished = false;
    bool ending = false; // a shield fading out: it no longer protects
    int orientation = 0; // 90: upright figure-eight orbit
    float angle = 0;     // orbit phase, radians
    float leaveDistance = 0;
    float leaveX = 0, leaveY = 0;
};
