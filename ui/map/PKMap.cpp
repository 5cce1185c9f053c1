/*
 * Runs a vertically scrolling level map cut into numbered parts. The scroll offset tells the
 * current part; updateParts keeps it and its neighbours built and releases the rest, while update
 * makes parts further out ahead, a few units a frame, in m_preparedParts. buildPart takes such a
 * part, or makes it at once, and attaches its picture, buttons and decorations. After a level,
 * prepareProgressAnimation compares old and new progress, and playProgressAnimation then pops
 * stars and moves the head through a chain of callbacks. Touch is off during that chain, and its
 * last step turns it on again.
 */
#include "ui/map/PKMap.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <set>
#include <strings.h>
#include <utility>

#include "actions/CCActionInstant.h"
#include "base/CCArray.h"
#include "base/CCString.h"
#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/utils/CCArmatureDataManager.h"
#include "cocostudio/gui/Widget.h"
#include "cocostudio/reader/GUIReader.h"
#include "core/PKArmatureFileRegistry.h"
#include "core/PKButtonAnim.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKDrawnBox.h"
#include "core/PKGameUtils.h"
#include "data/PKBarrierInfo.h"
#include "data/PKCookingWareManager.h"
#include "data/PKCookingWareRecord.h"
#include "data/PKDataManager.h"
#include "data/PKLevelData.h"
#include "data/PKLevelDatabase.h"
#include "data/PKMapDesignDatabase.h"
#include "director/CCDirector.h"
#include "events/CCNotificationCenter.h"
#include "nodes/CCScene.h"
#include "online/AppPromotion.h"
#include "online/CVSNSController.h"
#include "renderer/CCTextureCache.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteFrame.h"
#include "sprites/CCSpriteFrameCache.h"
#include "ui/PKAsyncLoadingLayer.h"
#include "ui/dialogs/PKUnlockItemDialog.h"
#include "ui/map/PKBird.h"
#include "ui/map/PKContinousClound.h"
#include "ui/map/PKDuck.h"
#include "ui/map/PKHeadCarrier.h"
#include "ui/map/PKHeadNode.h"
#include "ui/map/PKLevelBtnPool.h"
#include "ui/map/PKLevelButton.h"
#include "ui/map/PKMapArmatures.h"
#include "ui/map/PKMapDelegate.h"
#include "ui/map/PKMapDialogs.h"
#include "ui/map/PKMapPart.h"
#include "ui/map/PKRabbit.h"
#include "ui/map/PKRequireHelpBar.h"
#include "ui/map/PKRequireStarBar.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

const char* const kTransportStart = "TransportEvent_Start";
const char* const kTransportReach = "TransportEvent_Reach";
const char* const kTransportRemove = "TransportEvent_Remove";
const char* const kMapPromotionsFetched = "evt_cvws_ap_fetched";
// Observed only while the share panel of onBarrierOpened is awaited, not for the map's whole time
// on stage like the others.
const char* const kShareUpgradeComplete = "ShareEvent_upgradeComplete";
constexpr int kUnlockDialogZ = 1000;
constexpr int kShareDialogZ = 80;
// Seconds between the stars' popping and the next step of the progress.
constexpr float kStarsPause = 1.0f;
constexpr float kArrivalPause = 0.5f;
// Points a second. Together with kWalkLongest, a walk of 90 points takes 0.5 s and one of 360
// points or more takes 2 s.
constexpr float kWalkSpeed = 180.f;
constexpr float kWalkLongest = 2.0f;
constexpr float kScrollSpeed = 300.f;
const char* const kSelectEffectFile = "effects/selectLevelEffect/selectLevelEffect.ExportJson";
constexpr int kBarTag = 11;
// Tag of a level button's number hidden because the top strip cuts it.
constexpr int kCutNumberTag = 12;
constexpr float kCloudSpeed = 0.6f;
constexpr float kButtonScale = 0.8f;
// Points below the strip at the map's top over which a button fades out as it comes up.
constexpr float kTopFade = 28.f;
constexpr float kHeadScale = 0.8f;
// Level n is placed by the node tagged 10000 + n (the demo level 0 by 10000).
constexpr int kLevelTagBase = 10000;
const char* const kPart0Picture = "maps/part0.png";

bool inRange(int tag, int lo, int hi) { return tag >= lo && tag <= hi; }

// The node's opacity passes to everything it draws (its RGBA descendants take it from it).
void cascadeOpacity(CCNode* node)
{
    // Set on the node and then, through the recursion, on its whole subtree: one level without it
    // would stop the opacity there.
    if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(node)) rgba->setCascadeOpacityEnabled(true);
    if (CCArray* children = node->getChildren())
        for (CCObject* child : *children) cascadeOpacity(static_cast<CCNode*>(child));
}

// A box of offsets from a point, placed at the point.
CCRect around(const CCPoint& at, const CCRect& box)
{
    return CCRect(at.x + box.origin.x, at.y + box.origin.y, box.size.width, box.size.height);
}

// The container children of a part: every tag but -1 whose tag / 10000 is the part.
bool belongsToPart(int tag, int part) { return tag != -1 && tag / 10000 == part && tag < PKMap::kFriendHeadTagBase; }

} // namespace

// The first place tried for a head: 75 points to the right of the button's centre.
const CCPoint PKMap::kHeadOffset(75.f, 0.f);
// Offsets from the demo level's place: 78 points to either side, from 30 below to 58 above.
const CCRect PKMap::kDemoStage(-78.f, -30.f, 156.f, 88.f);
const CCPoint PKMap::kEffectOffset(0.f, -20.f);

PKMap::PKMap(PKMapDelegate* delegate) : m_delegate(delegate)
{
    m_db = PKMapDesignDatabase::getInstance();
    m_data = PKDataManager::getInstance();
}

void PKMap::fetchFriendRecordsOnce(bool& fetched, PKRemoteDBObject* (PKDataManager::*record)(const char*))
{
    if (fetched) return;
    fetched = true;
    CVSNSController* sns = CVSNSController::getInstance();
    if (!sns->isLoggedIn() || !sns->isFriendsReady()) return;
    PKDataManager* data = PKDataManager::getInstance();
    // The record method is passed as a member pointer, so one loop serves different kinds of
    // friend records; the caller keeps the matching flag.
    for (const CVSNSController::Friend& f : sns->getFriends()) (data->*record)(f.id.c_str());
}

PKMap::~PKMap()
{
    // Buttons made ahead go back to the pool first.
    m_preparedParts.clear();
    // The list owns one reference to each spare texture, taken when it was put in.
    for (CCTexture2D* texture : m_spareTextures) texture->release();
    CC_SAFE_RELEASE(m_pool);
    clearFriendHeads();
}

// Sets up the scroll view, its container and the button layers, then looks for the item to open
// on. It makes no parts: onEnter starts that, once the offset is known and the pool is there.
bool PKMap::initMap(float containerHeight, float lowerMargin, bool withPromotionLayer)
{
    if (!CCLayer::init()) return false;
    m_containerHeight = containerHeight;
    m_lowerMargin = lowerMargin;
    CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    // The view is measured in map units: one part wide, and as high as the window's shape asks. If
    // a part were 1000 wide, a 500 by 800 window would give a view of 1000 by 1600, drawn at scale
    // 0.5 below.
    m_viewSize = CCSize(kPartSize, kPartSize * visible.height / visible.width);

    m_scrollView = new CCScrollView();
    m_scrollView->autorelease();
    if (!m_scrollView->init()) return false;
    m_scrollView->setTouchPriority(10);
    m_container = CCNode::create();
    m_container->setAnchorPoint(CCPointZero);
    m_container->setPosition(CCPointZero);
    m_container->setContentSize(CCSize(kPartSize, containerHeight));
    m_scrollView->setContainer(m_container);
    m_scrollView->setAnchorPoint(CCPointZero);
    m_scrollView->setPosition(CCPointZero);
    m_scrollView->setContentSize(m_container->getContentSize());
    m_scrollView->setContentOffset(CCPointZero, false);
    m_scrollView->setViewSize(m_viewSize);
    m_scrollView->setDelegate(this);
    m_scrollView->setBounceable(true);
    m_scrollView->setDirection(kCCScrollViewDirectionVertical);

    m_buttonLayer = PKButtonLayer::create(0, true);
    // The button layer hears touches over the map, so it hands them on to the scroll view;
    // otherwise a drag heard there would not move the map.
    m_buttonLayer->setTouchListener(this, pktouchlistener_selector(PKMap::onButtonLayerTouch));
    m_buttonLayer->setAnchorPoint(CCPointZero);
    m_buttonLayer->setPosition(CCPointZero);
    // Tag -1 marks the container's lasting children: releasePart and refresh remove children by
    // tag and pass over these.
    m_container->addChild(m_buttonLayer, 2, -1);
    if (withPromotionLayer) {
        m_promotionLayer = PKButtonLayer::create(0, true);
        m_promotionLayer->setTouchListener(this, pktouchlistener_selector(PKMap::onButtonLayerTouch));
        m_promotionLayer->setAnchorPoint(CCPointZero);
        m_promotionLayer->setPosition(CCPointZero);
        m_container->addChild(m_promotionLayer, 100, -1);
    }
    addChild(m_scrollView);
    // Brings the view from map units to the window's width; see m_viewSize above.
    m_scrollView->setScale(visible.width / m_viewSize.width);

    // Stands if findFocusItem finds no place for the level or barrier: the map then opens on its
    // first part.
    m_currentPart = 1;
    m_targetOffset = 0.f;
    findFocusItem();
    return true;
}

// Finds the part and height the map opens on: the barrier that blocks the player, if there is one,
// otherwise the current level. When no part places it, m_currentPart and m_targetOffset keep their
// values.
void PKMap::findFocusItem()
{
    // Every part's layout is loaded here, because the search below and buttonFootprints read
    // positions from all of them.
    for (unsigned int i = 1; i <= m_partCount; ++i) {
        PKMapDesignInfo* info = m_db->getMapDesign((int)i);
        if (info && !info->layoutLoaded) loadPartLayout(info);
    }
    int barrier = m_data->getBarrierLevel(0);
    int level = m_delegate ? m_delegate->getCurrentLevel() : m_data->getOpenLevel(0);
    for (unsigned int i = 1; i <= m_partCount; ++i) {
        PKMapDesignInfo* info = m_db->getMapDesign((int)i);
        if (!info) continue;
        float y = 0.f;
        if (barrier != 0) {
            if (!info->barriers.count(barrier)) continue;
            PKBarrierInfo* b = m_db->getBarrierByLevel(barrier);
            auto it = b ? info->barrierLayouts.find(b->id) : info->barrierLayouts.end();
            if (it == info->barrierLayouts.end()) continue;
            y = it->second.position.y;
        } else {
            // The part that places the level (the demo level is on no part's list).
            auto it = info->levelPositions.find(kLevelTagBase + level);
            if (it == info->levelPositions.end()) continue;
            y = it->second.y;
        }
        m_currentPart = (int)i;
        // Puts the item at half the view's height, counted from its part's bottom. With a view
        // 1600 high and the item at 300, this is 800 - 300 = 500; focusOffset then takes off the
        // parts below.
        m_targetOffset = m_viewSize.height * 0.5f - y;
        return;
    }
}

