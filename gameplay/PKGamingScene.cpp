/*
 * Builds the play screen and serves as the play mode's view of it. initWithLevel loads the sprite
 * sheets, turns the layout's placeholders into position records and then creates the mode for the
 * level, which puts its objects on the screen through the place methods. Once the scene's
 * transition is over the mode is started, and frames and touches are passed on to it. Game
 * objects, HUD and dialogs share the parent m_layoutRoot, so z-orders there decide what covers
 * what. The scene also runs the clock, tip board, level end, rewards, guide spotlight and the
 * money bar that slides in for dialogs.
 */
#include "gameplay/PKGamingScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "actions/CCActionEase.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/CCBone.h"
#include "cocostudio/armature/animation/CCArmatureAnimation.h"
#include "cocostudio/reader/SceneReader.h"
#include "core/PKDrawnBox.h"
#include "core/PKGameSound.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKScreenRoom.h"
#include "data/PKDataManager.h"
#include "data/PKEnergyManager.h"
#include "data/PKFoodManager.h"
#include "data/PKItemsManager.h"
#include "data/PKLevelData.h"
#include "data/PKMaterialManager.h"
#include "data/PKMaterialRecord.h"
#include "director/CCDirector.h"
#include "director/CCTransitionFade.h"
#include "events/CCTouch.h"
#include "events/CCTouchDispatcher.h"
#include "gameplay/PKCookingWare.h"
#include "gameplay/PKCustomer.h"
#include "gameplay/PKCustomerAnimate.h"
#include "gameplay/PKCustomerOrderNode.h"
#include "gameplay/PKCustomerSeat.h"
#include "gameplay/PKGameHud.h"
#include "gameplay/PKGameResultInfo.h"
#include "gameplay/PKGamingModeDemo.h"
#include "gameplay/PKGamingModeFixedCustomer.h"
#include "gameplay/PKGamingModeFixedTime.h"
#include "gameplay/PKGamingModeLostCustomer.h"
#include "gameplay/PKGamingModePractice.h"
#include "gameplay/PKGamingSceneLookup.h"
#include "gameplay/PKGuideManager.h"
#include "gameplay/PKMaterial.h"
#include "gameplay/PKReachableItem.h"
#include "gameplay/PKRole.h"
#include "gameplay/PKTeachingMakeFood.h"
#include "gameplay/PKTeachingTrash_CheckFood.h"
#include "gameplay/PKTipBoard.h"
#include "gameplay/PKTrash.h"
#include "label/CCLabelBMFont.h"
#include "label/CCLabelTTF.h"
#include "nodes/CCScene.h"
#include "online/CVEventTracker.h"
#include "online/CVSNSController.h"
#include "online/PKInterfaceManager.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteFrameCache.h"
#include "ui/PKLoadingGameScene.h"
#include "ui/PKLoadingMapScene.h"
#include "ui/PKPlayDialogs.h"
#include "ui/map/PKMoneyBar.h"
#include "ui/map/PKRewardIconFlight.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

const char* const kRewardReason = "level reward";
// How much larger than its place the clock pops in at the level's start.
constexpr float kClockPopIn = 1.3f;

struct Sheet {
    const char* texture;
    const char* plist;
};
const Sheet kSheets[] = {{"GamingRes.png", "GamingRes.plist"}, {"PublicRes.png", "PublicRes.plist"}};
const Sheet kChristmasSheet = {"ChrisRes.png", "ChrisRes.plist"};

// Builds the keys of the layout maps, so the formats used while reading must match the names used
// while placing. Format "m%d" with 11 gives "m11"; anything past 15 characters is cut off.
std::string slotName(const char* format, int number)
{
    char name[16];
    std::snprintf(name, sizeof name, format, number);
    return name;
}

// Takes a node off its parent without stopping what it runs.
void detach(CCNode* node)
{
    // The parent drops its reference here, so a node that nothing else holds must be retained
    // around the call, as addHudNode does.
    if (node && node->getParent()) node->removeFromParentAndCleanup(false);
}

} // namespace

PKGamingScene::PKGamingScene(CCObject* progressTarget, SEL_PKProgress progressSelector) :
    PKAsyncLoadingLayer(progressTarget, progressSelector)
{
}

PKGamingScene* PKGamingScene::create(CCScene* parent, PKLevelData* level, CCObject* progressTarget,
                                     SEL_PKProgress progressSelector)
{
    // A failed init deletes the scene directly because it has not been autoreleased yet. On
    // success the parent's reference keeps it, and loading starts only when it already hangs in
    // the parent.
    if (!parent || !level) return nullptr;
    auto* scene = new PKGamingScene(progressTarget, progressSelector);
    if (!scene->initWithLevel(level)) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    parent->addChild(scene, 0, kGamingSceneTag);
    scene->startLoading();
    return scene;
}

PKGamingScene::~PKGamingScene()
{
    // A guide shown here cannot go on without its screen.
    PKGuideManager::getInstance()->forgetDelegate(this);
    // The mode was made with new, so this release gives up the scene's own reference. It goes
    // while the layout and the level it works with still exist; the level is let go last.
    if (m_mode) m_mode->release();
    m_mode = nullptr;
    CC_SAFE_RELEASE(m_hud);
    CC_SAFE_RELEASE(m_tapEffect);
    removeAllChildren();
    stopCountdown();
    if (m_level) m_level->release();
}

