#include "platform/video/VideoOverlay.h"

#include <algorithm>
#include <cmath>

#include "director/CCDirector.h"
#include "events/CCTouch.h"
#include "events/CCTouchDispatcher.h"
#include "extensions/CCScale9Sprite.h"
#include "label/CCLabelTTF.h"
#include "nodes/CCLayerColor.h"
#include "renderer/CCTexture2D.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteFrame.h"
#include "sprites/CCSpriteFrameCache.h"

using namespace cocos2d;
using cocos2d::extension::CCScale9Sprite;

namespace kitchen {

namespace {

const char* const kVideoFont = "Microsoft YaHei";
const ccColor4B kVideoBackdrop = {12, 12, 16, 250};
// Under the game's board: the paused game shows dimly around it, as under its dialogs.
const ccColor4B kBoardBackdrop = {0, 0, 0, 190};
const ccColor4B kVideoButton = {70, 90, 140, 255};
const ccColor4B kVideoClose = {200, 60, 50, 255};
const ccColor3B kVideoWhite = {255, 255, 255};
// The dark edge of the game's art: around the picture, behind a card's picture.
const ccColor3B kCaptionStroke = {74, 44, 26};
const ccColor4B kPictureFrame = {74, 44, 26, 255};
// A plain close plate; a face's own size replaces it.
const CCSize kVideoCloseSize(160.f, 72.f);
// Room above the picture for the title and below it for the status and the buttons.
const float kTitleBand = 90.f;
// What a plain title keeps clear above and below it in its band.
const float kTitleMargin = 10.f;
const float kBottomBand = 150.f;
const int kCaptionTag = 1;

// The game's board: its edges on the screen, the ribbon across its top edge, the band under the
// picture for the result and the action.
const float kBoardSide = 40.f;
const float kBoardBottom = 24.f;
const float kBoardTopGap = 70.f;
const float kBoardPadding = 30.f;
const float kUnderRibbon = 46.f;
const float kInfoBand = 104.f;
const float kPictureBorder = 6.f;
// The status line under a picture: beside the result at no less than this share of its size,
// else in a row of this height of its own.
const float kLeastStatusScale = 0.75f;
const float kStatusRow = 64.f;
// The nine-slice caps of the ribbon (its tails) and of a card's plate, in their frames.
const CCRect kRibbonCaps(62.f, 20.f, 228.f, 34.f);
const float kRibbonTails = 62.f;
// The ribbon's height for a title of Latin letters; a script whose letters and marks stand
// taller (Thai) gets a ribbon as much taller, up to the most, so its title keeps the size of the
// others instead of shrinking to the band. The board's contents keep this far under its bottom.
const float kRibbonHeight = 74.f;
const float kTallestRibbon = 104.f;
const float kUnderRibbonGap = 9.f;
const CCRect kCardCaps(30.f, 30.f, 128.f, 308.f);
const float kCardGap = 16.f;
const float kCardPadding = 12.f;

CCLabelTTF* makeVideoLabel(const std::string& text, float size, float width)
{
    CCLabelTTF* label = CCLabelTTF::create(text.c_str(), kVideoFont, size, CCSize(width, 0), kCCTextAlignmentCenter);
    if (label) label->setColor(kVideoWhite);
    return label;
}

float widthOf(CCNode* node) { return node ? node->getContentSize().width * node->getScaleX() : 0.f; }

// One line no wider than `width`: shrunk when it is wider.
void fitWidth(CCNode* node, float width)
{
    if (!node) return;
    float natural = node->getContentSize().width;
    if (natural > width && natural > 0) node->setScale(width / natural);
}

CCSprite* frameSprite(const std::string& name)
{
    if (name.empty()) return nullptr;
    CCSpriteFrame* frame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str());
    return frame ? CCSprite::createWithSpriteFrame(frame) : nullptr;
}

// caps CCRectZero: the frame's middle third stretches.
CCScale9Sprite* nineSlice(const std::string& name, const CCRect& caps, const CCSize& size)
{
    if (name.empty() || !CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str())) return nullptr;
    CCScale9Sprite* sprite = caps.equals(CCRectZero) ? CCScale9Sprite::createWithSpriteFrameName(name.c_str())
                                                     : CCScale9Sprite::createWithSpriteFrameName(name.c_str(), caps);
    if (sprite) sprite->setPreferredSize(size);
    return sprite;
}

