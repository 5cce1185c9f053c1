/*
 * Builds the lost-level book and handles its buttons. init lays out the cover, the left page and
 * the right page, taking positions and sizes from placeholder widgets in a layout that stays
 * retained, because setHint reads it again after create. The hint box starts hidden, and setHint
 * reveals it once there is text. Taps arrive in onButton: the market and ware buttons ask the
 * delegate to open the market while the book stays, and retry records a choice and hides the book.
 * onHideFinished then acts on that choice by changing the scene.
 */
#include "ui/PKFailDialog.h"

#include <algorithm>
#include <vector>

#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/gui/UIHelper.h"
#include "cocostudio/gui/Widget.h"
#include "core/PKArmatureEffects.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKDialogDelegate.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "data/PKCookingWareManager.h"
#include "data/PKCookingWareRecord.h"
#include "data/PKDataManager.h"
#include "data/PKMaterialManager.h"
#include "data/PKStoreManager.h"
#include "director/CCDirector.h"
#include "director/CCTransitionFade.h"
#include "gameplay/PKCustomerInfo.h"
#include "gameplay/PKCustomerManager.h"
#include "gameplay/PKGameResultInfo.h"
#include "label/CCLabelTTF.h"
#include "sprites/CCSprite.h"
#include "ui/PKLevelEndServices.h"
#include "ui/PKLoadingMapScene.h"
#include "ui/PKResultBook.h"
#include "ui/PKWidgetLayout.h"
#include "ui/store/PKWareDisplay.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// Moved from the layout to the page. 3345 and 3346 must be among them, because showHintBox looks
// for them as children of the page.
const int kPlainWidgets[] = {1385, 3345, 3346};
// The row of stars a won level lights.
const int kStarPlaces[] = {1600, 1601, 1602};
// A deep red on the page: what went wrong, plainly.
const ccColor3B kLostColour = {168, 38, 28};
// The tip box: its divider, board and heading show only once a tip text is on it.
const int kHintBoxWidgets[] = {3346, 3345, 1713};
// The family base id for which hintKindFor gives no hint once the player owns a "Juicer".
constexpr int kJuicerFamily = 4120;

} // namespace