bool PKGamingScene::initWithLevel(PKLevelData* level)
{
    if (!PKAsyncLoadingLayer::init() || !level) return false;
    setTouchEnabled(true);
    m_visibleSize = CCDirector::sharedDirector()->getVisibleSize();
    // Held for the scene's whole life: the loading layer lets go of it once we are built.
    m_level = level;
    m_level->retain();
    // The screen's sheets are needed while it is built (placeholders and the mode's objects
    // take sprite frames at once); loading them again through the queue costs nothing.
    // The Christmas sheet too on a Christmas level: what the screen builds takes its frames.
    CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
    const bool christmas = PKDataManager::getInstance()->getMapType() == PKDataManager::kMapChristmas;
    for (const Sheet& sheet : kSheets) frames->addSpriteFramesWithFile(sheet.plist);
    if (christmas) frames->addSpriteFramesWithFile(kChristmasSheet.plist);
    // The order matters: the tip bar read from the layout needs its sprite frame loaded, and the
    // mode's constructor places its objects on the finished layout. Without a layout the scene
    // fails to build; without a mode it is still shown.
    if (!readLayout()) return false;
    chooseMode();
    if (m_mode && !m_mode->getLoadError().empty()) {
        // A level that cannot be played is shown without a mode rather than with a broken one.
        CCLOG("level %d cannot be played: %s", level->level, m_mode->getLoadError().c_str());
        m_mode->release();
        m_mode = nullptr;
    }
    for (const Sheet& sheet : kSheets) addSpriteFrames(sheet.texture, sheet.plist);
    if (christmas) addSpriteFrames(kChristmasSheet.texture, kChristmasSheet.plist);
    return true;
}

CCNode* PKGamingScene::placeholder(int tag)
{
    CCNode* node = m_layoutRoot->getChildByTag(tag);
    if (!node) CCLOG("%s: placeholder %d is missing", kLayoutFile, tag);
    return node;
}

bool PKGamingScene::readLayout()
{
    // Only an unreadable file makes this fail. Where a placeholder is missing, its part of the
    // screen keeps default values or is left out.
    m_layoutRoot = SceneReader::sharedSceneReader()->createNodeWithSceneFile(kLayoutFile, ATTACH_EMPTY_NODE);
    if (!m_layoutRoot) {
        CCLOG("the play-screen layout %s cannot be read", kLayoutFile);
        return false;
    }
    addChild(m_layoutRoot);

    // Placeholders that are taken off the layout: their records must not keep the node.
    auto takeOff = [](PKNodeLayout& layout, CCNode* node) {
        node->removeFromParent();
        layout.node = nullptr;
    };
    if (CCNode* node = placeholder(kTagBackground)) {
        m_backgroundLayout.readFromNode(node);
        takeOff(m_backgroundLayout, node);
    }
    // The first gap in the tags ends the search, so slots must be numbered without holes: tags
    // kTagFirstMaterial to kTagFirstMaterial + 11 give m1 to m12, and a further one after a gap is
    // not found.
    for (int i = 0; i < 20; ++i) {
        CCNode* node = m_layoutRoot->getChildByTag(kTagFirstMaterial + i);
        if (!node) break;
        auto layout = std::make_unique<PKNodeLayout>(node);
        takeOff(*layout, node);
        m_materialLayouts[slotName("m%d", i + 1)] = std::move(layout);
    }
    for (int j = 0; j < 20; ++j) {
        CCNode* node = m_layoutRoot->getChildByTag(kTagFirstWare + j);
        if (!node) break;
        auto layout = std::make_unique<PKNodeLayout>(node);
        takeOff(*layout, node);
        m_wareLayouts[slotName("cw%d", j + 1)] = std::move(layout);
    }
    if (CCNode* node = placeholder(kTagTrash)) {
        m_trashLayout.readFromNode(node);
        takeOff(m_trashLayout, node);
    }

    CCPoint ends[4];
    const int endTags[4] = {kTagWalkA, kTagWalkB, kTagAreaC, kTagAreaD};
    for (int e = 0; e < 4; ++e) {
        if (CCNode* node = placeholder(endTags[e])) {
            ends[e] = node->getPosition();
            node->setVisible(false);
        }
    }
    const CCPoint &a = ends[0], &b = ends[1];
    // A vertical walking line has no slope: the line is taken as flat through A.
    m_walkSlope = std::fabs(b.x - a.x) > 0.0001f ? (b.y - a.y) / (b.x - a.x) : 0.f;
    // For A (100, 120) and B (500, 160) the slope is 0.1 and the intercept 120 - 10 = 110.
    m_walkIntercept = a.y - a.x * m_walkSlope;

    // Seat numbers start at 0, unlike the other slots. The placeholders stay in the layout,
    // hidden, and their positions are gathered to divide the tap areas.
    std::vector<CCPoint> seats;
    for (int k = 0; k < 4; ++k) {
        CCNode* node = m_layoutRoot->getChildByTag(kTagFirstSeat + k);
        if (!node) break;
        m_seatLayouts[slotName("cs%d", k)] = std::make_unique<PKNodeLayout>(node);
        node->setVisible(false);
        seats.push_back(node->getPosition());
    }
    if (seats.empty()) CCLOG("%s: no seat placeholder", kLayoutFile);
    m_seatAreas = seatAreasFor(a, b, ends[2], ends[3], seats, m_walkSlope, m_walkIntercept);

    for (int l = 0; l < 10; ++l) {
        CCNode* node = m_layoutRoot->getChildByTag(kTagFirstRolePoint + l);
        if (!node) break;
        PKNodeLayout& layout = m_rolePoints[slotName("rp%d", l + 1)];
        layout.readFromNode(node);
        takeOff(layout, node);
    }
    if (CCNode* node = placeholder(kTagTipBoardImage)) {
        m_tipBoardImageLayout.readFromNode(node);
        takeOff(m_tipBoardImageLayout, node);
    }
    if (CCNode* node = placeholder(kTagTipBar)) {
        // The new bar takes over the tag, by which getTipBarRect and showTipBoard find it later.
        // Everything is copied from the placeholder before it is removed.
        if (CCSprite* bar = CCSprite::createWithSpriteFrameName("tipBar.png")) {
            bar->setPosition(node->getPosition());
            bar->setScaleX(node->getScaleX());
            bar->setScaleY(node->getScaleY());
            m_layoutRoot->addChild(bar, node->getZOrder(), kTagTipBar);
        }
        node->removeFromParent();
    }
    if (CCNode* node = placeholder(kTagTipBoard)) {
        m_foodTipBoard = PKTipBoard::create(node);
        if (m_foodTipBoard) {
            m_foodTipBoard->setScaleX(node->getScaleX());
            m_foodTipBoard->setScaleY(node->getScaleY());
            m_foodTipBoard->setPosition(node->getPosition());
            m_layoutRoot->addChild(m_foodTipBoard, node->getZOrder());
        }
        node->removeFromParent();
    }
    if (CCNode* node = placeholder(kTagClock)) {
        m_clockLayout.readFromNode(node);
        takeOff(m_clockLayout, node);
    }
    m_statusParent = placeholder(kTagStatus);
    m_statusLabel = PKLabelFactory::createContentLabel("", 30.f);
    const int language = getGameLanguage();
    // The two settings give text blocks of nearly equal width on screen: 230 at 0.9 is 207 points,
    // 290 at 0.75 is 217.5. Height 0 leaves the number of lines open.
    const bool narrow
        = language == kGameLanguageSimplifiedChinese || language == kGameLanguageTraditionalChinese || language == 10;
    m_statusLabel->setScale(narrow ? 0.9f : 0.75f);
    m_statusLabel->setDimensions(CCSize(narrow ? 230.f : 290.f, 0.f));
    m_statusLabel->setHorizontalAlignment(kCCTextAlignmentCenter);
    m_statusLabel->setVerticalAlignment(kCCVerticalTextAlignmentCenter);
    m_statusLabel->setPosition(ccp(0, -65));
    if (m_statusParent) m_statusParent->addChild(m_statusLabel);
    // The board and its name plate stand on the wall only while they show a dish.
    showTipBoard(false);
    return true;
}

