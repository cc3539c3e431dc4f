#pragma once
// The five interface atlases the main menu loads: "skv-0.plist" to "skv-4.plist".
namespace MenuAtlases {

void load(); // what the menu needs before it builds anything
// Starts decoding them ahead, a slice a frame, while the logo is on screen.
void preload();

} // namespace MenuAtlases
