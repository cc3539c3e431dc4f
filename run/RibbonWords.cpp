/*
 * Looks a picture name up in a small table and, when it is there, lays a localized label over the
 * node showing that picture. addWord() asks wordKey(), so both agree on what a ribbon is, and any
 * other name leaves the node untouched. The label is added as the node's child, so it moves with
 * the ribbon.
 */
#include "run/RibbonWords.h"

#include "common/LocalizedString.h"
#include "common/UiParts.h"
#include "common/Utils.h"
#include "engine/scene/Label.h"

namespace ribbon {
namespace {

struct Ribbon {
    const char* picture;
    const char* key;
};
const Ribbon kRibbons[] = {
    {"Stripe_AllBonus.png", "t4000"},   {"Stripe_Atomic.png", "t4001"},
    {"Stripe_Stabilizer.png", "t4002"}, {"Stripe_Shield.png", "t4003"},
    {"Stripe_Wings.png", "t4004"},      {"Stripe_Laser.png", "t4005"},
};
const engine::Color4B kInk(42, 31, 61, 255); // the art's outline colour

} // namespace

const char* wordKey(const std::string& picture) {
    for (const Ribbon& r : kRibbons)
        if (picture == r.picture)
            return r.key;
    return nullptr;
}

void addWord(engine::Node* sprite, const std::string& picture) {
    const char* key = wordKey(picture);
    if (!sprite || !key)
        return;
    auto word = Utils::sharedUtils()->createWithTTF(
        LocalizedString(key, ""), fontForLanguage(ui::kInterfaceFont), kWordSize, kWordBox,
        engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    // A long translation is shrunk to stay inside kWordBox.
    word->setShrinkToFit(true);
    word->setTextColor(engine::Color4B::WHITE);
    word->enableOutline(kInk, kWordOutline);
    word->setPosition(kWordCentreX, kWordCentreY);
    sprite->addChild(word.get(), 1);
}

} // namespace ribbon