std::vector<PKQuadArea> PKGamingScene::seatAreasFor(const CCPoint& a, const CCPoint& b, const CCPoint& c,
                                                    const CCPoint& d, const std::vector<CCPoint>& seats, float slope,
                                                    float intercept)
{
    // Splits the strip between the walking line and a far edge, which runs from C over the
    // midpoints between neighbouring seats to D, into one area per seat. Seats at x 100 and 300
    // are parted at x 200; with slope 0.1 and intercept 110 the cut reaches the walking line at
    // (200, 130). Seats must come in order along the line. With one seat or none the result is a
    // single area with the corners A, C, D and B.
    std::vector<CCPoint> walk {a};
    std::vector<CCPoint> far {c};
    if (seats.size() != 1) {
        for (size_t i = 0; i + 1 < seats.size(); ++i) {
            CCPoint m = ccpMidpoint(seats[i], seats[i + 1]);
            far.push_back(m);
            walk.push_back(ccp(m.x, intercept + m.x * slope));
        }
    }
    walk.push_back(b);
    far.push_back(d);
    std::vector<PKQuadArea> areas;
    for (size_t i = 0; i + 1 < walk.size(); ++i) areas.emplace_back(walk[i], far[i], far[i + 1], walk[i + 1]);
    return areas;
}

void PKGamingScene::chooseMode()
{
    PKDataManager* data = PKDataManager::getInstance();
    // A tutorial needs its level to be both the one played and the newest open one, with its
    // achievement flag not yet set. The two cases ask for different levels, so at most one holds.
    // If no copy can be made, the level falls through to its normal mode.
    if (data->getMapType() == PKDataManager::kMapMain) {
        const int open = data->getOpenLevel();
        const bool makeFood = m_level->level == 1 && open == 1 && !data->getAchievementFlag("MakeFood");
        const bool trash = m_level->level == 2 && open == 2 && !data->getAchievementFlag("TrashAndFoodTip");
        // The tutorials play a teaching copy of the level; replay brings the level back.
        PKLevelData* teaching = makeFood || trash ? PKLevelData::createTeachingCopy(*m_level) : nullptr;
        if (teaching && makeFood) m_mode = new PKTeachingMakeFood(this, teaching);
        if (teaching && trash) m_mode = new PKTeachingTrash_CheckFood(this, teaching);
        if (m_mode) return;
    }
    // An unknown type leaves m_mode null, which the rest of the scene allows for: the screen
    // shows, but no frame or touch is passed on.
    switch (m_level->type) {
    case PKLevelData::kTypeFixedTime: m_mode = new PKGamingModeFixedTime(this, m_level); break;
    case PKLevelData::kTypeFixedCustomer: m_mode = new PKGamingModeFixedCustomer(this, m_level); break;
    case PKLevelData::kTypeLostCustomer: m_mode = new PKGamingModeLostCustomer(this, m_level); break;
    case PKLevelData::kTypePractice: m_mode = new PKGamingModePractice(this, m_level); break;
    case PKLevelData::kTypeDemo: m_mode = new PKGamingModeDemo(this, m_level); break;
    default: CCLOG("play screen: no play mode for level type %d yet", m_level->type); break;
    }
}