// A picture of RGB pixels into a texture (kept when the size stays).
bool upload(CCTexture2D*& texture, const uint8_t* rgb, int width, int height)
{
    if (!texture) texture = new CCTexture2D();
    // Opaque pixels without alpha: uploaded as they are, drawn without blending.
    return texture->initForImage((unsigned)width, (unsigned)height, false, true, false, 8)
        && texture->updateRows(0, (unsigned)height, rgb, false);
}

} // namespace

VideoOverlay* VideoOverlay::create(const std::string& title, const std::string& closeText,
                                   std::function<void()> onClose, const std::string& closeFace, const Look& look)
{
    auto* overlay = new VideoOverlay();
    if (!overlay->initWithTitle(title, closeText, std::move(onClose), closeFace, look)) {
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
    for (CardEntry& card : m_cards)
        if (card.texture) card.texture->release();
}

CCLabelTTF* VideoOverlay::label(const std::string& text, float size, LabelKind kind) const
{
    if (m_look.makeLabel)
        if (CCLabelTTF* made = m_look.makeLabel(text, size, kind)) return made;
    CCLabelTTF* plain = CCLabelTTF::create(text.c_str(), kVideoFont, size);
    if (plain) plain->setColor(kind == LabelKind::Content ? kCaptionStroke : kVideoWhite);
    return plain;
}

bool VideoOverlay::initWithTitle(const std::string& title, const std::string& closeText, std::function<void()> onClose,
                                 const std::string& closeFace, const Look& look)
{
    if (!CCNode::init()) return false;
    m_look = look;
    CCSize win = CCDirector::sharedDirector()->getWinSize();
    setContentSize(win);
    if (CCLayerColor* backdrop
        = CCLayerColor::create(hasLook() ? kBoardBackdrop : kVideoBackdrop, win.width, win.height))
        addChild(backdrop, 0);
    CCSprite* face = frameSprite(closeFace);
    CCSize closeSize = face ? face->getContentSize() : kVideoCloseSize;
    CCRect close(win.width - closeSize.width - 16.f, win.height - closeSize.height - 16.f, closeSize.width,
                 closeSize.height);
    m_closeFaced = face != nullptr;
    addButton(closeText.empty() ? "X" : closeText, close, std::move(onClose), face);
    if (!m_buttons.empty() && m_buttons[0].node)
        m_closeCaption = dynamic_cast<CCLabelTTF*>(m_buttons[0].node->getChildByTag(kCaptionTag));
    if (hasLook()) {
        buildBoard(title);
        return true;
    }
    m_title = CCLabelTTF::create(title.c_str(), kVideoFont, 40.f);
    if (m_title) {
        m_title->setColor(kVideoWhite);
        fitPlainTitle();
        addChild(m_title, 3);
    }
    m_statusLabel = makeVideoLabel("", 28.f, win.width - 80.f);
    if (m_statusLabel) {
        m_statusLabel->setPosition(ccp(win.width / 2, kBottomBand - 30.f));
        addChild(m_statusLabel, 3);
    }
    return true;
}

void VideoOverlay::buildBoard(const std::string& title)
{
    CCSize win = CCDirector::sharedDirector()->getWinSize();
    m_board = CCRect(kBoardSide, kBoardBottom, win.width - 2 * kBoardSide, win.height - kBoardBottom - kBoardTopGap);
    if (CCScale9Sprite* board = nineSlice(m_look.board, CCRectZero, m_board.size)) {
        board->setPosition(ccp(m_board.getMidX(), m_board.getMidY()));
        addChild(board, 1);
    }
    m_title = label(title, 40.f, LabelKind::Title);
    if (m_title) addChild(m_title, 6);
    layoutTitle();
    m_statusLabel = label("", 24.f, LabelKind::Content);
    if (m_statusLabel) addChild(m_statusLabel, 3);
    layoutBelow();
}

// The title on its ribbon across the board's top edge, the ribbon as wide as the title needs and
// clear of the close button in the corner.
void VideoOverlay::layoutTitle()
{
    if (!m_title) return;
    CCSize win = CCDirector::sharedDirector()->getWinSize();
    const float widest = 2 * (closeRect().getMinX() - win.width / 2) - 24.f;
    m_title->setScale(1.f);
    fitWidth(m_title, widest - 2 * kRibbonTails - 16.f);
    const float width = std::clamp(widthOf(m_title) + 2 * kRibbonTails + 24.f, 360.f, widest);
    // Against Latin letters with an ascender and a descender in the same style and size.
    m_ribbonHeight = kRibbonHeight;
    if (CCLabelTTF* latin = label("Hg", m_title->getFontSize(), LabelKind::Title)) {
        const float latinHeight = latin->getLetterBox().size.height;
        const float titleHeight = m_title->getLetterBox().size.height;
        if (latinHeight > 0)
            m_ribbonHeight = std::clamp(kRibbonHeight * titleHeight / latinHeight, kRibbonHeight, kTallestRibbon);
    }
    if (m_ribbon) m_ribbon->removeFromParentAndCleanup(true);
    m_ribbon = nineSlice(m_look.ribbon, kRibbonCaps, CCSize(width, m_ribbonHeight));
    CCPoint at(win.width / 2, m_board.getMaxY());
    if (m_ribbon) {
        m_ribbon->setPosition(at);
        addChild(m_ribbon, 5);
    }
    m_title->setPosition(ccpAdd(at, ccp(0, 4.f)));
    if (m_ribbon && m_look.fitTitle) m_look.fitTitle(m_title, m_ribbon);
}

float VideoOverlay::underRibbon() const { return std::max(kUnderRibbon, m_ribbonHeight / 2 + kUnderRibbonGap); }

CCRect VideoOverlay::pictureArea() const
{
    if (!hasLook()) {
        CCSize win = CCDirector::sharedDirector()->getWinSize();
        return CCRect(0, kBottomBand, win.width, win.height - kTitleBand - kBottomBand);
    }
    const float below = kInfoBand + (m_statusRow ? kStatusRow : 0.f);
    return CCRect(m_board.getMinX() + kBoardPadding, m_board.getMinY() + below, m_board.size.width - 2 * kBoardPadding,
                  m_board.size.height - below - underRibbon());
}

size_t VideoOverlay::addButton(const std::string& text, const CCRect& rect, std::function<void()> onTap)
{
    return addButton(text, rect, std::move(onTap), nullptr);
}

size_t VideoOverlay::addButton(const std::string& text, const CCRect& rect, std::function<void()> onTap, CCNode* face)
{
    Button button {text, rect, std::move(onTap), nullptr, true};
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
        CCLabelTTF* caption = nullptr;
        if (text.empty()) {
        } else if (hasLook() && face) {
            caption = label(text, 30.f, LabelKind::Button);
        } else if ((caption = CCLabelTTF::create(text.c_str(), kVideoFont, 26.f))) {
            caption->setColor(kVideoWhite);
            caption->enableStroke(kCaptionStroke, 2.f);
        }
        if (caption) {
            caption->setPosition(ccp(rect.size.width / 2, rect.size.height / 2));
            if (face && m_look.fitCaption) {
                m_look.fitCaption(caption, rect.size);
            } else {
                fitWidth(caption, rect.size.width * kActionCaptionShare);
            }
            plate->addChild(caption, 1, kCaptionTag);
        }
        addChild(plate, 4);
        button.node = plate;
    }
    m_buttons.push_back(std::move(button));
    return m_buttons.size() - 1;
}

