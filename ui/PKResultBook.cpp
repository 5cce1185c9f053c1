/*
 * Assembles an open book on a content node whose origin is the middle of the spine: the cover is
 * centred there, and the two pages lie left and right of it. The class keeps no state, so each
 * call works only on the nodes it is given. Tagged widgets of the layout serve as placeholders
 * that lend position, scale, z-order and tag to what is drawn on a page. addCover loads the sprite
 * sheet that the right page and the Christmas ribbon take their frames from, so it goes first. It
 * also has to precede the pages because they share its z-order of 0 and later children draw on
 * top.
 */
#include "ui/PKResultBook.h"

#include <algorithm>
#include <cstdio>

#include "cocostudio/gui/UIHelper.h"
#include "cocostudio/gui/Widget.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "data/PKDataManager.h"
#include "data/PKFoodManager.h"
#include "data/PKFoodRecord.h"
#include "data/PKLevelData.h"
#include "gameplay/PKCustomerInfo.h"
#include "gameplay/PKCustomerManager.h"
#include "gameplay/PKGameResultInfo.h"
#include "label/CCLabelTTF.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteFrameCache.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// The score board's outline reaches this far into the score's place, top and bottom together.
constexpr float kScoreBoardOutline = 8.f;

constexpr int kChristmasBook = PKDataManager::kMapChristmas;

// Size of a placeholder widget with its scale.
CCSize boxOf(Widget* widget)
{
    // getSize leaves the scale out: a widget of 100 x 80 at scale 0.5 gives a box of 50 x 40.
    CCSize size = widget->getSize();
    return CCSize(size.width * widget->getScaleX(), size.height * widget->getScaleY());
}

} // namespace

void PKResultBook::addCover(CCNode* content, int mapType, bool withFlower)
{
    // The book's frames come with their own sheet, needed only while a result shows.
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kSheet);
    CCSprite* cover
        = CCSprite::createWithSpriteFrameName(mapType == kChristmasBook ? "chris_bookCover.png" : "bookCover.png");
    if (!cover) return;
    content->addChild(cover);
    // The flower depends on the cover's height, so it is added only once a cover exists.
    if (mapType != kChristmasBook || !withFlower) return;
    if (CCSprite* flower = CCSprite::createWithSpriteFrameName("chris_flower.png")) {
        // The cover is centred on the origin, so half its height is its top edge: 300 for a cover
        // 600 high. The anchor at 0.67 lets about two thirds of the flower hang below that edge,
        // and z-order 2 keeps it above the pages.
        flower->setPosition(ccp(0, cover->getContentSize().height * 0.5f));
        flower->setAnchorPoint(ccp(0.5f, 0.67f));
        flower->setScale(0.75f);
        content->addChild(flower, 2);
    }
}

void PKResultBook::addLeftPage(CCNode* content, CCNode* page, int tag)
{
    if (!page) return;
    page->setAnchorPoint(CCPointZero);
    CCSize size = page->getContentSize();
    // With the anchor at the lower left corner, a page of 400 x 500 goes to (-400, -250): its
    // right edge meets x = 0 and it is centred in height.
    page->setPosition(ccp(-size.width, -size.height * 0.5f));
    content->addChild(page, 0, tag);
}

CCNode* PKResultBook::addRightPage(CCNode* content, int tag)
{
    CCSprite* page = CCSprite::createWithSpriteFrameName("pageRight.png");
    if (!page) return nullptr;
    page->setAnchorPoint(CCPointZero);
    page->setPosition(ccp(0, -page->getContentSize().height * 0.5f));
    content->addChild(page, 0, tag);
    return page;
}

Widget* PKResultBook::moveWidget(Widget* layout, int tag, CCNode* page)
{
    Widget* widget = layout && page ? UIHelper::seekWidgetByTag(layout, tag) : nullptr;
    if (!widget) {
        if (layout && page) CCLOG("result page: layout widget %d is missing", tag);
        return nullptr;
    }
    // The old parent may hold the only reference, so the widget is retained across the move.
    // Removing it without cleanup keeps its running actions. Afterwards a search of the layout no
    // longer finds it, so its place must be read from the returned widget.
    widget->retain();
    widget->removeFromParentAndCleanup(false);
    page->addChild(widget, widget->getZOrder(), tag);
    widget->release();
    return widget;
}