void PKGamingScene::onEnter() { PKAsyncLoadingLayer::onEnter(); }

void PKGamingScene::onEnterTransitionDidFinish()
{
    // Runs again whenever the scene is entered again, so the money bar is built once and the
    // request count starts from zero, while the mode gets another start call, which it must put up
    // with.
    PKAsyncLoadingLayer::onEnterTransitionDidFinish();
    scheduleUpdate();
    if (!m_moneyBar) {
        m_moneyBar = PKMoneyBar::create(this, true);
        if (m_moneyBar) {
            m_moneyBar->setScale(getScreenScaleFactor());
            m_moneyBar->setPosition(moneyBarHiddenPlace());
            m_layoutRoot->addChild(m_moneyBar, kZMoneyBar);
        }
    }
    m_moneyBarRequests = 0;
    m_moneyBarShown = false;
    if (m_mode) m_mode->start();
}

void PKGamingScene::onExit()
{
    PKAsyncLoadingLayer::onExit();
    unscheduleUpdate();
}

void PKGamingScene::update(float dt)
{
    if (m_mode) m_mode->update(dt);
}

void PKGamingScene::registerWithTouchDispatcher()
{
    // Targeted with swallowing: a touch that ccTouchBegan claims goes to no delegate behind this
    // one, and ccTouchEnded comes only for claimed touches. So the mode's answer to onTouchBegan
    // decides whether it hears of the release.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
}

bool PKGamingScene::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    return m_mode ? m_mode->onTouchBegan(touch->getLocation()) : false;
}

void PKGamingScene::ccTouchEnded(CCTouch* touch, CCEvent*)
{
    if (m_mode) m_mode->onTouchEnded(touch->getLocation());
}

void PKGamingScene::place(CCNode* node, PKNodeLayout& layout, bool withScale)
{
    // The node is not tested here, so callers rule out null first. Its address is kept in the
    // record, which showTipBoard and fitGuideSpotlight read back for the tip board picture.
    node->setPosition(layout.position);
    if (withScale) {
        node->setScaleX(layout.scaleX);
        node->setScaleY(layout.scaleY);
    }
    detach(node);
    layout.node = node;
    m_layoutRoot->addChild(node, layout.zOrder);
}

void PKGamingScene::placeRole(CCNode* node, const std::string& rolePointName)
{
    if (!node) return;
    // An unknown point is made at the origin, so the chef still appears.
    place(node, m_rolePoints[rolePointName], true);
}

void PKGamingScene::placeSeat(CCNode* node, int index)
{
    auto found = m_seatLayouts.find(slotName("cs%d", index));
    if (!node || found == m_seatLayouts.end()) return;
    const PKNodeLayout& layout = *found->second;
    node->setPosition(layout.position);
    node->setScaleX(layout.scaleX);
    node->setScaleY(layout.scaleY);
    detach(node);
    m_layoutRoot->addChild(node, layout.zOrder);
}

void PKGamingScene::placeMaterial(CCNode* node, const std::string& slot)
{
    auto found = m_materialLayouts.find(slot);
    if (!node || found == m_materialLayouts.end()) return;
    PKNodeLayout& layout = *found->second;
    if (auto* item = dynamic_cast<PKReachableItem*>(node)) item->getTouchRect() = layout.boundingBox;
    place(node, layout, false);
}

void PKGamingScene::placeCookingWare(CCNode* node, const std::string& slot)
{
    auto found = m_wareLayouts.find(slot);
    if (!node || found == m_wareLayouts.end()) return;
    place(node, *found->second, true);
}

void PKGamingScene::placeTrash(CCNode* node)
{
    if (node) place(node, m_trashLayout, true);
}

void PKGamingScene::placeBackground(CCNode* node)
{
    if (!node) return;
    // Width and height are fitted separately. A 100 by 100 placeholder scaled 9.6 by 6.4 covers
    // 960 by 640, so a 480 by 320 picture gets scale 2 both ways. A node without a content size
    // keeps its scale, since there is nothing to divide by.
    const CCSize target(m_backgroundLayout.size.width * m_backgroundLayout.scaleX,
                        m_backgroundLayout.size.height * m_backgroundLayout.scaleY);
    const CCSize content = node->getContentSize();
    node->setPosition(m_backgroundLayout.position);
    if (content.width > 0 && content.height > 0) {
        node->setScaleX(target.width / content.width);
        node->setScaleY(target.height / content.height);
    }
    detach(node);
    m_backgroundLayout.readFromNode(node);
    m_layoutRoot->addChild(node, m_backgroundLayout.zOrder);
}

void PKGamingScene::setClock(CCArmature* clock)
{
    if (!clock) return;
    place(clock, m_clockLayout, true);
    m_clock = clock;
    clock->getAnimation()->playWithIndex(0);
    m_clockLabel = CCLabelBMFont::create("0:00", "fonts/Num.fnt");
    if (m_clockLabel) {
        m_clockLabel->setAnchorPoint(ccp(0.5f, 0.5f));
        // The font's cream digits on the white clock face read only by their thin outline:
        // tinted, they are dark brown.
        m_clockLabel->setColor(ccc3(150, 70, 30));
        if (CCBone* bone = clock->getBone("timeLabel")) {
            bone->addDisplay(m_clockLabel, 1);
            bone->changeDisplayByIndex(1, true);
        }
    }
    // It pops in larger than its place's scale (the class's) and shrinks to it, never past the
    // screen's edges by the corner it stands in.
    const float rest = clock->getScaleX();
    // For a resting scale of 0.8 and the full growth of 1.3 the clock starts at 1.04, holds that
    // for 1.5 seconds and shrinks back in 0.8.
    clock->setScale(rest * PKScreenRoom::growth(clock, kClockPopIn));
    clock->runAction(CCSequence::create(CCDelayTime::create(1.5f), CCScaleTo::create(0.8f, rest), nullptr));
}