float PKMap::focusOffset() const
{
    // In part 3, with parts of 1000, no base offset and a target of 500, the offset is 500 - 2000
    // = -1500. The cap at 0 keeps an item low in the first part from pulling the map's bottom up
    // into the view.
    return std::min(m_targetOffset - kPartSize * (float)(m_currentPart - 1) - m_baseOffset, 0.f);
}

// The most negative offset allowed, reached at the map's top end. A container of 5000 with a view
// of 1600 and no margin gives -3400.
float PKMap::lowerLimit() const { return -m_lowerMargin - (m_containerHeight - m_viewSize.height); }

// With parts of 1000, an offset of -2500 gives 2 + 1 = part 3. The cast cuts toward zero, so a
// small positive offset still counts as part 1.
int PKMap::partAtOffset(float offsetY) { return (int)(-offsetY / kPartSize) + 1; }

bool PKMap::isPartBuilt(int part) const
{
    // find and not [], so that a question about a part does not add an entry for it.
    auto it = m_builtParts.find(part);
    return it != m_builtParts.end() && it->second;
}

bool PKMap::isPartPrepared(int part) const
{
    auto it = m_preparedParts.find(part);
    // True only when picture and items are both done; a part still being made counts as not
    // prepared.
    return it != m_preparedParts.end() && it->second->isComplete();
}

// Restores what the map needs on stage. Clouds, pool, effect and head are made only when missing,
// so a second entry reuses them and a pool received through handOverTo is kept.
void PKMap::onEnter()
{
    CCLayer::onEnter();
    CCTextureCache::sharedTextureCache()->removeUnusedTextures();
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    center->addObserver(this, callfuncO_selector(PKMap::onTransportStart), kTransportStart, nullptr);
    center->addObserver(this, callfuncO_selector(PKMap::onTransportReach), kTransportReach, nullptr);
    center->addObserver(this, callfuncO_selector(PKMap::onTransportRemoved), kTransportRemove, nullptr);

    if (!m_clouds) {
        m_clouds = PKContinousClound::create();
        if (m_clouds) {
            m_clouds->speed = kCloudSpeed;
            addChild(m_clouds, 1);
        }
    }
    if (!m_pool) {
        m_pool = PKLevelBtnPool::create();
        CC_SAFE_RETAIN(m_pool);
    }
    if (!m_selectEffect) {
        m_selectEffect = PKMapArmatures::createPlaying(kSelectEffectFile, getFileBaseName(kSelectEffectFile));
        if (m_selectEffect) m_container->addChild(m_selectEffect, 1, -1);
    }
    if (!m_head) {
        CVSNSController* sns = CVSNSController::getInstance();
        CCTexture2D* picture = sns->getMyPicture();
        m_head = picture ? PKHeadNode::create(picture, true) : PKHeadNode::createSelfDefault();
        if (m_head) {
            m_head->setUserId(sns->getUserId());
            m_head->setScale(kHeadScale);
            m_container->addChild(m_head, 9, -1);
        }
    }
    // Set before the offset itself, so that the scroll callback sees no movement and the clouds
    // stay where they are.
    m_lastOffset = focusOffset();
    m_scrollView->setContentOffset(ccp(0.f, m_lastOffset), false);
    // The first update then measures no movement, and the jump to the opening place does not pass
    // for a fast scroll.
    m_offsetAtLastUpdate = m_lastOffset;
    center->addObserver(this, callfuncO_selector(PKMap::onPromotionsFetched), kMapPromotionsFetched, nullptr);
    scheduleUpdate();
    // With m_entering set, the parts are made over the next frames and updateParts posts the
    // entered event when they are in place. Without it everything is built in this call and the
    // event follows directly.
    if (m_entering) {
        startWindowParts();
        return;
    }
    updateParts();
    center->postNotification("MapEvent_entered");
}

// Takes back the observers and the update schedule of onEnter. Pool, head, clouds and parts stay
// for the next entry.
void PKMap::onExit()
{
    unscheduleUpdate();
    CCLayer::onExit();
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    center->removeObserver(this, kTransportStart);
    center->removeObserver(this, kTransportReach);
    center->removeObserver(this, kTransportRemove);
    center->removeObserver(this, kMapPromotionsFetched);
}

void PKMap::queueResources()
{
    PKAsyncLoadingLayer* scene = m_delegate ? m_delegate->getScene() : nullptr;
    if (!scene) return;
    scene->addSpriteFrames("maps/animations/mapDesignRes.png", "maps/animations/mapDesignRes.plist");
    // Still images name a sprite frame, not a file: the loader refuses those.
    for (PKMapAnimationInfo* animation : m_db->getAnimations()) scene->addArmature(animation->animPath);
}

void PKMap::scrollViewDidScroll(CCScrollView* view)
{
    float y = view->getContentOffset().y;
    // The clouds move by the difference since the last call, so m_lastOffset must be renewed only
    // after this.
    if (m_clouds) m_clouds->scrollBy(y - m_lastOffset);
    m_lastOffset = y;
    if (y > kTopLimit) {
        // Stopped before the offset is set back; otherwise the running drag or glide would push
        // the map over the edge again.
        view->stopTrackingAndDeceleration();
        view->setContentOffset(ccp(0.f, kTopLimit), false);
    } else if (y < lowerLimit()) {
        view->stopTrackingAndDeceleration();
        view->setContentOffset(ccp(0.f, lowerLimit()), false);
    }
    int part = partAtOffset(y);
    // Parts change only when the view crosses into another part, so most scroll steps cost no
    // building.
    if (part != m_currentPart) {
        m_currentPart = part;
        updateParts();
    }
}

void PKMap::scrollTo(const CCPoint& offset) { m_scrollView->setContentOffset(offset, false); }

// Keeps a strip at the window's top free of the map: the view gets lower, the buttons' touch
// region shrinks with it, and the focus is computed anew because it depends on the view's height.
void PKMap::setTopInset(float points)
{
    const CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    // At most half the window can be taken. A window 960 high with an inset of 60 leaves 900; an
    // inset of 600 still leaves 480.
    const float shown = visible.height - std::clamp(points, 0.f, visible.height / 2);
    m_viewSize.height = kPartSize * shown / visible.width;
    m_scrollView->setViewSize(m_viewSize);
    // Buttons scrolled under the strip are clipped away: they take no taps either.
    const CCRect region(0, 0, visible.width, shown);
    m_buttonLayer->setTouchRegion(region);
    if (m_promotionLayer) m_promotionLayer->setTouchRegion(region);
    m_shownTop = shown;
    fadeAtTheTop();
    findFocusItem();
}

void PKMap::fadeAtTheTop()
{
    CCArray* children = m_buttonLayer ? m_buttonLayer->getChildren() : nullptr;
    // Without a positive shown height there is no strip to fade toward.
    if (!children || m_shownTop <= 0.f) return;
    // The view clips what goes under the strip at its top, but a button cut there sits half
    // under the money bar, and half a number reads as another one (a cut "21" as "2"): a button
    // fades out as its top comes up to the strip, its number hidden meanwhile, and is hidden
    // whole before the strip would cut it.
    for (CCObject* object : *children) {
        auto* button = dynamic_cast<PKBaseButton*>(object);
        if (!button) continue;
        // Made visible first: a button hidden by an earlier pass is judged afresh from its present
        // place.
        button->setVisible(true);
        const float room = m_shownTop - getDrawnWorldBox(button).getMaxY();
        // With 28 points of room or more the button is opaque, with 14 it gets 255 * 14 / 28 =
        // 127, and with none it gets 0 and is hidden.
        const GLubyte opacity = room >= kTopFade ? 255 : room <= 0.f ? 0 : (GLubyte)(255.f * room / kTopFade);
        button->setVisible(opacity > 0);
        // Walking the button's subtree is done only when the opacity really changes, since this
        // method runs every frame.
        if (opacity != button->getOpacity()) {
            cascadeOpacity(button);
            button->setOpacity(opacity);
        }
        CCNode* number = button->getLabelNode();
        if (!number || !dynamic_cast<PKLevelButton*>(button)) continue;
        // Only a number hidden here is shown again: the level's own effects hide theirs too.
        const bool faded = opacity < 255;
        // The tag records that this method hid the number. Only then does the other branch show it
        // again and clear the tag.
        if (faded && number->isVisible()) {
            number->setVisible(false);
            number->setTag(kCutNumberTag);
        } else if (!faded && number->getTag() == kCutNumberTag) {
            number->setVisible(true);
            number->setTag(-1);
        }
    }
}

// Replays each phase of a touch on the scroll view, so a drag that begins on a button scrolls the
// map like one that begins beside it.
void PKMap::onButtonLayerTouch(CCTouch* touch, int phase)
{
    switch (phase) {
    case kPKTouchBegan: m_scrollView->ccTouchBegan(touch, nullptr); break;
    case kPKTouchMoved: m_scrollView->ccTouchMoved(touch, nullptr); break;
    case kPKTouchEnded: m_scrollView->ccTouchEnded(touch, nullptr); break;
    case kPKTouchCancelled: m_scrollView->ccTouchCancelled(touch, nullptr); break;
    default: break;
    }
}

void PKMap::setTouchEnabled(bool enabled)
{
    if (m_scrollView) m_scrollView->setTouchEnabled(enabled);
    if (m_buttonLayer) m_buttonLayer->setEnabled(enabled);
    if (m_promotionLayer) m_promotionLayer->setEnabled(enabled);
}

// --- parts --------------------------------------------------------------------------------

