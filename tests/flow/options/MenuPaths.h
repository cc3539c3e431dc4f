#pragma once
// Where and when the flow tests reach the options and help screens from the main menu, on the
// default 1366 x 768 window.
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

} // namespace menupaths