void VideoOverlay::removeButton(size_t index)
{
    if (index == 0 || index >= m_buttons.size()) return;
    if (m_buttons[index].node) m_buttons[index].node->removeFromParentAndCleanup(true);
    m_buttons.erase(m_buttons.begin() + (long)index);
    if (m_action > (int)index) --m_action;
    for (CardEntry& card : m_cards)
        if (card.button > index) --card.button;
    m_pressed = -1;
}

void VideoOverlay::clearButtons()
{
    while (m_buttons.size() > 1) {
        if (m_buttons.back().node) m_buttons.back().node->removeFromParentAndCleanup(true);
        m_buttons.pop_back();
    }
    for (CardEntry& card : m_cards)
        if (card.texture) card.texture->release();
    m_cards.clear();
    m_action = -1;
    m_pressed = -1;
    layoutBelow();
}

void VideoOverlay::setFrame(const uint8_t* rgb, int width, int height)
{
    if (!rgb || width <= 0 || height <= 0) return;
    if (!upload(m_texture, rgb, width, height)) return;
    CCSize size((float)width, (float)height);
    if (!m_picture) {
        m_picture = CCSprite::createWithTexture(m_texture);
        if (!m_picture) return;
        addChild(m_picture, 2);
        placePicture();
        if (hasLook()) layoutBelow();
    } else if (!m_picture->getTextureRect().size.equals(size)) {
        m_picture->setTexture(m_texture);
        m_picture->setTextureRect(CCRect(0, 0, size.width, size.height));
    }
}