void PKMap::updateParts()
{
    // Read and cleared in one step: preparePartsAhead below does nothing while m_entering is set.
    // A scroll into another part during the entry comes here too and ends it, with the missing
    // parts finished at once.
    const bool entered = std::exchange(m_entering, false);
    const int n = m_currentPart;
    if (n >= 1 && n <= (int)m_partCount && m_pool) {
        // The window is the current part and one on either side: at part 4, parts 3 to 5 are built
        // and the others released. Part 0 is the piece below the first part.
        for (int i = 0; i <= (int)m_partCount; ++i) {
            if (i < n - 1 || i > n + 1) {
                releasePart(i);
            } else if (!isPartBuilt(i)) {
                buildPart(i);
                // Set even when buildPart had nothing to make, so that a part without design or
                // picture is not tried again until it leaves the window.
                m_builtParts[i] = true;
            }
        }
        // After the parts, because friends' heads hang on the level buttons that are shown now.
        refreshFriendHeads();
        showPromotionButton(CCBool::create(getPromotionAppleId() != nullptr));
        preparePartsAhead();
    }
    // Posted last, when the window's parts are in place, and only by the call that ended the
    // entry.
    if (entered) CCNotificationCenter::sharedNotificationCenter()->postNotification("MapEvent_entered");
}

// --- entry over frames ----------------------------------------------------------------------

void PKMap::startWindowParts()
{
    // Fills m_preparedParts with the window's parts but makes nothing yet; continueEntry does the
    // work, frame by frame.
    const unsigned int frame = CCDirector::sharedDirector()->getTotalFrames();
    for (int i = m_currentPart - 1; i <= m_currentPart + 1; ++i) {
        if (i < 0 || i > (int)m_partCount || isPartBuilt(i)) continue;
        // What buildPart would make: part 0 only where the map has one, others by their design.
        if (i == 0 ? !m_hasPart0 : !m_db->getMapDesign(i)) continue;
        std::unique_ptr<PKMapPart>& part = m_preparedParts[i];
        if (!part) {
            const std::string picture = picturePath(i);
            part = std::make_unique<PKMapPart>(i, picture, takeSpareTexture(picture));
            // Its work starts with the next frame: this one made the map.
            part->setStartFrame(frame);
        }
        // The items are planned for the progress as it is now. If it changes before the part is
        // attached, buildPart sees the difference and plans them again.
        if (!part->areItemsPlanned()) planItems(*part, partState());
    }
}

// One frame of the entry: steps each unfinished part, items included, and attaches them all
// together once the last is complete.
void PKMap::continueEntry()
{
    const unsigned int frame = CCDirector::sharedDirector()->getTotalFrames();
    bool whole = true;
    for (auto& [i, part] : m_preparedParts) {
        // A part started in this very frame waits for the next one, but still counts as unfinished
        // below.
        if (part->getStartFrame() != frame && !part->isComplete()) part->step(kUnitsPerFrame, true);
        whole = whole && part->isComplete();
    }
    // Put in as made ahead; the entry ends there.
    if (whole) updateParts();
}

// Passes on what is costly to make, for a change from this map to another: the button pool, which
// both then hold, and picture textures, which the next map reuses as storage for its own pictures.
void PKMap::handOverTo(PKMap& next)
{
    if (m_pool && !next.m_pool) {
        next.m_pool = m_pool;
        m_pool->retain();
    }
    std::vector<CCTexture2D*> pictures;
    for (const auto& [i, built] : m_builtParts) {
        // attachPart tags the picture of part i with i * 10000. Part 0 is left out, as its picture
        // has another size and cannot serve as storage for the rest.
        auto* image = built && i > 0 ? dynamic_cast<CCSprite*>(m_container->getChildByTag(i * 10000)) : nullptr;
        if (image && image->getTexture()) pictures.push_back(image->getTexture());
    }
    for (const auto& [i, part] : m_preparedParts) {
        if (i > 0 && part->getPicture()) pictures.push_back(part->getPicture());
    }
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    std::set<CCTexture2D*> handed;
    for (CCTexture2D* texture : pictures) {
        // Stops at the limit, and takes a texture only once even if a built and a prepared part
        // share it; listed twice, its storage would be given to two pictures.
        if ((int)next.m_spareTextures.size() >= kPicturesHeld || !handed.insert(texture).second) continue;
        // This reference belongs to the next map's list. The cache must then forget the texture,
        // or a lookup by the old name would find storage that holds another picture.
        texture->retain();
        cache->removeTexture(texture);
        next.m_spareTextures.push_back(texture);
    }
    // The references move along with the pointers, so there is no retain here; what exceeds the
    // limit is released.
    for (CCTexture2D* texture : m_spareTextures) {
        if ((int)next.m_spareTextures.size() < kPicturesHeld) {
            next.m_spareTextures.push_back(texture);
        } else {
            texture->release();
        }
    }
    // The references are no longer this map's: left in the list, they would be released again by
    // the destructor.
    m_spareTextures.clear();
}

// --- parts made ahead -----------------------------------------------------------------------

std::string PKMap::picturePath(int part) const
{
    // No path comes back for a part without a picture, and the callers skip such a part when they
    // test it with empty().
    if (part == 0) return m_hasPart0 ? kPart0Picture : "";
    PKMapDesignInfo* info = m_db->getMapDesign(part);
    return info ? info->pngFile : "";
}

// Estimates how many frames remain until the view crosses into the next part, which is when the
// window moves on. INT_MAX means the map stands still or goes the other way. A part further out on
// the same side gets the same number, so it is rather made too early than too late.
int PKMap::framesUntilInWindow(int part) const
{
    // With parts of 1000, an offset of -2300 and part 3 current, 300 are left down to part 2 and
    // 1000 * 3 - 2300 = 700 up to part 4. At 50 a frame, going up, that is 14 frames.
    const float below = -m_lastOffset - kPartSize * (float)(m_currentPart - 1); // down to the next part below
    const float above = kPartSize * (float)m_currentPart + m_lastOffset;        // up to the next part above
    const bool coming = part < m_currentPart ? m_heading < 0 : m_heading > 0;
    if (!coming || m_scrollSpeed <= 0.f) return INT_MAX;
    return (int)((part < m_currentPart ? below : above) / m_scrollSpeed);
}

bool PKMap::wantsItemsAhead(int part) const
{
    // Items only on the way the map goes, both ways while it stands: a part just left behind
    // keeps its picture but is not made again unless the map turns back.
    return m_scrollSpeed <= 0.f || (part < m_currentPart ? m_heading < 0 : m_heading > 0);
}

// Called after each change of the window: frees what is out of reach, sets up what came into
// reach, then trims the spare textures. This order lets a dropped part's storage go straight to a
// new one.
void PKMap::preparePartsAhead()
{
    // While it enters the window's parts come first.
    if (!m_db || !m_pool || m_entering) return;
    // Parts out of reach go first: their pictures' storage serves the parts coming into reach.
    for (int i = 0; i <= (int)m_partCount; ++i) {
        if (std::abs(i - m_currentPart) > kPrepareDistance) dropPartOutOfReach(i);
    }
    preparePartsInReach();
    // Storage beyond what the pictures of five parts take goes.
    while (!m_spareTextures.empty() && picturesInUse() + (int)m_spareTextures.size() > kPicturesHeld) {
        // Built parts, prepared parts and spares together stay within kPicturesHeld; the spares at
        // the back go first.
        m_spareTextures.back()->release();
        m_spareTextures.pop_back();
    }
}

// Forgets a part beyond reach: the items made ahead for it and, unless it is still built, its
// picture in the texture cache.
void PKMap::dropPartOutOfReach(int part)
{
    // First of all, because the prepared part may hold the picture too, and the reference count
    // below is meant to show outside users only.
    m_preparedParts.erase(part);
    std::string picture = picturePath(part);
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    CCTexture2D* texture = picture.empty() || isPartBuilt(part) ? nullptr : cache->textureForKey(picture.c_str());
    if (!texture) return;
    // Held by nothing else, its storage serves the next picture made ahead (part 0's picture
    // is half as high as the others).
    if (part > 0 && texture->retainCount() == 1) {
        // A count of 1 means that only the cache holds the texture. The list takes its own
        // reference before the cache lets go; otherwise the texture would be freed in between.
        texture->retain();
        m_spareTextures.push_back(texture);
    }
    // Also needed when the texture was kept as a spare: it will carry another picture, so its old
    // name must not lead to it.
    cache->removeTextureForKey(picture.c_str());
}

void PKMap::preparePartsInReach()
{
    for (int distance = 2; distance <= kPrepareDistance; ++distance) {
        // Starts at 2, since the nearer parts are the window's own. Nearest first means that they
        // also get the spare textures first when there are few.
        for (int i : {m_currentPart - distance, m_currentPart + distance}) {
            if (i < 0 || i > (int)m_partCount) continue;
            std::string picture = picturePath(i);
            if (picture.empty()) continue;
            std::unique_ptr<PKMapPart>& prepared = m_preparedParts[i];
            if (!prepared) {
                prepared = std::make_unique<PKMapPart>(i, picture, takeSpareTexture(picture));
                // Its work starts with the next frame: this one may be building a part.
                prepared->setStartFrame(CCDirector::sharedDirector()->getTotalFrames());
            }
            // A part may begin with its picture alone and get its items planned by a later call,
            // when the map turns its way; update therefore calls this every frame.
            if (wantsItemsAhead(i) && !prepared->areItemsPlanned()) planItems(*prepared, partState());
        }
    }
}

// Hands out storage for one picture, or null when there is none, when the part has no picture, or
// when the picture is in the cache already and needs no new storage.
CCTexture2D* PKMap::takeSpareTexture(const std::string& picture)
{
    if (m_spareTextures.empty() || picture.empty()
        || CCTextureCache::sharedTextureCache()->textureForKey(picture.c_str()))
        return nullptr;
    CCTexture2D* storage = m_spareTextures.back();
    m_spareTextures.pop_back();
    // The list's reference is given up at the end of the frame: whoever takes the texture must
    // retain it before then.
    storage->autorelease();
    return storage;
}

int PKMap::picturesInUse() const
{
    // A prepared part counts as one from its start, even before its picture is loaded, because it
    // will need the room.
    int pictures = (int)m_preparedParts.size();
    for (const auto& [part, built] : m_builtParts) pictures += built && !picturePath(part).empty();
    return pictures;
}

// Adds up to the given number of empty textures, alike in size and format to the current part's
// picture, as long as the limit leaves room. It does nothing while that picture is not on the map.
void PKMap::fillSpareTextures(int most)
{
    auto* picture = dynamic_cast<CCSprite*>(m_container->getChildByTag(m_currentPart * 10000));
    CCTexture2D* like = picture ? picture->getTexture() : nullptr;
    if (!like) return;
    for (; most > 0 && picturesInUse() + (int)m_spareTextures.size() < kPicturesHeld; --most) {
        auto* texture = new CCTexture2D();
        // Null data allocates the storage without filling it. If that fails, the loop ends, and
        // the next frame's call tries again.
        if (!texture->initWithData(nullptr, like->getPixelFormat(), like->getPixelsWide(), like->getPixelsHigh(),
                                   like->getContentSizeInPixels())) {
            texture->release();
            return;
        }
        m_spareTextures.push_back(texture);
    }
}

