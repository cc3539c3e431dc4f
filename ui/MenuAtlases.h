#pragma once
// The five interface atlases the main menu loads: "skv-0.plist" to "skv-4.plist", and which of
// them are on the render device while a screen is shown. The screens of play (the level map,
// the level conversations, the run, the card game and the results) draw none of the menu
// screens' pictures, nor, outside world 3, the story's and the city's: those leave the device
// while play is shown and the world's set leaves it while the menus are. Frames stay loaded
// either way, so what the game does never depends on it; a picture drawn while off the
// device comes back in that frame.
namespace MenuAtlases {

void load(); // what the menu needs before it builds anything
// Starts decoding them ahead, a slice a frame, while the logo is on screen.
void preload();

// A screen of play is (or is about to be) shown, in `world`.
void showingPlay(int world);
// A menu screen (or the story) is about to be shown: what play took off comes back ahead.
void showingMenus();

} // namespace MenuAtlases
