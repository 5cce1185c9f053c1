#pragma once

#include "base/CCGeometry.h"

namespace cocos2d {
class CCNode;
namespace extension {
class Widget;
}
} // namespace cocos2d
class PKBaseDialog;

// A dialog's layout file taken apart: its widgets are placeholders found by tag, whose
// position (moved by the dialog's content offset), z-order, size and turn place what the
// dialog builds, or pieces moved into the dialog as they are. The layout tree with what is
// left in it goes with this object. A missing file or tag logs once and places nothing.
class PKPanelLayout {
public:
    PKPanelLayout(const char* file, PKBaseDialog* dialog);
    ~PKPanelLayout();
    PKPanelLayout(const PKPanelLayout&) = delete;
    PKPanelLayout& operator=(const PKPanelLayout&) = delete;

    bool isLoaded() const { return m_root != nullptr; }
    cocos2d::extension::Widget* widget(int tag) const;
    // The placeholder's position in the dialog's content node.
    cocos2d::CCPoint position(int tag) const;
    int zOrder(int tag) const;
    // Content size times scale.
    cocos2d::CCSize size(int tag) const;
    // The placeholder's box (position and size) in the dialog's content node: the layouts
    // place by the middle.
    cocos2d::CCRect rect(int tag) const;
    float rotation(int tag) const;
    float scale(int tag) const;

    // Takes the widget out of the layout and adds it to parent, moved by the content offset,
    // with its own z-order and tag. Null when absent.
    cocos2d::CCNode* move(int tag, cocos2d::CCNode* parent);
    // Every child of the root, last to first, as move does.
    void moveAll(cocos2d::CCNode* parent);
    // Puts node at the placeholder and adds it to parent at the placeholder's z-order plus
    // zDelta, with the placeholder's tag when keepTag. False (node not added) when absent.
    bool place(cocos2d::CCNode* node, int tag, cocos2d::CCNode* parent, bool keepTag, int zDelta = 0);

    // For layouts moved whole into the content node: node takes the place of the child with
    // the tag (position, z-order plus zDelta, the tag when keepTag) and the child goes.
    // False (node not added) without such a child.
    static bool replaceChild(cocos2d::CCNode* parent, int tag, cocos2d::CCNode* node, bool keepTag, int zDelta = 0);

private:
    cocos2d::extension::Widget* m_root = nullptr;
    PKBaseDialog* m_dialog;
    const char* m_file;
};