// The work of each frame: measures the scroll's speed and way, fades the buttons at the top, then
// either continues the entry or makes parts ahead. The speed must come first, since
// wantsItemsAhead and framesUntilInWindow depend on it.
void PKMap::update(float)
{
    const float y = m_scrollView ? m_scrollView->getContentOffset().y : 0.f;
    const float moved = y - m_offsetAtLastUpdate;
    m_offsetAtLastUpdate = y;
    // Points moved in one frame, not in one second; dividing a distance by it gives frames.
    m_scrollSpeed = std::fabs(moved);
    // The offset grows as the view goes down the map, toward lower parts.
    if (moved != 0.f) m_heading = moved > 0.f ? -1 : 1;
    fadeAtTheTop();
    if (m_entering) {
        continueEntry();
        return;
    }
    // Storage for the pictures the first scrolls make ahead, one a frame from the map's entry
    // on: all at once would stall the entry frame (a map switch's under the clouds).
    fillSpareTextures(1);
    // The way or the speed may have changed which parts want their items.
    preparePartsInReach();
    const unsigned int frame = CCDirector::sharedDirector()->getTotalFrames();
    for (auto& [part, prepared] : m_preparedParts) {
        const bool withItems = wantsItemsAhead(part);
        if (prepared->getStartFrame() == frame) continue;
        // A part that lies behind the map's movement is finished once its picture is; its items
        // wait until the map turns or stops.
        if (prepared->isComplete() || (!withItems && prepared->isPictureDone())) continue;
        // A few units a frame, more when the part would otherwise come before it is made.
        const int frames = framesUntilInWindow(part);
        // The steps still to do, with items or for the picture alone.
        const int left = prepared->getStepsLeft(withItems);
        int units = kUnitsPerFrame;
        // Spreads the rest over the frames left, less a reserve, rounding up. With 40 steps, 12
        // frames and a reserve of 2, this gives (40 + 11) / 10 = 5 units a frame, if that exceeds
        // the usual number. The inner max avoids a division by zero when the time is nearly up.
        if (frames != INT_MAX) units = std::max(units, (left + frames - 1) / std::max(1, frames - kSpareFrames));
        prepared->step(units, withItems);
    }
}

// A snapshot of all the progress that decides how a part's items look. It is kept with the part,
// and buildPart compares it with a fresh one to see whether the items still fit.
PKMapPartState PKMap::partState() const
{
    PKMapPartState state;
    state.openLevel = m_data->getOpenLevel(0);
    state.barrierLevel = m_data->getBarrierLevel(0);
    state.knownBarrierLevel = m_data->getKnownBarrierLevel();
    state.starsLevel = m_starsLevel;
    // Zero unless stars are waiting to pop; otherwise a change of the stored number alone would
    // make equal snapshots differ.
    state.starsBefore = m_starsLevel != kNoLevel ? m_data->getPreviousLevelStars() : 0;
    state.totalStars = m_data->getTotalStars();
    state.progressing = m_progressing;
    state.barrierReached = m_barrierReached;
    return state;
}

// Takes a built part off the map: the container's children by their tag range, then its buttons,
// which live in the button layer under tags of another kind.
void PKMap::releasePart(int part)
{
    // Only a built part has nodes and buttons in the map.
    if (!isPartBuilt(part)) return;
    m_builtParts[part] = false;
    if (CCArray* children = m_container->getChildren()) {
        // From the end, because each removal moves the later children down by one.
        for (int i = (int)children->count() - 1; i >= 0; --i) {
            auto* child = static_cast<CCNode*>(children->objectAtIndex((unsigned)i));
            if (belongsToPart(child->getTag(), part)) child->removeFromParent();
        }
    }
    if (part >= 1 && part <= (int)m_partCount) removeButtonsOfPart(part);
}

// Finds the part's buttons by what they stand for: a level button by its tag, the level number,
// and a barrier button by its user value, the barrier's level, as its tag is the barrier's id.
void PKMap::removeButtonsOfPart(int part)
{
    PKMapDesignInfo* info = m_db->getMapDesign(part);
    CCArray* children = m_buttonLayer->getChildren();
    if (!info || !children) return;
    std::set<int> levels = info->levels;
    // Adds the levels that are placed but not listed, as the demo level is; its button would
    // otherwise stay behind.
    for (const auto& [tag, position] : info->levelPositions) levels.insert(tag - kLevelTagBase);
    for (int i = (int)children->count() - 1; i >= 0; --i) {
        auto* button = dynamic_cast<PKBaseButton*>(children->objectAtIndex((unsigned)i));
        if (!button) continue;
        bool isBarrier = dynamic_cast<PKLevelButton*>(button) == nullptr;
        if ((!isBarrier && levels.count(button->getTag()))
            || (isBarrier && info->barriers.count(button->getUserValue())))
            button->removeFromParent();
    }
}

// The boxes of the buttons of the whole map, not just of the parts shown, so a head's place does
// not depend on what is built. They are made once and kept. Until the sheet with the button faces
// is loaded the list is empty and stays unmarked, so a later call makes it.
const std::vector<CCRect>& PKMap::buttonFootprints() const
{
    if (m_buttonFootprintsMade) return m_buttonFootprints;
    const CCRect face = PKLevelButton::footprint();
    if (face.size.width <= 0.f) return m_buttonFootprints; // no sheet yet: made once there is
    m_buttonFootprintsMade = true;
    const CCRect level(face.origin.x * kButtonScale, face.origin.y * kButtonScale, face.size.width * kButtonScale,
                       face.size.height * kButtonScale);
    CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
    for (unsigned int i = 1; i <= m_partCount; ++i) {
        PKMapDesignInfo* info = m_db->getMapDesign((int)i);
        if (!info || !info->layoutLoaded) continue; // findFocusItem loads every part's layout
        const CCPoint shift(0.f, partBottom((int)i));
        for (const auto& [tag, position] : info->levelPositions)
            m_buttonFootprints.push_back(around(ccpAdd(position, shift), level));
        for (const auto& [id, layout] : info->barrierLayouts) {
            PKBarrierInfo* barrier = m_db->getBarrier(id);
            CCSpriteFrame* frame = barrier ? frames->spriteFrameByName(barrier->buttonImage.c_str()) : nullptr;
            if (!frame) continue;
            // The original size includes the margin trimmed off in the sheet. The scales are taken
            // without sign below, because a mirrored button covers as much as an upright one.
            const CCSize size = frame->getOriginalSize();
            const float w = size.width * std::fabs(layout.scaleX), h = size.height * std::fabs(layout.scaleY);
            m_buttonFootprints.push_back(around(ccpAdd(layout.position, shift), CCRect(-w / 2, -h / 2, w, h)));
        }
    }
    return m_buttonFootprints;
}

// Finds a place for a head near a button where it covers as little as possible of the other
// buttons and the demo stage. A place that covers nothing ends the search; if there is none, the
// least covered one is used.
CCPoint PKMap::headPlaceBeside(const CCPoint& button)
{
    // Every button, and the demo level's stage (on the first part) with its lamps.
    std::vector<CCRect> keepOut = buttonFootprints();
    PKMapDesignInfo* first = m_partCount > 0 ? m_db->getMapDesign(1) : nullptr;
    if (auto demo = first ? first->levelPositions.find(kLevelTagBase) : std::map<int, CCPoint>::iterator();
        first && demo != first->levelPositions.end())
        keepOut.push_back(around(ccpAdd(demo->second, ccp(0.f, partBottom(1))), kDemoStage));
    CCSpriteFrame* board = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("friendHeadBoardBg.png");
    // Half the side of the head's square: without the board's frame, 96 * 0.8 / 2 = 38.4 points.
    const float half = (board ? board->getOriginalSize().width : 96.f) * kHeadScale / 2;
    // The sum of the overlaps between the head's square at a point and the boxes to keep clear of.
    // An overlap of 10 by 20 adds 200; a box that is missed in either direction adds nothing.
    auto covered = [&](const CCPoint& at) {
        float area = 0.f;
        for (const CCRect& box : keepOut) {
            const float w = std::min(at.x + half, box.getMaxX()) - std::max(at.x - half, box.getMinX());
            const float h = std::min(at.y + half, box.getMaxY()) - std::max(at.y - half, box.getMinY());
            if (w > 0.f && h > 0.f) area += w * h;
        }
        return area;
    };
    // Beside the button first, then around it, a little further out each round.
    const float d = kHeadOffset.x, diagonal = 0.75f;
    // The directions in order of preference, right side first. A diagonal of 0.75 each way is
    // about 1.06 long, so the corners lie at nearly the same distance as the sides.
    const CCPoint ways[] = {ccp(1, 0),
                            ccp(-1, 0),
                            ccp(diagonal, diagonal),
                            ccp(-diagonal, diagonal),
                            ccp(diagonal, -diagonal),
                            ccp(-diagonal, -diagonal),
                            ccp(0, 1.1f),
                            ccp(0, -1.1f)};
    CCPoint best = ccpAdd(button, kHeadOffset);
    float least = covered(best);
    // The rounds go from 75 points outward in steps of 11.25 to about 120, and none starts once a
    // free place is known.
    for (float reach = d; reach <= 1.6f * d && least > 0.f; reach += 0.15f * d) {
        for (const CCPoint& way : ways) {
            const CCPoint at = ccpAdd(button, ccpMult(way, reach));
            const float area = covered(at);
            // Strictly less: of equally good places the earlier one stays, so the head keeps close
            // and to the right.
            if (area < least) {
                least = area;
                best = at;
                if (area <= 0.f) break;
            }
        }
    }
    return best;
}

// The own head stands beside the button, the select effect on it, a little below its centre.
void PKMap::placeHead(const CCPoint& buttonPosition)
{
    if (m_head) m_head->setPosition(headPlaceBeside(buttonPosition));
    if (m_selectEffect) m_selectEffect->setPosition(ccpAdd(buttonPosition, kEffectOffset));
}