void PKGamingScene::placeNodeAtLayout(CCNode* node, PKNodeLayout* layout)
{
    if (!node || !layout) return;
    node->setPosition(layout->position);
    detach(node);
    m_layoutRoot->addChild(node, layout->zOrder);
}

void PKGamingScene::placeTipBoardImage(CCNode* node)
{
    if (!node) return;
    place(node, m_tipBoardImageLayout, true);
    node->setVisible(m_foodTipBoard && !m_foodTipBoard->getCurrentDish().empty());
}

void PKGamingScene::showTipBoard(bool shown)
{
    // Board, picture, name plate and status text change together; whichever is missing is passed
    // over. The status label needs no entry of its own because it hangs under m_statusParent.
    for (CCNode* node : {static_cast<CCNode*>(m_foodTipBoard), m_tipBoardImageLayout.node,
                         m_layoutRoot->getChildByTag(kTagTipBar), m_statusParent})
        if (node) node->setVisible(shown);
}

CCRect PKGamingScene::getTipBarRect()
{
    CCNode* bar = m_layoutRoot->getChildByTag(kTagTipBar);
    return bar ? bar->boundingBox() : CCRectZero;
}

void PKGamingScene::showFoodTip(const char* foodKey, const char* message)
{
    // The message wins on the board, while the status line goes by the food key alone. So a
    // message without a key shows the board with an empty status line, and an unknown key empties
    // it too. The visibility comes last because it depends on the dish just set.
    if (m_foodTipBoard) m_foodTipBoard->setDish(message ? message : foodKey);
    const PKFoodRecord* food = foodKey ? PKFoodManager::getInstance()->getFoodByKey(foodKey) : nullptr;
    setStatusText(food ? food->name.c_str() : nullptr);
    showTipBoard(m_foodTipBoard && !m_foodTipBoard->getCurrentDish().empty());
}

PKNodeLayout* PKGamingScene::getRolePoint(const std::string& name)
{
    auto found = m_rolePoints.find(name);
    return found == m_rolePoints.end() ? nullptr : &found->second;
}

void PKGamingScene::setScore(int score)
{
    if (m_hud) m_hud->setScore(score);
}

void PKGamingScene::setGameControl(PKGameHud* hud)
{
    if (hud == m_hud) return;
    CC_SAFE_RETAIN(hud);
    CC_SAFE_RELEASE(m_hud);
    m_hud = hud;
    if (hud) addHudNode(hud);
}

void PKGamingScene::setTimeLeft(int seconds)
{
    if (m_clockLabel) {
        char text[16];
        std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
        m_clockLabel->setString(text);
    }
    if (!m_clock) return;
    const std::string movement = m_clock->getAnimation()->getCurrentMovementID();
    PKGameSound* sound = PKGameSound::getInstance();
    // Counting down, the call with 10 finds the clock idle and starts the sound and the warning
    // animation. The calls with 9 to 1 then only change the digits, provided the warning movement
    // is not named idle itself, and 0 ends both. If an extension lifts the time above 10, the last
    // branch ends the warning early.
    if (seconds <= 10) {
        if (movement == "idle") {
            m_countdownState = 1;
            sound->postEvent(kEventCountdownStart, kSoundCountdown);
            m_clock->getAnimation()->playWithIndex(1);
        } else if (seconds == 0) {
            stopCountdown();
            m_clock->getAnimation()->playWithIndex(0);
            m_clock->getAnimation()->stop();
        }
    } else if (movement != "idle") {
        stopCountdown();
        m_clock->getAnimation()->playWithIndex(0);
    }
}

void PKGamingScene::stopCountdown()
{
    // -1 means no countdown is running, so repeated calls, from setTimeLeft or the destructor,
    // post the stop event once.
    if (m_countdownState == -1) return;
    PKGameSound::getInstance()->postEvent(kEventCountdownStop, kSoundCountdown);
    m_countdownState = -1;
}

void PKGamingScene::setStatusText(const char* message)
{
    if (m_statusLabel) m_statusLabel->setString(message ? message : "");
}

void PKGamingScene::getWalkLine(float* slope, float* intercept)
{
    if (slope) *slope = m_walkSlope;
    if (intercept) *intercept = m_walkIntercept;
}

