#include "platform/video/VideoOverlay.h"

#include <algorithm>

#include "director/CCDirector.h"
#include "events/CCTouch.h"
#include "events/CCTouchDispatcher.h"
#include "label/CCLabelTTF.h"
#include "nodes/CCLayerColor.h"
#include "renderer/CCTexture2D.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteFrame.h"
#include "sprites/CCSpriteFrameCache.h"

using namespace cocos2d;

namespace kitchen {

namespace {

const char* const kVideoFont = "Microsoft YaHei";
const ccColor4B kVideoBackdrop = {12, 12, 16, 250};
const ccColor4B kVideoButton = {70, 90, 140, 255};
const ccColor4B kVideoClose = {200, 60, 50, 255};
const ccColor3B kVideoWhite = {255, 255, 255};
// The dark edge of the game's button faces: white captions keep their contrast on any face.
const ccColor3B kCaptionStroke = {74, 44, 26};
// A plain close plate; a face's own size replaces it.
const CCSize kVideoCloseSize(160.f, 72.f);
// Room above the picture for the title and below it for the status and the buttons.
const float kTitleBand = 90.f;
const float kBottomBand = 150.f;
const int kCaptionTag = 1;

CCLabelTTF* makeVideoLabel(const std::string& text, float size, float width)
{
    CCLabelTTF* label = CCLabelTTF::create(text.c_str(), kVideoFont, size, CCSize(width, 0), kCCTextAlignmentCenter);
    if (label) label->setColor(kVideoWhite);
    return label;
}

} // namespace

VideoOverlay* VideoOverlay::create(const std::string& title, const std::string& closeText,
                                   std::function<void()> onClose, const std::string& closeFace)
{
    auto* overlay = new VideoOverlay();
    if (!overlay->initWithTitle(title, closeText, std::move(onClose), closeFace)) {
        delete overlay;
        return nullptr;
    }
    overlay->autorelease();
    return overlay;
}

VideoOverlay::~VideoOverlay()
{
    detachTouch();
    if (m_texture) m_texture->release();
}

bool VideoOverlay::initWithTitle(const std::string& title, const std::string& closeText, std::function<void()> onClose,
                                 const std::string& closeFace)
{
    if (!CCNode::init()) return false;
    CCSize win = CCDirector::sharedDirector()->getWinSize();
    setContentSize(win);
    if (CCLayerColor* backdrop = CCLayerColor::create(kVideoBackdrop, win.width, win.height)) addChild(backdrop, 0);
    CCSprite* face = nullptr;
    if (!closeFace.empty())
        if (CCSpriteFrame* frame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(closeFace.c_str()))
            face = CCSprite::createWithSpriteFrame(frame);
    CCSize closeSize = face ? face->getContentSize() : kVideoCloseSize;
    m_title = makeVideoLabel(title, 40.f, win.width - 2 * closeSize.width - 60.f);
    if (m_title) {
        m_title->setPosition(ccp(win.width / 2, win.height - kTitleBand / 2));
        addChild(m_title, 3);
    }
    m_statusLabel = makeVideoLabel("", 28.f, win.width - 80.f);
    if (m_statusLabel) {
        m_statusLabel->setPosition(ccp(win.width / 2, kBottomBand - 30.f));
        addChild(m_statusLabel, 3);
    }
    CCRect close(win.width - closeSize.width - 16.f, win.height - closeSize.height - 16.f, closeSize.width,
                 closeSize.height);
    m_closeFaced = face != nullptr;
    addButton(closeText.empty() ? "X" : closeText, close, std::move(onClose), face);
    if (!m_buttons.empty() && m_buttons[0].node)
        m_closeCaption = dynamic_cast<CCLabelTTF*>(m_buttons[0].node->getChildByTag(kCaptionTag));
    return true;
}

size_t VideoOverlay::addButton(const std::string& text, const CCRect& rect, std::function<void()> onTap)
{
    return addButton(text, rect, std::move(onTap), nullptr);
}

size_t VideoOverlay::addButton(const std::string& text, const CCRect& rect, std::function<void()> onTap, CCNode* face)
{
    Button button {text, rect, std::move(onTap), nullptr};
    CCNode* plate = face;
    if (face) {
        face->setAnchorPoint(CCPointZero);
        face->setPosition(rect.origin);
    } else if (CCLayerColor* layer = CCLayerColor::create(m_buttons.empty() ? kVideoClose : kVideoButton,
                                                          rect.size.width, rect.size.height)) {
        layer->setPosition(rect.origin);
        plate = layer;
    }
    if (plate) {
        // One line as wide as its text, shrunk to fit the button when it is wider.
        if (CCLabelTTF* label = CCLabelTTF::create(text.c_str(), kVideoFont, 26.f)) {
            label->setColor(kVideoWhite);
            label->enableStroke(kCaptionStroke, 2.f);
            label->setPosition(ccp(rect.size.width / 2, rect.size.height / 2));
            float fit = rect.size.width * 0.85f / std::max(1.f, label->getContentSize().width);
            if (fit < 1.f) label->setScale(fit);
            plate->addChild(label, 1, kCaptionTag);
        }
        addChild(plate, 4);
        button.node = plate;
    }
    m_buttons.push_back(std::move(button));
    return m_buttons.size() - 1;
}

void VideoOverlay::clearButtons()
{
    while (m_buttons.size() > 1) {
        if (m_buttons.back().node) m_buttons.back().node->removeFromParentAndCleanup(true);
        m_buttons.pop_back();
    }
    m_pressed = -1;
}

void VideoOverlay::setFrame(const uint8_t* rgb, int width, int height)
{
    if (!rgb || width <= 0 || height <= 0) return;
    if (!m_texture) m_texture = new CCTexture2D();
    // Opaque pixels without alpha: uploaded as they are, drawn without blending.
    if (!m_texture->initForImage((unsigned)width, (unsigned)height, false, true, false, 8)
        || !m_texture->updateRows(0, (unsigned)height, rgb, false))
        return;
    CCSize size((float)width, (float)height);
    if (!m_picture) {
        m_picture = CCSprite::createWithTexture(m_texture);
        if (!m_picture) return;
        CCSize win = CCDirector::sharedDirector()->getWinSize();
        float scale = std::min(win.width / size.width, (win.height - kTitleBand - kBottomBand) / size.height);
        m_picture->setScale(scale);
        m_picture->setPosition(ccp(win.width / 2, kBottomBand + (win.height - kTitleBand - kBottomBand) / 2));
        addChild(m_picture, 1);
    } else if (!m_picture->getTextureRect().size.equals(size)) {
        m_picture->setTexture(m_texture);
        m_picture->setTextureRect(CCRect(0, 0, size.width, size.height));
    }
}

void VideoOverlay::clearFrame()
{
    if (m_picture) m_picture->removeFromParentAndCleanup(true);
    m_picture = nullptr;
}

void VideoOverlay::setTitle(const std::string& text)
{
    if (m_title) m_title->setString(text.c_str());
}

void VideoOverlay::setStatus(const std::string& text)
{
    m_status = text;
    if (m_statusLabel) m_statusLabel->setString(text.c_str());
}

void VideoOverlay::attachTouch()
{
    if (m_touchAttached) return;
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
    m_touchAttached = true;
}

void VideoOverlay::detachTouch()
{
    if (!m_touchAttached) return;
    m_touchAttached = false;
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

int VideoOverlay::buttonAt(const CCPoint& point) const
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].rect.containsPoint(point)) return (int)i;
    return -1;
}

bool VideoOverlay::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    m_pressed = buttonAt(touch->getLocation());
    return true;
}

void VideoOverlay::ccTouchEnded(CCTouch* touch, CCEvent*)
{
    int index = buttonAt(touch->getLocation());
    bool fire = index >= 0 && index == m_pressed;
    m_pressed = -1;
    if (!fire || !m_buttons[(size_t)index].onTap) return;
    // A handler may remove this overlay or its buttons; keep both alive until it returns.
    retain();
    auto handler = m_buttons[(size_t)index].onTap;
    handler();
    release();
}

} // namespace kitchen