// Puts one part on the map, whatever state it is in: made ahead, half made, or not begun. Its
// items are checked against the present progress first, and what is missing is made within this
// call.
void PKMap::buildPart(int part)
{
    std::unique_ptr<PKMapPart> made;
    if (auto it = m_preparedParts.find(part); it != m_preparedParts.end()) {
        // Moved out of the map of prepared parts, so that the part ends with this call and is not
        // stepped or counted any more.
        made = std::move(it->second);
        m_preparedParts.erase(it);
    }
    if (!made) {
        if (part == 0 && !m_hasPart0) return;
        PKMapDesignInfo* info = part == 0 ? nullptr : m_db->getMapDesign(part);
        if (part != 0 && !info) {
            CCLOG("map: no design for part %d", part);
            return;
        }
        const std::string picture = picturePath(part);
        made = std::make_unique<PKMapPart>(part, picture, takeSpareTexture(picture));
    }
    // Items made for a state that has changed since (a barrier opened, the progress moved on)
    // are made again.
    const PKMapPartState state = partState();
    // The picture stays, only the items go: a button made before a barrier opened would still show
    // the old progress.
    if (made->areItemsPlanned() && !(made->getState() == state)) made->discardItems();
    if (!made->areItemsPlanned()) planItems(*made, state);
    if (made->isComplete()) {
        ++m_partsMadeAhead;
    } else {
        ++m_partsMadeAtOnce;
        // Does all the remaining work in this frame, which can be felt as a jerk; making parts
        // ahead is there to avoid it.
        made->finish();
    }
    attachPart(*made);
}

// Places the part's picture and hands its items to the container and the button layer. Without a
// picture the items still come, so the levels stay playable.
void PKMap::attachPart(PKMapPart& part)
{
    const int i = part.getPart();
    CCTexture2D* texture = part.getPicture();
    CCSprite* image = texture ? CCSprite::createWithTexture(texture) : nullptr;
    if (!image) {
        CCLOG("map: cannot load the picture '%s' of part %d", part.getPicturePath().c_str(), i);
    } else if (i == 0) {
        const CCSize& size = image->getContentSize();
        // Part 0 is stretched to the map's width and to twice its height and hangs below the map's
        // zero line: a picture 256 high reaches from -512 up to 0.
        image->setScaleX(kPartSize / size.width);
        image->setScaleY(2.0f);
        image->setAnchorPoint(CCPointZero);
        image->setPosition(ccp(0.f, -(size.height * 2.0f)));
        m_container->addChild(image, 0, 0);
    } else {
        image->setScale(kPartSize / image->getContentSize().width);
        image->setAnchorPoint(CCPointZero);
        image->setPosition(ccp(0.f, partBottom(i)));
        // The tag marks the part's range, which releasePart uses, and is also how handOverTo and
        // fillSpareTextures find the picture.
        m_container->addChild(image, 0, i * 10000);
    }
    part.attach(m_container, m_buttonLayer);
    // Only the part that holds the player's place has one; other parts leave the head where it is.
    if (part.getHeadPlace()) placeHead(*part.getHeadPlace());
}

// Lists what a part needs as small functions, one for each item, so that the part can make them
// one by one over several frames. Part 0 has no design and gets an empty list. The functions keep
// a copy of the state, so all items of a part show the same progress even if it moves on in
// between.
void PKMap::planItems(PKMapPart& part, const PKMapPartState& state)
{
    std::vector<PKMapPart::Maker> makers;
    PKMapDesignInfo* info = part.getPart() == 0 ? nullptr : m_db->getMapDesign(part.getPart());
    if (info) {
        // Needed before the loops, which read the positions that the layout supplies.
        if (!info->layoutLoaded) loadPartLayout(info);
        const CCPoint shift(0.f, partBottom(part.getPart()));
        for (const auto& [tag, position] : info->levelPositions) {
            const int level = tag - kLevelTagBase;
            const CCPoint at = ccpAdd(position, shift);
            makers.push_back([this, state, level, at](PKMapPart& p) { makeLevelButton(p, state, level, at); });
        }
        for (const auto& [id, layout] : info->barrierLayouts) {
            // The id is kept and the layout looked up when the item is made; the design itself is
            // held by pointer and must outlive the plan.
            makers.push_back([this, state, id = id, info, shift](PKMapPart& p) {
                makeBarrier(p, state, id, info->barrierLayouts.at(id), shift);
            });
        }
        for (const auto& [tag, layout] : info->decorationLayouts) {
            makers.push_back([this, tag = tag, info, shift](PKMapPart& p) {
                makeDecoration(p, tag, info->decorationLayouts.at(tag), shift);
            });
        }
        if (!info->carrierPath.empty())
            makers.push_back([this, state, info, shift](PKMapPart& p) { makeCarrier(p, state, *info, shift); });
        for (const auto& [tag, layout] : info->imageLayouts) {
            makers.push_back([this, tag = tag, info, shift](PKMapPart& p) {
                makeStillImage(p, tag, info->imageLayouts.at(tag), shift);
            });
        }
    }
    part.planItems(state, std::move(makers));
}

// Takes a button from the pool for the level and notes the head's place if the player stands here.
void PKMap::makeLevelButton(PKMapPart& part, const PKMapPartState& state, int level, const CCPoint& at)
{
    // The level whose stars are still to pop shows those it had before the win.
    PKLevelButton* button
        = m_pool->getButton(level, this, menu_selector(PKMap::onLevelButtonClicked),
                            level == state.starsLevel ? state.starsBefore : PKLevelButton::kRecordStars);
    if (!button) return;
    button->setScale(kButtonScale);
    button->setPosition(at);
    // The tag is the level's number: getLevelButton, removeButtonsOfPart and the tap handler rely
    // on it.
    part.add(button, true, 0, level);
    // While progress is to be played, the head waits where its walk begins. After level 12 opened
    // 13, it stands at 12; with a barrier reached, the open level is still 12 and the head stands
    // there as well. Otherwise it stands at the open level, unless a barrier blocks the way, which
    // makeBarrier handles.
    bool headHere = state.progressing ? (state.barrierReached ? level == state.openLevel : level + 1 == state.openLevel)
                                      : (state.barrierLevel == 0 && level == state.openLevel);
    if (headHere) part.setHeadPlace(at);
}

// A barrier has three looks: a button while it blocks the player, a grey picture while it lies
// ahead, and nothing once it is passed.
void PKMap::makeBarrier(PKMapPart& part, const PKMapPartState& state, int id, const PKNodeLayout& layout,
                        const CCPoint& shift)
{
    PKBarrierInfo* barrier = m_db->getBarrier(id);
    if (!barrier) {
        CCLOG("map: part %d places barrier %d, which the barrier table does not hold", part.getPart(), id);
        return;
    }
    CCPoint at = ccpAdd(layout.position, shift);
    if (barrier->level == state.barrierLevel) {
        PKButtonImage* button
            = PKButtonImage::create(barrier->buttonImage.c_str(), this, menu_selector(PKMap::onBarrierButtonClicked));
        if (!button) {
            CCLOG("map: no sprite frame '%s' for barrier %d", barrier->buttonImage.c_str(), id);
            return;
        }
        // The user value carries the level, for removeButtonsOfPart, and the tag the barrier's id,
        // for the tap handler and onBarrierOpened.
        button->setUserValue(barrier->level);
        button->setPosition(at);
        button->setScaleX(layout.scaleX);
        button->setScaleY(layout.scaleY);
        part.add(button, true, 1, barrier->id);
        CCNode* bar = nullptr;
        // The bar tells what opens the barrier: help from friends, or a number of stars. If it
        // cannot be made, the button comes without it.
        if (barrier->kind == PKBarrierInfo::kRequireFriend) {
            if ((bar = PKRequireHelpBar::create())) bar->setPosition(ccp(0.f, 70.f));
        } else if ((bar = PKRequireStarBar::create(barrier->starsRequired))) {
            bar->setPosition(ccp(0.f, 60.f));
        }
        if (bar) button->addDisplayChild(bar, 1, kBarTag);
        // Zero means that the player has not been led to the barrier yet: the head then waits at
        // the level and walks here in the progress.
        if (state.knownBarrierLevel != 0) part.setHeadPlace(at);
    } else if (barrier->level >= state.openLevel) {
        CCSprite* greyed = CCSprite::createWithSpriteFrameName(barrier->buttonImage.c_str());
        if (!greyed) return;
        greyed->setColor(ccc3(166, 166, 166));
        greyed->setPosition(at);
        greyed->setScaleX(layout.scaleX);
        greyed->setScaleY(layout.scaleY);
        // A plain picture belongs to the part's own tags and goes to the container, so no tap
        // reaches it.
        part.add(greyed, false, layout.zOrder, part.takeItemTag());
    }
}

// Chooses the kind of decoration by the tag's range: birds, rabbits and ducks are classes of their
// own, anything else names a map animation by tag / 10, so 1234 asks for animation 123. A rabbit
// also gets the width of its place before scaling: 120 at scale 0.5 gives 240, and the lower bound
// of 0.01 keeps a zero scale from dividing.
void PKMap::makeDecoration(PKMapPart& part, int tag, PKNodeLayout& layout, const CCPoint& shift)
{
    CCNode* item = nullptr;
    bool turns = false;
    if (inRange(tag, 1010, 1019)) {
        item = PKBird::create();
    } else if (inRange(tag, 1100, 1119)) {
        // Its place's width, where it has one: how far it hops clear of the levels' stars.
        item = PKRabbit::create(tag / 10,
                                (int)std::lround(layout.boundingBox.size.width / std::max(0.01f, layout.scaleX)));
    } else if (inRange(tag, 1120, 1129)) {
        item = PKDuck::create();
    } else if (PKMapAnimationInfo* animation = m_db->getAnimation(tag / 10)) {
        item = PKMapArmatures::createPlaying(animation->animPath, animation->animName);
        turns = true;
    } else {
        CCLOG("map: part %d decoration %d names map animation %d, which does not exist", part.getPart(), tag, tag / 10);
    }
    if (!item) return;
    item->setScaleX(layout.scaleX);
    item->setScaleY(layout.scaleY);
    if (turns) item->setRotation(layout.rotation);
    item->setPosition(ccpAdd(layout.position, shift));
    // Written back into the design because showPromotionButton looks for its placeholder node by
    // this tag.
    layout.tag = part.takeItemTag();
    part.add(item, false, layout.zOrder, layout.tag);
}