PKFailDialog* PKFailDialog::create(PKDialogDelegate* delegate, PKGameResultInfo* result)
{
    auto* dialog = new PKFailDialog(delegate);
    if (!dialog->init(result)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

PKFailDialog::~PKFailDialog()
{
    // Balances the retains in init; both pointers are still null when init fails early.
    if (m_result) m_result->release();
    if (m_layout) m_layout->release();
}

bool PKFailDialog::init(PKGameResultInfo* result)
{
    if (!result || !initDialog(0)) return false;
    // It asks for the ad banner while it shows: it keeps clear of it.
    setShowBanner(true);
    setUseBackKey(false);
    setScaleOnEnter(false);
    m_result = result;
    m_result->retain();

    CCNode* content = PKWidgetLayout::addCentredContent(this);
    const int mapType = PKDataManager::getInstance()->getMapType();
    PKResultBook::addCover(content, mapType, false);
    PKResultBook::addLeftPage(content, PKLevelEndServices::friendListPage(result->level), 0);
    m_rightPage = PKResultBook::addRightPage(content, kTagRightPage);
    m_layout = PKWidgetLayout::read(kLayoutFile);
    // Keeps the placeholders available for setHint, which looks them up after create has returned.
    if (m_layout) m_layout->retain();
    // Without the page or the layout the dialog still opens, but with no score, buttons or hint;
    // setHint and getButton allow for that.
    if (m_rightPage && m_layout) buildRightPage(mapType, getGameLanguage());
    content->setScale(PKResultBook::contentScale());
    return true;
}

// Must run before setHint, which adds its ware button to the button layer made here. The hint
// heading, market and retry each depend on a placeholder; where one is absent, that item is left
// out and the rest are still built.
void PKFailDialog::buildRightPage(int mapType, int language)
{
    PKResultBook::addTitle(m_rightPage, m_layout, kTagTitleBg, kTagTitle, mapType, m_result->level, m_result->levelType,
                           0.8f);
    for (int tag : kPlainWidgets) PKResultBook::moveWidget(m_layout, tag, m_rightPage);
    addLostLine();
    PKResultBook::addScore(m_rightPage, m_layout, kTagScore,
                           PKLabelFactory::createContentLabel(getLocalizedString("gEnd_score"), 30.f),
                           PKLabelFactory::createContentLabel(PKResultBook::scoreText(m_result->score).c_str(), 30.f));
    addGoals();

    if (Widget* place = UIHelper::seekWidgetByTag(m_layout, kTagHintHeading)) {
        CCLabelTTF* heading = PKLabelFactory::createContentLabel(getLocalizedString("gEnd_Hint"), 30.f);
        // Long words of some languages smaller, never below what reads on the smallest screen.
        const bool longWords = language == kGameLanguageGerman || language == kGameLanguageSpanish
            || language == kGameLanguageItalian || language == kGameLanguagePortuguese;
        heading->setScale(longWords ? 0.9f : 1.f);
        // Inside the top of the hint board, whatever the script's height.
        PKLabelFit::fitBox(heading, place->getSize().width, place->getSize().height);
        heading->setPosition(place->getPosition());
        m_rightPage->addChild(heading, place->getZOrder(), kTagHintHeading);
    }

    // Comes after the widgets and the heading are on the page, because showHintBox can hide only
    // what is already a child of it.
    showHintBox(false);

    PKButtonLayer* buttons = PKButtonLayer::create(0, true);
    if (Widget* place = UIHelper::seekWidgetByTag(m_layout, kTagMarket)) {
        if (PKButtonImage* market
            = PKButtonImage::create("dialogBtn6.png", this, menu_selector(PKFailDialog::onButton))) {
            CCLabelTTF* label = PKLabelFactory::createButtonLabel(getLocalizedString("start_btn_market"), 34.f);
            label->setScale(0.85f);
            market->addDisplayChild(label, 1, 1);
            market->setBaseScale(place->getScaleX());
            market->setPosition(place->getPosition());
            buttons->addChild(market, 3, kTagMarket);
            market->popInElastic();
            market->pulse(1.0f, 1.05f);
        }
    }
    int layerZ = 0;
    if (Widget* place = UIHelper::seekWidgetByTag(m_layout, kTagRetry)) {
        // The whole button layer takes the retry placeholder's order; without that placeholder it
        // stays at 0.
        layerZ = place->getZOrder();
        CCLabelTTF* label = PKLabelFactory::createButtonLabel(getLocalizedString("gEnd_retry"), 34.f);
        if (language == kGameLanguageSimplifiedChinese || language == kGameLanguageTraditionalChinese) {
            // Two characters: large enough to read on the green face at 960x640.
            label->setScale(1.1f);
        } else {
            label->setScale(0.85f);
        }
        // createForCaption is handed the label, so the caption and its scale are settled first.
        if (PKButtonImage* retry
            = PKButtonImage::createForCaption("dialogBtn2.png", label, this, menu_selector(PKFailDialog::onButton))) {
            retry->addDisplayChild(label, 1, 1);
            retry->setPosition(place->getPosition());
            buttons->addChild(retry, 4, kTagRetry);
            retry->popInElastic();
            retry->pulse(1.0f, 1.05f);
        }
    }
    m_rightPage->addChild(buttons, layerZ, kTagButtons);
}

// Covers the area of the star placeholders that exist: leftmost edge, rightmost edge, mean y and
// tallest star. With stars 60 wide centred at x 100, 170 and 240, left is 70 and right is 270, so
// the line is centred at 170 and has at least 200 to fill.
void PKFailDialog::addLostLine()
{
    // Three unlit stars said nothing a player reads at a glance: the row says the level was lost.
    float left = 0, right = 0, y = 0;
    int places = 0;
    float height = 0;
    for (int tag : kStarPlaces) {
        Widget* star = UIHelper::seekWidgetByTag(m_layout, tag);
        if (!star) continue;
        const float half = star->getSize().width * star->getScaleX() / 2;
        // The first star found sets both edges; comparing it with the initial zero would pull left
        // to 0 for stars standing further right.
        left = places ? std::min(left, star->getPositionX() - half) : star->getPositionX() - half;
        right = places ? std::max(right, star->getPositionX() + half) : star->getPositionX() + half;
        y += star->getPositionY();
        height = std::max(height, star->getSize().height * star->getScaleY());
        ++places;
    }
    // No star placeholder means no place for the line, and y / places below would divide by zero.
    if (places == 0) return;
    CCLabelTTF* line = PKLabelFactory::createContentLabel(getLocalizedString("gEnd_lost"), 40.f);
    line->setColor(kLostColour);
    // As wide as the page's divider allows, on one or two lines.
    float width = right - left;
    if (Widget* divider = UIHelper::seekWidgetByTag(m_layout, 1385))
        width = std::max(width, divider->getSize().width * divider->getScaleX());
    PKLabelFit::fitBox(line, width, height);
    line->setPosition(ccp((left + right) / 2, y / places));
    m_rightPage->addChild(line, 2, kTagLostLine);
}

void PKFailDialog::addGoals()
{
    // What the level asked and how far the player got, each as a picture and "reached/asked":
    // the dish or customer required, and the first star's score when that was missed.
    struct Goal {
        CCNode* picture;
        std::string text;
        int pictureTag, textTag;
    };
    std::vector<Goal> goals;
    // A level without a required count skips this goal, and a score at or above the first star
    // skips the next one, so the list holds from zero to two entries.
    if (m_result->requiredCount > 0) {
        goals.push_back({PKResultBook::requirementPicture(m_result->requirementKey.c_str()),
                         std::to_string(m_result->requiredProgress) + "/" + std::to_string(m_result->requiredCount),
                         kTagPicture, kTagRequirement});
    }
    if (m_result->firstStarScore > 0 && m_result->score < m_result->firstStarScore) {
        goals.push_back({CCSprite::createWithSpriteFrameName("starIcon.png"),
                         std::to_string(m_result->score) + "/" + std::to_string(m_result->firstStarScore),
                         kTagGoalPicture, kTagGoalText});
    }
    Widget* picturePlace = UIHelper::seekWidgetByTag(m_layout, kTagPicture);
    Widget* textPlace = UIHelper::seekWidgetByTag(m_layout, kTagRequirement);
    // Leaving on an empty list also protects the gap sum below, where goals.size() - 1 is unsigned
    // and would wrap.
    if (goals.empty() || !picturePlace || !textPlace) return;
    // The drawn size of the one picture placeholder serves as the box for both goals.
    const CCSize box(picturePlace->getSize().width * picturePlace->getScaleX(),
                     picturePlace->getSize().height * picturePlace->getScaleY());
    std::vector<CCLabelTTF*> labels;
    float total = 0;
    // The labels are made before anything is placed, because the row's left edge depends on its
    // total width.
    for (const Goal& goal : goals) {
        CCLabelTTF* label = PKLabelFactory::createContentLabel(goal.text.c_str(), 30.f);
        label->setAnchorPoint(ccp(0.f, 0.5f));
        labels.push_back(label);
        total += box.width + kGoalTextGap + label->getContentSize().width;
    }
    // With a page 600 wide, a picture box of 50 and texts of 60 and 100, the total is 118 + 158 +
    // 36 = 312. So x starts at 144, the first text stands at 202, and the second goal starts at
    // 298 and ends at 456.
    total += kGoalGap * static_cast<float>(goals.size() - 1);
    // The row is centred on the page.
    float x = m_rightPage->getContentSize().width / 2 - total / 2;
    const float y = textPlace->getPositionY();
    for (size_t i = 0; i < goals.size(); ++i) {
        // A goal without a picture keeps its empty box, since x moves on by the full width either
        // way.
        if (CCNode* picture = goals[i].picture) {
            PKResultBook::fitInto(picture, box.width, box.height);
            picture->setPosition(ccp(x + box.width / 2, y));
            m_rightPage->addChild(picture, picturePlace->getZOrder(), goals[i].pictureTag);
        }
        labels[i]->setPosition(ccp(x + box.width + kGoalTextGap, y));
        m_rightPage->addChild(labels[i], textPlace->getZOrder(), goals[i].textTag);
        x += box.width + kGoalTextGap + labels[i]->getContentSize().width + kGoalGap;
    }
}

// Finds market and retry by their tags, and the hint's upgrade button by its ware id, as all three
// sit on the button layer.
CCNode* PKFailDialog::getButton(int tag) const
{
    CCNode* buttons = m_rightPage ? m_rightPage->getChildByTag(kTagButtons) : nullptr;
    return buttons ? buttons->getChildByTag(tag) : nullptr;
}

// Sorts a hint by its id range: 1001 to 1998 customers, 2001 to 2998 materials, 4001 to 4998
// wares, anything else text only. A ware id gives Ware only when the next upgrade of its family is
// unlocked; otherwise it gives Nothing, and setHint then shows not even the text. upgradeWareId is
// written only for Ware and may be null.
PKFailDialog::HintKind PKFailDialog::hintKindFor(int id, int* upgradeWareId)
{
    if (id >= 1001 && id <= 1998) return HintKind::Customer;
    if (id >= 2001 && id <= 2998) return HintKind::Material;
    if (id < 4001 || id > 4998) return HintKind::TextOnly;
    PKDataManager* data = PKDataManager::getInstance();
    PKCookingWareManager* wares = PKCookingWareManager::getInstance();
    const int base = wares->getFamilyBaseId(id);
    if (base == kJuicerFamily && data->getCookingwareLevel("Juicer") > 0) return HintKind::Nothing;
    // Ids in a family run up from the base: base + 1 is the first ware, and its key name gives the
    // owned level. An unknown first ware counts as level 0.
    const PKCookingWareRecord* first = wares->getCookingWareById(base + 1);
    const int owned = first ? data->getCookingwareLevel(first->keyName.c_str()) : 0;
    const int next = base + owned + 1;
    // The upgrade must be the next ware the store unlocks, and unlocked by now.
    const std::map<int, int>& unlocks = PKStoreManager::getInstance()->getUnlockLevels();
    // The first unlock id above the owned ware must be exactly the next one. With base 4200 and
    // level 2, next is 4203: if the map has no 4203, the search lands on a later id or on the end,
    // and there is no hint.
    auto it = unlocks.upper_bound(base + owned);
    if (it == unlocks.end() || it->first != next) return HintKind::Nothing;
    // The open level must be past the unlock level, not equal to it: an unlock level of 12 needs
    // an open level of at least 13.
    if (data->getOpenLevel(PKDataManager::kMapMain) <= it->second) return HintKind::Nothing;
    if (upgradeWareId) *upgradeWareId = next;
    return HintKind::Ware;
}

// Adds the hint to the finished page. The picture comes first, as the room for the text depends on
// whether m_hintPicture was set. HintKind::Nothing returns before anything is added, which leaves
// the hint box hidden as buildRightPage left it.
void PKFailDialog::setHint(int id, const std::string& text)
{
    if (!m_rightPage || !m_layout) return;
    Widget* picturePlace = UIHelper::seekWidgetByTag(m_layout, kTagHintPicture);
    CCSize box;
    if (picturePlace) {
        CCSize size = picturePlace->getSize();
        box = CCSize(size.width * picturePlace->getScaleX(), size.height * picturePlace->getScaleY());
    }
    int wareId = 0;
    const HintKind kind = hintKindFor(id, &wareId);
    if (kind == HintKind::Nothing) return;
    if (picturePlace && (kind == HintKind::Customer || kind == HintKind::Material)) {
        CCSprite* picture = nullptr;
        if (kind == HintKind::Customer) {
            const PKCustomerInfo* customer = nullptr;
            // A customer who is not found, or an image that does not load, leaves m_hintPicture
            // null, and the text below then takes the free room.
            if (PKCustomerManager::getInstance()->getCustomerInfoById(id, customer) && customer)
                picture = CCSprite::create(customer->iconImage.c_str());
        } else {
            std::string path = PKMaterialManager::getInstance()->getTexturePath(id);
            if (!path.empty()) picture = CCSprite::create(path.c_str());
        }
        if (picture) {
            PKResultBook::fitInto(picture, box.width, box.height);
            picture->setPosition(picturePlace->getPosition());
            m_rightPage->addChild(picture, picturePlace->getZOrder(), kTagHintPicture);
            m_hintPicture = picture;
            if (kind == HintKind::Material) {
                if (CCArmature* glow = PKArmatureEffects::createPlaying(kOrganicEffectFile)) {
                    glow->setPosition(picturePlace->getPosition());
                    // Added after the picture with the same z order, so the glow is drawn over it.
                    m_rightPage->addChild(glow, picturePlace->getZOrder());
                }
            }
        }
    }
    if (picturePlace && kind == HintKind::Ware) {
        CCNode* ware = PKWareDisplay::create(wareId, box.width, box.height, 10.f);
        PKButtonImage* button
            = ware ? PKButtonImage::createFromArmature(ware, this, menu_selector(PKFailDialog::onButton)) : nullptr;
        if (button) {
            button->setPosition(picturePlace->getPosition());
            // The ware id becomes the button's tag; onButton reads that tag to open the market at
            // this ware.
            if (CCNode* buttons = m_rightPage->getChildByTag(kTagButtons))
                buttons->addChild(button, picturePlace->getZOrder(), wareId);
            if (CCSprite* sign = CCSprite::createWithSpriteFrameName("sendReq.png")) {
                // Anchored at its lower left corner and turned a quarter counterclockwise, the
                // sign reaches up and to the left from a point half the ware's width to the right
                // of the origin and half its height below it.
                sign->setAnchorPoint(CCPointZero);
                sign->setRotation(-90);
                CCSize size = ware->getContentSize();
                sign->setPosition(ccp(size.width * ware->getScaleX() * 0.5f, size.height * ware->getScaleY() * -0.5f));
                button->addDisplayChild(sign, 2, 2);
            }
            m_hintPicture = button;
        }
    }
    if (Widget* textPlace = UIHelper::seekWidgetByTag(m_layout, kTagHintText)) {
        CCSize size(textPlace->getSize().width - 10, textPlace->getSize().height - 15);
        CCPoint at = textPlace->getPosition();
        // Without a picture the text takes the picture's room too, from the picture's left edge.
        if (!m_hintPicture && picturePlace) {
            const float left = picturePlace->getPositionX() - box.width / 2;
            // The right edge stays where it was: with the text at 150 and 290 wide, and the
            // picture's left edge at 60, the width becomes 290 + 90 = 380, and 60 + 380 equals 150
            // + 290.
            size.width += at.x - left;
            at.x = left;
        }
        CCLabelTTF* label = CCLabelTTF::create(text.c_str(), "Arial", kHintTextSize, size, kCCTextAlignmentLeft,
                                               kCCVerticalTextAlignmentCenter);
        label->setColor(ccc3(77, 38, 30));
        label->setAnchorPoint(ccp(0.f, 0.5f));
        label->setPosition(at);
        // Long words and long tips stay whole and inside the board.
        PKLabelFit::keepWordsWhole(label);
        m_rightPage->addChild(label, textPlace->getZOrder(), kTagHintText);
        // An empty text keeps the box hidden, even when a picture was added above.
        showHintBox(!text.empty());
    }
}

void PKFailDialog::showHintBox(bool shown)
{
    if (!m_rightPage) return;
    for (int tag : kHintBoxWidgets)
        if (CCNode* node = m_rightPage->getChildByTag(tag)) node->setVisible(shown);
}

bool PKFailDialog::isHintBoxShown() const
{
    CCNode* board = m_rightPage ? m_rightPage->getChildByTag(kTagHintBoard) : nullptr;
    return board && board->isVisible();
}

std::string PKFailDialog::getHintText() const
{
    auto* label = m_rightPage ? dynamic_cast<CCLabelTTF*>(m_rightPage->getChildByTag(kTagHintText)) : nullptr;
    return label ? label->getString() : "";
}

void PKFailDialog::onEnter()
{
    PKBaseDialog::onEnter();
    showFromTop();
    // Matched by popBanner in onExit, so entering and leaving the stage stay balanced.
    PKLevelEndServices::pushBanner();
}

void PKFailDialog::onExit()
{
    PKBaseDialog::onExit();
    PKLevelEndServices::popBanner();
}

void PKFailDialog::onButton(CCObject* sender)
{
    auto* button = dynamic_cast<CCNode*>(sender);
    // Once retry is chosen the book is on its way out, so later taps, the market's included, are
    // ignored.
    if (!button || m_pendingChoice == kChoiceRetry) return;
    const int tag = button->getTag();
    PKDialogDelegate* delegate = getDelegate();
    if (tag == kTagMarket) {
        if (delegate) delegate->openMarket(0);
    } else if (tag >= 4001 && tag <= 4998) {
        if (delegate) delegate->openMarket(tag);
    } else if (tag == kTagRetry) {
        // Set before the hide starts, because onHideFinished reads it to decide whether to change
        // the scene.
        m_pendingChoice = kChoiceRetry;
        hideToTop();
    }
}

void PKFailDialog::onHideFinished()
{
    // Only a hide that follows retry changes the scene, and m_closed lets that happen once even if
    // this is called again.
    if (m_closed || m_pendingChoice != kChoiceRetry) return;
    m_closed = true;
    CCScene* scene = CCScene::create();
    PKLoadingMapScene::create(scene, PKLoadingMapScene::kReturnLevelStart);
    CCDirector::sharedDirector()->replaceScene(CCTransitionFade::create(0.3f, scene));
}
