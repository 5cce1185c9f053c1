#include "core/PKLabelFactory.h"

#include <string>

#include "core/PKGameUtils.h"

using namespace cocos2d;

namespace {

std::string g_fontName;

CCLabelTTF* makeLabel(const char* text, float fontSize, const ccColor3B& colour)
{
    CCLabelTTF* label = CCLabelTTF::create(text ? text : "", PKLabelFactory::getFontName(), fontSize);
    if (label) label->setColor(colour);
    return label;
}

} // namespace

const char* PKLabelFactory::getFontName()
{
    if (g_fontName.empty()) {
        g_fontName = getGameLanguage() == kGameLanguageThai ? "Microsoft Tai Le Bold" : "Microsoft YaHei";
    }
    return g_fontName.c_str();
}

CCLabelTTF* PKLabelFactory::createTitleLabel(const char* text, float fontSize)
{
    CCLabelTTF* label = makeLabel(text, fontSize, ccc3(254, 248, 219));
    if (!label) return nullptr;
    // Cream on red, blue and green ribbons and on the cream board itself: a thin grey stroke
    // left it unreadable on all of them, the dark outline makes it read everywhere.
    addDarkOutline(label);
    label->enableShadow(CCSize(0, -6), 255, 3, true);
    return label;
}

CCLabelTTF* PKLabelFactory::createButtonLabel(const char* text, float fontSize)
{
    return createButtonLabel(text, fontSize, 1.f);
}

CCLabelTTF* PKLabelFactory::createButtonLabel(const char* text, float fontSize, float shownScale)
{
    CCLabelTTF* label = makeLabel(text, fontSize * shownScale, ccc3(255, 255, 199));
    if (!label) return nullptr;
    // Pale text on orange, pink, green and blue buttons and on cream boards: the dark outline
    // is what makes it read on all of them.
    label->enableStroke(kDarkOutlineColour, kDarkOutlineSize * shownScale, true);
    label->enableShadow(CCSize(0, -3 * shownScale), 255, shownScale, true);
    return label;
}

CCLabelTTF* PKLabelFactory::createHighlightLabel(const char* text, float fontSize)
{
    return createHighlightLabel(text, fontSize, 1.f);
}

CCLabelTTF* PKLabelFactory::createHighlightLabel(const char* text, float fontSize, float shownScale)
{
    CCLabelTTF* label = makeLabel(text, fontSize * shownScale, ccc3(255, 220, 24));
    if (!label) return nullptr;
    // Gold on cream cards reads only through a full dark outline, not a hairline.
    label->enableStroke(kDarkOutlineColour, kDarkOutlineSize * shownScale, true);
    label->enableShadow(CCSize(0, -5 * shownScale), 255, 3 * shownScale, true);
    return label;
}

CCLabelTTF* PKLabelFactory::createHeaderLabel(const char* text, float fontSize)
{
    return makeLabel(text, fontSize, ccc3(64, 66, 87));
}

CCLabelTTF* PKLabelFactory::createContentLabel(const char* text, float fontSize)
{
    return makeLabel(text, fontSize, ccc3(77, 38, 30));
}

void PKLabelFactory::addDarkOutline(CCLabelTTF* label)
{
    if (label) label->enableStroke(kDarkOutlineColour, kDarkOutlineSize, true);
}

void PKLabelFactory::resetFont() { g_fontName.clear(); }