// Makes the vehicle that takes the head across a barrier, if the part has a path for one and the
// player has not passed it. The path must have three points and the level after the barrier must
// stand in the same part; otherwise only a log line is written.
void PKMap::makeCarrier(PKMapPart& part, const PKMapPartState& state, const PKMapDesignInfo& info, const CCPoint& shift)
{
    // The path points are keyed by tag, and the first one names the carrier: 9021 belongs to
    // carrier 902. planItems asks for a carrier only when the path has points, so begin() is
    // valid.
    int carrierId = info.carrierPath.begin()->first / 10;
    PKTransitionCarrierInfo* carrier = m_db->getTransitionCarrier(carrierId);
    auto landing = carrier ? info.levelPositions.find(carrier->level + kLevelTagBase + 1) : info.levelPositions.end();
    if (!carrier) {
        CCLOG("map: part %d has a carrier path for carrier %d, which does not exist", part.getPart(), carrierId);
    } else if (state.openLevel > carrier->level) {
        // The barrier is behind the player: nothing to carry.
    } else if (info.carrierPath.size() < 3) {
        CCLOG("map: the carrier path of part %d has fewer than three points", part.getPart());
    } else if (landing == info.levelPositions.end()) {
        CCLOG("map: part %d has no place for level %d, where carrier %d lands", part.getPart(), carrier->level + 1,
              carrierId);
    } else {
        auto transition = std::make_unique<PKTransitionInfo>();
        transition->armatureName = carrier->animName;
        transition->armatureFile = carrier->animPath;
        // The points are taken in the order of their tags: start, carry, exit. Further ones are
        // not used.
        auto point = info.carrierPath.begin();
        transition->startPoint = ccpAdd((point++)->second, shift);
        transition->carryPoint = ccpAdd((point++)->second, shift);
        transition->exitPoint = ccpAdd(point->second, shift);
        // The same search that places the head in a newly built part, so it lands where it will
        // later stand.
        transition->landingPoint = headPlaceBeside(ccpAdd(landing->second, shift));
        if (PKHeadCarrier* headCarrier = PKHeadCarrier::create(std::move(transition))) {
            // afterBarrierOpened chooses the carrier by this level.
            headCarrier->setLevel(carrier->level);
            headCarrier->setPosition(CCPointZero);
            part.add(headCarrier, false, 3, part.takeItemTag());
        }
    }
}

void PKMap::makeStillImage(PKMapPart& part, int tag, const PKNodeLayout& layout, const CCPoint& shift)
{
    PKMapAnimationInfo* animation = m_db->getAnimation(tag / 10);
    // For a still image the animation's path is the name of a sprite frame, not a file.
    CCSprite* image = animation ? CCSprite::createWithSpriteFrameName(animation->animPath.c_str()) : nullptr;
    if (!image) {
        CCLOG("map: part %d still image %d has no picture", part.getPart(), tag);
        return;
    }
    image->setScaleX(layout.scaleX);
    image->setScaleY(layout.scaleY);
    image->setPosition(ccpAdd(layout.position, shift));
    part.add(image, false, layout.zOrder, part.takeItemTag());
}

// Sorts the children of a part's layout file by their tag into the tables of the design. The
// positions stay relative to the part's bottom; planItems adds the shift.
void PKMap::loadPartLayout(PKMapDesignInfo* info)
{
    if (!info) return;
    // Set before the file is read, so that a missing or broken layout is reported once and not
    // read again at each use.
    info->layoutLoaded = true;
    Widget* root = GUIReader::shareReader()->widgetFromJsonFile(info->jsonFile.c_str());
    CCArray* children = root ? root->getChildren() : nullptr;
    if (!children) {
        CCLOG("map: part %d has no layout '%s'", info->mapId, info->jsonFile.c_str());
        return;
    }
    auto layoutOf = [](CCNode* node) {
        PKNodeLayout layout(node);
        // The tree is gone after this call, and a pointer into it would dangle.
        layout.node = nullptr; // the layout tree is not kept
        return layout;
    };
    for (int i = (int)children->count() - 1; i >= 0; --i) {
        auto* node = static_cast<CCNode*>(children->objectAtIndex((unsigned)i));
        if (!node) break;
        int tag = node->getTag();
        // The tag ranges share out the kinds: 1001 to 6999 decorations, 7001 to 7999 still images,
        // 8011 to 8048 and 8051 to 8098 barriers, 9001 to 9999 points of a carrier's path, 10000
        // to 19999 levels. Other tags are passed over.
        if (inRange(tag, 1001, 6999)) {
            info->decorationLayouts[tag] = layoutOf(node);
        } else if (inRange(tag, 7001, 7999)) {
            info->imageLayouts[tag] = layoutOf(node);
        } else if (inRange(tag, 8011, 8048) || inRange(tag, 8051, 8098)) {
            info->barrierLayouts[tag] = layoutOf(node);
        } else if (inRange(tag, 9001, 9999)) {
            info->carrierPath[tag] = node->getPosition();
        } else if (inRange(tag, kLevelTagBase, 19999)) {
            info->levelPositions[tag] = node->getPosition();
        }
    }
    // A check of the data only: a listed level without a place gets no button.
    for (int level : info->levels) {
        if (!info->levelPositions.count(kLevelTagBase + level))
            CCLOG("map: part %d lists level %d, which its layout does not place", info->mapId, level);
    }
}

// --- heads ----------------------------------------------------------------------------------

PKLevelButton* PKMap::getLevelButton(int level) const
{
    CCArray* children = m_buttonLayer ? m_buttonLayer->getChildren() : nullptr;
    if (!children) return nullptr;
    for (CCObject* object : *children) {
        auto* button = dynamic_cast<PKLevelButton*>(object);
        // The type counts as well as the tag: a barrier's button in the same layer has its id as
        // tag, which could equal a level's number.
        if (button && button->getTag() == level) return button;
    }
    return nullptr;
}

PKHeadNode* PKMap::getFriendHead(int level) const
{
    auto it = m_friendHeads.find(level);
    return it == m_friendHeads.end() ? nullptr : it->second;
}

// Takes the head off the map and gives up the reference that m_friendHeads holds. Nothing happens
// when the level has no head.
void PKMap::removeFriendHead(int level)
{
    auto it = m_friendHeads.find(level);
    if (it == m_friendHeads.end()) return;
    it->second->removeFromParent();
    it->second->release();
    m_friendHeads.erase(it);
}

void PKMap::clearFriendHeads()
{
    for (auto& [level, head] : m_friendHeads) {
        head->removeFromParent();
        head->release();
    }
    m_friendHeads.clear();
}

// Brings the friends' heads in line with the level buttons on the map: heads without a button go,
// then each button gets, renews or loses its head.
void PKMap::refreshFriendHeads()
{
    // A friend's head stays only beside a button the map shows.
    std::vector<int> gone;
    // Collected first and removed afterwards, because removing erases from the map that this loop
    // walks.
    for (const auto& [level, head] : m_friendHeads) {
        if (!getLevelButton(level)) gone.push_back(level);
    }
    for (int level : gone) removeFriendHead(level);
    CCArray* children = m_buttonLayer->getChildren();
    if (!children) return;
    // A copy is walked, so that a change to the layer's children would not upset the loop.
    CCArray* buttons = CCArray::createWithArray(children);
    for (CCObject* object : *buttons) {
        if (auto* button = dynamic_cast<PKLevelButton*>(object)) updateFriendHead(button);
    }
}

void PKMap::updateFriendHead(PKLevelButton* button)
{
    if (!button) return;
    int level = button->getTag();
    // The player's own head stands at the open level.
    if (level == m_data->getOpenLevel(0)) return;
    // A friend's latest level is a campaign level; 0, the demo level's, is what a friend
    // whose record has not come yet reads as.
    if (level < 1) return;
    PKHeadNode* existing = getFriendHead(level);
    CVSNSController* sns = CVSNSController::getInstance();
    const CVSNSController::Friend* chosen = nullptr;
    for (const CVSNSController::Friend& f : sns->getFriends()) {
        // The first friend in the list whose latest level this is gets the place; one level shows
        // one friend.
        if (m_data->getFriendLatestLevel(f.id.c_str()) == level) {
            chosen = &f;
            break;
        }
    }
    if (!chosen) {
        removeFriendHead(level);
        return;
    }
    CCTexture2D* picture = sns->getPicture(chosen->id.c_str());
    // The head on the level is reused and only its picture is renewed, so it keeps its place.
    if (existing) {
        if (picture) {
            existing->setPicture(picture, false);
        } else {
            existing->setFriendDefault();
        }
        return;
    }
    PKHeadNode* head = picture ? PKHeadNode::create(picture, false) : PKHeadNode::createFriendDefault(false);
    if (!head) return;
    head->setUserId(chosen->id.c_str());
    head->setScale(kHeadScale);
    head->setPosition(headPlaceBeside(button->getPosition()));
    // A tag from this base on belongs to no part, so releasePart leaves the head alone;
    // refreshFriendHeads removes it when its button has gone.
    m_container->addChild(head, 9, kFriendHeadTagBase + level);
    // The reference for m_friendHeads, released in removeFriendHead or clearFriendHeads.
    head->retain();
    m_friendHeads[level] = head;
}

void PKMap::refreshOwnHead()
{
    if (!m_head) return;
    if (CCTexture2D* picture = CVSNSController::getInstance()->getMyPicture()) {
        m_head->setPicture(picture, true);
    } else {
        m_head->setSelfDefault(true);
    }
}

// Rebuilds the map from the present records: drops the parts, buttons and friends' heads, finds
// the focus again and jumps there. Whatever carries tag -1, such as the layers and the own head,
// stays.
void PKMap::refresh()
{
    // Marks the open level as already shown, so that prepareProgressAnimation does not take it for
    // a fresh step.
    m_data->setPreviousOpenLevel(m_data->getOpenLevel(0));
    clearFriendHeads();
    if (CCArray* children = m_container->getChildren()) {
        for (int i = (int)children->count() - 1; i >= 0; --i) {
            auto* child = static_cast<CCNode*>(children->objectAtIndex((unsigned)i));
            if (child->getTag() != -1) child->removeFromParent();
        }
    }
    // The layers are emptied too, as they are lasting children of the container. Only buttons go;
    // the promotion layer may be null.
    for (PKButtonLayer* layer : {m_buttonLayer, m_promotionLayer}) {
        CCArray* children = layer ? layer->getChildren() : nullptr;
        if (!children) continue;
        for (int i = (int)children->count() - 1; i >= 0; --i) {
            auto* child = children->objectAtIndex((unsigned)i);
            if (dynamic_cast<PKBaseButton*>(child)) static_cast<CCNode*>(child)->removeFromParent();
        }
    }
    m_builtParts.clear();
    // Items made ahead show the old records, so they go as well; updateParts makes everything
    // again.
    m_preparedParts.clear();
    findFocusItem();
    m_lastOffset = focusOffset();
    m_scrollView->setContentOffset(ccp(0.f, m_lastOffset), false);
    updateParts();
    refreshOwnHead();
}

// --- buttons and promotion -----------------------------------------------------------------

