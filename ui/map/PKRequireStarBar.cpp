/*
 * Draws the star total from PKDataManager against a required number once, during init, and listens
 * for no changes, so a new total shows only in a newly created bar.
 */
#include "ui/map/PKRequireStarBar.h"

#include <string>

#include "core/PKLabelFactory.h"
#include "data/PKDataManager.h"
#include "label/CCLabelTTF.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;

PKRequireStarBar* PKRequireStarBar::create(int starsRequired)
{
    auto* bar = new PKRequireStarBar();
    if (!bar->init(starsRequired)) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool PKRequireStarBar::init(int starsRequired)
{
    if (!CCNode::init()) return false;
    m_starsRequired = starsRequired;
    PKDataManager* data = PKDataManager::getInstance();
    // A piece whose sprite comes back null is left out, and init still succeeds.
    if (CCSprite* back = CCSprite::createWithSpriteFrameName("requireStarBar.png")) addChild(back, 0, kBarTag);
    int type = data->getMapType();
    // Two map types share the plain star; every other type gets the second picture.
    const char* iconFrame = (type == PKDataManager::kMapMain || type == PKDataManager::kMapFestora)
        ? "starIcon.png"
        : "starIcon_chris.png";
    if (CCSprite* icon = CCSprite::createWithSpriteFrameName(iconFrame)) {
        icon->setScale(0.9f);
        icon->setPositionY(20.f);
        addChild(icon, 1, kIconTag);
    }
    int stars = data->getTotalStars();
    std::string text = std::to_string(stars) + "/" + std::to_string(starsRequired);
    if (CCLabelTTF* label = PKLabelFactory::createHighlightLabel(text.c_str(), 34.f)) {
        label->setScale(0.9f);
        label->setAnchorPoint(ccp(0.5f, 0.5f));
        label->setPositionY(-25.f);
        addChild(label, 1, kTextTag);
    }
    // Reaching the number exactly is enough: 20/20 shows the mark, 19/20 does not. Its z-order of
    // 3 puts it over the icon and the text, which are both at 1.
    if (stars >= starsRequired) {
        if (CCSprite* check = CCSprite::createWithSpriteFrameName("selectSign.png")) {
            check->setScale(0.8f);
            check->setPosition(ccp(15.f, 0.f));
            addChild(check, 3, kCheckTag);
        }
    }
    setScale(0.8f);
    return true;
}