void PKGamingScene::grantLevelRewards(const PKGameResultInfo* result)
{
    PKDataManager* data = PKDataManager::getInstance();
    PKItemsManager* items = PKItemsManager::getInstance();
    CVEventTracker* tracker = CVEventTracker::getInstance();
    const char* user = CVSNSController::getInstance()->getUserId();
    // The id decides where a reward is booked: 5001 to 5018 as items, 2001 to 2998 as materials,
    // 6001 coins, 6002 cash, 6003 energy. An id outside these is skipped without notice.
    for (const PKLevelReward& reward : result->rewards) {
        const int id = reward.id;
        const int count = reward.count;
        if (id >= 5001 && id <= 5018) {
            int total = items->getItemCount(id) + count;
            items->setItemCount(id, total);
            tracker->trackItemEarned(user, items->getItemKey(id).c_str(), kRewardReason, count, total);
        } else if (id >= 2001 && id <= 2998) {
            const PKMaterialRecord* material = nullptr;
            if (!PKMaterialManager::getInstance()->getMaterialById(id, material) || !material) continue;
            const char* name = material->keyName.c_str();
            data->addOrganicCount(name, count);
            tracker->trackItemEarned(user, name, kRewardReason, count, data->getOrganicCount(name));
        } else if (id == 6001) {
            const int before = data->getCoin();
            data->addCoin(count);
            tracker->trackCoinsEarned(user, kRewardReason, count, before, data->getCoin());
        } else if (id == 6002) {
            const int before = data->getCash();
            data->addCash(count);
            tracker->trackCashEarned(user, kRewardReason, count, before, data->getCash());
        } else if (id == 6003) {
            PKEnergyManager::getInstance()->addEnergy(count, kRewardReason);
            data->setLostEnergyTimeStamp(getCurrentTime());
        }
    }
}

void PKGamingScene::showLevelEnd(PKGameResultInfo* result)
{
    if (!result) return;
    CCNode* dialog;
    // A win takes at least one star and the required count reached; stars alone still lead to the
    // fail dialog.
    const bool won = result->stars >= 1 && result->requiredProgress >= result->requiredCount;
    if (!won) {
        int hintId = m_level->hint ? m_level->hint->id : 0;
        dialog = PKPlayDialogs::createFail(this, result, hintId, m_level->hint ? m_level->hint->text : "");
    } else {
        PKDataManager* data = PKDataManager::getInstance();
        // Rewards go out only when the open level stands one above the previous one, for example 8
        // after 7. Otherwise they are cleared from the result itself, before the win dialog is
        // built from it, so the dialog is given none.
        if (data->getOpenLevel() == data->getPreviousOpenLevel() + 1)
            grantLevelRewards(result);
        else
            result->rewards.clear();
        dialog = PKPlayDialogs::createWin(this, result);
    }
    if (dialog) {
        m_layoutRoot->addChild(dialog, kZLevelEnd);
        return;
    }
    // Without the result dialogs the level still ends: back to the map (its progress after a win).
    CCScene* map = CCScene::create();
    PKLoadingMapScene::create(map, won ? 1 : 0);
    CCDirector::sharedDirector()->replaceScene(CCTransitionFade::create(0.3f, map));
}

void PKGamingScene::addHudNode(CCNode* node)
{
    if (!node) return;
    // The layout may hold the last reference, and detaching would then destroy the node before it
    // is added again.
    node->retain();
    detach(node);
    m_layoutRoot->addChild(node, kZHud);
    node->release();
}

void PKGamingScene::addNodeAt(CCNode* node, const CCPoint& point)
{
    if (!node) return;
    node->setPosition(point);
    m_layoutRoot->addChild(node, 4);
}

void PKGamingScene::addNodeAtNode(CCNode* node, CCNode* reference, bool copyScale)
{
    if (!node || !reference) return;
    node->setPosition(reference->getPosition());
    if (copyScale) {
        node->setScaleX(reference->getScaleX());
        node->setScaleY(reference->getScaleY());
    }
    m_layoutRoot->addChild(node, 10);
}

void PKGamingScene::removeNode(CCNode* node)
{
    if (node && node->getParent() == m_layoutRoot) m_layoutRoot->removeChild(node);
}

CCPoint PKGamingScene::getTopBarPoint(int kind)
{
    if (!m_hud) return CCPointZero;
    return kind == 1 ? m_hud->getTopBarPointA() : m_hud->getTopBarPointB();
}

void PKGamingScene::addEffectNode(CCNode* node)
{
    if (!node) return;
    node->retain();
    detach(node);
    m_layoutRoot->addChild(node, kZEffects);
    node->release();
}

void PKGamingScene::positionAtClock(CCNode* node)
{
    if (node) node->setPosition(m_clockLayout.position);
}

void PKGamingScene::setTapEffect(CCNode* node)
{
    // One tap effect at a time, held by pointer.
    if (m_tapEffect && m_tapEffect->getParent() == m_layoutRoot) m_layoutRoot->removeChild(m_tapEffect);
    CC_SAFE_RELEASE_NULL(m_tapEffect);
    if (!node) return;
    m_tapEffect = node;
    // Our own reference keeps the pointer usable for the parent test above even if the effect has
    // removed itself in the meantime.
    node->retain();
    detach(node);
    m_layoutRoot->addChild(node, kZTapEffect);
}

void PKGamingScene::addGuideNode(CCNode* node, int zOrder)
{
    if (!node) return;
    detach(node);
    m_layoutRoot->addChild(node, kZGuide + zOrder);
}

namespace {

float intersectionArea(const CCRect& a, const CCRect& b)
{
    // Spans 0 to 10 and 6 to 20 overlap by 4. Boxes that are apart give a negative width or
    // height, and the test turns that into 0; without it two negatives would multiply to a
    // positive area.
    float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
    float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
    return w > 0 && h > 0 ? w * h : 0.f;
}

bool holds(const CCRect& outer, const CCRect& inner)
{
    return inner.getMinX() >= outer.getMinX() && inner.getMaxX() <= outer.getMaxX()
        && inner.getMinY() >= outer.getMinY() && inner.getMaxY() <= outer.getMaxY();
}

CCRect unite(const CCRect& a, const CCRect& b)
{
    // A box without area stands for nothing drawn; joined as it is, it would stretch the result
    // towards its origin.
    if (a.size.width <= 0 || a.size.height <= 0) return b;
    if (b.size.width <= 0 || b.size.height <= 0) return a;
    return a.unionWithRect(b);
}

// A hole that holds less of an item than this shows some other thing.
constexpr float kShownShare = 0.3f;

} // namespace