void VideoOverlay::placePicture()
{
    if (!m_picture) return;
    const CCSize size = m_picture->getTextureRect().size;
    if (size.width <= 0 || size.height <= 0) return;
    const CCRect area = pictureArea();
    const float scale = std::min(area.size.width / size.width, area.size.height / size.height);
    m_picture->setScale(scale);
    m_picture->setPosition(ccp(area.getMidX(), area.getMidY()));
    if (!hasLook()) return;
    const CCSize shown(size.width * scale + 2 * kPictureBorder, size.height * scale + 2 * kPictureBorder);
    if (!m_pictureFrame) {
        m_pictureFrame = CCLayerColor::create(kPictureFrame, shown.width, shown.height);
        if (!m_pictureFrame) return;
        addChild(m_pictureFrame, 1);
    }
    m_pictureFrame->setContentSize(shown);
    m_pictureFrame->setPosition(ccp(area.getMidX() - shown.width / 2, area.getMidY() - shown.height / 2));
}

CCRect VideoOverlay::pictureRect() const
{
    if (m_pictureFrame) return m_pictureFrame->boundingBox();
    return m_picture ? m_picture->boundingBox() : CCRect();
}

void VideoOverlay::clearFrame()
{
    if (m_picture) m_picture->removeFromParentAndCleanup(true);
    m_picture = nullptr;
    if (m_pictureFrame) m_pictureFrame->removeFromParentAndCleanup(true);
    m_pictureFrame = nullptr;
    m_statusRow = false;
    setResult("", 0, -1);
    layoutBelow();
}

void VideoOverlay::setTitle(const std::string& text)
{
    if (!m_title) return;
    m_title->setString(text.c_str());
    if (hasLook())
        layoutTitle();
    else
        fitPlainTitle();
}

void VideoOverlay::fitPlainTitle()
{
    // One line in the band above the picture, between the close button and its mirror: shrunk to
    // that width and to the band's height less a margin above and below (wrapped on two lines at
    // full size, a headline reached the screen's top edge).
    CCSize win = CCDirector::sharedDirector()->getWinSize();
    const float room = 2 * (closeRect().getMinX() - win.width / 2) - 44.f;
    const CCSize size = m_title->getContentSize();
    m_title->setScale(1.f);
    if (size.width > 0 && size.height > 0)
        m_title->setScale(std::min(1.f, std::min(room / size.width, (kTitleBand - 2 * kTitleMargin) / size.height)));
    m_title->setPosition(ccp(win.width / 2, win.height - kTitleBand / 2));
}

