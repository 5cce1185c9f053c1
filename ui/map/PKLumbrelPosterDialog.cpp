#include "ui/map/PKLumbrelPosterDialog.h"

#include "app/PKPlatformUtils.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "label/CCLabelTTF.h"
#include "nodes/CCLayerColor.h"
#include "sprites/CCSprite.h"
#include "ui/map/PKMap.h"

using namespace cocos2d;

PKLumbrelPosterDialog* PKLumbrelPosterDialog::create()
{
    auto* dialog = new PKLumbrelPosterDialog();
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool PKLumbrelPosterDialog::init()
{
    if (!initNotice()) return false;
    CCNode* content = getContentNode();
    struct Piece {
        const char* file;
        CCPoint at;
        int z;
    };
    const Piece pieces[] = {
        {"moreGames/sweetBoard.png", ccp(0, 0), 0},
        {"moreGames/poster.jpg", ccp(kPosterX, 0), 1},
        {"moreGames/sweetDecoration1.png", ccp(-256, -87), 2},
    };
    for (const Piece& piece : pieces) {
        CCSprite* sprite = CCSprite::create(piece.file);
        if (!sprite) continue;
        sprite->setPosition(piece.at);
        content->addChild(sprite, piece.z);
    }
    // The picture alone does not say what it promotes: the game's name over its sky and a line
    // under it, kept to the poster.
    const float room = kPosterWidth - 80.f;
    CCLabelTTF* title = PKLabelFactory::createTitleLabel(getLocalizedString("poster_title"), 60);
    PKLabelFit::fitWidth(title, room);
    title->setAnchorPoint(ccp(0.5f, 1.f));
    title->setPosition(ccp(kPosterX, kPosterHeight / 2 - 24.f));
    content->addChild(title, 2, kTitle);
    // Under the title whatever its script's height; a long line goes on two before it shrinks.
    CCLabelTTF* line = PKLabelFactory::createHeaderLabel(getLocalizedString("poster_line"), 30);
    PKLabelFit::wrapOnTwoLines(line, room, 90.f);
    PKLabelFit::fitWidth(line, room);
    line->setAnchorPoint(ccp(0.5f, 1.f));
    line->setPosition(ccp(kPosterX, title->getPositionY() - title->getContentSize().height * title->getScaleY()));
    content->addChild(line, 2, kLine);
    // A paper band under the line, over the sky and the roofs: it reads on the busy picture (the
    // title's outline carries it on the sky).
    const float top = line->getPositionY() + 10.f;
    const float bottom = line->getPositionY() - line->getContentSize().height * line->getScaleY() - 14.f;
    if (CCLayerColor* band = CCLayerColor::create(ccc4(255, 250, 235, 255), kPosterWidth, top - bottom)) {
        band->setPosition(ccp(kPosterX - kPosterWidth / 2, bottom));
        content->addChild(band, 1);
    }
    if (PKButtonImage* download = PKButtonImage::createFromFile("moreGames/ButtonShare.png", this,
                                                                menu_selector(PKLumbrelPosterDialog::onButton))) {
        CCLabelTTF* label = PKLabelFactory::createButtonLabel(getLocalizedString("download"), 34);
        label->setPosition(ccp(0, 5));
        label->setScale(getGameLanguage() == kGameLanguageGerman ? 0.8f : 1.f);
        download->addDisplayChild(label, 1, 1);
        download->setBaseScale(0.9f);
        download->setPosition(ccp(273, -212));
        m_buttons->addChild(download, 0, kDownloadButton);
    }
    if (PKButtonImage* close
        = PKButtonImage::create("closeBtn.png", this, menu_selector(PKLumbrelPosterDialog::onButton))) {
        close->setPosition(ccp(380, 210));
        m_buttons->addChild(close, 0, kCloseButton);
    }
    content->addChild(m_buttons, 3);
    showFromTop();
    return true;
}

const char* PKLumbrelPosterDialog::getPromotionAppleId() { return PKMap::getPromotionAppleId(); }

void PKLumbrelPosterDialog::onButton(CCObject* sender)
{
    auto* button = dynamic_cast<CCNode*>(sender);
    if (!button) return;
    if (button->getTag() == kDownloadButton) {
        if (const char* id = getPromotionAppleId()) PKPlatformUtils::getInstance()->openAppStorePage(id);
    } else if (button->getTag() == kCloseButton) {
        hideToTop();
    }
}
