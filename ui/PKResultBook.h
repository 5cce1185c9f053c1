#pragma once

#include <string>

namespace cocos2d {
class CCNode;
class CCLabelTTF;
namespace extension {
class Widget;
}
} // namespace cocos2d
class PKGameResultInfo;

// The open book the win and fail dialogs share: cover, a left page from a service, a right
// page that takes the widgets of the dialog's layout, the level title on its ribbon, the
// score line and the requirement reached.
class PKResultBook {
public:
    static constexpr const char* kSheet = "ResultRes.plist";

    // The cover of the map type (Christmas has its own, with a flower on top when asked).
    static void addCover(cocos2d::CCNode* content, int mapType, bool withFlower);
    // The left page placed with its right edge at the spine.
    static void addLeftPage(cocos2d::CCNode* content, cocos2d::CCNode* page, int tag);
    // The right page ("pageRight.png") with its left edge at the spine; null without the frame.
    static cocos2d::CCNode* addRightPage(cocos2d::CCNode* content, int tag);
    // Widget `tag` of the layout moved onto the page at its own z-order and tag; null when missing.
    static cocos2d::extension::Widget* moveWidget(cocos2d::extension::Widget* layout, int tag, cocos2d::CCNode* page);
    // Title ribbon (widget bgTag; Christmas draws its own at the widget's place) and the
    // "gEnd_title" text (the demo level's own title) at placeholder titleTag. The ribbon's
    // height scale for Italian and Portuguese is given (their longer texts).
    static void addTitle(cocos2d::CCNode* page, cocos2d::extension::Widget* layout, int bgTag, int titleTag,
                         int mapType, int level, int levelType, float narrowRibbonScaleY);
    // The caption ("gEnd_score") and the score's digits, centred together on placeholder tag.
    // Both labels in the style of what they stand on (light on the win page's dark score
    // board, dark on the fail page's paper).
    static cocos2d::CCNode* addScore(cocos2d::CCNode* page, cocos2d::extension::Widget* layout, int tag,
                                     cocos2d::CCLabelTTF* caption, cocos2d::CCLabelTTF* digits);
    // The score as its digits show it.
    static std::string scoreText(int score);
    // The required dish or customer fitted into placeholder pictureTag and "current/required"
    // at placeholder textTag; nothing without a requirement.
    static void addRequirement(cocos2d::CCNode* page, cocos2d::extension::Widget* layout, int pictureTag, int textTag,
                               const PKGameResultInfo& result);
    // The picture of a dish (its key names a food) or else of a customer; null when neither.
    static cocos2d::CCNode* requirementPicture(const char* key);
    // The content's scale: the screen's, but 0.9 on the full-size screen so the book fits.
    static float contentScale();
    // A picture scaled to fit a box of that size (min of the two ratios).
    static void fitInto(cocos2d::CCNode* picture, float width, float height);
};