void VideoOverlay::setStatus(const std::string& text)
{
    m_status = text;
    if (!m_statusLabel) return;
    m_statusLabel->setString(text.c_str());
    if (hasLook()) layoutBelow();
}

void VideoOverlay::setResult(const std::string& scoreCaption, int score, int stars)
{
    if (m_result) m_result->removeFromParentAndCleanup(true);
    m_result = nullptr;
    if (!hasLook() || stars < 0) {
        layoutBelow();
        return;
    }
    // "Score:" and the number on the board's cream, the stars after them, from the left edge.
    CCNode* row = CCNode::create();
    float x = 0.f;
    if (CCLabelTTF* caption = label(scoreCaption, 28.f, LabelKind::Content)) {
        caption->setAnchorPoint(ccp(0.f, 0.5f));
        caption->setPosition(ccp(x, 0));
        row->addChild(caption);
        x += widthOf(caption) + 10.f;
    }
    if (CCLabelTTF* number = label(std::to_string(score), 34.f, LabelKind::Highlight)) {
        number->setAnchorPoint(ccp(0.f, 0.5f));
        number->setPosition(ccp(x, 0));
        row->addChild(number);
        x += widthOf(number) + 14.f;
    }
    for (int i = 0; i < 3; ++i) {
        if (CCSprite* star = frameSprite(i < stars ? m_look.starOn : m_look.starOff)) {
            star->setScale(0.75f);
            star->setPosition(ccp(x + widthOf(star) / 2, 0));
            row->addChild(star);
            x += widthOf(star) + 4.f;
        }
    }
    row->setContentSize(CCSize(x, 0));
    m_result = row;
    addChild(row, 3);
    layoutBelow();
}

void VideoOverlay::setAction(const std::string& caption, Action kind, std::function<void()> onTap)
{
    if (m_action >= 0) removeButton((size_t)m_action);
    m_action = -1;
    if (caption.empty()) {
        layoutBelow();
        return;
    }
    m_actionKind = kind;
    const std::string& faceName = kind == Action::Go ? m_look.button
        : kind == Action::Other                      ? m_look.otherButton
                                                     : m_look.idleButton;
    CCNode* face = frameSprite(faceName);
    CCSize size = face ? face->getContentSize() : CCSize(260.f, 72.f);
    // The face grows to its caption ("Wird hochgeladen …" is wider than Upload's face) and the
    // room beside its letters, its ends kept: a caption shrunk to the fixed face read too small.
    if (face && hasLook()) {
        CCLabelTTF* shown = label(caption, 30.f, LabelKind::Button);
        const float needed = m_look.faceWidth ? m_look.faceWidth(shown, size) : widthOf(shown) / kActionCaptionShare;
        if (needed > size.width) {
            size.width = std::ceil(needed);
            if (CCNode* wide = nineSlice(faceName, CCRectZero, size)) face = wide;
        }
    }
    size_t index = addButton(caption, CCRect(0, 0, size.width, size.height), std::move(onTap), face);
    m_buttons[index].enabled = kind != Action::Idle;
    m_action = (int)index;
    layoutBelow();
}

