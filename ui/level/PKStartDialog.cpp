/*
 * Runs the level book, from its pages to the start of a level or a practice run. The cover comes
 * with init, the two level pages with the first onEnter, the bookmarks once the book has landed,
 * and the recipe pages with the first tap on their bookmark. Pages are retained by the dialog, as
 * each spread is taken out of the tree while the other shows. Playing spends energy, waits for the
 * flying icon, hides the book and only then changes the scene, steered by m_playPending and the
 * dialog number.
 */
#include "ui/level/PKStartDialog.h"

#include <algorithm>
#include <cmath>

#include "cocos2d.h"
#include "cocostudio/gui/Widget.h"
#include "core/PKArmatureEffects.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKDialogDelegate.h"
#include "core/PKGameSound.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "data/PKDataManager.h"
#include "data/PKEnergyManager.h"
#include "data/PKFoodManager.h"
#include "data/PKFoodRecord.h"
#include "data/PKGuideTarget.h"
#include "data/PKLevelData.h"
#include "data/PKMaterialManager.h"
#include "data/PKRecipeStep.h"
#include "data/PKStoreManager.h"
#include "director/CCDirector.h"
#include "director/CCTransitionFade.h"
#include "extensions/CCScale9Sprite.h"
#include "gameplay/PKCustomerInfo.h"
#include "gameplay/PKCustomerManager.h"
#include "gameplay/PKFoodStepGroup.h"
#include "gameplay/PKReachableItem.h"
#include "online/PKInterfaceManager.h"
#include "ui/PKLoadingGameScene.h"
#include "ui/level/PKFoodItemTableCell.h"
#include "ui/level/PKNewBadge.h"
#include "ui/level/PKOrganicButton.h"
#include "ui/level/PKTurnPageAnimation.h"
#include "ui/map/PKMapDialogs.h"
#include "ui/store/PKAddEnergyDialog.h"
#include "ui/store/PKPanelLayout.h"
#include "ui/store/PKPriceFace.h"
#include "ui/store/PKSingleGoodDialog.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

const char* const kStartDialogLayout = "uiPanels/LevelInfoPage.ExportJson";
const char* const kPremiumGuide = "BuyOrganicMaterial";
constexpr int kAddEnergyZ = 10;
constexpr int kPurchaseZ = 4;
constexpr float kBookmarkY = 150.f;
// How far an open bookmark stays tucked under its page.
constexpr float kBookmarkTuck = 10.f;
// The recipe page's buttons: smaller than the level page's, with captions that still read.
constexpr float kRecipeButtonScale = 0.9f;
// Share of a book page's width a page title may take.
constexpr float kPageTitleShare = 0.8f;
// The "New" badge on the recipe bookmark may overhang the narrow bookmark: it starts where the
// bookmark comes out from under the page and overhangs it to the right, away from the page.
// Room between a written caption's first character and the badge above it.
constexpr float kNewBadgeClearance = 4.f;
// Share of the badge's height that stands above the bookmark's top.
constexpr float kNewBadgeAbove = 0.55f;

// One maker serves all dialogs. The function-local static is built on first use, so a maker can be
// registered at any point of the start-up.
PKStartDialog::FriendsPageMaker& friendsPageMaker()
{
    static PKStartDialog::FriendsPageMaker maker;
    return maker;
}

CCSize windowSize() { return CCDirector::sharedDirector()->getWinSize(); }

// The icon fitted into its placeholder (its size times its scale).
float iconFitScale(CCNode* icon, const CCSize& box)
{
    const CCSize& size = icon->getContentSize();
    // An icon without a size keeps its scale, which also avoids a division by zero.
    if (size.width <= 0 || size.height <= 0) return 1.f;
    // A 100 x 50 icon in a 50 x 40 box gets min(0.5, 0.8) = 0.5 and keeps its proportions.
    return std::min(box.width / size.width, box.height / size.height);
}

float scaledWidth(CCNode* node) { return node->getContentSize().width * node->getScaleX(); }

} // namespace

// It has to be set before a dialog first enters the scene: onEnter asks for the friends' page
// there and keeps what it got.
void PKStartDialog::setFriendsPageMaker(FriendsPageMaker maker) { friendsPageMaker() = std::move(maker); }