void PKMap::onLevelButtonClicked(CCObject* sender)
{
    auto* button = dynamic_cast<PKLevelButton*>(sender);
    if (!button) return;
    CCNotificationCenter::sharedNotificationCenter()->postNotification("MapEvent_tapLevel",
                                                                       CCInteger::create(button->getTag()));
}

// Posts the barrier's id, which is its button's tag, and not the level it blocks.
void PKMap::onBarrierButtonClicked(CCObject* sender)
{
    auto* button = dynamic_cast<PKButtonImage*>(sender);
    if (!button) return;
    CCNotificationCenter::sharedNotificationCenter()->postNotification("MapEvent_tapBarrier",
                                                                       CCInteger::create(button->getTag()));
}

const char* PKMap::getPromotionAppleId()
{
    std::string appleId = AppPromotion::getInstance()->getPromotedAppleId();
    // The text lives in an autoreleased string: the pointer is good for use right away and must be
    // copied if it is to be kept.
    return appleId.empty() ? nullptr : CCString::create(appleId)->getCString();
}

// Swaps the placeholder decoration in the last part for a live button when there is an app to
// promote. Called after each change of the window, because a rebuilt last part brings its
// placeholder back.
void PKMap::showPromotionButton(CCObject* hasPromotion)
{
    auto* flag = dynamic_cast<CCBool*>(hasPromotion);
    if (!flag || !flag->getValue() || !m_promotionLayer) {
        m_promotionTag = 0;
        return;
    }
    PKMapDesignInfo* last = m_db->getMapDesign((int)m_partCount);
    if (!last) return;
    // The placeholder is the decoration whose tag lies between 5060 and 5069.
    auto placeholder = std::find_if(last->decorationLayouts.begin(), last->decorationLayouts.end(),
                                    [](const auto& entry) { return inRange(entry.first, 5060, 5069); });
    if (placeholder == last->decorationLayouts.end()) return;
    const PKNodeLayout& layout = placeholder->second;
    CCNode* node = m_container->getChildByTag(layout.tag);
    // Null while the last part is not on the map; a later call, once it is built, does the swap.
    if (!node) return;
    // The button is in a layer of its own and outlasts the part, so a second visit finds it and
    // only removes the new placeholder.
    if (!m_promotionLayer->getChildByTag(m_promotionTag)) {
        PKMapAnimationInfo* animation = m_db->getAnimation(kPromotionAnimation);
        if (animation) PKMapArmatures::loadFile(animation->animPath);
        PKButtonAnim* button = animation
            ? PKButtonAnim::create(animation->animName.c_str(), this, menu_selector(PKMap::onPromotionButtonClicked))
            : nullptr;
        if (button) {
            button->setScaleX(layout.scaleX);
            button->setScaleY(layout.scaleY);
            button->setRotation(layout.rotation);
            button->setPosition(node->getPosition());
            button->playAnimation(0);
            m_promotionTag = layout.tag;
            m_promotionLayer->addChild(button, layout.zOrder, layout.tag);
        }
    }
    node->removeFromParent();
}

void PKMap::onPromotionsFetched(CCObject*)
{
    // Run as an action, so the change happens in the map's own step and not in the middle of the
    // notification.
    runAction(CCCallFuncO::create(this, callfuncO_selector(PKMap::showPromotionButton),
                                  CCBool::create(getPromotionAppleId() != nullptr)));
}

void PKMap::onPromotionButtonClicked(CCObject* sender)
{
    auto* button = dynamic_cast<CCNode*>(sender);
    if (!button || button->getTag() != m_promotionTag) return;
    CCNode* poster = PKMapDialogs::createPromotionPoster();
    CCScene* running = CCDirector::sharedDirector()->getRunningScene();
    if (poster && running) running->addChild(poster, 100);
}

// --- progress -------------------------------------------------------------------------------
// After a won level the map shows what the win changed: the stars pop in, an unlocked item is
// presented, and the head walks to the next level (whose book opens) or to the barrier that
// now blocks the way (whose dialog opens). After a barrier opened, it plays its opening, the
// next level opens and the head crosses, by carrier where the part has one.

int PKMap::prepareUnlockItem(int level) const
{
    // Tells which item the won level unlocks, or 0 for none worth showing.
    PKLevelData* record = PKLevelDatabase::getInstance()->getLevelData(level);
    int item = record ? record->unlockId : 0;
    if (item == 0) return 0;
    // Outside this range an item has no steps to compare, so it is shown as it is.
    if (item < 4001 || item > 4998) return item;
    // The last digit is the step within a family of ten: item 4013 gives family 4010, whose first
    // ware, 4011, tells the key of the player's record.
    int family = item / 10 * 10;
    const PKCookingWareRecord* first = PKCookingWareManager::getInstance()->getCookingWareById(family + 1);
    if (!first) return 0;
    // With the ware at step 2, 4010 + 2 < 4013 and the item is presented; at step 3 the player has
    // it already and the answer is 0.
    return family + m_data->getCookingwareLevel(first->keyName.c_str()) < item ? item : 0;
}

// Compares the records before and after the level and notes in members what is to be played. The
// flags also enter partState, so parts built from now on show the old stars and keep the head at
// its starting place until playProgressAnimation.
void PKMap::prepareProgressAnimation()
{
    // Remembered here because the delegate's current level may change before the steps run.
    const int level = m_progressLevel = m_delegate ? m_delegate->getCurrentLevel() : 0;
    m_progressing = false;
    m_showUnlockedItem = false;
    if (m_data->getBarrierLevel(0) != 0) {
        // A barrier stands and the player has not been led to it yet.
        m_progressing = m_data->getKnownBarrierLevel() == 0;
    } else {
        // Only a first win of the newest level counts: after 12, the open level is 13 and was 12.
        // A replay of level 5 meets neither test.
        m_progressing = m_data->getOpenLevel(0) == level + 1 && m_data->getPreviousOpenLevel() == level;
    }
    if (m_progressing) {
        m_unlockItemId = prepareUnlockItem(level);
        m_showUnlockedItem = m_unlockItemId != 0;
    }
    if (m_data->getPreviousLevelStars() < m_data->getLevelStars(level)) {
        m_starsLevel = level;
        m_starsImproved = true;
    }
    m_barrierReached = false;
    if (m_progressing) {
        const auto& barriers = m_db->getBarrierLevels(m_data->getMapType());
        if (std::find(barriers.begin(), barriers.end(), level) != barriers.end() && m_data->getKnownBarrierLevel() == 0)
            m_barrierReached = true;
        // Touch comes back when the head has arrived, in onHeadArrived or onHeadAtBarrier.
        setTouchEnabled(false);
    }
}

// Starts the sequence noted by prepareProgressAnimation. An unlocked item's dialog comes first if
// it can be made, and its callback goes on with continueProgress; without it that is called
// directly.
void PKMap::playProgressAnimation()
{
    const int level = m_progressLevel;
    if (m_starsImproved) {
        // A button built earlier may already show the new stars, so it is set back to the old
        // number before they pop in.
        if (PKLevelButton* button = getLevelButton(level)) button->setStars(m_data->getPreviousLevelStars());
    }
    if (m_showUnlockedItem && m_delegate && m_delegate->getScene()) {
        if (PKUnlockItemDialog* dialog = PKUnlockItemDialog::create(m_unlockItemId)) {
            dialog->setCallback(this, callfunc_selector(PKMap::continueProgress));
            m_delegate->getScene()->addChild(dialog, kUnlockDialogZ);
            return;
        }
    }
    continueProgress();
}

// Chooses the next step and pops any improved stars before it. With progress the head walks, to
// the barrier or to the next level; after a replay the next level's book opens without a walk; at
// a barrier, after the demo or at the last level only touch returns.
void PKMap::continueProgress()
{
    const int level = m_progressLevel;
    SEL_CallFunc next = nullptr;
    if (m_progressing) {
        next = m_barrierReached ? callfunc_selector(PKMap::progressToBarrier)
                                : callfunc_selector(PKMap::progressToNextLevel);
    } else if (level == m_data->getBarrierLevel(0) || level < 1) {
        // After the demo level (0) no campaign level follows.
        setTouchEnabled(true);
    } else if (level < PKLevelDatabase::getInstance()->getMaxLevel(0)) {
        next = callfunc_selector(PKMap::progressToNextBook);
    } else {
        setTouchEnabled(true);
    }
    if (m_starsImproved) {
        m_starsImproved = false;
        // The button shown now: a refresh since the progress began may have made another.
        if (PKLevelButton* button = getLevelButton(m_starsLevel)) button->popStars(m_data->getLevelStars(m_starsLevel));
        // After the buttons are told, so that parts made from now on show the recorded stars.
        m_starsLevel = kNoLevel;
        // The pause lets the stars finish popping before the head sets off.
        if (next)
            runAction(CCSequence::create(CCDelayTime::create(kStarsPause), CCCallFunc::create(this, next), nullptr));
        return;
    }
    if (next) (this->*next)();
}

// The steps of a won level's progress start from the level won, whatever set the map's current
// level since (a refresh of the records sets it to the open level).
void PKMap::progressToNextLevel()
{
    if (m_delegate) m_delegate->setCurrentLevel(m_progressLevel);
    moveHeadToNextLevel();
}

void PKMap::progressToBarrier()
{
    if (m_delegate) m_delegate->setCurrentLevel(m_progressLevel);
    moveHeadToBarrier();
}

void PKMap::progressToNextBook()
{
    // No walk after a replay: the current level moves on by one and its book opens at once.
    if (m_delegate) m_delegate->setCurrentLevel(m_progressLevel + 1);
    openNextLevelStart();
}

float PKMap::walkDuration(const CCPoint& from, const CCPoint& to)
{
    // At 180 points a second, 90 points take 0.5 s; the cap keeps a far walk at 2 s.
    return std::min(ccpDistance(from, to) / kWalkSpeed, kWalkLongest);
}

// Walks the head to a place given relative to its part, scrolls the map along and calls arrival
// after a short pause. Part 0 means that no target was found.
void PKMap::moveHead(int part, const CCPoint& target, SEL_CallFunc arrival)
{
    setTouchEnabled(false);
    // The number of whole parts below the target, as scrollToTarget counts them.
    int w = part > 0 ? part - 1 : -1;
    if (part > 0 && m_head) {
        // Kept for onHeadArrived, which puts the select effect on this button.
        m_headButton = ccpAdd(target, ccp(0.f, partBottom(part)));
        CCPoint destination = headPlaceBeside(m_headButton);
        // Ends an earlier walk together with its arrival call; two of them would finish the
        // progress twice.
        m_head->stopAllActions();
        m_head->runAction(
            CCSequence::create(CCMoveTo::create(walkDuration(m_head->getPosition(), destination), destination),
                               CCDelayTime::create(kArrivalPause), CCCallFunc::create(this, arrival), nullptr));
    } else if (arrival) {
        // Nowhere to walk to: the step still ends, so touch comes back.
        runAction(CCSequence::create(CCDelayTime::create(kArrivalPause), CCCallFunc::create(this, arrival), nullptr));
    }
    scrollToTarget(w);
}

