#pragma once

#include "LayoutAudit.h"

// What the layout audit needs to know of the game's nodes: which are dialogs, where a tap
// hits a button or a widget, and which nodes scroll their children.
//
// Buttons are hit where their button layer tests taps (PKButtonLayer::hitArea, at the
// button's resting scale). Kitchen items are left to the play screen's own checks
// (PlayScreenAudit), which take them from the game's lists: a ware or dish drawn in a
// dialog or on the recipe board is a picture, and its touch rectangle means nothing there.
class GameAuditHooks {
public:
    static LayoutAudit::Hooks make();
};
