// The gadget catalogue and the achievements catalogue of Utils.
#include "common/LocalizedString.h"
#include "common/SavedKeys.h"
#include "common/Utils.h"

#include <cstdio>
#include <cstdlib>

namespace {

// One gadget on sale. getShopItem turns a row into a store record, and gadgetUnlockedBy reads the
// same rows to name the prize of a mystery box.
struct GadgetRow {
    int32_t id;
    const char* nameKey;
    const char* english;
    // Counter of how many the player owns, shown as the badge, such as "x3".
    saved::IntKey stock;
    const char* stripe;
    int32_t price;       // in gems; the box shows it beside the heart
    int32_t tiersNeeded; // "saved_powerups" at least this
    bool always;         // on sale whatever "saved_powerups" holds
};

// With "saved_powerups" at 2, rows 501 to 504 are available and 505 is still a mystery. The tiers
// 1, 2 and 3 here must stay in step with the thresholds and active icons of the mystery rows in
// kAchievements, which promise these same gadgets.
const GadgetRow kGadgets[] = {
    {501, "t1074", "Atomic", saved::atomic, "Stripe_Atomic.png", 1000, 0, true},
    {502, "t1075", "Laser", saved::shot, "Stripe_Laser.png", 1000, 0, false},
    {503, "t1025", "Shield", saved::shield, "Stripe_Shield.png", 1000, 1, false},
    {504, "t1024", "Stabilizer", saved::stabilizer, "Stripe_Stabilizer.png", 1000, 2, false},
    {505, "t1023", "Wings", saved::wings, "Stripe_Wings.png", 1000, 3, false},
};

// One goal: a saved counter, the value it must reach and the reward. The threshold is kept as text
// because the title prints it as written, and it is parsed where a number is needed.
struct AchievementRow {
    // Selects the saved flag that marks the goal as handed out, so two rows must not share a
    // suffix.
    const char* suffix;
    const char* threshold; // as the title writes it
    const char* unitKey;   // nullptr for a tier's mystery box
    const char* unitEnglish;
    saved::IntKey counter;
    int32_t reward;
    const char* icon;
    const char* iconActive;
    const char* wordKey;
    const char* wordEnglish;
};

constexpr const char* kMeters = "t1010";
constexpr const char* kEnemies = "t1011";
constexpr const char* kBonus = "t1012";
constexpr const char* kGems = "t1013";
// The word of each goal serves twice: "Flown: 250" on the way, "Flown" once reached.
constexpr const char* kFlown = "t4100";

// Three tiers of five goals, each closed by a mystery box. The tiers of one kind read the same
// counter, so 600 enemies satisfy all three enemies rows at once. Row order is also the order in
// which getActivatedAchivements returns new ones.
const AchievementRow kAchievements[] = {
    {"meters1", "3000", kMeters, "meters", saved::meters, 200, "Achievement1_Off.png",
     "Achievement1_On.png", kFlown, "Flown"},
    {"enemies1", "150", kEnemies, "enemies", saved::enemies, 400, "Achievement2_Off.png",
     "Achievement2_On.png", "t1045", "Passed"},
    {"bonuses1", "2", kBonus, "bonus", saved::bonuses, 200, "Achievement3_Off.png",
     "Achievement3_On.png", "t1046", "Collected"},
    {"gems1", "200", kGems, "gems", saved::gems, 200, "Achievement4_Off.png", "Achievement4_On.png",
     "t1046", "Collected"},
    {"mystery1", "1", nullptr, nullptr, saved::powerups, 1000, "Achievement_Mystery.png",
     "Stripe_Shield.png", "t1046", "Collected"},
    {"meters2", "10000", kMeters, "meters", saved::meters, 400, "Achievement1_Off.png",
     "Achievement1_On.png", kFlown, "Flown"},
    {"enemies2", "300", kEnemies, "enemies", saved::enemies, 600, "Achievement2_Off.png",
     "Achievement2_On.png", "t1045", "Passed"},
    {"bonuses2", "5", kBonus, "bonus", saved::bonuses, 400, "Achievement3_Off.png",
     "Achievement3_On.png", "t1046", "Collected"},
    {"gems2", "500", kGems, "gems", saved::gems, 400, "Achievement4_Off.png", "Achievement4_On.png",
     "t1046", "Collected"},
    {"mystery2", "2", nullptr, nullptr, saved::powerups, 1000, "Achievement_Mystery.png",
     "Stripe_Stabilizer.png", "t1046", "Collected"},
    {"meters3", "25000", kMeters, "meters", saved::meters, 600, "Achievement1_Off.png",
     "Achievement1_On.png", kFlown, "Flown"},
    // The third enemies row pays less than the second; the economy was balanced that way.
    {"enemies3", "600", kEnemies, "enemies", saved::enemies, 300, "Achievement2_Off.png",
     "Achievement2_On.png", "t1045", "Passed"},
    {"bonuses3", "10", kBonus, "bonus", saved::bonuses, 600, "Achievement3_Off.png",
     "Achievement3_On.png", "t1046", "Collected"},
    {"gems3", "1000", kGems, "gems", saved::gems, 600, "Achievement4_Off.png",
     "Achievement4_On.png", "t1046", "Collected"},
    {"mystery3", "3", nullptr, nullptr, saved::powerups, 1000, "Achievement_Mystery.png",
     "Stripe_Wings.png", "t1046", "Collected"},
};

// The pattern must take exactly two strings. Text beyond 255 bytes is cut, and the result is
// copied into a string before the buffer goes away.
std::string format(const char* pattern, const char* a, const char* b) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

// The name of the gadget that `tiers` completed achievement tiers unlock, or nullptr.
const char* gadgetUnlockedBy(int32_t tiers) {
    // The match is exact, not "at least": 2 gives the Stabilizer alone. Atomic and Laser need no
    // tier, so they are passed over and cannot be named as a prize.
    for (const GadgetRow& row : kGadgets)
        if (!row.always && row.tiersNeeded > 0 && row.tiersNeeded == tiers)
            return LocalizedString(row.nameKey, row.english);
    return nullptr;
}

// Builds a snapshot of one goal from the current counter and texts. With 120 gems the "gems1"
// record is titled "200 gems", described as "Collected: 120" and inactive; from 200 gems on it is
// active and the description is just "Collected".
ShopItem buildAchievement(const AchievementRow& row) {
    ShopItem record;
    bool mystery = row.unitKey == nullptr;
    char progress[256];
    std::snprintf(progress, sizeof progress, "%s: %d",
                  LocalizedString(row.wordKey, row.wordEnglish), saved::get(row.counter));
    const bool reached = saved::get(row.counter) >= std::atoi(row.threshold);
    // The lookup uses the row's threshold rather than the counter, so the first box still names
    // the Shield when the counter has moved on to 3.
    const char* gadget = mystery && reached ? gadgetUnlockedBy(std::atoi(row.threshold)) : nullptr;
    if (mystery)
        // A collected box names what it unlocked; until then it keeps its secret.
        record.set(ShopItem::kTitle, gadget ? gadget : LocalizedString("t1014", "MYSTERY"));
    else
        record.set(ShopItem::kTitle,
                   format("%s %s", row.threshold, LocalizedString(row.unitKey, row.unitEnglish)));
    record.set(ShopItem::kIcon, row.icon);
    record.set(ShopItem::kIconActive, row.iconActive);
    record.set(ShopItem::kCost, row.threshold);
    record.set(ShopItem::kValue, row.reward);
    // Reads the threshold back from the record, so kCost has to be set before this line, and
    // kActive before the description is chosen below.
    record.set(ShopItem::kActive,
               saved::get(row.counter) >= record.getInt(ShopItem::kCost) ? "1" : "0");
    if (record.getInt(ShopItem::kActive) >= 1)
        record.set(ShopItem::kDesc, LocalizedString(row.wordKey, row.wordEnglish));
    else
        record.set(ShopItem::kDesc, progress);
    record.set(ShopItem::kType, ShopItem::kTypeAchievement);
    // activateAchievement finds the saved flag through this field; gadget records leave it unset
    // and are turned away there.
    record.set(ShopItem::kGoogle, saved::achievementFlag(row.suffix));
    return record;
}

} // namespace