void PKMap::scrollToTarget(int w)
{
    if (!m_scrollView) return;
    // The same sum as in focusOffset, with w for the parts below, then held between the map's two
    // ends.
    float offset = std::min(m_targetOffset - (float)w * kPartSize - m_baseOffset, 0.f);
    offset = std::max(offset, lowerLimit());
    float current = m_scrollView->getContentOffset().y;
    // The duration follows the distance, so the speed is even: 600 points at 300 a second take 2
    // s.
    m_scrollView->setContentOffsetInDuration(ccp(0, offset), std::fabs(current - offset) / kScrollSpeed);
}

// The first part whose set (levels or barriers) holds the level, with the level's or its
// barrier's position in it; the target offset follows a found position.
int PKMap::findTarget(int level, bool barrier, CCPoint& position)
{
    position = CCPointZero;
    for (unsigned int i = 1; i <= m_partCount; ++i) {
        PKMapDesignInfo* info = m_db->getMapDesign((int)i);
        if (!info || !(barrier ? info->barriers.count(level) : info->levels.count(level))) continue;
        // The layout may not have been read yet, and the position below comes from it.
        if (!info->layoutLoaded) loadPartLayout(info);
        if (barrier) {
            PKBarrierInfo* b = m_db->getBarrierByLevel(level);
            auto it = b ? info->barrierLayouts.find(b->id) : info->barrierLayouts.end();
            if (it != info->barrierLayouts.end()) {
                position = it->second.position;
                m_targetOffset = m_viewSize.height * 0.5f - position.y;
            }
        } else {
            auto it = info->levelPositions.find(kLevelTagBase + m_data->getOpenLevel(0));
            if (it != info->levelPositions.end()) {
                position = it->second;
                m_targetOffset = m_viewSize.height * 0.5f - position.y;
            }
        }
        return (int)i;
    }
    // No part lists it: moveHead then only waits and calls its arrival step.
    return 0;
}

void PKMap::moveHeadToNextLevel()
{
    // The share panel's closing must not start a second walk once this one begins.
    CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, kShareUpgradeComplete);
    setTouchEnabled(false);
    if (!m_delegate) return;
    // The walk's destination becomes the current level before it is searched for, so onHeadArrived
    // opens the right book.
    m_delegate->setCurrentLevel(m_delegate->getCurrentLevel() + 1);
    CCPoint target;
    int part = findTarget(m_delegate->getCurrentLevel(), false, target);
    moveHead(part, target, callfunc_selector(PKMap::onHeadArrived));
}

// The current level stays as it is here, unlike in moveHeadToNextLevel: the barrier is found by
// the level it blocks.
void PKMap::moveHeadToBarrier()
{
    if (!m_delegate) return;
    CCPoint target;
    int part = findTarget(m_delegate->getCurrentLevel(), true, target);
    moveHead(part, target, callfunc_selector(PKMap::onHeadAtBarrier));
}

// The end of the way to a level, on foot or by carrier: the progress is over and the level's book
// opens.
void PKMap::onHeadArrived()
{
    setTouchEnabled(true);
    m_progressing = false;
    if (m_selectEffect && m_head) m_selectEffect->setPosition(ccpAdd(m_headButton, kEffectOffset));
    if (m_delegate) m_delegate->openLevel();
}

void PKMap::onHeadAtBarrier()
{
    setTouchEnabled(true);
    m_progressing = false;
    // The dialog is for a barrier just reached; clearing the flag makes sure it opens once.
    if (!m_barrierReached) return;
    m_barrierReached = false;
    int barrier = m_data->getBarrierLevel(0);
    // From now on the barrier counts as known: prepareProgressAnimation sees no new progress in
    // it, and makeBarrier puts the head beside it.
    m_data->setKnownBarrierLevel(barrier);
    if (barrier != 0 && m_delegate) m_delegate->openBarrierDialog(m_db->getBarrierByLevel(barrier));
}

void PKMap::openNextLevelStart()
{
    setTouchEnabled(true);
    if (m_delegate) m_delegate->openLevel();
}

const char* PKMap::barrierArmatureFile(const std::string& armatureName)
{
    // A name with the digit 1 in it is in the first file, any other in the second.
    return armatureName.find('1') != std::string::npos ? "effects/barrier1/barrier1.ExportJson"
                                                       : "effects/barrier2/barrier2.ExportJson";
}

// Carries out the opening of the barrier at the open level: plays its animation in place of the
// button, moves the records on, then offers a share or sends the head across at once. The buttons
// are looked up before the records change, by the old open level.
void PKMap::onBarrierOpened()
{
    m_data->setReachBarrierTimeStamp(getCurrentTime());
    m_data->setKnownBarrierLevel(0);
    const int open = m_data->getOpenLevel(0);
    // The barrier must be the one at the open level; otherwise nothing is opened.
    if (m_data->getBarrierLevel(0) != open) return;
    PKBarrierInfo* barrier = m_db->getBarrierByLevel(open);
    PKBaseButton* barrierButton = nullptr;
    PKLevelButton* nextButton = nullptr;
    CCArray* children = m_buttonLayer ? m_buttonLayer->getChildren() : nullptr;
    for (int i = children ? (int)children->count() - 1 : -1; i >= 0 && !(barrierButton && nextButton); --i) {
        auto* button = dynamic_cast<PKBaseButton*>(children->objectAtIndex(i));
        if (!button) continue;
        // Tags of the two kinds can coincide, so the type decides whether a tag is a barrier's id
        // or a level.
        if (barrier && button->getTag() == barrier->id && !dynamic_cast<PKLevelButton*>(button)) barrierButton = button;
        if (button->getTag() == open + 1) nextButton = dynamic_cast<PKLevelButton*>(button);
    }
    if (barrierButton && barrier) {
        std::string file = barrierArmatureFile(barrier->unlockArmature);
        CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(file.c_str());
        PKArmatureFileRegistry::addFile(file);
        // Asked before creating, since the file may load and still hold no armature of that name;
        // the barrier then opens without an animation.
        if (CCArmatureDataManager::sharedArmatureDataManager()->getArmatureData(barrier->unlockArmature.c_str())) {
            CCArmature* opening = CCArmature::create(barrier->unlockArmature.c_str());
            opening->getAnimation()->playWithIndex(0, -1, -1, -1, 10000);
            opening->setPosition(barrierButton->getPosition());
            opening->setScaleX(barrierButton->getScaleX());
            opening->setScaleY(barrierButton->getScaleY());
            opening->getAnimation()->setMovementEventCallFunc(this,
                                                              movementEvent_selector(PKMap::onBarrierAnimationEvent));
            m_buttonLayer->addChild(opening, barrierButton->getZOrder(), barrier->id);
        } else {
            CCLOG("map: no barrier armature '%s' in '%s'", barrier->unlockArmature.c_str(), file.c_str());
        }
    }
    // The records change before the head moves: afterBarrierOpened and findTarget read the new
    // open level.
    m_data->setBarrierLevel(0, 0);
    m_data->setOpenLevel(open + 1, 0);
    CCNode* share = nullptr;
    if (CVSNSController::getInstance()->isLoggedIn() && m_delegate)
        share = PKMapDialogs::createUnlockEpisodeShare(m_delegate->getDialogDelegate(), open);
    if (share && m_delegate->getScene()) {
        // The way goes on in onShareClosed when the panel reports its end; without a panel it goes
        // on directly.
        CCNotificationCenter::sharedNotificationCenter()->addObserver(this, callfuncO_selector(PKMap::onShareClosed),
                                                                      kShareUpgradeComplete, nullptr);
        m_delegate->getScene()->addChild(share, kShareDialogZ);
    } else {
        afterBarrierOpened();
    }
    // After the records, so that the button takes the face of an open level.
    if (nextButton) nextButton->refresh();
    // Last, because the opening animation takes its place, scale and depth from this button.
    if (barrierButton) barrierButton->removeFromParent();
}

void PKMap::onBarrierAnimationEvent(CCArmature* armature, MovementEventType type, const char*)
{
    if (type != COMPLETE || !armature) return;
    // Unhooked first: the removal may free the armature, which must not be touched afterwards.
    armature->getAnimation()->setMovementEventCallFunc(nullptr, nullptr);
    armature->removeFromParent();
}

void PKMap::onShareClosed(CCObject*) { afterBarrierOpened(); }

// Gets the head across an opened barrier. If a carrier on the map serves this barrier, it takes
// the head and the rest follows from its notifications; otherwise the head walks.
void PKMap::afterBarrierOpened()
{
    CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, kShareUpgradeComplete);
    const int open = m_data->getOpenLevel(0);
    bool carried = false;
    CCArray* children = m_container ? m_container->getChildren() : nullptr;
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        auto* carrier = dynamic_cast<PKHeadCarrier*>(children->objectAtIndex(i));
        // The carrier's level is the barrier's, so with level 13 newly open the one for 12 is
        // meant.
        if (!carrier || carrier->getLevel() + 1 != open) continue;
        carrier->transport(m_head);
        carried = true;
    }
    if (carried) {
        // Until onTransportReach or onTransportRemoved turns touch on again.
        setTouchEnabled(false);
        return;
    }
    moveHeadToNextLevel();
}

// The map scrolls to the landing place while the carrier is on its way.
void PKMap::onTransportStart(CCObject*) { scrollToNextLevel(); }

void PKMap::scrollToNextLevel()
{
    if (!m_delegate) return;
    CCPoint target;
    // One more than the current level, which moves on only when the carrier arrives.
    int part = findTarget(m_delegate->getCurrentLevel() + 1, false, target);
    scrollToTarget(part > 0 ? part - 1 : -1);
}

void PKMap::onTransportReach(CCObject*)
{
    if (!m_delegate) return;
    // The step that moveHeadToNextLevel takes before a walk; onHeadArrived then opens this level.
    m_delegate->setCurrentLevel(m_delegate->getCurrentLevel() + 1);
    onHeadArrived();
}

// A carrier that goes, also one cut off mid-way, never leaves the map without touch.
void PKMap::onTransportRemoved(CCObject*) { setTouchEnabled(true); }
