#pragma once
// Where and when the flow tests reach the screens from the main menu, on the default
// 1366 x 768 window.
#include <string>
#include <vector>

namespace menupaths {

// The menu is on screen from about frame 205 (the logo lasts 3.4 s); its bar of buttons has
// slid in 3.2 s later.
constexpr int kBarTap = 420;
// Bar buttons: 60 above the bar's bottom, 480 (options) and 300 (help) left of its right end.
inline constexpr const char* kOptionsButton = "886 60";
inline constexpr const char* kHelpButton = "1066 60";
// The back button of both screens: "Menu_Indietro.png" (150 x 124) in the top-left corner.
inline constexpr const char* kBackButton = "75 706";
// The pushed screen is built when the tap ends and has slid in 0.5 s later.
constexpr int kOptionsOpen = kBarTap + 1;
constexpr int kSlideFrames = 30;

// A fresh player: logo (3.4 s), menu entrance (3.2 s), terms panel up; Accept; PLAY; the map
// slides in. The map's buttons sit at (x * 1366 / 1024, 768 - y).
inline const std::vector<std::string> kToTheMap = {
    "430 tap 683 153", // Accept, at (0.5 w, 0.2 h)
    "470 tap 683 384", // PLAY, at the window centre
};
// The intro from the map, tapped on to its end.
inline const std::vector<std::string> kIntroToTheEnd = {
    "600 tap 512 384", // Intro
    "650 tap 600 300", "670 tap 600 300", "690 tap 600 300", "710 tap 600 300",
    "730 tap 600 300", "750 tap 600 300", "770 tap 600 300",
};

// A fresh player's story to level 1's results and on back to the map, the run flown by the
// pilot: to the map, the intro to its end, level 1's conversation, the run (dumped as
// "run.json" once it is flying and "results.json" at its end), the results' arrow on to the
// closing conversation.
inline std::vector<std::string> storyThroughLevelOne() {
    std::vector<std::string> s = kToTheMap;
    s.insert(s.end(), kIntroToTheEnd.begin(), kIntroToTheEnd.end());
    s.push_back("800 tap 635 524"); // level 1 at (476, 244) on the map
    for (int f = 860; f <= 1000; f += 20)
        s.push_back(std::to_string(f) + " tap 600 300");
    s.push_back("1100 dump {dir}/run.json");
    s.push_back("4400 dump {dir}/results.json");
    s.push_back("4420 tap 1346 20"); // the results screen's arrow on to the story
    for (int f = 4480; f <= 4600; f += 20)
        s.push_back(std::to_string(f) + " tap 600 300");
    return s;
}

} // namespace menupaths