void PKGamingScene::fitGuideSpotlight(CCRect& hole, CCRect& aim, std::vector<CCRect>& keepClear)
{
    // hole and aim are changed in place, and keepClear is added to, not emptied. Boxes are
    // collected first, then the item meant by the hole is picked, then the chef is dealt with.
    if (!m_mode) return;
    // What a guide can show here, as drawn: a customer's figure and order bubble reach beyond
    // the seat's tap area, a material's picture beyond its tap circle.
    std::vector<CCRect> items;
    const CCRect counter = getDrawnWorldBox(m_layoutRoot->getChildByTag(kTagCounter));
    for (PKCustomerSeat* seat : m_mode->getSeats()) {
        PKCustomer* customer = seat->getCustomer();
        if (!customer) continue;
        // Figure and bubble form one box, and an empty one of the two does not matter. With the
        // counter's top at 200, a box from 150 to 400 becomes one from 200 to 400.
        CCRect shown = unite(getDrawnWorldBox(customer->getFigure()), getDrawnWorldBox(customer->getOrderNode()));
        // Below the counter's top the figure is hidden behind it.
        if (counter.size.height > 0 && shown.getMinY() < counter.getMaxY() && shown.getMaxY() > counter.getMaxY())
            shown = CCRect(shown.getMinX(), counter.getMaxY(), shown.size.width, shown.getMaxY() - counter.getMaxY());
        items.push_back(shown);
    }
    for (const auto& entry : m_mode->getMaterials()) items.push_back(getDrawnWorldBox(entry.second));
    for (const auto& entry : *m_mode->getCookingWares()) items.push_back(getDrawnWorldBox(entry.second));
    if (PKTrash* trash = m_mode->getTrash()) items.push_back(getDrawnWorldBox(trash));
    items.push_back(
        unite(unite(getTipBarRect(), getDrawnWorldBox(m_tipBoardImageLayout.node)), getDrawnWorldBox(m_foodTipBoard)));

    // The item shown is the one of which the hole holds the largest share: it is lit whole.
    const CCRect* shown = nullptr;
    // An item must have more than 0.3 of its area inside the hole to be chosen. With 40 of 100
    // inside the share is 0.4 and beats a big item with 500 of 2000, which is 0.25. Share rather
    // than overlap keeps large items from winning by size.
    float best = kShownShare;
    for (const CCRect& item : items) {
        float area = item.size.width * item.size.height;
        if (area <= 0) continue;
        float share = intersectionArea(hole, item) / area;
        if (share > best) {
            best = share;
            // Points into items, so nothing may be added to that vector from here on.
            shown = &item;
        }
    }
    if (shown) {
        // The hole only grows, while the aim is replaced by the item's own box. With no item
        // chosen, both pass this step unchanged.
        hole = hole.unionWithRect(*shown);
        aim = *shown;
    }
    // The chef standing at it is lit whole or not at all; the arrow never lies on him.
    if (PKRole* chef = m_mode->getRole()) {
        CCRect body = getDrawnWorldBox(chef);
        if (intersectionArea(hole, body) > 0 && !holds(hole, body)) hole = hole.unionWithRect(body);
        if (body.size.width > 0 && body.size.height > 0) keepClear.push_back(body);
    }
    for (const CCRect& item : items)
        if (&item != shown && item.size.width > 0 && item.size.height > 0) keepClear.push_back(item);
}

void PKGamingScene::pauseScene() { pauseSchedulerAndActions(); }

void PKGamingScene::resumeScene() { resumeSchedulerAndActions(); }

void PKGamingScene::replay()
{
    // m_level is the original record even when a tutorial played a copy. If no loading scene can
    // be made, the current screen stays.
    if (!m_level) return;
    // Through the game-loading scene, which loads the new screen's files before it shows.
    if (CCScene* scene = PKLoadingGameScene::scene(m_level))
        CCDirector::sharedDirector()->replaceScene(CCTransitionFade::create(1.0f, scene));
}

void PKGamingScene::openShop(CCObject* page)
{
    // Pages other than 1 and 2, and objects that are not a CCInteger, are ignored.
    auto* number = dynamic_cast<CCInteger*>(page);
    if (!number || (number->getValue() != 1 && number->getValue() != 2)) return;
    if (CCNode* shop = PKPlayDialogs::createShop(this, number->getValue())) m_layoutRoot->addChild(shop, kZLevelEnd);
}

void PKGamingScene::openMarket(int cookingWareId)
{
    if (CCNode* market = PKPlayDialogs::createMarket(this, cookingWareId, false))
        m_layoutRoot->addChild(market, kZLevelEnd);
}

CCPoint PKGamingScene::moneyBarShownPlace() const
{
    // The bar's own height, unscaled, as the slide has always used it.
    const float barHeight = m_moneyBar ? m_moneyBar->getContentSize().height : 0.f;
    // The lane is worked out at each call, since the clock and HUD beside it may have changed. On
    // a screen 640 high a bar of 60 rests at y 570.
    float x = kMoneyBarX, scale = 1.f;
    moneyBarLane(x, scale);
    return ccp(x, m_visibleSize.height - barHeight - 10.f);
}

