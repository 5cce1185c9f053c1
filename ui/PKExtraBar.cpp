/*
 * Shows a goal picture and a current/target count on widgets taken from a layout file. create
 * builds the picture and the label once; setProgress then stores the new numbers and either writes
 * them at once or lets refreshLabel do it when the grow animation ends. refreshLabel works from
 * the stored numbers alone, so it can serve as an animation callback without arguments.
 */
#include "ui/PKExtraBar.h"

#include <algorithm>
#include <string>

#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "cocostudio/gui/Widget.h"
#include "core/PKLabelFactory.h"
#include "core/PKScreenRoom.h"
#include "label/CCLabelTTF.h"
#include "sprites/CCSprite.h"
#include "ui/PKHudNames.h"
#include "ui/PKWidgetLayout.h"

using namespace cocos2d;
using namespace cocos2d::extension;

PKExtraBar* PKExtraBar::create(const std::string& imageFile)
{
    auto* bar = new PKExtraBar();
    if (!bar->init(imageFile)) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool PKExtraBar::init(const std::string& imageFile)
{
    if (!CCNode::init() || !PKWidgetLayout::adoptChildren(this, kLayoutFile)) return false;
    auto* size = dynamic_cast<Widget*>(getChildByTag(kTagSize));
    if (size) setContentSize(size->getSize());

    if (auto* place = dynamic_cast<Widget*>(getChildByTag(kTagPicture))) {
        m_picture = imageFile.empty() ? nullptr : CCSprite::create(imageFile.c_str());
        if (m_picture) {
            CCSize box = place->getSize();
            CCSize picture = m_picture->getContentSize();
            // The smaller ratio keeps the proportions and fits both sides: a 200x100 picture in an
            // 80x80 box gets min(0.4, 0.8) = 0.4 and is drawn 80x40. The test avoids dividing by a
            // zero side.
            if (picture.width > 0 && picture.height > 0)
                m_picture->setScale(std::min(box.width / picture.width, box.height / picture.height));
            PKWidgetLayout::replace(this, kTagPicture, m_picture);
        } else {
            CCLOG("PKExtraBar: no picture '%s'", imageFile.c_str());
        }
    }

    m_label = PKLabelFactory::createContentLabel("0/0", 30.f);
    if (size) {
        m_label->setPosition(size->getPosition());
        addChild(m_label, size->getZOrder() + 1);
    } else {
        addChild(m_label, 1);
    }
    return true;
}

void PKExtraBar::setProgress(int current, int target, bool immediate)
{
    // Stored before the animation, since refreshLabel reads them about a second later; if another
    // call comes in between, the newer numbers are shown.
    m_current = current;
    m_target = target;
    if (immediate) {
        refreshLabel();
        return;
    }
    // The picture and the count grow together, as far as the screen's bottom edge lets them.
    const float factor = std::min(PKScreenRoom::growth(m_picture, 1.5f), PKScreenRoom::growth(m_label, 1.5f));
    CCActionInterval* grow = CCScaleBy::create(0.5f, factor);
    if (m_picture) {
        m_picture->runAction(CCSequence::create(
            grow, grow->reverse(), CCCallFunc::create(this, callfunc_selector(PKExtraBar::refreshLabel)), nullptr));
        // The label needs an action of its own, because a running action holds a single target and
        // cannot be shared by two nodes.
        CCActionInterval* labelGrow = CCScaleBy::create(0.5f, factor);
        m_label->runAction(CCSequence::create(labelGrow, labelGrow->reverse(), nullptr));
    } else {
        refreshLabel();
    }
}

void PKExtraBar::refreshLabel()
{
    m_label->setString((std::to_string(m_current) + "/" + std::to_string(m_target)).c_str());
    if (m_current == m_target) {
        // The tag tells whether the mark is already there, so repeated refreshes at the goal do
        // not stack marks.
        if (!getChildByTag(kTagReached)) {
            if (CCSprite* mark = CCSprite::createWithSpriteFrameName(kFrameGoalReached)) {
                PKWidgetLayout::placeAfterText(mark, m_label, 10);
                addChild(mark, 10, kTagReached);
            }
        }
    } else if (m_current < m_target) {
        if (CCNode* mark = getChildByTag(kTagReached)) mark->removeFromParent();
    }
}
