#pragma once

#include "label/CCLabelTTF.h"

// The five label styles of the dialogs and the HUD. Each makes one autoreleased TTF label
// of the text and font size in the preset font, with the style's colour and, where the
// style has them, the label's own stroke and shadow.
class PKLabelFactory {
public:
    // "Microsoft Tai Le Bold" for Thai, otherwise "Microsoft YaHei"; chosen on first use.
    static const char* getFontName();
    // The face for scores and counts in every language: digits need none of the Thai face's
    // room for marks above and below, whose taller line boxes outgrew the plates under them.
    static constexpr const char* kNumberFontName = "Microsoft YaHei";

    // Dialog titles: cream, dark outline, deep shadow.
    static cocos2d::CCLabelTTF* createTitleLabel(const char* text, float fontSize);
    // Button captions: pale yellow, small shadow.
    static cocos2d::CCLabelTTF* createButtonLabel(const char* text, float fontSize);
    // A caption meant to show `shownScale` times as large (the title panel's and the settings'
    // big captions): made at that size, outline and shadow grown alike, to be shown at scale 1.
    // A magnified label blurs the edge between its letters and their outline.
    static cocos2d::CCLabelTTF* createButtonLabel(const char* text, float fontSize, float shownScale);
    // Numbers and marks ("New"), notes: gold, black stroke, shadow.
    static cocos2d::CCLabelTTF* createHighlightLabel(const char* text, float fontSize);
    // The same made at `shownScale` times its size, as the big button caption above.
    static cocos2d::CCLabelTTF* createHighlightLabel(const char* text, float fontSize, float shownScale);
    // Panel headings: slate, plain.
    static cocos2d::CCLabelTTF* createHeaderLabel(const char* text, float fontSize);
    // Body text: dark brown, plain.
    static cocos2d::CCLabelTTF* createContentLabel(const char* text, float fontSize);

    // Light text standing on a light card (prices and counts of the store's cards): a dark brown
    // outline, a shade deeper than the art's outline so that the letters' soft edges against it
    // still read as dark. Thick enough to stay a full band around the letters where the label
    // is drawn at 0.75 of its size.
    static void addDarkOutline(cocos2d::CCLabelTTF* label);
    static constexpr float kDarkOutlineSize = 3.5f;
    static constexpr cocos2d::ccColor3B kDarkOutlineColour {48, 28, 16};

    // Chooses the font again on next use: the next session may speak another language.
    static void resetFont();
};