PKStartDialog* PKStartDialog::create(PKDialogDelegate* delegate, PKLevelData* level)
{
    auto* dialog = new PKStartDialog(delegate);
    if (!dialog->init(level)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

// Gives back the references the dialog took itself: the level, the practice record and the four
// pages. The button layer, the bookmarks and the recipe table belong to their parents in the tree
// and are not released here.
PKStartDialog::~PKStartDialog()
{
    CC_SAFE_RELEASE(m_level);
    CC_SAFE_RELEASE(m_practiceLevel);
    CC_SAFE_RELEASE(m_friendsPage);
    CC_SAFE_RELEASE(m_levelPage);
    CC_SAFE_RELEASE(m_recipeListPage);
    CC_SAFE_RELEASE(m_recipePage);
}

// Only the Christmas map has frames of its own here; every other map type uses the main ones.
const char* PKStartDialog::mapFrame(const char* main, const char* christmas) const
{
    return m_mapType == PKDataManager::kMapChristmas ? christmas : main;
}

bool PKStartDialog::init(PKLevelData* level)
{
    if (!level || !initDialog(0)) return false;
    // It asks for the ad banner while it shows: it keeps clear of it.
    setShowBanner(true);
    m_level = level;
    // The level is read until the hide has finished, long after create, so the dialog holds its
    // own reference.
    m_level->retain();
    m_mapType = PKDataManager::getInstance()->getMapType();
    CCNode* content = CCNodeRGBA::create();
    setContentNode(content);
    CCSize window = windowSize();

    CCSprite* cover = CCSprite::createWithSpriteFrameName(mapFrame("bookCover.png", "chris_bookCover.png"));
    if (!cover) return false;
    cover->setPosition(ccp(window.width / 2, window.height / 2));
    content->addChild(cover, 1);

    m_buttons = PKButtonLayer::create(0, true);
    content->addChild(m_buttons, 1);
    if (PKButtonImage* close
        = PKButtonImage::create("closeBtn.png", this, menu_selector(PKStartDialog::onButtonClicked))) {
        close->pulse(1.5f, 1.05f);
        const CCSize& size = cover->getContentSize();
        // The button's centre stands 15 points inside the cover's top right corner.
        close->setPosition(
            ccp(cover->getPositionX() + size.width / 2 - 15, cover->getPositionY() + size.height / 2 - 15));
        m_buttons->addChild(close, 5, kTagClose);
    }
    addChild(content, 1);

    PKDataManager* data = PKDataManager::getInstance();
    for (const std::string& dish : m_level->foods) {
        // A dish whose stored number is 0 counts as never cooked, and one such dish is enough for
        // the "New" badge. The recipe list sorts by the same test.
        if (data->getAchievementInt(dish.c_str()) == 0) m_newRecipe = true;
    }

    setScaleOnEnter(false);
    float scale = getScreenScaleFactor();
    // A factor of exactly 1 is replaced by 0.9, so the book is drawn a little smaller there; other
    // factors are used as they are.
    if (scale == 1.0f) scale = 0.9f;
    content->setScale(scale);
    // The content scales about its lower left origin, so half of the freed room is added back on
    // each axis. On a window 1000 wide at 0.9 that is 0.1 * 1000 / 2 = 50 points.
    content->setPosition(ccp((1 - scale) * window.width / 2, (1 - scale) * window.height / 2));
    return true;
}

// Returns the page with a reference that the caller owns and the destructor releases. Only the
// sign of x counts: negative puts the page left of the window's centre, anything else right of it,
// so the two pages meet at the spine.
CCSprite* PKStartDialog::makePage(const char* frame, float x)
{
    CCSprite* page = CCSprite::createWithSpriteFrameName(frame);
    if (!page) return nullptr;
    page->retain();
    page->setAnchorPoint(CCPointZero);
    CCSize window = windowSize();
    page->setPosition(ccp(x < 0 ? window.width / 2 - page->getContentSize().width : window.width / 2,
                          window.height / 2 - page->getContentSize().height / 2));
    return page;
}

void PKStartDialog::onEnter()
{
    CCSize window = windowSize();
    // The dialog can enter more than once, so each page is built only while its member is null.
    // Both go in before the base onEnter, so that they enter together with the rest of the tree.
    if (!m_friendsPage) {
        CCNode* page = friendsPageMaker() ? friendsPageMaker()("pageLeft.png", m_level->level) : nullptr;
        // Without a maker, or when it returns null, a plain left page stands in, so the spread
        // still has its left half.
        if (!page) page = CCSprite::createWithSpriteFrameName("pageLeft.png");
        if (page) {
            page->retain();
            page->setAnchorPoint(CCPointZero);
            const CCSize& size = page->getContentSize();
            page->setPosition(ccp(window.width / 2 - size.width, window.height / 2 - size.height / 2));
            getContentNode()->addChild(page, 2);
            m_friendsPage = page;
        }
    }
    if (!m_levelPage) {
        m_levelPage = makePage("pageRight.png", 1);
        if (m_levelPage) {
            // The page joins the tree before it is filled, because buildLevelPage converts a
            // button's position to world space through its parents.
            getContentNode()->addChild(m_levelPage, 2);
            buildLevelPage();
        }
    }
    PKBaseDialog::onEnter();
    showFromTop();
    // Each push here is matched by the pop in onExit; keep the two in step.
    PKInterfaceManager::getInstance()->pushBannerShown();
}

void PKStartDialog::onExit()
{
    PKBaseDialog::onExit();
    PKInterfaceManager::getInstance()->popBannerShown();
}

std::string PKStartDialog::limitText(int levelType, int limit)
{
    // Customer levels show progress from zero, such as "0/20". The others take the limit as
    // seconds: 95 becomes "1:35" and 600 becomes "10:00".
    if (levelType == PKLevelData::kTypeLostCustomer || levelType == PKLevelData::kTypeFixedCustomer)
        return "0/" + std::to_string(limit);
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", limit / 60, limit % 60);
    return text;
}

void PKStartDialog::buildLevelPage()
{
    if (!m_levelPage) return;
    // Places are read from this layout and then moved or replaced one by one. A place that has
    // been used is gone from it, so sizes and positions must be read first.
    PKPanelLayout layout(kStartDialogLayout, nullptr);
    PKDataManager* data = PKDataManager::getInstance();
    const int language = getGameLanguage();
    const bool christmas = m_mapType == PKDataManager::kMapChristmas;

    // Title.
    if (Widget* titleBg = layout.widget(kPlaceTitleBg)) {
        CCNode* background = titleBg;
        if (christmas) {
            // The Christmas ribbon takes over the placeholder's position, scale, order and tag.
            // The code below looks the ribbon up by that tag and need not know which one it got.
            if (CCSprite* sprite = CCSprite::createWithSpriteFrameName("chris_levelTitleBg.png")) {
                sprite->setPosition(titleBg->getPosition());
                sprite->setScaleX(titleBg->getScaleX());
                sprite->setScaleY(titleBg->getScaleY());
                m_levelPage->addChild(sprite, titleBg->getZOrder(), titleBg->getTag());
            }
            background = nullptr;
        }
        if (background) layout.move(kPlaceTitleBg, m_levelPage);
        if (language == kGameLanguageItalian || language == kGameLanguagePortuguese) {
            if (CCNode* placed = m_levelPage->getChildByTag(kPlaceTitleBg)) {
                placed->setScaleX(1.0f);
                placed->setScaleY(0.85f);
            }
        }
    }
    float titleSize = language == kGameLanguageFrench ? 38 : language == kGameLanguageJapanese ? 42 : 48;
    CCLabelTTF* title = PKLabelFactory::createTitleLabel(
        PKLevelData::titleText("start_title_level", m_level->level, m_level->type).c_str(), titleSize);
    // The title is shrunk to its place first and then set onto the ribbon's band below, when there
    // is a ribbon.
    PKLabelFit::fitWidth(title, layout.size(kPlaceTitle).width);
    layout.place(title, kPlaceTitle, m_levelPage, true);
    // On the ribbon's band (its art is 380 x 90: the band spans x 36..344 and y 8..70 from the
    // top), clear of its outline, shadow and all.
    if (CCNode* ribbon = m_levelPage->getChildByTag(kPlaceTitleBg)) {
        // The pixel measures of the art are scaled to the ribbon as it stands. A box of 190 x 45
        // gives sx = sy = 0.5, so the title gets an area 150 x 29 that starts 20 points from the
        // left and ends 34 below the top.
        const CCRect box = ribbon->boundingBox();
        const float sx = box.size.width / 380.f, sy = box.size.height / 90.f;
        PKLabelFit::setInkInto(title, CCRect(box.getMinX() + 40 * sx, box.getMaxY() - 68 * sy, 300 * sx, 58 * sy));
    }

    // The width is read before the move, which takes the board out of the layout; the goal line
    // needs it later.
    float boardWidth = layout.size(kPlaceBoard).width;
    layout.move(kPlaceBoard, m_levelPage);

    // Stars.
    const int stars = data->getLevelStars(m_level->level);
    const std::string starFile
        = christmas ? "effects/levelStar_chris/levelStar_chris.ExportJson" : "effects/levelStar/levelStar.ExportJson";
    for (int i = 0; i < 3; ++i) {
        CCArmature* star = PKArmatureEffects::create(starFile);
        Widget* place = layout.widget(kPlaceStar + i);
        // A missing effect or place costs only this star; the other stars are still built.
        if (!star || !place) continue;
        star->setPosition(place->getPosition());
        star->setRotation(place->getRotation());
        star->setScaleX(place->getScaleX());
        star->setScaleY(place->getScaleY());
        m_levelPage->addChild(star, place->getZOrder(), place->getTag());
        star->getAnimation()->playWithIndex(0);
        // All three stars start with animation 0, and only earned ones go on to animation 1. The
        // first switches at once, the second after 0.3 seconds and the third after 0.6.
        if (i >= stars) continue;
        if (i == 0) {
            star->getAnimation()->playWithIndex(1);
        } else {
            star->runAction(CCSequence::create(
                CCDelayTime::create(0.3f * (float)i),
                CCCallFuncN::create(this, callfuncN_selector(PKStartDialog::onStarDelayElapsed)), nullptr));
        }
    }

    // Goal line.
    if (Widget* goal = layout.widget(kPlaceGoal)) {
        // Position and order are copied before the widget is removed, since the removal may free
        // it.
        CCPoint place = goal->getPosition();
        int z = goal->getZOrder();
        goal->removeFromParent();
        addGoalLine(stars, place, z, boardWidth);
    }

    // Limit and requirement rows.
    int rows = 0;
    const char* limitIcon = nullptr;
    // A type without an icon gets no limit row, and the requirement then moves up into the first
    // row.
    switch (m_level->type) {
    case PKLevelData::kTypeLostCustomer: limitIcon = "lostCus.png"; break;
    case PKLevelData::kTypeFixedCustomer: limitIcon = "fixCus.png"; break;
    case PKLevelData::kTypeDemo:
    case PKLevelData::kTypeFixedTime: limitIcon = "time.png"; break;
    default: break;
    }
    if (limitIcon) {
        addRow(CCSprite::createWithSpriteFrameName(limitIcon), limitText(m_level->type, m_level->total), kPlaceRow1Icon,
               kPlaceRow1Text);
        ++rows;
    }
    std::string requirement;
    int requiredCount = 0;
    m_level->getRequirement(requirement, requiredCount);
    // A count of 0 means the level has no requirement.
    if (requiredCount != 0) {
        CCSprite* icon = nullptr;
        int foodId = PKFoodManager::getInstance()->getFoodId(requirement);
        // An id from 3001 to 3998 marks the requirement as a dish, and its picture comes from the
        // food record. Any other id makes the key a customer's, looked up in the customer manager.
        if (foodId >= 3001 && foodId <= 3998) {
            if (const PKFoodRecord* food = PKFoodManager::getInstance()->getFoodByKey(requirement))
                icon = CCSprite::create(food->texturePath.c_str());
        } else {
            const PKCustomerInfo* customer = nullptr;
            if (PKCustomerManager::getInstance()->getCustomerInfoByKey(requirement.c_str(), customer) && customer)
                icon = CCSprite::create(customer->iconImage.c_str());
        }
        // The row is still added without a picture: addRow accepts a null icon and places the text
        // alone.
        if (!icon) CCLOG("PKStartDialog: no picture for the requirement '%s'", requirement.c_str());
        bool second = rows > 0;
        addRow(icon, "0/" + std::to_string(requiredCount), second ? kPlaceRow2Icon : kPlaceRow1Icon,
               second ? kPlaceRow2Text : kPlaceRow1Text);
        ++rows;
    }
    if (rows == 1) {
        // A single row moves 70 points to the right. Icon and text move together, so the gap
        // between them stays.
        for (int tag : {kPlaceRow1Icon, kPlaceRow1Text}) {
            if (CCNode* node = m_levelPage->getChildByTag(tag)) node->setPositionX(node->getPositionX() + 70);
        }
    }

    // Premium materials: a level without any has no section for them; its goal line and rows
    // stand in the middle of the board instead.
    if (!m_level->organicMaterials.empty()) {
        CCLabelTTF* heading = PKLabelFactory::createHighlightLabel(getLocalizedString("start_organicMaterial"), 34);
        heading->setScale(0.7f);
        layout.place(heading, kPlaceOrganicTitle, m_levelPage, false);
    } else {
        // The places as the layout gives them (those used are gone from `layout`).
        PKPanelLayout places(kStartDialogLayout, nullptr);
        // The lowest place in use: the second row, else the first, else the goal line itself.
        const int lowest = rows >= 2 ? kPlaceRow2Icon : rows == 1 ? kPlaceRow1Icon : kPlaceGoal;
        Widget* last = places.widget(lowest);
        Widget* goal = places.widget(kPlaceGoal);
        Widget* board = places.widget(kPlaceBoard);
        if (last && goal && board && m_goalLine) {
            // The middle between the goal and the lowest row is brought to the board's centre.
            // With the goal at 300, the last row at 200 and the board at 220, drop is 250 - 220 =
            // 30 and everything goes down 30 points. This relies on the three places sharing one
            // parent.
            const float drop = (goal->getPositionY() + last->getPositionY()) / 2 - board->getPositionY();
            m_goalLine->setPositionY(m_goalLine->getPositionY() - drop);
            for (int tag : {kPlaceRow1Icon, kPlaceRow1Text, kPlaceRow2Icon, kPlaceRow2Text})
                if (CCNode* node = m_levelPage->getChildByTag(tag)) node->setPositionY(node->getPositionY() - drop);
        }
    }

    auto* pageButtons = PKButtonLayer::create(0, true);
    m_levelPage->addChild(pageButtons, 2, kTagPageButtons);
    CCPoint rowCentre = layout.widget(kPlaceOrganicRow) ? layout.widget(kPlaceOrganicRow)->getPosition() : CCPointZero;
    const int materials = (int)m_level->organicMaterials.size();
    PKMaterialManager* materialManager = PKMaterialManager::getInstance();
    for (int i = 0; i < materials; ++i) {
        const std::string& name = m_level->organicMaterials[i];
        int id = materialManager->getMaterialId(name);
        // Ids outside 2001 to 2998 are left out. The offset below still uses the index in the full
        // list, so a skipped material leaves its gap in the row.
        if (id < 2001 || id > 2998) continue;
        std::string texture = materialManager->getTexturePath(id);
        PKOrganicButton* button = PKOrganicButton::create(texture.c_str(), data->getOrganicCount(name.c_str()), true,
                                                          this, menu_selector(PKStartDialog::onOrganicTapped));
        if (!button) {
            CCLOG("PKStartDialog: no picture '%s' for the material '%s'", texture.c_str(), name.c_str());
            continue;
        }
        // The name ties the button to the player's data: taps, purchases and the start of the
        // level all find the material by it.
        button->setMaterialName(name);
        button->setSelected(true);
        button->setBaseScale(0.8f);
        button->setPosition(ccp(rowCentre.x + organicOffset(i, materials), rowCentre.y));
        button->popInElastic();
        pageButtons->addChild(button, 0, id);
        // The first material that is out of stock becomes the target of the premium guide. A size
        // of 0 x 0 means none has been chosen yet, so later ones do not replace it.
        if (button->getCount() == 0 && m_highlightSize.width == 0 && m_highlightSize.height == 0) {
            CCSize size = button->getDisplaySize();
            float scale = 0.7f * getContentNode()->getScale();
            m_highlightSize = CCSize(size.width * scale, size.height * scale);
            m_highlightPosition = m_levelPage->convertToWorldSpace(button->getPosition());
            m_highlightButton = button;
        }
    }

    if (PKButtonImage* market = createMarketButton()) {
        if (Widget* place = layout.widget(kPlaceMarket)) {
            // The layout's scale becomes the base scale, set before the pop-in starts.
            market->setBaseScale(place->getScale());
            market->setPosition(place->getPosition());
        }
        market->popInElastic();
        pageButtons->addChild(market, 1, kTagMarket);
    }
    if (PKButtonImage* play = createPlayButton()) {
        if (Widget* place = layout.widget(kPlacePlay)) {
            play->setBaseScale(place->getScale());
            play->setPosition(place->getPosition());
        }
        play->popInElastic();
        pageButtons->addChild(play, 1, kTagPlay);
    }
}

// Builds the line from left to right with its origin at the left end, adding up the width on the
// way. It shows the first threshold without stars, the next one with one or two stars, and the
// best score with three.
void PKStartDialog::addGoalLine(int stars, const CCPoint& place, int zOrder, float boardWidth)
{
    PKDataManager* data = PKDataManager::getInstance();
    CCNode* line = CCNode::create();
    float width = 0;
    // Puts a node after what is already there, anchored at its left edge. With width 80, a gap of
    // 10 and a node 50 wide, the node starts at 90 and the width becomes 140.
    auto append = [&](CCNode* node, float gap) {
        node->setAnchorPoint(ccp(0, 0.5f));
        node->setPosition(ccp(width + gap, 0));
        line->addChild(node);
        width += gap + scaledWidth(node);
    };
    const auto& thresholds = m_level->starScores;
    // Numbers on the level's brown board are gold, like its time and dish counts.
    if (stars <= 0) {
        append(PKLabelFactory::createButtonLabel(getLocalizedString("start_goal"), 30), 0);
        append(PKLabelFactory::createHighlightLabel(std::to_string(thresholds[0]).c_str(), 30), 10);
    } else if (stars < 3) {
        append(PKLabelFactory::createButtonLabel(getLocalizedString("start_next"), 30), 0);
        if (CCSprite* star = CCSprite::createWithSpriteFrameName(mapFrame("mapStar.png", "mapStar_chris.png"))) {
            // The star keeps its centred anchor, so it is placed half its width further on and the
            // full width is added afterwards.
            float half = star->getContentSize().width / 2;
            star->setPosition(ccp(width + half, 0));
            line->addChild(star);
            width += 2 * half;
        }
        // The number of stars is also the index of the next threshold: two stars read entry 2, the
        // score for the third. The level must therefore carry three star scores.
        append(PKLabelFactory::createHighlightLabel(std::to_string(thresholds[stars]).c_str(), 30), 5);
    } else {
        append(PKLabelFactory::createButtonLabel(getLocalizedString("start_bestScore"), 30), 0);
        append(PKLabelFactory::createHighlightLabel(std::to_string(data->getLevelScore(m_level->level)).c_str(), 30),
               10);
        float room = boardWidth - 40;
        // A long best score shrinks the whole line. On a board 340 wide the room is 300, so a line
        // of 400 is scaled to 0.75; width is then set to 300, as the centring below needs the
        // shown width.
        if (width > room && width > 0) {
            line->setScale(room / width);
            width = room;
        }
    }
    line->setPosition(ccp(place.x - width / 2, place.y));
    m_levelPage->addChild(line, zOrder);
    m_goalLine = line;
}

// Places one icon and its text on the level page under the tags of their layout places.
// buildLevelPage finds them again by these tags when it shifts the rows. It opens a layout of its
// own, so it does not depend on what the caller has already taken from his.
void PKStartDialog::addRow(CCNode* icon, const std::string& text, int iconPlace, int textPlace)
{
    PKPanelLayout layout(kStartDialogLayout, nullptr);
    if (icon) {
        if (Widget* place = layout.widget(iconPlace)) {
            CCSize box = place->getContentSize();
            // The icon is fitted to the box as shown, so the place's own scale is multiplied in
            // first.
            icon->setScale(iconFitScale(icon, CCSize(box.width * place->getScale(), box.height * place->getScale())));
            icon->setPosition(place->getPosition());
            m_levelPage->addChild(icon, place->getZOrder(), iconPlace);
        }
    }
    CCLabelTTF* label = PKLabelFactory::createHighlightLabel(text.c_str(), 34);
    label->setAnchorPoint(ccp(0, 0.5f));
    label->setScale(0.7f);
    layout.place(label, textPlace, m_levelPage, true);
}

PKButtonImage* PKStartDialog::createMarketButton()
{
    // Both the level page and the recipe page use this button, so position, scale and tag are left
    // to the caller. The tag must be kTagMarket, as the click handler goes by it alone.
    PKButtonImage* market
        = PKButtonImage::create("dialogBtn6.png", this, menu_selector(PKStartDialog::onButtonClicked));
    if (!market) return nullptr;
    market->setLabelNode(PKLabelFactory::createButtonLabel(getLocalizedString("start_btn_market"), 34), 0.85f);
    return market;
}

PKButtonImage* PKStartDialog::createPlayButton()
{
    // The energy it costs, then the caption, centred together on a face that holds them padded.
    CCSprite* icon = CCSprite::createWithSpriteFrameName("energyIcon.png");
    if (icon) icon->setScale(0.6f);
    CCLabelTTF* label = PKLabelFactory::createButtonLabel(getLocalizedString("start_btn_play"), 34);
    label->setScale(0.8f);
    CCNode* row = PKPriceFace::create(icon, label);
    // The row is passed in so that the face can be made to hold it, and it is added to that face
    // below. As with the market button, the caller sets position and tag.
    PKButtonImage* play
        = PKButtonImage::createForCaption("dialogBtn2.png", row, this, menu_selector(PKStartDialog::onButtonClicked));
    if (!play) return nullptr;
    play->addDisplayChild(row, 0, -1);
    return play;
}

void PKStartDialog::onStarDelayElapsed(CCNode* armature)
{
    if (auto* star = dynamic_cast<CCArmature*>(armature)) star->getAnimation()->playWithIndex(1);
}

// Returns the level page's layer, not the recipe page's, and finds it even while the page is out
// of the tree. The material choice can therefore still be read when play is tapped on the recipe
// page.
PKButtonLayer* PKStartDialog::getPageButtons() const
{
    return m_levelPage ? dynamic_cast<PKButtonLayer*>(m_levelPage->getChildByTag(kTagPageButtons)) : nullptr;
}

// --- buttons -------------------------------------------------------------------------

void PKStartDialog::onButtonClicked(CCObject* sender)
{
    auto* button = dynamic_cast<PKButtonImage*>(sender);
    if (!button) return;
    // Buttons on both spreads end up here and are told apart by tag, so the play and market
    // buttons act the same on either page.
    switch (button->getTag()) {
    case kTagMarket:
        if (getDelegate()) getDelegate()->openMarket(0);
        break;
    case kTagPlay: startPlay(button); break;
    case kTagClose:
        // While the energy icon flies the level is about to start, and the close button must not
        // change the dialog number.
        if (m_playPending) return;
        // Only number 1 starts the level in onHideFinished, so 2 closes the book and nothing more.
        setDialogNumber(2);
        hideToTop();
        break;
    default: break;
    }
}

// Checks first and spends last: a start already under way, then a locked level, then the energy. A
// second tap on either page's play button therefore cannot spend another point.
void PKStartDialog::startPlay(PKButtonImage* button)
{
    if (m_playPending || m_practiceStarted) return;
    // No energy is spent on a level the player has not reached.
    if (!m_level || !PKDataManager::getInstance()->isLevelOpen(m_level->level, m_level->type)) {
        CCLOG("PKStartDialog: level %d is locked", m_level ? m_level->level : -1);
        return;
    }
    // This call both tests and spends. When it fails nothing is pending, so the player can add
    // energy in the dialog opened here and tap play again.
    if (!PKEnergyManager::getInstance()->useEnergy()) {
        if (CCNode* addEnergy = PKAddEnergyDialog::create(getDelegate())) addChild(addEnergy, kAddEnergyZ);
        return;
    }
    // The flag is set before the flight begins. Without a delegate onEnergyFlown runs at once and
    // clears it, and setting it later would leave the book unable to hide.
    m_playPending = true;
    button->setTouchEnabled(false);
    if (getDelegate()) getDelegate()->refreshEnergy();
    CCPoint world = button->convertToWorldSpace(CCPointZero);
    if (getDelegate()) {
        // The start waits for this callback: until onEnergyFlown runs, hideToTop returns without
        // doing anything.
        getDelegate()->flyRewardIcon(3, world, this, callfuncO_selector(PKStartDialog::onEnergyFlown));
    } else {
        onEnergyFlown(nullptr);
    }
}

void PKStartDialog::onEnergyFlown(CCObject* node)
{
    // The icon is passed in to be removed; the call without a delegate passes null, which the cast
    // lets through.
    if (auto* icon = dynamic_cast<CCNode*>(node)) icon->removeFromParent();
    setDialogNumber(1);
    // The flag must be cleared before the call below, because hideToTop refuses to hide while it
    // is set.
    m_playPending = false;
    hideToTop();
}

void PKStartDialog::hideToTop()
{
    // The energy point is spent: the book stays until the icon lands and the level starts.
    if (m_playPending) return;
    PKBaseDialog::hideToTop();
}

void PKStartDialog::onHideFinished()
{
    // Removal from the parent may drop the last reference, so the dialog holds one on itself until
    // the end of the method.
    retain();
    if (getDialogNumber() == 1) {
        // The choice is read only now, so it reflects the last state of the check marks. The items
        // must be on the level before the scene is made from it.
        if (PKButtonLayer* buttons = getPageButtons()) {
            CCArray* children = buttons->getChildren();
            for (unsigned int i = 0; children && i < children->count(); ++i) {
                auto* material = dynamic_cast<PKOrganicButton*>(children->objectAtIndex(i));
                if (material && material->isSelected() && !material->getMaterialName().empty())
                    m_level->addSelectedItem(material->getMaterialName());
            }
        }
        // When no scene could be made, the book is just removed and the map stays.
        if (CCScene* scene = PKLoadingGameScene::scene(m_level))
            CCDirector::sharedDirector()->replaceScene(CCTransitionFade::create(0.3f, scene));
    }
    removeFromParent();
    release();
}

void PKStartDialog::onShowFinished()
{
    CCSize window = windowSize();
    // The member doubles as a mark that the bookmarks exist, so a second show does not add them
    // again.
    if (m_levelPage && !m_recipeBookmark) {
        m_recipeBookmark
            = PKButtonImage::create("bookMark2.png", this, menu_selector(PKStartDialog::onBookmarkClicked));
        if (m_recipeBookmark) {
            CCSize size = m_recipeBookmark->getDisplaySize();
            float pageRight = m_levelPage->getPositionX() + m_levelPage->getContentSize().width;
            float y = m_levelPage->getPositionY() + kBookmarkY;
            // The bookmark starts with its right edge on the page's right edge. The button layer
            // lies below the pages (order 1 against 2), so it is hidden there before it slides
            // out.
            m_recipeBookmark->setPosition(ccp(pageRight - size.width / 2, y));
            m_bookmarkWidth = size.width * m_recipeBookmark->getScaleX();
            m_buttons->addChild(m_recipeBookmark, 2, kTagRecipeBookmark);
            int language = getGameLanguage();
            // Top of the caption picture, when there is one (bookmark space, centred on the origin).
            float captionTop = -size.height / 2;
            const bool verticalCaption = language == kGameLanguageSimplifiedChinese
                || language == kGameLanguageTraditionalChinese || language == kGameLanguageJapanese;
            if (verticalCaption) {
                CCLabelTTF* caption = PKLabelFactory::createButtonLabel(getLocalizedString("start_title_Recipes"), 34);
                caption->setHorizontalAlignment(kCCTextAlignmentCenter);
                // The written column's own height: the text stands centred in its taller box.
                caption->setDimensions(CCSize(40, 0));
                const float written = caption->getContentSize().height;
                caption->setDimensions(CCSize(40, 150));
                caption->setVerticalAlignment(kCCVerticalTextAlignmentCenter);
                m_recipeBookmark->addDisplayChild(caption, 1, -1);
                // Where its letters end (they fill a Chinese or Japanese line box to its top).
                captionTop = std::max(caption->getPositionY() + std::min(written, 150.f) * caption->getScaleY() / 2,
                                      PKLabelFit::inkIn(caption).getMaxY());
            } else if (CCSprite* caption = CCSprite::createWithSpriteFrameName("recipes.png")) {
                caption->setScale(0.77f);
                m_recipeBookmark->addDisplayChild(caption, 1, -1);
                captionTop = caption->getPositionY() + caption->getContentSize().height * caption->getScaleY() / 2;
            }
            if (m_newRecipe) {
                if (CCNode* badge = PKNewBadge::create()) {
                    // Its turned box (the bookmark's space) stands over the bookmark's top and
                    // clear of a written caption's first character.
                    const CCRect box = badge->boundingBox();
                    const float shownLeft = -size.width / 2 + kBookmarkTuck;
                    // The badge's centre is the middle of the visible part, or further right when
                    // the badge is wider than that part. A bookmark 60 wide is visible from -20,
                    // so a badge 80 wide gets max(5, 20) = 20: its left edge is at -20 and the
                    // rest overhangs to the right.
                    const float x = std::max((shownLeft + size.width / 2) / 2, shownLeft + box.size.width / 2);
                    // For a bookmark 200 high and a badge 30 high this is 100 + 30 * 0.05 = 101.5,
                    // so slightly more than half of the badge stands above the top.
                    float y = size.height / 2 + box.size.height * (kNewBadgeAbove - 0.5f);
                    if (verticalCaption) y = std::max(y, captionTop + box.size.height / 2 + kNewBadgeClearance);
                    badge->setPosition(ccp(x, y));
                    // Beside the bookmark's face, not in it: the face's box is the touch area,
                    // kept centred, and would grow over the page by as much as the overhang.
                    m_recipeBookmark->addChild(badge, 3);
                    m_newBadge = badge;
                    showNewBadgeAfterSlide();
                }
                m_recipeBookmark->pulse(1.0f, 1.1f);
            }
            // The left edge stops 10 points under the page. With the page ending at 900 and a
            // bookmark 60 wide, the centre goes from 870 to 920 and the left edge ends at 890.
            slideBookmark(m_recipeBookmark, pageRight + m_bookmarkWidth / 2 - kBookmarkTuck);
        }
        m_backBookmark = PKButtonImage::create("bookMark2.png", this, menu_selector(PKStartDialog::onBookmarkClicked));
        // The way back is a mirrored bookmark hidden under the left page, so it is added only when
        // that page exists. It takes no touches until the recipe spread is open.
        if (m_backBookmark && m_friendsPage) {
            m_backBookmark->setTouchEnabled(false);
            m_backBookmark->setScaleX(-1);
            CCSize size = m_backBookmark->getDisplaySize();
            m_backBookmark->setPosition(
                ccp(m_friendsPage->getPositionX() + size.width / 2 + 10, m_friendsPage->getPositionY() + kBookmarkY));
            if (CCSprite* arrow = CCSprite::createWithSpriteFrameName("turnPageArrow.png"))
                m_backBookmark->addDisplayChild(arrow, 2, -1);
            m_buttons->addChild(m_backBookmark, 2, kTagBackBookmark);
        }
    }
    (void)window;
    // The dialog has come to rest here, so the button's world position read by the guide is the
    // final one.
    startPremiumGuide();
}

// Hides the badge and shows it again after kTurnDuration, the same time slideBookmark takes.
// Stopping the earlier sequence first keeps an old delay from showing the badge too soon.
void PKStartDialog::showNewBadgeAfterSlide()
{
    if (!m_newBadge) return;
    m_newBadge->stopAllActions();
    m_newBadge->setVisible(false);
    m_newBadge->runAction(CCSequence::create(CCDelayTime::create(kTurnDuration), CCShow::create(), nullptr));
}

void PKStartDialog::startPremiumGuide()
{
    if (m_level->level <= kGuideLevelAbove) return;
    // Where the button stands now: the dialog may have moved since the page was built.
    if (m_highlightButton && m_highlightButton->getParent()) {
        CCSize size = static_cast<PKOrganicButton*>(m_highlightButton)->getDisplaySize();
        // Two points one unit apart, taken through the parents, give the scale in force on the
        // screen. If they land at x = 100 and x = 100.9, the scale is 0.7 * 0.9 = 0.63. Measuring
        // along x alone is enough as long as no parent is rotated.
        CCPoint corner = m_highlightButton->getParent()->convertToWorldSpace(CCPointZero);
        CCPoint across = m_highlightButton->getParent()->convertToWorldSpace(ccp(1.f, 0.f));
        const float scale = 0.7f * (across.x - corner.x);
        m_highlightSize = CCSize(size.width * scale, size.height * scale);
        m_highlightPosition = m_highlightButton->getParent()->convertToWorldSpace(m_highlightButton->getPosition());
    }
    // No size means that no material was out of stock when the page was built, and then there is
    // nothing to point at.
    if (m_highlightSize.width == 0 || m_highlightSize.height == 0) return;
    if (m_highlightPosition.x == 0 && m_highlightPosition.y == 0) return;
    // The guide does not start over another running guide, nor once its flag is set.
    if (PKMapDialogs::isGuideRunning() || PKDataManager::getInstance()->getAchievementFlag(kPremiumGuide)) return;
    PKGuideTarget target;
    target.itemKind = 2;
    target.keyName = "prop";
    target.id = 0;
    target.position = m_highlightPosition;
    // The stored position is the button's centre, while a rectangle starts at its lower left
    // corner, hence the half sizes.
    target.touchRect
        = CCRect(m_highlightPosition.x - m_highlightSize.width / 2, m_highlightPosition.y - m_highlightSize.height / 2,
                 m_highlightSize.width, m_highlightSize.height);
    PKMapDialogs::startTipGuide(kPremiumGuide, getDelegate() ? getDelegate()->getGuideDelegate() : nullptr, target);
}

// --- premium materials -------------------------------------------------------------------

void PKStartDialog::onOrganicTapped(CCObject* sender)
{
    auto* button = dynamic_cast<PKOrganicButton*>(sender);
    if (!button) return;
    const std::string& name = button->getMaterialName();
    PKDataManager* data = PKDataManager::getInstance();
    // The button's selection is stored by material name on each tap, before the stock decides
    // whether the purchase dialog is needed.
    data->setOrganicSelected(name.c_str(), button->isSelected());
    // With stock in hand the tap was only a choice; from here on it is a request to buy.
    if (data->getOrganicCount(name.c_str()) > 0) return;
    const PKPropInfo* prop = PKStoreManager::getInstance()->getPropByName(name);
    // The coin offer depends on the map: it is there on every Festora level, on the main map only
    // above kGuideLevelAbove, and on no other map.
    bool offerCoins = m_mapType == PKDataManager::kMapFestora
        || (m_mapType == PKDataManager::kMapMain && m_level->level > kGuideLevelAbove);
    PKOrganicMaterialDialog* purchase
        = prop ? PKOrganicMaterialDialog::create(getDelegate(), prop, offerCoins) : nullptr;
    if (!purchase) {
        CCLOG("PKStartDialog: no purchase of the material '%s'", name.c_str());
        return;
    }
    // Only a purchase is reported back, to onOrganicBought; the second callback is left null.
    purchase->setCallbacks(this, callfuncO_selector(PKStartDialog::onOrganicBought), nullptr);
    addChild(purchase, kPurchaseZ);
}

void PKStartDialog::onOrganicBought(CCObject* materialName)
{
    auto* name = dynamic_cast<CCString*>(materialName);
    PKButtonLayer* buttons = getPageButtons();
    // The sender is expected to be a string with the material's name. Anything else, or a page
    // without buttons, ends the update here.
    if (!name || !buttons || !buttons->getChildren()) return;
    PKDataManager* data = PKDataManager::getInstance();
    CCObject* child = nullptr;
    CCARRAY_FOREACH(buttons->getChildren(), child)
    {
        auto* material = dynamic_cast<PKOrganicButton*>(child);
        // The layer also holds the market and play buttons; the cast gives null for them and the
        // loop goes on.
        if (!material || material->getMaterialName() != name->getCString()) continue;
        int count = data->getOrganicCount(name->getCString());
        if (count > 0) {
            // The count comes first, because setSelected is ignored while the count is still 0. A
            // bought material is selected at once, on the button and in the player's data.
            material->setCount(count);
            material->setSelected(true);
            data->setOrganicSelected(name->getCString(), true);
        }
        return;
    }
}

// --- recipe spread -----------------------------------------------------------------------

void PKStartDialog::slideBookmark(CCNode* bookmark, float x)
{
    // Only an earlier slide is stopped, so a pulse running on the bookmark goes on. The tag marks
    // the action here, whichever bookmark is moved, and action tags do not mix with node tags.
    bookmark->stopActionByTag(kTagRecipeBookmark);
    CCAction* slide = CCEaseBackOut::create(CCMoveTo::create(kTurnDuration, ccp(x, bookmark->getPositionY())));
    slide->setTag(kTagRecipeBookmark);
    bookmark->runAction(slide);
}

// Sorting order for dishes: true only when a was never cooked and b was. Two dishes of the same
// kind give false both ways, as std::sort requires, and their order among themselves is not fixed.
bool PKStartDialog::isNeverCooked(const std::string& a, const std::string& b)
{
    PKDataManager* data = PKDataManager::getInstance();
    return data->getAchievementInt(a.c_str()) == 0 && data->getAchievementInt(b.c_str()) != 0;
}

void PKStartDialog::onBookmarkClicked(CCObject* sender)
{
    auto* bookmark = dynamic_cast<PKButtonImage*>(sender);
    if (!bookmark || !m_levelPage) return;
    CCSize window = windowSize();
    CCNode* content = getContentNode();
    if (bookmark->getTag() == kTagRecipeBookmark) {
        // The list page must be built before the recipe page: it sorts the dishes and sets the
        // selection to 0, and the recipe page then shows the dish at that index. Both are kept, so
        // later visits show them as they were left.
        if (!m_recipeListPage) {
            m_recipeListPage = makePage("pageLeft.png", -1);
            if (!m_recipeListPage) return;
            buildRecipeListPage();
        }
        if (!m_recipePage) {
            m_recipePage = makePage("pageRight.png", 1);
            if (!m_recipePage) return;
            if (m_selectedRecipe < m_level->foods.size()) buildRecipePage(m_level->foods[m_selectedRecipe]);
        }
        // The recipe pages have no parent at this point, as onTurnedBack takes them out after each
        // visit. They go in before the animation is made from the turning pages.
        content->addChild(m_recipeListPage, 2);
        content->addChild(m_recipePage, 2);
        PKGameSound::getInstance()->playDialogFallSound();
        if (PKTurnPageAnimation* turn = PKTurnPageAnimation::create(
                m_levelPage, m_levelPage->getContentSize(), m_recipeListPage, m_recipeListPage->getContentSize(), true,
                kTurnDuration, this, callfuncO_selector(PKStartDialog::onTurnedToRecipes))) {
            turn->setPosition(ccp(window.width / 2, window.height / 2));
            content->addChild(turn, 5);
        }
        // The bookmark stays disabled until the book is turned back; a second tap would add pages
        // that already have a parent.
        bookmark->setTouchEnabled(false);
        CCSize size = bookmark->getDisplaySize();
        slideBookmark(bookmark, m_levelPage->getPositionX() + m_levelPage->getContentSize().width - size.width / 2);
        if (m_newBadge) {
            // The badge may still be waiting for its delayed show, so that sequence is stopped or
            // it would appear during the turn.
            m_newBadge->stopAllActions();
            m_newBadge->setVisible(false);
        }
        return;
    }
    if (bookmark->getTag() != kTagBackBookmark || !m_recipeListPage) return;
    // Turning back needs the level spread in the tree again. The parent test skips a page that was
    // not taken out.
    if (m_friendsPage && !m_friendsPage->getParent()) content->addChild(m_friendsPage, 2);
    if (!m_levelPage->getParent()) content->addChild(m_levelPage, 2);
    PKGameSound::getInstance()->playDialogFallSound();
    if (PKTurnPageAnimation* turn = PKTurnPageAnimation::create(
            m_levelPage, m_levelPage->getContentSize(), m_recipeListPage, m_recipeListPage->getContentSize(), false,
            kTurnDuration, this, callfuncO_selector(PKStartDialog::onTurnedBack))) {
        turn->setPosition(ccp(window.width / 2, window.height / 2));
        content->addChild(turn, 5);
    }
    bookmark->setTouchEnabled(false);
    // Moving right by its full width brings the bookmark back to where it started, under the left
    // page: it stood at -width / 2 + 10 from the page's edge and ends at width / 2 + 10.
    slideBookmark(bookmark, bookmark->getPositionX() + bookmark->getDisplaySize().width);
}

void PKStartDialog::onTurnedToRecipes(CCObject*)
{
    // The covered pages leave the tree only when the turn has ended. Without cleanup their actions
    // are kept, and the dialog's own references keep the pages alive until the way back.
    if (m_friendsPage) m_friendsPage->removeFromParentAndCleanup(false);
    if (m_levelPage) m_levelPage->removeFromParentAndCleanup(false);
    // The recipe bookmark is wholly under the page now: not drawn, so nothing of it shows through.
    if (m_recipeBookmark) m_recipeBookmark->setVisible(false);
    if (m_backBookmark && m_friendsPage) {
        slideBookmark(m_backBookmark,
                      m_friendsPage->getPositionX() - m_backBookmark->getDisplaySize().width / 2 + kBookmarkTuck);
        // The way back opens only after the turn, so two turns cannot run at once.
        m_backBookmark->setTouchEnabled(true);
    }
}

void PKStartDialog::onTurnedBack(CCObject*)
{
    if (m_recipeListPage) m_recipeListPage->removeFromParentAndCleanup(false);
    if (m_recipePage) m_recipePage->removeFromParentAndCleanup(false);
    if (m_recipeBookmark && m_levelPage) {
        // onTurnedToRecipes hid the bookmark, so it is shown before it slides out from under the
        // page to its first resting place.
        m_recipeBookmark->setVisible(true);
        showNewBadgeAfterSlide();
        slideBookmark(m_recipeBookmark,
                      m_levelPage->getPositionX() + m_levelPage->getContentSize().width + m_bookmarkWidth / 2
                          - kBookmarkTuck);
        m_recipeBookmark->setTouchEnabled(true);
    }
}

void PKStartDialog::buildRecipeListPage()
{
    if (!m_recipeListPage) return;
    CCSize page = m_recipeListPage->getContentSize();
    CCLabelTTF* title = PKLabelFactory::createTitleLabel(getLocalizedString("start_title_Recipes"), 54);
    PKLabelFit::fitWidth(title, page.width * kPageTitleShare);
    title->setPosition(ccp(page.width / 2, page.height - 40));
    m_recipeListPage->addChild(title, 1);
    CCScale9Sprite* board = CCScale9Sprite::createWithSpriteFrameName("boardIn1.png");
    if (!board) return;
    board->setPreferredSize(CCSize(PKFoodItemTableCell::kRowWidth + 40, 400));
    board->setPosition(ccp(page.width / 2 - 5, page.height / 2 - 10));
    m_recipeListPage->addChild(board, 1);
    m_recipeCount = (unsigned int)m_level->foods.size();
    // Taking 40 off again leaves exactly the width of a row; in height 24 of the 400 points go to
    // the frame, so the list shows 376.
    CCSize view(board->getContentSize().width - 40, board->getContentSize().height - 24);
    m_recipeRowSize = CCSize(view.width, PKFoodItemTableCell::kRowHeight);
    m_selectedRecipe = 0;
    // Sorts the level's own list in place. Row numbers, m_selectedRecipe and the dish keys all go
    // by this order, so it must not change while the table is in use.
    std::sort(m_level->foods.begin(), m_level->foods.end(), &PKStartDialog::isNeverCooked);
    m_recipeTable = CCTableView::create(this, view);
    m_recipeTable->setDelegate(this);
    m_recipeTable->setDirection(kCCScrollViewDirectionVertical);
    m_recipeTable->setVerticalFillOrder(kCCTableViewFillTopDown);
    m_recipeTable->setPosition(
        ccp(board->getPositionX() - view.width / 2, board->getPositionY() - view.height / 2 + 2));
    m_recipeListPage->addChild(m_recipeTable, 2);
    // While create runs m_recipeTable is still null, and the data source methods answer 0 for a
    // table they do not know. The rows therefore come from this call, made once the member, the
    // count and the row size are set.
    m_recipeTable->reloadData();
}

void PKStartDialog::buildRecipePage(const std::string& dish)
{
    if (!m_recipePage) return;
    CCArray* children = m_recipePage->getChildren();
    // Clears the previous dish before the new one is built. Everything made below has a tag of 10
    // or more, and going backwards keeps the remaining indexes valid as children are removed.
    for (int i = children ? (int)children->count() - 1 : -1; i >= 0; --i) {
        auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
        if (child->getTag() > 9) child->removeFromParent();
    }
    CCSize page = m_recipePage->getContentSize();
    const PKRecipeStepList* list = PKFoodManager::getInstance()->getRecipeStepsByKey(dish);
    // A dish without a step list still gets its page, with the two buttons alone.
    int steps = list ? (int)list->size() : 0;
    for (int i = 0; i < steps; ++i) {
        CCScale9Sprite* board = CCScale9Sprite::createWithSpriteFrameName("boardIn1.png");
        if (!board) break;
        board->setPreferredSize(CCSize(340, 110));
        // Cards go down from three quarters of the page by 22 percent of its height: on a page 500
        // high they stand at 375, 265 and 155.
        board->setPosition(ccp(page.width / 2, page.height * 0.75f - page.height * 0.22f * (float)i));
        m_recipePage->addChild(board, 1, 10 + 3 * i);
        CCSize box = board->getContentSize();
        CCPoint corner = ccp(board->getPositionX() - box.width / 2, board->getPositionY() - box.height / 2);
        const bool last = i == steps - 1;
        // The last step is told so at creation. The group is then placed by the card's lower left
        // corner, not by its centre.
        CCNode* group = PKFoodStepGroup::create((*list)[i], box, last);
        if (group) {
            group->setPosition(corner);
            m_recipePage->addChild(group, 2, 11 + 3 * i);
        }
        // Dark on the page's cream paper (pale letters read there by their outline alone), in
        // the page's margin beside its card: on the card's corner it covered the card's frame.
        CCLabelTTF* number = PKLabelFactory::createContentLabel(std::to_string(i + 1).c_str(), 34);
        // At most 44 wide and centred 28 points left of the card, the number ends at least 6
        // points before the card's edge.
        PKLabelFit::fitWidth(number, 44.f);
        number->setPosition(ccp(corner.x - 28, board->getPositionY()));
        m_recipePage->addChild(number, 3, 12 + 3 * i);
    }
    auto* buttons = PKButtonLayer::create(0, true);
    // Each step uses three tags from 10 on, so the layer takes the next free one: two steps fill
    // 10 to 15 and the buttons get 16. It is removed and rebuilt along with the steps.
    m_recipePage->addChild(buttons, 4, 3 * steps + 10);
    // The page is narrower than the level page's button row: the buttons shrink to fit.
    if (PKButtonImage* market = createMarketButton()) {
        market->setBaseScale(kRecipeButtonScale);
        market->setPosition(ccp(118, 55));
        buttons->addChild(market, 1, kTagMarket);
    }
    if (PKButtonImage* play = createPlayButton()) {
        play->setBaseScale(kRecipeButtonScale);
        play->setPosition(ccp(307, 55));
        buttons->addChild(play, 1, kTagPlay);
    }
}

CCSize PKStartDialog::tableCellSizeForIndex(CCTableView* table, unsigned int)
{
    return table == m_recipeTable ? m_recipeRowSize : CCSizeZero;
}

unsigned int PKStartDialog::numberOfCellsInTableView(CCTableView* table)
{
    return table == m_recipeTable ? m_recipeCount : 0;
}

CCTableViewCell* PKStartDialog::tableCellAtIndex(CCTableView* table, unsigned int index)
{
    // The row is checked against the dish list itself and not against the stored count, so an
    // index past its end gives no cell.
    if (table != m_recipeTable || index >= m_level->foods.size()) return nullptr;
    const std::string& dish = m_level->foods[index];
    bool selected = index == m_selectedRecipe;
    // A reused cell gets a new dish and selection only; its callback was set when it was first
    // created.
    if (auto* cell = dynamic_cast<PKFoodItemTableCell*>(table->dequeueCell())) {
        cell->setup(dish, selected);
        return cell;
    }
    PKFoodItemTableCell* cell = PKFoodItemTableCell::create(dish, selected);
    if (cell) cell->setCallback(this, callfuncO_selector(PKStartDialog::onPracticeClicked));
    return cell;
}

void PKStartDialog::tableCellTouched(CCTableView* table, CCTableViewCell* cell)
{
    if (table != m_recipeTable || !cell) return;
    PKGameSound::getInstance()->playButtonSound();
    unsigned int index = cell->getIdx();
    // A tap on the selected row changes nothing, so the recipe page is not rebuilt.
    if (index == m_selectedRecipe) return;
    // The row selected before may have scrolled out of view and have no cell. Nothing is lost
    // then: tableCellAtIndex works out the selection from m_selectedRecipe when the row comes
    // back.
    if (auto* previous = dynamic_cast<PKFoodItemTableCell*>(table->cellAtIndex(m_selectedRecipe)))
        previous->setSelected(false);
    if (auto* touched = dynamic_cast<PKFoodItemTableCell*>(cell)) {
        touched->setSelected(true);
        buildRecipePage(touched->getFoodKey());
    }
    m_selectedRecipe = index;
}

void PKStartDialog::onPracticeClicked(CCObject* cell)
{
    auto* row = dynamic_cast<PKFoodItemTableCell*>(cell);
    // Practice does not start while a paid start is under way or a practice scene is already
    // coming. This path spends no energy.
    if (!row || m_practiceStarted || m_playPending) return;
    PKLevelData* practice = PKLevelData::createPracticeRecord(*m_level, row->getFoodKey());
    if (!practice) return;
    // A record can be left from an earlier try that got no scene, so it is released before the new
    // one is stored.
    CC_SAFE_RELEASE(m_practiceLevel);
    m_practiceLevel = practice;
    m_practiceLevel->retain();
    CCScene* scene = PKLoadingGameScene::scene(m_practiceLevel);
    if (!scene) return;
    // The flag is set only once a scene exists, so a failed try can be repeated. From here on it
    // also blocks startPlay, and no energy is spent during the fade.
    m_practiceStarted = true;
    CCDirector::sharedDirector()->replaceScene(CCTransitionFade::create(0.3f, scene));
}
