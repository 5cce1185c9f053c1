/*
 * Shows one map level as a face, a number and up to three stars, and is reused through a pool.
 * create makes the star sprites once; setup then gives the button its level and target, and
 * applyProgress chooses face, touch state, stars and label from the player's progress. Leaving the
 * stage strips the face and target and hands the button back, so it needs setup before it is shown
 * again. The star sprites stay attached throughout and are only shown or hidden.
 */
#include "ui/map/PKLevelButton.h"

#include <string>

#include "core/PKLabelFactory.h"
#include "core/PKSprite.h"
#include "data/PKDataManager.h"
#include "data/PKLevelData.h"
#include "data/PKLevelDatabase.h"
#include "label/CCLabelTTF.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteFrame.h"
#include "sprites/CCSpriteFrameCache.h"
#include "ui/map/PKPoolDelegate.h"

using namespace cocos2d;

namespace {

const char* const kLockedFace = "lockedLevelBtn.png";
const char* const kFixedTimeFace = "fixTimeLevelBtn.png";
const char* const kFixedCustomerFace = "fixCusLevelBtn.png";
const char* const kLostCustomerFace = "lostCusLevelBtn.png";
const char* const kDemoFace = "demoLevelBtn.png";
const ccColor3B kLockedNumberColour = {28, 14, 8};

// Where each star slot sits: position, rotation and scale; the filled star lies over the
// empty one.
struct StarSlot {
    CCPoint position;
    float rotation;
    float scale;
};
// The outer slots mirror each other and lean outwards, while the middle one is higher and larger.
// initStars and footprint both read this table, so a change here moves the stars and the measured
// box together.
const StarSlot kStarPlaces[PKLevelButton::kStarSlots] = {
    {CCPoint(-35, 45), -15.f, 0.7f},
    {CCPoint(0, 60), 0.f, 0.9f},
    {CCPoint(35, 45), 15.f, 0.7f},
};
// Engine tags of the star sprites: 10 + slot index (empty), 20 + slot index (filled).
constexpr int kEmptyTagBase = 10;
constexpr int kFilledTagBase = 20;

const char* faceOfType(int type)
{
    switch (type) {
    case PKLevelData::kTypeFixedTime: return kFixedTimeFace;
    case PKLevelData::kTypeFixedCustomer: return kFixedCustomerFace;
    case PKLevelData::kTypeLostCustomer: return kLostCustomerFace;
    case PKLevelData::kTypeDemo: return kDemoFace;
    // Maps hold no other playable type; show such a level as a timed one.
    default: return kFixedTimeFace;
    }
}

} // namespace

PKLevelButton* PKLevelButton::create(PKPoolDelegate* pool)
{
    auto* button = new PKLevelButton(pool);
    if (!button->init()) {
        delete button;
        return nullptr;
    }
    button->initStars();
    button->autorelease();
    return button;
}

bool PKLevelButton::initStars()
{
    // The star art is chosen when the button is made. setup and refresh do not choose it again, so
    // a pooled button keeps the set of the map type it was created under.
    bool christmas = PKDataManager::getInstance()->getMapType() == PKDataManager::kMapChristmas;
    const char* filled = christmas ? "mapStar_chris.png" : "mapStar.png";
    const char* empty = christmas ? "mapStar_g_chris.png" : "mapStar_g.png";
    for (int i = 0; i < kStarSlots; ++i) {
        const StarSlot& slot = kStarPlaces[i];
        if (PKSprite* star = PKSprite::createWithSpriteFrameName(empty)) {
            star->setPosition(slot.position);
            star->setRotation(slot.rotation);
            star->setScale(slot.scale);
            addChild(star, 0, kEmptyTagBase + i);
            m_emptyStars[i] = star;
        }
        if (PKSprite* star = PKSprite::createWithSpriteFrameName(filled)) {
            star->setPosition(slot.position);
            star->setRotation(slot.rotation);
            star->setBaseScale(slot.scale);
            // Drawn at order 1 over the empty star at 0, so showStars can leave the empty one
            // visible beneath it.
            addChild(star, 1, kFilledTagBase + i);
            m_filledStars[i] = star;
        }
    }
    return m_emptyStars[0] && m_filledStars[0];
}

PKSprite* PKLevelButton::getEmptyStar(int slot) const
{
    // Slots count from 1 here, as stars do, while the array counts from 0: slot 3 reads index 2,
    // and slots 0 and 4 give null.
    return slot >= 1 && slot <= kStarSlots ? m_emptyStars[slot - 1] : nullptr;
}

PKSprite* PKLevelButton::getFilledStar(int slot) const
{
    return slot >= 1 && slot <= kStarSlots ? m_filledStars[slot - 1] : nullptr;
}

// Gives the box around face and stars, relative to the button's centre, from the sprite frames
// alone, so no button is needed on screen. An empty rectangle means that a frame is not loaded.
// With a face 100 high and a star 40 high, the middle star spans 60 - 18 to 60 + 18, which raises
// the top edge from 50 to 78.
CCRect PKLevelButton::footprint()
{
    CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
    CCSpriteFrame* face = frames->spriteFrameByName(kFixedTimeFace);
    CCSpriteFrame* star = frames->spriteFrameByName("mapStar.png");
    if (!face || !star) return CCRect();
    const CCSize f = face->getOriginalSize(), s = star->getOriginalSize();
    CCRect box(-f.width / 2, -f.height / 2, f.width, f.height);
    for (const StarSlot& slot : kStarPlaces) {
        // Each call puts its step in front of the earlier ones, so a point is scaled first, then
        // rotated about the star's centre, then moved to the slot. Another order would swing or
        // scale the slot's offset as well.
        CCAffineTransform t = CCAffineTransformMakeIdentity();
        t = CCAffineTransformTranslate(t, slot.position.x, slot.position.y);
        // The engine turns clockwise for a positive rotation.
        t = CCAffineTransformRotate(t, -CC_DEGREES_TO_RADIANS(slot.rotation));
        t = CCAffineTransformScale(t, slot.scale, slot.scale);
        box = box.unionWithRect(CCRectApplyAffineTransform(CCRect(-s.width / 2, -s.height / 2, s.width, s.height), t));
    }
    return box;
}