// Builds a fresh record on each call, so the stock and availability are those of the moment; a
// screen showing it must ask again after a purchase.
ShopItem Utils::getShopItem(int32_t id) {
    ShopItem record;
    const GadgetRow* row = nullptr;
    for (const GadgetRow& candidate : kGadgets)
        if (candidate.id == id)
            row = &candidate;
    if (!row)
        return record;

    // A locked gadget still gets its price, stripe and badge; only the title, the active mark and
    // the description hide it.
    bool available = row->always || saved::get(saved::powerups) >= row->tiersNeeded;
    record.set(ShopItem::kTitle, available ? LocalizedString(row->nameKey, row->english)
                                           : LocalizedString("t1014", "MYSTERY"));
    record.set(ShopItem::kIcon, "Lock.png");
    record.set(ShopItem::kIconActive, row->stripe);
    record.set(ShopItem::kCost, row->price);
    record.set(ShopItem::kValue, row->price);
    record.set(ShopItem::kActive, available ? "1" : "0");
    record.set(ShopItem::kDesc, available ? LocalizedString("t1076", "Tap to Buy") : "");
    record.set(ShopItem::kType, ShopItem::kTypeBonus);
    record.set(ShopItem::kId, id);
    std::string badge = "x";
    badge += std::to_string(saved::get(row->stock));
    record.set(ShopItem::kBadge, badge);
    return record;
}

void Utils::initAchievements() {
    // Clearing first lets this run again whenever the counters change without doubling the list.
    achievements.clear();
    for (const AchievementRow& row : kAchievements)
        achievements.push_back(buildAchievement(row));
}

bool Utils::activateAchievement(ShopItem record) {
    // Trusts the state stored in the record and does not look at the counter again, so a record
    // built before the goal was reached is refused.
    if (record.getInt(ShopItem::kActive) == 0)
        return false;
    const std::string& flag = record.get(ShopItem::kGoogle);
    if (flag.empty())
        return false; // not an achievement: no flag to keep
    auto& store = saved::store();
    if (store.getIntegerForKey(flag, 0) != 0)
        return false;
    // The flag is set before the caller hears of the success, so a repeated call with the same
    // record returns false.
    store.setIntegerForKey(flag, 1);
    return true;
}

std::vector<ShopItem> Utils::getActivatedAchivements() {
    // Rebuilding first makes the records reflect the counters as they are now. A second call with
    // unchanged counters returns an empty list, so the caller has to act on the first result.
    initAchievements();
    std::vector<ShopItem> activated;
    for (const ShopItem& record : achievements)
        if (activateAchievement(record))
            activated.push_back(record);
    return activated;
}
