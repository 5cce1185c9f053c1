/*
 * Builds an avatar from layers in the content node: board at 0, clipped picture at 1, gloss at 2.
 * The factories make a node and fill it once through build, while the setters go through rebuild,
 * which empties the content node and calls build again, so the node itself stays in place. Between
 * onEnter and onExit the head listens for profile notices and picks the matching setter.
 * m_boardFrame and m_pictureFrame record what was chosen, for callers that ask.
 */
#include "ui/map/PKHeadNode.h"

#include <algorithm>

#include "base/CCString.h"
#include "events/CCNotificationCenter.h"
#include "misc_nodes/CCClippingNode.h"
#include "online/CVSNSController.h"
#include "renderer/CCTexture2D.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;

namespace {

const char* const kSelfBoard = "selfHeadBoardBg.png";
const char* const kFriendBoard = "friendHeadBoardBg.png";
const char* const kEmptyBoard = "headBoardEmpty.png";
const char* const kMask = "headBoardMask.png";
const char* const kGloss = "headBoardEffect.png";
const char* const kSelfDefault = "headDefault.png";
const char* const kFriendDefault = "snsHeadDefault.png";
const char* const kHeadProfileReady = "cvsns_event_profile_ready";

CCSprite* frameSprite(const char* frame)
{
    // A missing frame is logged and returned as null, which lets build leave out a board or gloss
    // and makes a factory without its picture fail.
    CCSprite* sprite = CCSprite::createWithSpriteFrameName(frame);
    if (!sprite) CCLOG("PKHeadNode: no sprite frame '%s'", frame);
    return sprite;
}

} // namespace

CCSprite* PKHeadNode::pictureSprite(CCTexture2D* texture)
{
    return texture ? CCSprite::createWithTexture(texture) : nullptr;
}

PKHeadNode* PKHeadNode::createWith(CCSprite* picture, bool selfBoard, const char* pictureFrame)
{
    auto* head = new PKHeadNode();
    if (!head->initWithSprite(picture, selfBoard)) {
        delete head;
        return nullptr;
    }
    head->m_pictureFrame = pictureFrame ? pictureFrame : "";
    head->autorelease();
    return head;
}

PKHeadNode* PKHeadNode::create(CCTexture2D* picture, bool isSelf)
{
    if (!picture) return isSelf ? createSelfDefault() : createFriendDefault(false);
    return createWith(pictureSprite(picture), isSelf, nullptr);
}

PKHeadNode* PKHeadNode::createSelfDefault() { return createWith(frameSprite(kSelfDefault), false, kSelfDefault); }

PKHeadNode* PKHeadNode::createFriendDefault(bool selfBoard)
{
    return createWith(frameSprite(kFriendDefault), selfBoard, kFriendDefault);
}

PKHeadNode* PKHeadNode::createEmptyBoard()
{
    auto* head = new PKHeadNode();
    CCSprite* board = nullptr;
    // Only the base init is used here, since initWithSprite refuses a head without a picture.
    // m_picture therefore stays null on an empty board.
    if (!head->PKDisplayNode::init() || !(board = frameSprite(kEmptyBoard))) {
        delete head;
        return nullptr;
    }
    head->m_pContentNode->addChild(board);
    head->setContentSize(board->getContentSize());
    head->m_boardFrame = kEmptyBoard;
    head->autorelease();
    return head;
}

bool PKHeadNode::initWithSprite(CCSprite* picture, bool selfBoard)
{
    // The base init comes first because build adds its layers straight into m_pContentNode.
    if (!PKDisplayNode::init() || !picture) return false;
    return build(picture, selfBoard);
}

