/*
 * Turns the saved lifetime counters into one line of mission text. The saved level picks a column
 * of the table and the page picks a row; the row's counter is then held against that goal, and
 * verb, goal, unit and status are joined into a sentence.
 */
#include "progress/Missions.h"

#include "common/LocalizedString.h"
#include "common/SavedKeys.h"

#include <cstdio>

namespace {

struct MissionRow {
    saved::IntKey counter;
    const char* verbKey;
    const char* verbEnglish;
    int targets[3];
    const char* unitKey;
    const char* unitEnglish;
    const char* wordKey;
    const char* wordEnglish;
};

// Pages 1 to 4; the targets are the thresholds of the counting achievements of tiers 1 to 3.
const MissionRow kRows[4] = {
    {saved::meters, "t1047", "Fly", {3000, 10000, 25000}, "t1010", "meters", "t4100", "Flown"},
    {saved::enemies, "t1050", "Pass", {150, 300, 600}, "t1011", "enemies", "t1045", "Passed"},
    {saved::bonuses, "t1051", "Collect", {2, 5, 10}, "t1012", "bonus", "t1046", "Collected"},
    {saved::gems, "t1051", "Collect", {200, 500, 1000}, "t1013", "gems", "t1046", "Collected"},
};

} // namespace

// Page 2 at level 1 gives 300. Levels 0, 3 and above, and negative ones, read the first column,
// and a page outside 1 to 4 gives 0.
int Missions::target(int page, int level) {
    if (page < 1 || page > 4)
        return 0;
    return kRows[page - 1].targets[level == 1 || level == 2 ? level : 0];
}

std::string Missions::line(int page) {
    int level = saved::get(saved::powerups);
    std::string text;
    if (page < 1 || page > 4) {
        text = LocalizedString("t1052", "Complete all missions to unlock a new gadget!");
    } else {
        const MissionRow& row = kRows[page - 1];
        int counter = saved::get(row.counter);
        int goal = target(page, level);
        std::string status;
        // Reaching the goal exactly completes it. With 1200 meters at level 0, page 1 reads "Fly
        // 3000 meters: 1200 Flown" in English.
        if (counter >= goal) {
            status = LocalizedString("t1049", "COMPLETED!");
        } else {
            char progress[128];
            std::snprintf(progress, sizeof progress, "%d %s", counter,
                          LocalizedString(row.wordKey, row.wordEnglish));
            status = progress;
        }
        // Each lookup is copied before the next: a lookup may reload the table.
        std::string verb = LocalizedString(row.verbKey, row.verbEnglish);
        std::string unit = LocalizedString(row.unitKey, row.unitEnglish);
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, "%s %s %s: %s", verb.c_str(),
                      std::to_string(goal).c_str(), unit.c_str(), status.c_str());
        text = buffer;
    }
    // From level 3 on, target() falls back to the first column, so without this the goals of the
    // first tier would show again.
    if (level >= 3)
        text.clear();
    return text;
}
