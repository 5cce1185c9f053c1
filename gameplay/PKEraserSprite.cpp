/*
 * Draws a sprite frame into a render texture and wipes it away under the finger. Setup reads the
 * texture back once into m_dirty; from then on eraseAt changes texture and mask together, and
 * checkClean consults the mask alone. A touch that is accepted stamps the brush, moves stamp along
 * the dragged line, and lifting the finger runs the check. Start, stop and complete go out as
 * notifications, and a finished eraser removes itself from its parent. Touches arrive while the
 * node is in the running scene, since onEnter and onExit register and unregister it.
 */
#include "gameplay/PKEraserSprite.h"

#include <algorithm>
#include <cmath>

#include "gameplay/PKTableItemNotifications.h"

using namespace cocos2d;

namespace {

// Shared by all erasers; while it is empty, touches behave as if no guide runs.
PKEraserSprite::GuideNameSource g_guideNameSource;

const char* const kDirtyTableGuide = "IntroMucky";
// Drag steps, points: the wiped path has no gaps between two move events.
const float kDragStep = 5.0f;
// Tied to the 3.6 degree step in setBrushRadius: 100 * 3.6 = 360, one full turn.
const int kBrushVertices = 100;

void post(const char* name, CCObject* object)
{
    CCNotificationCenter::sharedNotificationCenter()->postNotification(name, object);
}

} // namespace

void PKEraserSprite::setGuideNameSource(GuideNameSource source) { g_guideNameSource = std::move(source); }

PKEraserSprite* PKEraserSprite::create(const char* frameName, bool enabled, int brushShape)
{
    auto* eraser = new PKEraserSprite();
    if (!eraser->initEraser(frameName, enabled, brushShape)) {
        eraser->release();
        return nullptr;
    }
    eraser->autorelease();
    return eraser;
}

// The brush is not a child, so the reference from new is dropped here; it is still null when
// initEraser failed early. The canvas is a child and goes with the node.
PKEraserSprite::~PKEraserSprite() { CC_SAFE_RELEASE(m_brush); }

bool PKEraserSprite::initEraser(const char* frameName, bool enabled, int brushShape)
{
    if (!CCSprite::init()) return false;
    m_enabled = enabled;
    m_brushShape = brushShape;

    CCSprite* picture = frameName ? CCSprite::createWithSpriteFrameName(frameName) : nullptr;
    if (!picture) return false;
    // With the default centred anchor three quarters of the picture would fall outside the canvas.
    picture->setAnchorPoint(CCPointZero);
    m_imageSize = picture->getContentSize();
    setContentSize(m_imageSize);
    setAnchorPoint(CCPointZero);

    m_width = static_cast<int>(m_imageSize.width);
    m_height = static_cast<int>(m_imageSize.height);
    m_canvas = CCRenderTexture::create(m_width, m_height);
    if (!m_canvas) return false;
    m_canvas->setPosition(CCPointZero);
    addChild(m_canvas);
    m_canvas->begin();
    picture->visit();
    m_canvas->end();
    // Has to follow end(), when the canvas holds the picture.
    readDirtMask();

    m_brush = new CCDrawNode();
    m_brush->init();
    setBrushRadius(std::max(m_imageSize.width, m_imageSize.height));
    return true;
}

void PKEraserSprite::readDirtMask()
{
    // Starting from zeros means that a failed or mismatched read-back leaves a picture that counts
    // as clean.
    m_dirty.assign(static_cast<size_t>(m_width) * m_height, 0);
    CCImage* image = m_canvas->newCCImage(true);
    if (!image) return;
    const unsigned char* pixels = image->getData();
    // The loop below indexes by m_width and m_height, so an image of another size would be read at
    // wrong offsets or past its end.
    if (pixels && image->getWidth() == m_width && image->getHeight() == m_height) {
        for (size_t i = 0; i < m_dirty.size(); ++i) {
            const unsigned char* p = pixels + 4 * i;
            m_dirty[i] = p[0] && p[1] && p[2] && p[3];
        }
    }
    image->release();
}

void PKEraserSprite::setBrushRadius(float radius)
{
    // Kept even before the brush exists; clear() below is needed because a draw node accumulates
    // shapes.
    m_brushRadius = radius;
    if (!m_brush) return;
    m_brush->clear();
    const ccColor4F clear = {0.0f, 0.0f, 0.0f, 0.0f};
    if (m_brushShape == kBrushCircle) {
        CCPoint vertices[kBrushVertices];
        for (int k = 0; k < kBrushVertices; ++k) {
            float a = k * 3.6f * 0.017453292f;
            vertices[k] = ccp(radius * std::cos(a), radius * std::sin(a));
        }
        m_brush->drawPolygon(vertices, kBrushVertices, clear, 0.0f, clear);
    } else {
        m_brush->drawDot(CCPointZero, radius, clear);
    }
}