bool PKHeadNode::build(CCSprite* picture, bool selfBoard)
{
    const CCSize& size = picture->getContentSize();
    // The smaller ratio fits the whole picture into the 72-point square and keeps its proportions:
    // 144 x 96 gives min(0.5, 0.75) = 0.5, so 72 x 48. A picture without a size keeps its scale,
    // which avoids a division by zero.
    if (size.width > 0 && size.height > 0)
        picture->setScale(std::min(kPictureSize / size.width, kPictureSize / size.height));
    const char* boardFrame = selfBoard ? kSelfBoard : kFriendBoard;
    if (CCSprite* board = frameSprite(boardFrame)) {
        m_pContentNode->addChild(board, 0);
        setContentSize(board->getContentSize());
    }
    m_boardFrame = boardFrame;
    CCSprite* stencil = frameSprite(kMask);
    CCClippingNode* clip = CCClippingNode::create(stencil);
    if (clip) {
        // Mask pixels with an alpha above 0.01 let the picture through, so the transparent
        // surround of the mask cuts it off.
        clip->setAlphaThreshold(0.01f);
        clip->setInverted(false);
        clip->addChild(picture);
        m_pContentNode->addChild(clip, 1);
    } else {
        m_pContentNode->addChild(picture, 1);
    }
    // Not retained: the node tree owns the sprite, so the pointer is good only while the sprite
    // stays in it.
    m_picture = picture;
    if (CCSprite* gloss = frameSprite(kGloss)) m_pContentNode->addChild(gloss, 2);
    return true;
}

void PKHeadNode::rebuild(CCSprite* picture, bool selfBoard)
{
    // Checked before anything is removed, so a null picture leaves the present layers standing.
    if (!m_pContentNode || !picture) return;
    m_pContentNode->removeAllChildren();
    // The removal above may have destroyed the sprite this pointed to.
    m_picture = nullptr;
    build(picture, selfBoard);
}

void PKHeadNode::setPicture(CCTexture2D* picture, bool selfBoard)
{
    if (!picture) {
        setFriendDefault();
        return;
    }
    rebuild(pictureSprite(picture), selfBoard);
    m_pictureFrame.clear();
}

void PKHeadNode::setSelfDefault(bool selfBoard)
{
    if (!m_pContentNode) return;
    rebuild(frameSprite(kSelfDefault), selfBoard);
    m_pictureFrame = kSelfDefault;
}

void PKHeadNode::setFriendDefault()
{
    if (!m_pContentNode) return;
    rebuild(frameSprite(kFriendDefault), false);
    m_pictureFrame = kFriendDefault;
}

void PKHeadNode::setUserId(const char* id) { m_userId = id ? id : ""; }

CCSize PKHeadNode::getDisplaySize() { return getContentSize(); }

void PKHeadNode::onEnter()
{
    PKDisplayNode::onEnter();
    // The null object accepts the notice whatever object it is posted with; that object is the
    // user id and reaches onProfileReady as its argument. Notices posted while the head is off
    // stage are not made up for later.
    CCNotificationCenter::sharedNotificationCenter()->addObserver(this, callfuncO_selector(PKHeadNode::onProfileReady),
                                                                  kHeadProfileReady, nullptr);
}

void PKHeadNode::onExit()
{
    // The notification centre does not retain its observers, so the head must sign off before it
    // can be destroyed.
    CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, kHeadProfileReady);
    PKDisplayNode::onExit();
}

void PKHeadNode::onProfileReady(CCObject* userId)
{
    auto* id = dynamic_cast<CCString*>(userId);
    // Each head on stage gets each notice, so those for other users, or without a string id, are
    // dropped here.
    if (!id || m_userId != id->getCString()) return;
    CVSNSController* sns = CVSNSController::getInstance();
    if (CCTexture2D* picture = sns->getPicture(m_userId.c_str())) {
        setPicture(picture, false);
        return;
    }
    // The notice can come without a picture to show; the head then falls back to the default for
    // its user. The null check protects the string comparison.
    const char* me = sns->getUserId();
    if (me && m_userId == me) {
        setSelfDefault(false);
    } else {
        setFriendDefault();
    }
}