// The page must not be null here. A missing ribbon does not stop the title, but a missing title
// placeholder does, and then the ribbon stands alone.
void PKResultBook::addTitle(CCNode* page, Widget* layout, int bgTag, int titleTag, int mapType, int level,
                            int levelType, float narrowRibbonScaleY)
{
    const int language = getGameLanguage();
    CCNode* ribbon = nullptr;
    if (mapType == kChristmasBook) {
        Widget* place = layout ? UIHelper::seekWidgetByTag(layout, bgTag) : nullptr;
        CCSprite* christmas = CCSprite::createWithSpriteFrameName("chris_levelTitleBg.png");
        // The placeholder stays in the layout and only lends its place, scale and z-order to the
        // Christmas sprite.
        if (place && christmas) {
            christmas->setPosition(place->getPosition());
            christmas->setScaleX(place->getScaleX());
            christmas->setScaleY(place->getScaleY());
            page->addChild(christmas, place->getZOrder(), bgTag);
            ribbon = christmas;
        }
    } else {
        ribbon = moveWidget(layout, bgTag, page);
    }
    // The ribbon gets its final scale before the title is fitted to it further down.
    if (ribbon && (language == kGameLanguageItalian || language == kGameLanguagePortuguese)) {
        ribbon->setScaleX(1.0f);
        ribbon->setScaleY(narrowRibbonScaleY);
    }
    Widget* place = layout ? UIHelper::seekWidgetByTag(layout, titleTag) : nullptr;
    if (!place) return;
    float size = 48.f;
    if (language == kGameLanguageFrench) size = 38.f;
    if (language == kGameLanguageJapanese) size = 42.f;
    std::string text = PKLevelData::titleText("gEnd_title", level, levelType);
    CCLabelTTF* title = PKLabelFactory::createTitleLabel(text.c_str(), size);
    PKLabelFit::fitToPlace(title, place);
    title->setPosition(place->getPosition());
    // The label already stands at its place when it is fitted to the ribbon, and it is drawn one
    // z-step above the title placeholder's own order.
    if (ribbon) PKLabelFit::fitToRibbon(title, ribbon);
    page->addChild(title, place->getZOrder() + 1, titleTag);
}

std::string PKResultBook::scoreText(int score)
{
    // The longest int, -2147483648, needs 11 characters and the terminator, so 16 bytes are
    // enough.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", score);
    return digits;
}

CCNode* PKResultBook::addScore(CCNode* page, Widget* layout, int tag, CCLabelTTF* caption, CCLabelTTF* value)
{
    Widget* place = layout ? UIHelper::seekWidgetByTag(layout, tag) : nullptr;
    if (!place || !caption || !value) return nullptr;
    CCNode* line = CCNode::create();
    // Both on the board's middle, their letters and shadows clear of its rim (the place is the
    // board's size but for its outline's few points).
    const float high = place->getSize().height - kScoreBoardOutline;
    for (CCLabelTTF* text : {caption, value}) {
        text->setAnchorPoint(ccp(0.f, 0.5f));
        PKLabelFit::setInkInto(text, CCRect(0, -high / 2, place->getSize().width, high));
        // Both labels are anchored at their left edge, so x = 0 starts them at the line's origin,
        // whatever x the fitting left behind.
        text->setPositionX(0);
        line->addChild(text);
    }
    const float captionWidth = caption->getContentSize().width * caption->getScaleX();
    value->setPositionX(captionWidth + 10);
    const float total = captionWidth + value->getContentSize().width * value->getScaleX() + 10;
    line->setPosition(ccp(place->getPositionX() - total / 2, place->getPositionY()));
    page->addChild(line, place->getZOrder(), tag);
    return line;
}

CCNode* PKResultBook::requirementPicture(const char* key)
{
    const int foodId = PKFoodManager::getInstance()->getFoodId(key ? key : "");
    // Only ids from 3001 to 3998 count as a dish. Such an id without a record ends in null and is
    // not tried as a customer.
    if (foodId >= 3001 && foodId <= 3998) {
        const PKFoodRecord* food = PKFoodManager::getInstance()->getFoodById(foodId);
        return food ? CCSprite::create(food->texturePath.c_str()) : nullptr;
    }
    const PKCustomerInfo* customer = nullptr;
    if (key && PKCustomerManager::getInstance()->getCustomerInfoByKey(key, customer) && customer)
        return CCSprite::create(customer->iconImage.c_str());
    return nullptr;
}

void PKResultBook::fitInto(CCNode* picture, float width, float height)
{
    CCSize size = picture ? picture->getContentSize() : CCSizeZero;
    // The smaller ratio keeps the whole picture inside: 200 x 100 in a box of 80 x 60 gives
    // min(0.4, 0.6) = 0.4, so 80 x 40. A null or empty picture is left alone, which also avoids
    // dividing by zero.
    if (size.width > 0 && size.height > 0) picture->setScale(std::min(width / size.width, height / size.height));
}

void PKResultBook::addRequirement(CCNode* page, Widget* layout, int pictureTag, int textTag,
                                  const PKGameResultInfo& result)
{
    // Picture and text are independent: when the key gives no picture, the count is still written.
    if (result.requiredCount == 0 || !layout) return;
    if (Widget* place = UIHelper::seekWidgetByTag(layout, pictureTag)) {
        if (CCNode* picture = requirementPicture(result.requirementKey.c_str())) {
            CCSize box = boxOf(place);
            fitInto(picture, box.width, box.height);
            picture->setPosition(place->getPosition());
            page->addChild(picture, place->getZOrder(), pictureTag);
        }
    }
    if (Widget* place = UIHelper::seekWidgetByTag(layout, textTag)) {
        char text[32];
        // Two numbers of ten digits, the slash and the terminator take 22 of the 32 bytes.
        std::snprintf(text, sizeof text, "%u/%u", result.requiredProgress, result.requiredCount);
        CCLabelTTF* label = PKLabelFactory::createContentLabel(text, 30.f);
        label->setPosition(place->getPosition());
        page->addChild(label, place->getZOrder(), textTag);
    }
}

float PKResultBook::contentScale()
{
    const float factor = getScreenScaleFactor();
    // Only a factor of exactly 1 becomes 0.9; a factor of 0.95 is returned as it is.
    return factor == 1.0f ? 0.9f : factor;
}
