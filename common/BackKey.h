#pragma once
// The back key (Escape on a desktop, a phone's back button) does what the back control of the
// top screen does: the topmost node that answers it, an alert over a screen first, takes it.
#include "common/MenuFocus.h"
#include "engine/scene/MenuItem.h"

// A screen or dialog with a back control also holds the keys' focus while it is on top.
class BackKeyHandler : public FocusScope {
  public:
    // Does what this node's back control would do now. false when it has none at the moment,
    // so that the key goes on to what lies beneath.
    virtual bool handleBackKey() = 0;
};

namespace back_key {

// Offers the key to the running scene, topmost node first; false when nothing took it (also
// while a transition plays).
bool press();

// Activates a button as a tap on it would: only when it, and the menu holding it, are enabled
// and it is visible. false otherwise.
bool pressButton(engine::MenuItem* button);

} // namespace back_key
