#pragma once
// Buttons reached without a pointer: arrows, Tab and a gamepad's d-pad move a focus among the
// enabled, visible buttons of the screen or dialog on top, Enter or A presses the focused one
// as a tap would. The mark stays hidden for pointer players until a navigation key is used.
#include "engine/core/Geometry.h"
#include "engine/scene/MenuItem.h"

#include <optional>
#include <vector>

// The screen or dialog that holds focus while it is the topmost one shown.
class FocusScope {
  public:
    virtual ~FocusScope() = default;
    // The button focus starts on here; nullptr: the first in reading order.
    virtual engine::MenuItem* mainAction() const { return nullptr; }
    // While true the keys fly instead, and no button here takes focus (a run in play).
    virtual bool keysFly() const { return false; }
};

namespace menu_focus {

enum class Step { Up, Down, Left, Right, Next, Previous };

// The buttons focus can reach now, in reading order: those of the topmost scope, in front of
// any window-covering backdrop; none while a transition plays or the scope's keys fly.
std::vector<engine::MenuItem*> reachable();
// Shows the mark where focus is; once it rings a button, moves it. false when no button can
// take focus.
bool move(Step step);
// Presses the focused button (the main action when the mark was hidden) and shows the mark.
// false when no button can take focus, so the key does what it does without one.
bool press();
// A pointer was used: the mark goes until the next navigation key.
void hide();
// Each frame: keeps the mark on its button and starts focus on the main action again when
// the screen or dialog on top changed.
void refresh();
// The focused button's box in world space while the mark shows.
std::optional<engine::Rect> markedBox();
// The button the mark rang when last drawn, else nullptr; to be compared, never followed (it
// may be gone since).
const engine::MenuItem* markedItem();
// As at launch: no mark, no focus.
void reset();

} // namespace menu_focus
