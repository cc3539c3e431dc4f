#pragma once
// Small building blocks shared by the menu screens: labelled picture buttons, the title
// picture of the current language, pictures stretched over the window, and the spaceships
// that cross the sky behind the menu and the intro.
#include "engine/action/Action.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"

#include <functional>
#include <string>

namespace ui {

inline constexpr const char* kInterfaceFont = "fonts/JandaManateeSolid.ttf";
inline constexpr const char* kBalloonFont = "fonts/AlterEgoBB_reg.ttf";

// The localized title picture for a language code.
const char* titlePictureName(const std::string& languageCode);

// A sprite from the frame cache, or from its own file when no frame has that name;
// nullptr when neither exists.
[[nodiscard]] engine::RefPtr<engine::Sprite> picture(const std::string& name);
// picture(name), or an empty sprite when there is none, so that what is laid out around it
// still works (the texture cache has said once which picture is missing).
[[nodiscard]] engine::RefPtr<engine::Sprite> pictureOrEmpty(const std::string& name);

// Scales a node so that its content covers the window exactly, centred.
void fillWindow(engine::Node* node);

// A label in the font the current language needs (`latinFont` for Latin scripts).
[[nodiscard]] engine::RefPtr<engine::Label>
localizedLabel(const std::string& text, const char* latinFont, float size, const engine::Size& box);

// The box a button's word is set in: the picture less a margin on every side, so no word
// touches the button's rim. Words too large for it shrink rather than run to the edge.
inline constexpr float kButtonTextMarginX = 24, kButtonTextMarginY = 12;
engine::Size buttonTextBox(const engine::Size& button);

// A picture button with its word laid over it, centred both ways in buttonTextBox.
// The label is tagged kButtonLabelTag so a screen can rebuild it.
inline constexpr int kButtonLabelTag = 77;
[[nodiscard]] engine::RefPtr<engine::MenuItemSprite> labelledButton(const std::string& pictureName,
                                                                    const std::string& text,
                                                                    const engine::Color4B& color,
                                                                    std::function<void()> action);
// Replaces the word of a button made by labelledButton (or adds one).
void setButtonLabel(engine::MenuItem* button, const std::string& text,
                    const engine::Color4B& color);

// One spaceship from just beyond the right edge to just beyond the left, at a random height,
// in 3 or 4 seconds; then it removes itself.
void launchSpaceship(engine::Node* parent, int zOrder);

// Frames "format" % 1..count from the cache, looping forever at 0.1 s a frame; nullptr when
// none of the frames is known (the sprite then simply stands still).
[[nodiscard]] engine::RefPtr<engine::Action> frameLoop(const char* format, int count);

// The five interface atlases, grouped by the screens that draw them.
inline constexpr const char* kRunArtAtlas = "skv-0.plist";     // heroines, gems, power-ups, stripes
inline constexpr const char* kMoreRunArtAtlas = "skv-1.plist"; // enemies and obstacles
// What the level map, the conversations, the run, the card game and the results draw, with
// the buttons the menus share.
inline constexpr const char* kPlayInterfaceAtlas = "skv-2.plist";
// The story's pages, and the city backdrops of world 3 (which has no set of its own).
inline constexpr const char* kStoryAndCityAtlas = "skv-3.plist";
// Drawn by the menu screens alone: the menu's city, heroines and title, the store's boxes,
// the trophies, the help pages' pictures.
inline constexpr const char* kMenuScreensAtlas = "skv-4.plist";

// The forward arrow, drawn for the bottom-right corner with the back arrow's lighting (shine
// above, rim below), so it is never the back arrow turned upside down.
inline constexpr const char* kForwardArrowPicture = "Menu_Avanti.png";
// Puts a node's bottom-right corner on the window's.
void placeInBottomRightCorner(engine::Node* node);
// The right-pointing hint arrow in the bottom-right corner.
[[nodiscard]] engine::RefPtr<engine::Sprite> hintArrow();
// How far a box (world points) must rise to stay off the hint arrow; 0 when it is clear.
float riseClearOfHintArrow(const engine::Rect& box);

} // namespace ui
