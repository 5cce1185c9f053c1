#pragma once

#include "label/CCLabelTTF.h"

// The five label styles of the dialogs and the HUD. Each makes one autoreleased TTF label
// of the text and font size in the preset font, with the style's colour and, where the
// style has them, the label's own stroke and shadow.
class PKLabelFactory {
public:
    // "Microsoft Tai Le Bold" for Thai, otherwise "Microsoft YaHei"; chosen on first use.
    static const char* getFontName();

    // Dialog titles: cream, dark outline, deep shadow.
    static cocos2d::CCLabelTTF* createTitleLabel(const char* text, float fontSize);
    // Button captions: pale yellow, small shadow.
    static cocos2d::CCLabelTTF* createButtonLabel(const char* text, float fontSize);
    // Numbers and marks ("New"), notes: gold, black stroke, shadow.
    static cocos2d::CCLabelTTF* createHighlightLabel(const char* text, float fontSize);
    // Panel headings: slate, plain.
    static cocos2d::CCLabelTTF* createHeaderLabel(const char* text, float fontSize);
    // Body text: dark brown, plain.
    static cocos2d::CCLabelTTF* createContentLabel(const char* text, float fontSize);

    // Light text standing on a light card (prices and counts of the store's cards): a dark brown
    // outline, the art's own outline colour, so it reads there. Thick enough to stay a full band
    // around the letters where the label is drawn at 0.75 of its size.
    static void addDarkOutline(cocos2d::CCLabelTTF* label);
    static constexpr float kDarkOutlineSize = 3.5f;

    // Tests only: choose the font again on next use.
    static void resetFontForTesting();
};
