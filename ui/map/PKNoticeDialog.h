#pragma once

#include "core/PKBaseDialog.h"

class PKBaseButton;
class PKButtonLayer;

// What the map's small notices share (the Christmas map notice, the promotion poster, the
// rate prompt): no dialog delegate, a content node at the centre of the screen, one button
// layer, in from the top and out to the top, gone once hidden.
class PKNoticeDialog : public PKBaseDialog {
public:
    void onShowFinished() override {}
    void onHideFinished() override { removeFromParent(); }

    PKButtonLayer* getButtons() const { return m_buttons; }

protected:
    PKNoticeDialog() : PKBaseDialog(nullptr) {}
    // The dialog base, the content node and the button layer (not yet added).
    bool initNotice();
    // The button takes the place of the content node's child with the tag (the child goes)
    // and joins the button layer with that tag. False (button not added) without the child.
    bool placeButton(PKBaseButton* button, int tag);

    PKButtonLayer* m_buttons = nullptr;
};
