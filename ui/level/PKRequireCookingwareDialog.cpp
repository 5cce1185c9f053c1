#include "ui/level/PKRequireCookingwareDialog.h"

#include <algorithm>
#include <cmath>

#include "cocostudio/gui/Widget.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKDialogDelegate.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "data/PKCookingWareManager.h"
#include "data/PKCookingWareRecord.h"
#include "director/CCDirector.h"
#include "ui/store/PKPanelLayout.h"
#include "ui/store/PKWareDisplay.h"

using namespace cocos2d;

namespace {
// Half the width of the close button, which sits on the board's top right corner.
constexpr float kCloseHalfWidth = 45.f;
// Room between the ware's name line and the ware's picture below it.
constexpr float kNameGap = 6.f;
} // namespace

PKRequireCookingwareDialog* PKRequireCookingwareDialog::create(PKDialogDelegate* delegate, int wareId)
{
    const PKCookingWareRecord* ware = PKCookingWareManager::getInstance()->getCookingWareById(wareId);
    if (!ware) {
        CCLOG("PKRequireCookingwareDialog: no cooking ware %d", wareId);
        return nullptr;
    }
    auto* dialog = new PKRequireCookingwareDialog(delegate);
    dialog->m_ware = ware;
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool PKRequireCookingwareDialog::init()
{
    if (!initDialog(0)) return false;
    CCSize window = CCDirector::sharedDirector()->getWinSize();
    CCNodeRGBA* content = CCNodeRGBA::create();
    content->setCascadeOpacityEnabled(true);
    content->setPosition(ccp(window.width / 2, window.height / 2));
    setContentNode(content);
    addChild(content);
    PKPanelLayout layout("uiPanels/RequireCookingware.ExportJson", this);
    layout.move(kPlaceBoard, content);

    CCLabelTTF* title = PKLabelFactory::createHeaderLabel(getLocalizedString("reqCW_title"), 52);
    // Centred on the board and clear of the close button in its top right corner.
    float closeReach = std::abs(layout.position(kPlaceClose).x - layout.position(kPlaceTitle).x);
    PKLabelFit::fitWidth(title, 2 * (closeReach - kCloseHalfWidth));
    layout.place(title, kPlaceTitle, content, false);
    CCLabelTTF* text = PKLabelFactory::createContentLabel(getLocalizedString("reqCW_connete"), 32);
    text->setDimensions(CCSize(500, 0)); // as high as its lines, so the name line can follow it
    text->setHorizontalAlignment(kCCTextAlignmentCenter);
    text->setVerticalAlignment(kCCVerticalTextAlignmentTop);
    text->setAnchorPoint(ccp(0.5f, 1.0f));
    layout.place(text, kPlaceText, content, false);
    std::string nameLine
        = getLocalizedStringWithValues("cwUp_cwNameLvl", {m_ware->name, std::to_string(m_ware->level)});
    // A name on the cream board: dark body text (gold on cream does not read).
    CCLabelTTF* name = PKLabelFactory::createContentLabel(nameLine.c_str(), 32);
    name->setHorizontalAlignment(kCCTextAlignmentCenter);
    // 60 points below the place, or below the explanation when it runs longer (long languages).
    float textHeight = text->getContentSize().height * text->getScaleY();
    if (layout.place(name, kPlaceText, content, false))
        name->setPositionY(name->getPositionY() - std::max(60.f, textHeight + 25.f));

    // The ware fitted into its box, keeping its proportions; where a long explanation pushed the
    // name line down, the box gives up its top to stay below the name.
    CCSize box = layout.size(kPlaceWare);
    CCPoint wareAt = layout.position(kPlaceWare);
    if (name->getParent()) {
        float nameBottom = name->getPositionY() - name->getContentSize().height * name->getScaleY() / 2;
        float cut = wareAt.y + box.height / 2 - (nameBottom - kNameGap);
        if (cut > 0) {
            box.height = std::max(box.height / 2, box.height - cut);
            wareAt.y -= cut / 2;
        }
    }
    m_wareNode = PKWareDisplay::create(m_ware->id, box.width, box.height, 10.f);
    if (m_wareNode && layout.place(m_wareNode, kPlaceWare, content, false)) m_wareNode->setPosition(wareAt);

    auto* buttons = PKButtonLayer::create(0, true);
    m_buttons = buttons;
    if (PKButtonImage* getIt
        = PKButtonImage::create("dialogBtn5.png", this, menu_selector(PKRequireCookingwareDialog::onButtonClicked))) {
        CCLabelTTF* caption = PKLabelFactory::createContentLabel(getLocalizedString("reqCW_getIt"), 30);
        if (getGameLanguage() == kGameLanguageFrench) caption->setScale(0.75f);
        getIt->addDisplayChild(caption, 1, -1);
        getIt->setPosition(layout.position(kPlaceGetIt));
        buttons->addChild(getIt, 0, kPlaceGetIt);
    }
    if (PKButtonImage* close
        = PKButtonImage::create("closeBtn.png", this, menu_selector(PKRequireCookingwareDialog::onButtonClicked))) {
        close->setPosition(layout.position(kPlaceClose));
        buttons->addChild(close, 0, kPlaceClose);
    }
    content->addChild(buttons, layout.zOrder(kPlaceGetIt));
    showFromTop();
    return true;
}

void PKRequireCookingwareDialog::onButtonClicked(CCObject* sender)
{
    auto* button = dynamic_cast<CCNode*>(sender);
    if (!button) return;
    if (button->getTag() == kPlaceGetIt || button->getTag() == kPlaceClose) setDialogNumber(button->getTag());
    hideToTop();
}

void PKRequireCookingwareDialog::onHideFinished()
{
    retain();
    if (getDialogNumber() == kPlaceGetIt && getDelegate()) getDelegate()->openMarket(m_ware->id);
    removeFromParent();
    release();
}
