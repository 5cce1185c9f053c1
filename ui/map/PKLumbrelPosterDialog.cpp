#include "ui/map/PKLumbrelPosterDialog.h"

#include <algorithm>
#include <cmath>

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

namespace {

// Sky between the title's letters and the band, and paper around the line.
constexpr float kBandGap = 6.f;
constexpr float kBandPadding = 4.f;

} // namespace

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
    // A paper band under the title, over the sky and the roofs: the line reads on it on the busy
    // picture (the title's outline carries it on the sky). The band's edge keeps clear of the
    // title's letters and the line's, as any rim does.
    // The line's letters also stay out of the title's box and the reach of its drop shadow under
    // it (tall scripts keep room for marks under a line).
    const float top = PKLabelFit::roomFor(title).getMinY() - kBandGap;
    const float titleBottom = title->getPositionY() - title->getContentSize().height * title->getScaleY();
    const ccFontShadow& drop = title->getTextDefinition()->m_shadow;
    const float shadow
        = drop.m_shadowEnabled ? (std::abs(drop.m_shadowOffset.height) + drop.m_shadowBlur) * title->getScaleY() : 0.f;
    line->setAnchorPoint(ccp(0.5f, 1.f));
    line->setPosition(ccp(kPosterX, titleBottom));
    const float over = PKLabelFit::roomFor(line).getMaxY() - std::min(top - kBandPadding, titleBottom - shadow);
    if (over > 0) line->setPositionY(line->getPositionY() - over);
    content->addChild(line, 2, kLine);
    const float bottom = PKLabelFit::roomFor(line).getMinY() - kBandPadding;
    if (CCLayerColor* band = CCLayerColor::create(ccc4(255, 250, 235, 255), kPosterWidth, top - bottom)) {
        band->setPosition(ccp(kPosterX - kPosterWidth / 2, bottom));
        content->addChild(band, 1, kBand);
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