void VideoOverlay::layoutBelow()
{
    CCSize win = CCDirector::sharedDirector()->getWinSize();
    Button* action = m_action >= 0 ? &m_buttons[(size_t)m_action] : nullptr;
    auto placeAction = [action](float x, float y) {
        if (!action) return;
        action->rect.origin = ccp(x - action->rect.size.width / 2, y - action->rect.size.height / 2);
        if (action->node) action->node->setPosition(action->rect.origin);
    };
    if (!hasLook()) {
        // Plain: the action at the bottom, under the status line.
        if (action) placeAction(win.width / 2, 16.f + action->rect.size.height / 2);
        return;
    }
    if (m_picture || m_result) {
        // Under the picture: the result from the left, the action on the right, the status
        // between them.
        const float y = m_board.getMinY() + kInfoBand / 2;
        float left = m_board.getMinX() + kBoardPadding + 6.f;
        if (m_result) {
            m_result->setPosition(ccp(left, y));
            left += widthOf(m_result) + 24.f;
        }
        float right = m_board.getMaxX() - kBoardPadding - 6.f;
        if (action) {
            placeAction(right - action->rect.size.width / 2, y);
            right -= action->rect.size.width + 24.f;
        }
        // The status between them, from the paper's lower edge (not the board's frame) up to the
        // picture's frame; one too long to read there gets a row of its own across the board
        // over them, the picture drawn smaller by as much. Under an action that row is kept from
        // the start: the statuses the action brings (an upload refused, a wait) would shrink the
        // picture as they come.
        bool row = action != nullptr;
        if (m_statusLabel) {
            const float bottom = paper().getMinY();
            const float top = m_board.getMinY() + kInfoBand - kPictureBorder;
            fitStatus(CCRect(left, bottom, std::max(80.f, right - left), top - bottom));
            if (!m_status.empty() && std::abs(m_statusLabel->getScaleY()) < kLeastStatusScale) {
                row = true;
                const float width = m_board.size.width - 2 * kBoardPadding;
                fitStatus(CCRect(m_board.getMinX() + kBoardPadding, top, width, kStatusRow));
            }
        }
        if (row != m_statusRow) {
            m_statusRow = row;
            placePicture();
        }
        return;
    }
    // A message in the middle of the board with its action under it.
    const float width = m_board.size.width - 4 * kBoardPadding;
    float y = m_board.getMidY() + 30.f;
    if (m_statusLabel) {
        // As much room under the middle as over it, up to the ribbon.
        const float half = m_board.getMaxY() - underRibbon() - y;
        fitStatus(CCRect(win.width / 2 - width / 2, y - half, width, 2 * half));
        y -= m_statusLabel->getContentSize().height * m_statusLabel->getScaleY() / 2;
    }
    if (action) placeAction(win.width / 2, y - 30.f - action->rect.size.height / 2);
}

void VideoOverlay::fitStatus(const CCRect& room)
{
    m_statusLabel->setScale(1.f);
    m_statusLabel->setDimensions(CCSize(room.size.width, 0));
    m_statusLabel->setHorizontalAlignment(kCCTextAlignmentCenter);
    m_statusLabel->setPosition(ccp(room.getMidX(), room.getMidY()));
    if (m_look.fitText) {
        m_look.fitText(m_statusLabel, room);
        return;
    }
    const float height = m_statusLabel->getContentSize().height;
    if (height > room.size.height) m_statusLabel->setScale(room.size.height / height);
}

CCRect VideoOverlay::paper() const
{
    if (!m_look.boardRoom) return m_board;
    CCRect room = m_look.boardRoom(m_board.size);
    room.origin = ccpAdd(room.origin, ccp(m_board.getMidX(), m_board.getMidY()));
    return room;
}