float PKGamingScene::getReservedBottom(bool wantsBanner) const
{
    return wantsBanner ? PKInterfaceManager::getInstance()->getBannerBand() : 0.f;
}

float PKGamingScene::getReservedTop(bool wantsMoneyBar) const
{
    // Between the bar and what stands below it.
    constexpr float kGap = 4.f;
    // A bar already down takes up its room even for a dialog that does not ask for it. With the
    // bar at y 570 on a height of 640 the reserve is 70 + 4 = 74.
    if (!m_moneyBar || (!wantsMoneyBar && !m_moneyBarShown)) return 0.f;
    return m_visibleSize.height - moneyBarShownPlace().y + kGap;
}

CCPoint PKGamingScene::moneyBarHiddenPlace() const
{
    float x = kMoneyBarX, scale = 1.f;
    moneyBarLane(x, scale);
    // Uses the same x as the shown place, so the slide runs straight down and up.
    return ccp(x, m_visibleSize.height + 100.f);
}

void PKGamingScene::moneyBarLane(float& x, float& scale) const
{
    // The bar comes down over the top of the play screen while a dialog is up, between what
    // stands in the top left corner (the clock, or a customer level's counter) and the score
    // panel: both stay readable beside it, a few points apart (the smallest class has no more).
    constexpr float kGap = 6.f;
    // x and scale are results, given values on every path. Starting from the full width, the left
    // edge is pushed right past the clock and the customer counter, and the right edge is pulled
    // in before the score panel.
    scale = getScreenScaleFactor();
    float left = kMoneyBarX, right = m_visibleSize.width - kGap;
    if (!m_layoutRoot) {
        x = left;
        return;
    }
    auto rightOf = [&](const CCRect& world) {
        if (world.size.width > 0.f)
            left = std::max(left, m_layoutRoot->convertToNodeSpace(ccp(world.getMaxX(), 0)).x + kGap);
    };
    if (m_clock && m_clock->getParent()) {
        // What it draws at its resting scale (its place's): it pops in larger and shrinks, the lane
        // stays put.
        const float now = m_clock->getScale();
        m_clock->setScale(m_clockLayout.scaleX);
        rightOf(getDrawnWorldBox(m_clock));
        m_clock->setScale(now);
    }
    if (m_hud) {
        rightOf(m_hud->getCustomerCounterRect());
        const CCRect panel = m_hud->getScorePanelRect();
        if (panel.size.width > 0.f) right = std::min(right, m_layoutRoot->convertToNodeSpace(panel.origin).x - kGap);
    }
    const float width = m_moneyBar ? m_moneyBar->getContentSize().width : 0.f;
    // The bar is only ever made smaller here: 300 wide in a lane from 150 to 400 it gets 250 /
    // 300, about 0.83. If the edges have crossed, the normal scale stays.
    if (width > 0.f && right > left && width * scale > right - left) scale = (right - left) / width;
    x = left;
}

void PKGamingScene::onDialogShown(bool showMoneyBar)
{
    // Dialogs are counted, so with two of them open the bar stays until the second has closed. The
    // count does not fall below zero, and true and false calls must come in pairs.
    if (showMoneyBar)
        ++m_moneyBarRequests;
    else if (m_moneyBarRequests > 0)
        --m_moneyBarRequests;
    if (!m_moneyBar) {
        m_moneyBarShown = m_moneyBarRequests >= 1;
        return;
    }
    if (m_moneyBarRequests >= 1 && !m_moneyBarShown) {
        m_moneyBarShown = true;
        // A slide still running is stopped first, or both moves would pull at the bar. Place and
        // scale are worked out afresh, and the bar starts from above the screen.
        m_moneyBar->stopAllActions();
        float x = kMoneyBarX, scale = 1.f;
        moneyBarLane(x, scale);
        m_moneyBar->setScale(scale);
        m_moneyBar->setPosition(moneyBarHiddenPlace());
        m_moneyBar->runAction(CCMoveTo::create(kMoneyBarSlideTime, moneyBarShownPlace()));
    } else if (m_moneyBarRequests < 1 && m_moneyBarShown) {
        m_moneyBarShown = false;
        m_moneyBar->stopAllActions();
        // Put at its resting place first, so the way out starts there even if the way in was cut
        // short.
        m_moneyBar->setPosition(moneyBarShownPlace());
        m_moneyBar->runAction(CCMoveTo::create(kMoneyBarSlideTime, moneyBarHiddenPlace()));
    }
}

void PKGamingScene::flyRewardIcon(int kind, const CCPoint& point, CCObject* target, SEL_CallFuncO selector)
{
    PKRewardIconFlight::fly(m_layoutRoot, kZFlyingIcon, m_moneyBar, kind, PKDataManager::getInstance()->getMapType(),
                            point, target, selector);
}

void PKGamingScene::refreshMoney()
{
    // Until the transition has finished there is no bar, and refresh calls are dropped; the same
    // holds for the other two.
    if (m_moneyBar) m_moneyBar->refreshMoney();
}

void PKGamingScene::refreshEnergy()
{
    if (m_moneyBar) m_moneyBar->refreshEnergy();
}

void PKGamingScene::refreshStars()
{
    if (m_moneyBar) m_moneyBar->refreshStars();
}

void PKGamingScene::onAddMoney(int page) { openShop(CCInteger::create(page)); }

void PKGamingScene::onAddEnergy()
{
    if (CCNode* dialog = PKPlayDialogs::createAddEnergy(this)) m_layoutRoot->addChild(dialog, kZLevelEnd);
}