void PKEraserSprite::eraseAt(const CCPoint& point)
{
    m_brush->setPosition(point);
    // Source replaces destination, so the transparent brush writes zeros into the canvas. Ordinary
    // alpha blending would leave the picture unchanged.
    m_brush->setBlendFunc({GL_ONE, GL_ZERO});
    m_canvas->begin();
    m_brush->visit();
    m_canvas->end();

    // The same disc on the CPU copy (pixel centres within the radius).
    const float r = m_brushRadius;
    // Clamped to the canvas; a disc wholly outside gives an empty range. With x = -20 and r = 10,
    // left is 0 and right is -10, so nothing is touched.
    int left = std::max(0, static_cast<int>(std::floor(point.x - r)));
    int right = std::min(m_width - 1, static_cast<int>(std::ceil(point.x + r)));
    int bottom = std::max(0, static_cast<int>(std::floor(point.y - r)));
    int top = std::min(m_height - 1, static_cast<int>(std::ceil(point.y + r)));
    for (int y = bottom; y <= top; ++y) {
        float dy = y + 0.5f - point.y;
        for (int x = left; x <= right; ++x) {
            float dx = x + 0.5f - point.x;
            // Canvas y counts up and mask rows count down: at height 100, y = 0 is row 99.
            if (dx * dx + dy * dy <= r * r) m_dirty[static_cast<size_t>(m_height - 1 - y) * m_width + x] = 0;
        }
    }
}

bool PKEraserSprite::isDirtyPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return false;
    return m_dirty[static_cast<size_t>(y) * m_width + x] != 0;
}

bool PKEraserSprite::checkClean()
{
    // Samples each tenth pixel both ways and counts the window of 9 pixels around a sample that is
    // still dirty. At the corner (0, 0) the window is cut to 10 x 10, so all 100 pixels must be
    // dirty to fail the check. Dirt that covers no sample point is ignored.
    m_clean = true;
    for (int y = 0; y < m_height && m_clean; y += 10) {
        for (int x = 0; x < m_width; x += 10) {
            if (!isDirtyPixel(x, y)) continue;
            int count = 0;
            for (int wy = std::max(0, y - 9); wy <= std::min(m_height - 1, y + 9); ++wy) {
                for (int wx = std::max(0, x - 9); wx <= std::min(m_width - 1, x + 9); ++wx) {
                    count += isDirtyPixel(wx, wy) ? 1 : 0;
                }
            }
            if (count >= kDirtyWindowLimit) {
                m_clean = false;
                break;
            }
        }
    }
    return m_clean;
}

CCPoint PKEraserSprite::canvasPointOf(const CCPoint& worldLocation)
{
    CCPoint local = convertToNodeSpace(worldLocation);
    // The canvas is centred on the node's origin while brush points start at its lower left: for a
    // 200 x 100 picture the origin maps to (100, 50).
    return ccp(local.x + m_imageSize.width / 2, local.y + m_imageSize.height / 2);
}

bool PKEraserSprite::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    if (!m_enabled) return false;
    CCPoint location = touch->getLocation();
    CCPoint local = convertToNodeSpace(location);
    // Measured from the picture's centre against the full size, so a 200 x 100 picture accepts
    // touches up to 200 points to either side.
    if (std::fabs(local.x) > m_imageSize.width || std::fabs(local.y) > m_imageSize.height) return false;
    std::string guide = g_guideNameSource ? g_guideNameSource() : std::string();
    // A running guide blocks wiping; returning false leaves the touch to other delegates.
    if (!guide.empty()) {
        if (guide == kDirtyTableGuide) post(kNotificationTappedMucky, nullptr);
        return false;
    }
    eraseAt(canvasPointOf(location));
    m_lastTouch = location;
    post(kNotificationEraserStart, this);
    return true;
}

void PKEraserSprite::ccTouchMoved(CCTouch* touch, CCEvent*)
{
    if (!m_enabled) return;
    CCPoint location = touch->getLocation();
    float distance = ccpDistance(m_lastTouch, location);
    if (distance > 0.0f) {
        // A vector 5 points long towards the finger; the test above avoids dividing by zero. A
        // 12-point drag stamps at 5 and 10, and the call after the loop stamps at 12.
        CCPoint step = ccpMult(ccpSub(location, m_lastTouch), kDragStep / distance);
        while (distance >= kDragStep) {
            m_lastTouch = ccpAdd(m_lastTouch, step);
            eraseAt(canvasPointOf(m_lastTouch));
            distance -= kDragStep;
        }
    }
    eraseAt(canvasPointOf(location));
    m_lastTouch = location;
}

void PKEraserSprite::ccTouchEnded(CCTouch*, CCEvent*)
{
    // Observers may remove the table holding the eraser.
    retain();
    post(kNotificationEraserStop, this);
    if (checkClean()) {
        post(kNotificationEraserComplete, this);
        removeFromParentAndCleanup(true);
    }
    // May destroy the eraser, so nothing may touch a member after it.
    release();
}

void PKEraserSprite::onEnter()
{
    CCSprite::onEnter();
    // Swallows claimed touches, so a wipe does not also reach delegates behind it.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
}

void PKEraserSprite::onExit()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    CCSprite::onExit();
}