void PKLevelButton::setTouchEnabled(bool enabled) { m_bTouchEnabled = enabled; }

void PKLevelButton::setup(int level, CCObject* target, SEL_MenuHandler selector, int stars)
{
    m_level = level;
    setTarget(target, selector);
    applyProgress(stars);
}

void PKLevelButton::refresh()
{
    // Clears the old face before the state is read anew; level and target stay as setup left them.
    removeFace();
    applyProgress(kRecordStars);
}

// Takes either a star count to show or kRecordStars, which reads the saved result. The two differ
// at zero: a given 0 shows three empty slots, while a saved 0 shows no stars at all.
void PKLevelButton::applyProgress(int shownStars)
{
    PKDataManager* data = PKDataManager::getInstance();
    const char* face = kLockedFace;
    // Stays 0 for a level that is not open yet, so the label step below treats it as a numbered
    // button whatever its real type.
    int type = 0;
    // The open level itself can be played: with 5 open, level 5 is enabled and level 6 is locked.
    if (m_level > data->getOpenLevel(0)) {
        setTouchEnabled(false);
        showStars(false, 0);
    } else {
        type = PKLevelDatabase::getInstance()->getLevelType(m_level, 0);
        if (type == 0) {
            // A level the database does not hold cannot be played: keep it locked.
            CCLOG("PKLevelButton: level %d is not in the level database", m_level);
            setTouchEnabled(false);
            showStars(false, 0);
        } else {
            setTouchEnabled(true);
            face = faceOfType(type);
            if (shownStars != kRecordStars) {
                setStars(shownStars); // the empty slots wait for the stars to pop in
            } else if (int stars = data->getLevelStars(m_level, 0); stars > 0) {
                showStars(true, stars);
            } else {
                showStars(false, 0); // never won: no slots
            }
        }
    }
    // A button set up twice without leaving the stage still has its last face, which would
    // otherwise stay beneath the new one.
    removeFace();
    if (CCSprite* sprite = CCSprite::createWithSpriteFrameName(face)) {
        m_pContentNode->addChild(sprite);
        // One sprite serves as both faces, which is why removeFace takes out only the normal one
        // and then clears both pointers.
        m_pNormalFace = m_pPressedFace = sprite;
        m_faceFrame = face;
    } else {
        CCLOG("PKLevelButton: no sprite frame '%s'", face);
    }
    // The demo level's face shows a play sign where the others show their number.
    if (type == PKLevelData::kTypeDemo) {
        setLabelNode(nullptr, 1.0f);
    } else {
        // Comparing face by pointer is enough here, since a locked level keeps the very
        // kLockedFace pointer assigned at the top.
        CCLabelTTF* label = PKLabelFactory::createContentLabel(std::to_string(m_level).c_str(), 30.f);
        // The brown that reads on an open level's cream middle is too light on a locked one's grey.
        if (label && face == kLockedFace) label->setColor(kLockedNumberColour);
        if (label) setLabelNode(label, 1.0f);
    }
}

// Fills slots 1 to filledUpTo and shows or hides all the empty stars together. For (true, 2) the
// three empty stars are visible and the first two are covered by filled ones.
void PKLevelButton::showStars(bool empties, int filledUpTo)
{
    for (int i = 0; i < kStarSlots; ++i) {
        if (m_emptyStars[i]) m_emptyStars[i]->setVisible(empties);
        if (m_filledStars[i]) m_filledStars[i]->setVisible(filledUpTo >= i + 1);
    }
}

// Shows exactly one star per slot, unlike showStars: for 2, slots 1 and 2 are filled and only slot
// 3 is empty.
void PKLevelButton::setStars(int stars)
{
    for (int i = 0; i < kStarSlots; ++i) {
        if (m_emptyStars[i]) m_emptyStars[i]->setVisible(stars < i + 1);
        if (m_filledStars[i]) m_filledStars[i]->setVisible(stars >= i + 1);
    }
}

// Ends in the same picture as setStars, but each won star also plays its pop-in. Used after a
// setup with fewer stars, it brings in the result; the saved record is not touched.
void PKLevelButton::popStars(int stars)
{
    for (int i = 0; i < kStarSlots; ++i) {
        bool won = stars >= i + 1;
        if (m_emptyStars[i]) m_emptyStars[i]->setVisible(!won);
        if (!m_filledStars[i]) continue;
        m_filledStars[i]->setVisible(won);
        if (won) m_filledStars[i]->popInElastic();
    }
}

void PKLevelButton::removeFace()
{
    if (m_pNormalFace) m_pNormalFace->removeFromParent();
    m_pNormalFace = m_pPressedFace = nullptr;
    // Stays empty if the next face's frame cannot be found, so the name does not outlive the
    // sprite it describes.
    m_faceFrame = "";
}

void PKLevelButton::onExit()
{
    CCNode::onExit();
    // This also runs when a parent leaves the stage with the button still attached, not only when
    // the button itself is removed.
    returnToPool();
}

void PKLevelButton::returnToPool()
{
    removeFace();
    // A recycled button must not reach the old target, even if a touch still holds it.
    setTarget(nullptr, nullptr);
    // Comes last, so the button is already stripped when the pool can hand it out again. Without a
    // pool it is simply left to its owner.
    if (m_pool) m_pool->recycle(this);
}