size_t VideoOverlay::addCard(const Card& card, std::function<void()> onTap)
{
    const size_t index = m_cards.size();
    const int column = (int)index % kCardColumns, row = (int)index / kCardColumns;
    const CCRect area(m_board.getMinX() + kBoardPadding, m_board.getMinY() + 26.f,
                      m_board.size.width - 2 * kBoardPadding, m_board.size.height - 26.f - underRibbon());
    const CCSize size((area.size.width - (kCardColumns - 1) * kCardGap) / kCardColumns,
                      (area.size.height - (kCardRows - 1) * 12.f) / kCardRows);
    const CCPoint origin(area.getMinX() + column * (size.width + kCardGap),
                         area.getMaxY() - (row + 1) * size.height - row * 12.f);

    CardEntry entry;
    CCNode* plate = nineSlice(m_look.card, kCardCaps, size);
    if (!plate) plate = CCLayerColor::create(ccc4(250, 240, 215, 255), size.width, size.height);
    plate->setAnchorPoint(CCPointZero);
    plate->ignoreAnchorPointForPosition(false);
    plate->setPosition(origin);
    entry.plate = plate;

    // The video's picture on the left, 16:9, a dark box with the play sign until it comes.
    float pictureHeight = size.height - 2 * kCardPadding;
    float pictureWidth = std::min(pictureHeight * 16.f / 9.f, size.width * 0.4f);
    pictureHeight = pictureWidth * 9.f / 16.f;
    entry.pictureBox = CCRect(kCardPadding, (size.height - pictureHeight) / 2, pictureWidth, pictureHeight);
    if (CCLayerColor* box = CCLayerColor::create(kPictureFrame, pictureWidth, pictureHeight)) {
        box->setPosition(entry.pictureBox.origin);
        plate->addChild(box, 1);
    }
    if (CCSprite* sign = frameSprite(m_look.playSign)) {
        sign->setScale(std::min(1.f, pictureHeight * 0.5f / std::max(1.f, sign->getContentSize().height)));
        sign->setPosition(ccp(entry.pictureBox.getMidX(), entry.pictureBox.getMidY()));
        plate->addChild(sign, 3);
    }

    // The player, the level, the score and the stars beside it, a line each, clear of the
    // plate's rim.
    const float textX = entry.pictureBox.getMaxX() + 14.f;
    const float textWidth = size.width - textX - kCardPadding - 10.f;
    auto line = [&](CCNode* node, float y) {
        if (!node) return;
        node->setAnchorPoint(ccp(0.f, 0.5f));
        fitWidth(node, textWidth);
        node->setPosition(ccp(textX, y));
        plate->addChild(node, 2);
    };
    auto inRow = [](std::initializer_list<std::pair<CCNode*, float>> items, float height) {
        CCNode* strip = CCNode::create();
        float x = 0.f;
        for (auto [node, gap] : items) {
            if (!node) continue;
            node->setAnchorPoint(ccp(0.f, 0.5f));
            node->setPosition(ccp(x, height / 2));
            strip->addChild(node);
            x += widthOf(node) + gap;
        }
        strip->setContentSize(CCSize(x, height));
        return strip;
    };
    const float step = (size.height - 2 * kCardPadding) / 4;
    const float top = size.height - kCardPadding - step / 2;
    line(label(card.player, 24.f, LabelKind::Content), top);
    // As large as the player's: dense scripts (Chinese) at 21 lost their contrast at 1024x768.
    line(label(card.level, 24.f, LabelKind::Content), top - step);
    line(inRow({{label(card.scoreCaption, 21.f, LabelKind::Content), 6.f},
                {label(std::to_string(card.score), 24.f, LabelKind::Highlight), 0.f}},
               step),
         top - 2 * step);
    std::vector<CCSprite*> stars;
    for (int i = 0; i < 3; ++i) {
        CCSprite* star = frameSprite(i < card.stars ? m_look.starOn : m_look.starOff);
        if (star) star->setScale(std::min(0.5f, step * 0.9f / std::max(1.f, star->getContentSize().height)));
        stars.push_back(star);
    }
    line(inRow({{stars[0], 2.f}, {stars[1], 2.f}, {stars[2], 0.f}}, step), top - 3 * step);

    CCPoint world = origin;
    entry.button = addButton("", CCRect(world.x, world.y, size.width, size.height), std::move(onTap), plate);
    m_buttons[entry.button].text = card.player;
    m_cards.push_back(entry);
    return index;
}

void VideoOverlay::setCardPicture(size_t index, const uint8_t* rgb, int width, int height)
{
    if (index >= m_cards.size() || !rgb || width <= 0 || height <= 0) return;
    CardEntry& card = m_cards[index];
    if (!upload(card.texture, rgb, width, height)) return;
    if (card.picture) card.picture->removeFromParentAndCleanup(true);
    card.picture = CCSprite::createWithTexture(card.texture);
    if (!card.picture) return;
    const CCRect& box = card.pictureBox;
    card.picture->setScale(std::min(box.size.width / width, box.size.height / height));
    card.picture->setPosition(ccp(box.getMidX(), box.getMidY()));
    card.plate->addChild(card.picture, 2);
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
        if (m_buttons[i].enabled && m_buttons[i].rect.containsPoint(point)) return (int)i;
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
