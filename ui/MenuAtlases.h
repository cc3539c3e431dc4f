#pragma once
// The five interface atlases the main menu loads: "skv-0.plist" to "skv-4.plist", and which of
// them are on the render device while a screen is shown. The screens of play (the level map,
// the level conversations, the run, the card game and the results) draw none of the menu
// screens' pictures; only the story and world 3 draw the story's and the city's; the menus
// draw no world. What a screen does not draw is off the device while it is shown. Frames stay
// loaded either way, so what the game does never depends on it; a picture drawn while off the
// device comes back in that frame.
namespace MenuAtlases {

void load(); // what the menu needs before it builds anything
// Starts decoding, a slice a frame, those the menus draw, while the logo is on screen.
void preload();

// A screen of play is (or is about to be) shown, in `world`.
void showingPlay(int world);
// A menu screen is about to be shown: what play took off comes back ahead.
void showingMenus();
// The story is about to be shown: it draws from all five.
void showingStory();
// The screen shown offers the way to a menu: what the menus draw comes back ahead, and what
// is shown now stays.
void menusMayFollow();

} // namespace MenuAtlases
