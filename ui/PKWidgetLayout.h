#pragma once

namespace cocos2d {
class CCNode;
namespace extension {
class Widget;
}
} // namespace cocos2d
class PKBaseDialog;

// Placing what a CocoStudio layout describes: the HUD bars and the play-screen dialogs read
// their layout, move its widgets onto their own node and swap placeholders for nodes of the
// program that take the placeholder's position, z-order and (as a rule) tag.
class PKWidgetLayout {
public:
    // The layout's root widget (autoreleased), or null with a log line.
    static cocos2d::extension::Widget* read(const char* file);
    // Moves every child of the layout's root onto target, the last child first. False
    // (nothing moved) when the layout cannot be read.
    static bool adoptChildren(cocos2d::CCNode* target, const char* file);
    // Replaces target's child `tag` by node: the node takes its position and z-order and the
    // tag newTag (the placeholder's own tag when newTag is kKeepTag), the placeholder goes.
    // False, with nothing added, when there is no such child or no node.
    static constexpr int kKeepTag = -0x7fffffff;
    static bool replace(cocos2d::CCNode* target, int tag, cocos2d::CCNode* node, int newTag = kKeepTag);
    // Removes the child `tag` of target; false when there is none.
    static bool remove(cocos2d::CCNode* target, int tag);

    // A mark for a count (a check mark on "6/6"): in the count's parent, just right of the
    // count's text and `drop` below its middle, so the digits stay in view.
    static void placeAfterText(cocos2d::CCNode* mark, const cocos2d::CCNode* count, float drop);
    static constexpr float kMarkGap = 2.f;

    // A dialog's content node: a plain node at the centre of the visible area, set as the
    // dialog's content and added to it.
    static cocos2d::CCNode* addCentredContent(PKBaseDialog* dialog);
    // Widget `tag` of the layout moved into the dialog's content node (design coordinates
    // shifted by the content offset), keeping its z-order and tag; null when it is missing.
    static cocos2d::extension::Widget* moveIntoContent(PKBaseDialog* dialog, cocos2d::extension::Widget* layout,
                                                       int tag);
};
