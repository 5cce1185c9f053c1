#include "LayoutAudit.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <typeinfo>

#include "LineBreakRules.h"
#include "base/CCAffineTransform.h"
#include "base/CCArray.h"
#include "base/CCSet.h"
#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/gui/Widget.h"
#include "director/CCDirector.h"
#include "events/CCTouch.h"
#include "events/CCTouchDispatcher.h"
#include "extensions/CCScale9Sprite.h"
#include "label/CCFontFace.h"
#include "label/CCLabelBMFont.h"
#include "label/CCLabelTTF.h"
#include "label/CCTextLayout.h"
#include "nodes/CCLayerColor.h"
#include "nodes/CCNode.h"
#include "nodes/CCRGBAProtocol.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;
using cocos2d::extension::CCScale9Sprite;

namespace {

// Slack for rounding of sub-pixel positions.
constexpr float kSlack = 1.5f;
// Nodes fainter than this do not count as drawn.
constexpr int kFaintOpacity = 20;
// A plate must be at least this share of the label's box, else it is an icon next to it.
constexpr float kPlateShare = 0.5f;
// A node this share of the screen is a backdrop or a mask, not a plate.
constexpr float kBackdropShare = 0.85f;
// Blanks in a row that leave a gap in a sentence for a number or a picture set in it.
constexpr size_t kGapBlanks = 3;
// Text at least this many pixels high counts as large (WCAG: 18 pt).
constexpr float kLargeTextPixels = 24.f;
// The smallest x-height, in pixels of the screen, that reads without effort.
constexpr float kMinXHeight = 9.f;
// A label over a control by less than this (points, each way) only touches its edge.
constexpr float kTouchingEdge = 3.f;
// Pixels a dim leaves unchanged before they count as drawn over it (noise of edges and of
// dark pixels the dim hardly changes stays below it).
constexpr int kUndimmedPixels = 60;
// The touch id of the audit's taps (the runner's fingers use small ones).
constexpr int kProbeTouchId = 90;
// A last line of one word narrower than this share of the line above it is left over.
constexpr float kLoneLineShare = 0.5f;
// Pixels of a text's box a picture must change before it counts as drawn over the text.
constexpr int kLeastCoveredPixels = 12;
// Ink pixels a label must show before its edges are measured.
constexpr int kLeastInk = 6;
// A text's letters keep at least this clear room (pixels, and share of a line's height) from
// the rim or edge of the plate they stand on.
constexpr float kLeastClearPixels = 2.f;
constexpr float kLeastClearShare = 0.1f;
// A caption on a control's face keeps more beside its letters, left and right: padding a
// player sees, this share of a line's letter height (measured level with the letters' middle,
// where a rounded face is widest; captions at 0.6 of it read as filling their button).
constexpr float kCaptionSideShare = 0.7f;
// A button's face is at least this much wider than high.
constexpr float kFaceAspect = 1.3f;
// Colours this close (sum of the channels' differences) are one surface: a plate's shading
// or a soft stripe on it is not its rim, an outline, a lip or a frame is.
constexpr int kSameSurface = 64;
// A plate's gloss: its colour blended towards white by at most this share (each channel within
// the slack of the blend).
constexpr double kGlossMost = 0.6;
constexpr int kGlossSlack = 24;
// A drop shadow may come up to the rim, not onto it.
constexpr float kLeastShadowClearPixels = 1.f;
// A dialog that hides this share of the board of a dialog under it covers that dialog: what
// of the one under still shows around it peeks out.
constexpr float kCoveringShare = 0.75f;
// Points a node of a covered dialog may reach past the board over it (antialiased edges).
constexpr float kPeekSlack = 3.f;
// Points a text, control or picture may reach past the screen's edge (antialiased edges).
constexpr float kEdgeSlack = 2.f;
// A picture this share of the screen's width or height is a band or a backdrop laid to the
// edge, not a thing cut by it.
constexpr float kEdgeBandShare = 0.5f;
// A box of a dialog that holds nothing: a nine-slice at least this large (points) that is
// neither the dialog's board nor a button's face.
constexpr float kLeastBoxWidth = 120.f;
constexpr float kLeastBoxHeight = 60.f;
// A plate drawn over a box that hides this share of it is a cover, not what the box holds.
constexpr float kCoverShare = 0.9f;
// Pale letters on a pale plate: both near white (at least kPale light, relative luminance, and
// grey or a warm tint of little saturation: white, cream, tan; not yellow, nor a light green or
// blue), the letters less than kPaleRatio apart from the plate behind them (their outline alone
// keeps them apart).
constexpr double kPale = 0.5;
constexpr double kGreySaturation = 0.12;
constexpr double kPaleSaturation = 0.4;
constexpr double kPaleHueFrom = 15;
constexpr double kPaleHueTo = 65;
constexpr double kPaleRatio = 1.6;
// A headline this many pixels high reads by the shape its outline and shadow draw.
constexpr float kHeadlinePixels = 48.f;
// A button face's colour: the share of its vivid pixels (saturation and value at least
// kVivid) that fall in one hue band.
constexpr double kVivid = 0.3;
constexpr double kFaceHueShare = 0.5;

std::string format(const char* fmt, double a, double b = 0, double c = 0, double d = 0)
{
    char text[160];
    std::snprintf(text, sizeof text, fmt, a, b, c, d);
    return text;
}

bool contains(const CCRect& outer, const CCRect& inner, float slack)
{
    return inner.getMinX() >= outer.getMinX() - slack && inner.getMaxX() <= outer.getMaxX() + slack
        && inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
}

CCRect intersection(const CCRect& a, const CCRect& b)
{
    float x0 = std::max(a.getMinX(), b.getMinX());
    float y0 = std::max(a.getMinY(), b.getMinY());
    float x1 = std::min(a.getMaxX(), b.getMaxX());
    float y1 = std::min(a.getMaxY(), b.getMaxY());
    if (x1 <= x0 || y1 <= y0) return CCRect();
    return CCRect(x0, y0, x1 - x0, y1 - y0);
}

int displayedOpacity(CCNode* node)
{
    auto* rgba = dynamic_cast<CCRGBAProtocol*>(node);
    return rgba ? rgba->getDisplayedOpacity() : 255;
}

std::vector<CCNode*> childrenOf(CCArray* children)
{
    std::vector<CCNode*> nodes;
    if (children)
        for (CCObject* child : *children) nodes.push_back(static_cast<CCNode*>(child));
    return nodes;
}

const char* labelText(CCNode* node)
{
    if (auto* ttf = dynamic_cast<CCLabelTTF*>(node)) return ttf->getString();
    if (auto* bm = dynamic_cast<CCLabelBMFont*>(node)) return bm->getString();
    return nullptr;
}

// A text drawn twice, a shadow and its face above it as its child, is one text.
bool isShadowOf(CCNode* shadow, CCNode* face)
{
    bool under = false;
    for (CCNode* n = face->getParent(); n && !under; n = n->getParent()) under = n == shadow;
    const char* a = labelText(shadow);
    const char* b = labelText(face);
    return under && a && b && std::string(a) == b;
}

// The text around a position of a code point string, in UTF-8, with a bar at the position.
std::string around(const std::vector<uint32_t>& text, size_t at)
{
    auto utf8 = [](uint32_t c, std::string& out) {
        if (c < 0x80) {
            out += (char)c;
        } else if (c < 0x800) {
            out += (char)(0xC0 | (c >> 6));
            out += (char)(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += (char)(0xE0 | (c >> 12));
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        } else {
            out += (char)(0xF0 | (c >> 18));
            out += (char)(0x80 | ((c >> 12) & 0x3F));
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        }
    };
    std::string out;
    size_t from = at > 12 ? at - 12 : 0;
    size_t to = std::min(text.size(), at + 12);
    for (size_t i = from; i < to; ++i) {
        if (i == at) out += "|";
        utf8(text[i] == '\n' ? ' ' : text[i], out);
    }
    return out;
}

// A branch is told once, by its outermost node: false when an ancestor of the node was told
// already; the node counts as told either way.
bool firstOfBranch(CCNode* node, std::vector<CCNode*>& told)
{
    bool under = false;
    for (CCNode* n = node->getParent(); n && !under; n = n->getParent())
        under = std::find(told.begin(), told.end(), n) != told.end();
    told.push_back(node);
    return !under;
}

bool isLineSeparator(uint32_t c) { return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029; }

// Whether the text itself starts a line between `from` and `to` (the writer's choice).
bool breaksAsWritten(const std::vector<uint32_t>& text, size_t from, size_t to)
{
    for (size_t k = from; k < to && k < text.size(); ++k)
        if (isLineSeparator(text[k])) return true;
    return false;
}

// How much a node's drawing is scaled on the way to the screen, up and down.
float verticalScale(CCNode* node)
{
    CCAffineTransform t = node->nodeToWorldTransform();
    return std::sqrt(t.c * t.c + t.d * t.d);
}

// The bounding box of corners.
CCRect boxOf(const std::vector<CCPoint>& points)
{
    if (points.empty()) return CCRect();
    float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (const CCPoint& p : points) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return CCRect(x0, y0, x1 - x0, y1 - y0);
}

// Whether the node is drawn upright (not turned), so that its box is what it draws.
bool upright(CCNode* node)
{
    CCAffineTransform t = node->nodeToWorldTransform();
    return std::fabs(t.b) < 1e-3f && std::fabs(t.c) < 1e-3f && t.a > 0 && t.d > 0;
}

// A shadow label whose face (the same text) is its child: the face speaks for both.
bool hasFace(CCNode* label)
{
    for (CCNode* child : childrenOf(label->getChildren()))
        if (isShadowOf(label, child)) return true;
    return false;
}

// The box of the pixels a label's text changed (shown against bare), within its text box and
// a margin for outlines; empty when it shows too little ink.
CCRect inkBox(const CCRect& text, const AuditFrame& shown, const AuditFrame& bare, float toPixels)
{
    const int margin = 2;
    int x0 = std::max(0, (int)std::floor(text.getMinX() * toPixels) - margin);
    int x1 = std::min(shown.width - 1, (int)std::ceil(text.getMaxX() * toPixels) + margin);
    int y0 = std::max(0, shown.height - 1 - (int)std::ceil(text.getMaxY() * toPixels) - margin);
    int y1 = std::min(shown.height - 1, shown.height - 1 - (int)std::floor(text.getMinY() * toPixels) + margin);
    int ix0 = x1, ix1 = x0 - 1, iy0 = y1, iy1 = y0 - 1, count = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const unsigned char* a = shown.at(x, y);
            const unsigned char* b = bare.at(x, y);
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) <= 24) continue;
            ++count;
            ix0 = std::min(ix0, x);
            ix1 = std::max(ix1, x);
            iy0 = std::min(iy0, y);
            iy1 = std::max(iy1, y);
        }
    if (count < kLeastInk) return CCRect();
    // Pixel rows count from the top, design points from the bottom.
    float left = ix0 / toPixels, right = (ix1 + 1) / toPixels;
    float top = (shown.height - 1 - iy0 + 1) / toPixels, bottom = (shown.height - 1 - iy1) / toPixels;
    return CCRect(left, bottom, right - left, top - bottom);
}

const char* const kSideNames[4] = {"top", "bottom", "left", "right"};

// Pixels of clear room between a text's ink and the next thing its plate draws (a rim, a
// band, the edge) on each side: top, bottom, left, right.
struct Clearance {
    float side[4] = {0, 0, 0, 0};
};

// For each side, over the columns (rows) where the ink reaches farthest that way: the pixels
// between the ink and where the plate, seen from its edge inwards, first shows the colour it
// has behind the middle of the text (its outline and rim passed; none when the ink reaches
// over that point); the lower quartile of those (one stray pixel does not decide). ink and
// plate in design points.
Clearance clearance(const CCRect& ink, const CCRect& plate, const AuditFrame& shown, const AuditFrame& bare,
                    float toPixels)
{
    auto px = [&](float x) { return (int)std::lround(x * toPixels); };
    auto py = [&](float y) { return shown.height - (int)std::lround(y * toPixels); };
    // Pixel boxes, ends excluded; rows from the top.
    int ix0 = std::max(0, px(ink.getMinX())), ix1 = std::min(shown.width, px(ink.getMaxX()));
    int iy0 = std::max(0, py(ink.getMaxY())), iy1 = std::min(shown.height, py(ink.getMinY()));
    int qx0 = std::max(0, px(plate.getMinX())), qx1 = std::min(shown.width, px(plate.getMaxX()));
    int qy0 = std::max(0, py(plate.getMaxY())), qy1 = std::min(shown.height, py(plate.getMinY()));
    auto isInk = [&](int x, int y) {
        const unsigned char* a = shown.at(x, y);
        const unsigned char* b = bare.at(x, y);
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24;
    };
    auto alike = [&](int x0, int y0, int x1, int y1) {
        const unsigned char* a = bare.at(x0, y0);
        const unsigned char* b = bare.at(x1, y1);
        if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) <= kSameSurface) return true;
        // A gloss: one of them is the other blended towards white (a button's or a ribbon's
        // highlight).
        auto glossOf = [](const unsigned char* surface, const unsigned char* gloss) {
            int widest = 0;
            for (int k = 1; k < 3; ++k)
                if (255 - surface[k] > 255 - surface[widest]) widest = k;
            if (255 - surface[widest] < 40) return false;
            const double t = double(gloss[widest] - surface[widest]) / (255 - surface[widest]);
            if (t <= 0 || t > kGlossMost) return false;
            for (int k = 0; k < 3; ++k)
                if (std::abs(gloss[k] - (surface[k] + t * (255 - surface[k]))) > kGlossSlack) return false;
            return true;
        };
        return glossOf(a, b) || glossOf(b, a);
    };
    Clearance out;
    // side: 0 up, 1 down, 2 left, 3 right. u runs along the side, v across it (outwards < 0
    // for up and left).
    for (int side = 0; side < 4; ++side) {
        bool vertical = side < 2;
        int uFrom = vertical ? ix0 : iy0, uTo = vertical ? ix1 : iy1;
        int vFrom = vertical ? iy0 : ix0, vTo = vertical ? iy1 : ix1;
        int limit = side == 0 ? qy0 : side == 1 ? qy1 - 1 : side == 2 ? qx0 : qx1 - 1;
        int step = (side == 0 || side == 2) ? -1 : 1;
        auto at = [&](int u, int v, int& x, int& y) {
            x = vertical ? u : v;
            y = vertical ? v : u;
        };
        // Where the ink reaches farthest along each line; sideways only along the middle third
        // of the text's height (a plate's gloss over its upper part is not its rim).
        std::vector<std::pair<int, int>> reach; // (u, v)
        const int third = vertical ? 0 : (uTo - uFrom) / 3;
        for (int u = uFrom + third; u < uTo - third; ++u) {
            int found = -1;
            if (step < 0) {
                for (int v = vFrom; v < vTo && found < 0; ++v) {
                    int x, y;
                    at(u, v, x, y);
                    if (isInk(x, y)) found = v;
                }
            } else {
                for (int v = vTo - 1; v >= vFrom && found < 0; --v) {
                    int x, y;
                    at(u, v, x, y);
                    if (isInk(x, y)) found = v;
                }
            }
            if (found >= 0) reach.emplace_back(u, found);
        }
        if (reach.empty()) {
            out.side[side] = 1e6f;
            continue;
        }
        int farthest = reach[0].second;
        for (auto& [u, v] : reach) farthest = step < 0 ? std::min(farthest, v) : std::max(farthest, v);
        int tolerance = std::max(1, (vTo - vFrom) / 7);
        std::vector<float> runs;
        for (auto& [u, v] : reach) {
            if (std::abs(v - farthest) > tolerance) continue;
            // From the plate's edge inwards, past its outline and rim, to the first pixel of the
            // colour behind the middle of the text: the room between there and the ink is clear.
            int bx, by;
            at(u, (vFrom + vTo) / 2, bx, by);
            int w = limit;
            for (; w != v; w -= step) {
                int x, y;
                at(u, w, x, y);
                if (alike(bx, by, x, y)) break;
            }
            runs.push_back((float)std::abs(v - w));
        }
        std::sort(runs.begin(), runs.end());
        out.side[side] = runs[runs.size() / 4];
    }
    return out;
}

// A colour near white: light and of little saturation (cream, white; not yellow).
bool isPale(const unsigned char* rgb);

double channel(double c)
{
    c /= 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

bool isPale(const unsigned char* rgb)
{
    const int high = std::max({rgb[0], rgb[1], rgb[2]}), low = std::min({rgb[0], rgb[1], rgb[2]});
    if (high == 0 || LayoutAudit::relativeLuminance(rgb[0], rgb[1], rgb[2]) < kPale) return false;
    const double saturation = double(high - low) / high;
    if (saturation <= kGreySaturation) return true;
    // Warm: cream, tan, ivory (a light green or blue is a colour, a button's gloss).
    if (saturation > kPaleSaturation || rgb[0] != high) return false;
    const double hue = 60.0 * (rgb[1] - rgb[2]) / (high - low);
    return hue >= kPaleHueFrom && hue <= kPaleHueTo;
}

} // namespace

LayoutAudit::LayoutAudit(Hooks hooks) : m_hooks(std::move(hooks)) {}

std::string LayoutAudit::className(CCNode* node)
{
    if (!node) return "";
    const char* mangled = typeid(*node).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string text = status == 0 && name ? name.get() : mangled;
    for (const char* prefix : {"cocos2d::extension::", "cocos2d::ui::", "cocos2d::"})
        if (text.rfind(prefix, 0) == 0) text = text.substr(std::string(prefix).size());
    return text;
}

CCRect LayoutAudit::worldBox(CCNode* node)
{
    if (auto* armature = dynamic_cast<extension::CCArmature*>(node))
        return CCRectApplyAffineTransform(armature->getBoundingBoxInArmatureSpace(), node->nodeToWorldTransform());
    const CCSize& size = node->getContentSize();
    return CCRectApplyAffineTransform(CCRect(0, 0, size.width, size.height), node->nodeToWorldTransform());
}

bool LayoutAudit::isLabel(CCNode* node)
{
    const char* text = nullptr;
    if (auto* ttf = dynamic_cast<CCLabelTTF*>(node))
        text = ttf->getString();
    else if (auto* bm = dynamic_cast<CCLabelBMFont*>(node))
        text = bm->getString();
    if (!text) return false;
    for (const char* c = text; *c; ++c)
        if (*c != ' ' && *c != '\n') return true;
    return false;
}

std::string LayoutAudit::describeRect(const CCRect& r)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%.0f,%.0f %.0fx%.0f)", r.origin.x, r.origin.y, r.size.width, r.size.height);
    return text;
}

bool LayoutAudit::overlapBeyond(const CCRect& a, const CCRect& b, float slack)
{
    const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
    const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
    return w > slack && h > slack;
}

CCRect LayoutAudit::textBox(CCNode* node)
{
    if (!dynamic_cast<CCLabelTTF*>(node)) return worldBox(node);
    return CCRectApplyAffineTransform(textRect(node), node->nodeToWorldTransform());
}

CCRect LayoutAudit::textRect(CCNode* node)
{
    auto* label = dynamic_cast<CCLabelTTF*>(node);
    const CCSize& size = node->getContentSize();
    CCRect whole(0, 0, size.width, size.height);
    if (!label) return whole;
    CCSize dims = label->getDimensions();
    if (dims.width <= 0 && dims.height <= 0) return whole;
    // The text as the label lays it out, measured on a twin without the box's empty sides.
    CCLabelTTF* free = CCLabelTTF::create(label->getString(), label->getFontName(), label->getFontSize());
    CCLabelTTF* wrapped = CCLabelTTF::create(label->getString(), label->getFontName(), label->getFontSize(),
                                             CCSize(dims.width, 0), label->getHorizontalAlignment());
    if (!free || !wrapped) return whole;
    float w = dims.width > 0 ? std::min(free->getContentSize().width, dims.width) : free->getContentSize().width;
    float h = wrapped->getContentSize().height;
    CCSize box = label->getContentSize();
    float x = 0;
    if (label->getHorizontalAlignment() == kCCTextAlignmentCenter)
        x = (box.width - w) / 2;
    else if (label->getHorizontalAlignment() == kCCTextAlignmentRight)
        x = box.width - w;
    float y = box.height - h; // top
    if (label->getVerticalAlignment() == kCCVerticalTextAlignmentCenter)
        y = (box.height - h) / 2;
    else if (label->getVerticalAlignment() == kCCVerticalTextAlignmentBottom)
        y = 0;
    return CCRect(x, y, w, h);
}

std::vector<CCPoint> LayoutAudit::corners(CCNode* node, const CCRect& r)
{
    CCAffineTransform t = node->nodeToWorldTransform();
    return {CCPointApplyAffineTransform(ccp(r.getMinX(), r.getMinY()), t),
            CCPointApplyAffineTransform(ccp(r.getMaxX(), r.getMinY()), t),
            CCPointApplyAffineTransform(ccp(r.getMaxX(), r.getMaxY()), t),
            CCPointApplyAffineTransform(ccp(r.getMinX(), r.getMaxY()), t)};
}

std::vector<CCPoint> LayoutAudit::drawnCorners(CCNode* node)
{
    if (auto* armature = dynamic_cast<extension::CCArmature*>(node))
        return corners(node, armature->getBoundingBoxInArmatureSpace());
    if (isLabel(node)) return corners(node, textRect(node));
    auto* sprite = dynamic_cast<CCSprite*>(node);
    if (sprite && !dynamic_cast<CCScale9Sprite*>(node) && sprite->getTexture())
        return corners(node,
                       CCRect(sprite->getOffsetPosition().x, sprite->getOffsetPosition().y,
                              sprite->getTextureRect().size.width, sprite->getTextureRect().size.height));
    const CCSize& size = node->getContentSize();
    return corners(node, CCRect(0, 0, size.width, size.height));
}

bool LayoutAudit::convexOverlap(const std::vector<CCPoint>& a, const std::vector<CCPoint>& b, float slack)
{
    if (a.empty() || b.empty()) return false;
    for (const std::vector<CCPoint>* shape : {&a, &b}) {
        for (size_t i = 0; i < shape->size(); ++i) {
            CCPoint edge = ccpSub((*shape)[(i + 1) % shape->size()], (*shape)[i]);
            float length = ccpLength(edge);
            if (length <= 0.f) continue;
            CCPoint axis = ccp(-edge.y / length, edge.x / length);
            auto shadow = [&](const std::vector<CCPoint>& points) {
                float lo = ccpDot(points[0], axis), hi = lo;
                for (const CCPoint& p : points) {
                    lo = std::min(lo, ccpDot(p, axis));
                    hi = std::max(hi, ccpDot(p, axis));
                }
                return std::pair {lo, hi};
            };
            auto [aLo, aHi] = shadow(a);
            auto [bLo, bHi] = shadow(b);
            if (std::min(aHi, bHi) - std::max(aLo, bLo) <= slack) return false;
        }
    }
    return true;
}

std::vector<CCRect> LayoutAudit::textRuns(CCNode* node)
{
    auto* label = dynamic_cast<CCLabelTTF*>(node);
    std::string text = label ? label->getString() : "";
    CCSize dims = label ? label->getDimensions() : CCSize();
    // Only one-line texts without a box are laid out from their left edge as written.
    if (!label || dims.width > 0 || text.find('\n') != std::string::npos) return {textBox(node)};
    auto width = [&](const std::string& part) {
        if (part.empty()) return 0.f;
        // A trailing blank may not count in a label's width: close the text with a mark.
        CCLabelTTF* marked = CCLabelTTF::create((part + "|").c_str(), label->getFontName(), label->getFontSize());
        CCLabelTTF* mark = CCLabelTTF::create("|", label->getFontName(), label->getFontSize());
        return marked && mark ? marked->getContentSize().width - mark->getContentSize().width : 0.f;
    };
    std::vector<CCRect> runs;
    float height = label->getContentSize().height;
    size_t start = 0;
    while (start < text.size()) {
        // The run ends where a gap of kGapBlanks blanks or more begins.
        size_t end = start;
        size_t gap = std::string::npos;
        while (end < text.size()) {
            size_t blanks = text.find_first_not_of(' ', end);
            if (text[end] == ' ' && (blanks == std::string::npos ? text.size() : blanks) - end >= kGapBlanks) {
                gap = end;
                break;
            }
            ++end;
        }
        size_t runEnd = gap == std::string::npos ? text.size() : gap;
        size_t first = text.find_first_not_of(' ', start);
        if (first != std::string::npos && first < runEnd) {
            float x0 = width(text.substr(0, first));
            float x1 = width(text.substr(0, runEnd));
            runs.push_back(CCRectApplyAffineTransform(CCRect(x0, 0, x1 - x0, height), node->nodeToWorldTransform()));
        }
        if (gap == std::string::npos) break;
        start = text.find_first_not_of(' ', gap);
        if (start == std::string::npos) break;
    }
    if (runs.size() <= 1) return {textBox(node)};
    return runs;
}

double LayoutAudit::relativeLuminance(double r, double g, double b)
{
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

double LayoutAudit::contrastRatio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

LayoutAudit::~LayoutAudit() { release(); }

void LayoutAudit::release()
{
    m_overText.clear();
    for (const Node& entry : m_nodes) entry.node->release();
    m_nodes.clear();
}

void LayoutAudit::collect(CCNode* scene)
{
    release();
    m_screen = CCDirector::sharedDirector()->getWinSize();
    if (scene) visit(scene, className(scene), nullptr, false, true);
    // What the platform shows over the game (an ad banner) is drawn after the scene.
    m_overlayBoxes.clear();
    std::function<void(CCNode*)> overlay = [&](CCNode* node) {
        if (!node->isVisible()) return;
        if (draws(node)) m_overlayBoxes.push_back(worldBox(node));
        for (CCNode* child : childrenOf(node->getChildren())) overlay(child);
    };
    if (CCNode* notification = CCDirector::sharedDirector()->getNotificationNode()) overlay(notification);
    // Whatever is drawn before the last screen-wide picture or mask lies under it (a dialog's
    // mask dims the map): that screen's own walk looks at it.
    m_coverIndex = 0;
    float screenArea = m_screen.width * m_screen.height;
    for (const Node& entry : m_nodes) {
        CCRect seen = intersection(entry.box, CCRect(0, 0, m_screen.width, m_screen.height));
        if (drawsBackground(entry.node) && seen.size.width * seen.size.height >= kBackdropShare * screenArea)
            m_coverIndex = entry.drawIndex;
    }
    // The dialog on top: the one whose dim (or itself) is drawn last.
    m_topModal = m_topDim = -1;
    int topKey = -1;
    for (const Node& entry : m_nodes) {
        if (!m_hooks.isDialog || !m_hooks.isDialog(entry.node)) continue;
        const Node* dim = m_hooks.dimOf ? find(m_hooks.dimOf(entry.node)) : nullptr;
        int key = dim ? dim->drawIndex : entry.drawIndex;
        if (key <= topKey) continue;
        topKey = key;
        m_topModal = entry.drawIndex;
        m_topDim = dim ? dim->drawIndex : -1;
    }
}

const LayoutAudit::Node* LayoutAudit::topModal() const
{
    return m_topModal >= 0 ? &m_nodes[(size_t)m_topModal] : nullptr;
}

const LayoutAudit::Node* LayoutAudit::topDim() const { return m_topDim >= 0 ? &m_nodes[(size_t)m_topDim] : nullptr; }

bool LayoutAudit::isInside(const Node& entry, const Node& ancestor) const
{
    for (CCNode* n = entry.node; n; n = n->getParent())
        if (n == ancestor.node) return true;
    return false;
}

bool LayoutAudit::draws(CCNode* node) const
{
    if (displayedOpacity(node) < kFaintOpacity) return false;
    return isLabel(node) || drawsBackground(node) || dynamic_cast<extension::CCArmature*>(node);
}

const LayoutAudit::Node* LayoutAudit::ownerControl(const Node& entry) const
{
    if (!m_hooks.touchArea) return nullptr;
    if (m_hooks.captionOf)
        if (CCNode* control = m_hooks.captionOf(entry.node)) return find(control);
    for (CCNode* n = entry.node; n; n = n->getParent()) {
        CCRect area;
        if (m_hooks.touchArea(n, area)) return find(n);
    }
    return nullptr;
}

void LayoutAudit::setDimVisible(bool visible)
{
    if (!visible) {
        const Node* dim = topDim();
        m_hiddenDim = dim && dim->node->isVisible() ? dim->node : nullptr;
        if (m_hiddenDim) m_hiddenDim->setVisible(false);
    } else if (m_hiddenDim) {
        m_hiddenDim->setVisible(true);
        m_hiddenDim = nullptr;
    }
}

bool LayoutAudit::isCovered(const Node& entry) const { return entry.drawIndex < m_coverIndex; }

void LayoutAudit::visit(CCNode* node, const std::string& path, CCNode* dialog, bool scrolled, bool parentShown)
{
    if (!node->isVisible() || !parentShown) return;
    if (m_hooks.isDialog && m_hooks.isDialog(node)) dialog = node;

    std::vector<CCNode*> children = childrenOf(node->getChildren());
    std::vector<CCNode*> under;
    if (auto* widget = dynamic_cast<cocos2d::extension::Widget*>(node))
        under = childrenOf(widget->getProtectedChildren());
    // Sibling paths: Class#tag, with [n] when siblings share both.
    std::map<std::string, int> seen;
    auto childPath = [&](CCNode* child) {
        std::string key = className(child);
        if (child->getTag() != -1) key += "#" + std::to_string(child->getTag());
        int n = seen[key]++;
        return path + "/" + key + (n ? "[" + std::to_string(n) + "]" : "");
    };
    // Paths follow the order the children were added, so they do not move with z orders.
    std::map<CCNode*, std::string> paths;
    for (CCNode* child : under) paths[child] = childPath(child);
    for (CCNode* child : children) paths[child] = childPath(child);

    bool childScrolled = scrolled || (m_hooks.isScroller && m_hooks.isScroller(node));
    auto visitAll = [&](const std::vector<CCNode*>& list, bool negative) {
        for (CCNode* child : list)
            if ((child->getZOrder() < 0) == negative) visit(child, paths[child], dialog, childScrolled, true);
    };
    visitAll(under, true);
    visitAll(children, true);
    Node entry;
    entry.node = node;
    entry.path = path;
    entry.className = className(node);
    entry.box = worldBox(node);
    entry.drawIndex = (int)m_nodes.size();
    entry.dialog = dialog;
    entry.scrolled = scrolled;
    // Held while the audit looks: frames drawn meanwhile may take nodes away.
    node->retain();
    m_nodes.push_back(entry);
    visitAll(under, false);
    visitAll(children, false);
}

const LayoutAudit::Node* LayoutAudit::find(CCNode* node) const
{
    for (const Node& entry : m_nodes)
        if (entry.node == node) return &entry;
    return nullptr;
}

void LayoutAudit::setLabelsVisible(bool visible)
{
    // By their own opacity, so that a picture set in a label (an icon before an amount) stays.
    if (!visible) {
        m_hiddenLabels.clear();
        for (const Node& entry : m_nodes) {
            auto* rgba = dynamic_cast<CCRGBAProtocol*>(entry.node);
            if (!isLabel(entry.node) || !rgba || !entry.node->isVisible()) continue;
            m_hiddenLabels.emplace_back(entry.node, rgba->getOpacity());
            rgba->setOpacity(0);
        }
    } else {
        for (auto& [label, opacity] : m_hiddenLabels) dynamic_cast<CCRGBAProtocol*>(label)->setOpacity(opacity);
        m_hiddenLabels.clear();
    }
}

bool LayoutAudit::drawsBackground(CCNode* node) const
{
    if (isLabel(node) || dynamic_cast<CCLabelTTF*>(node) || dynamic_cast<CCLabelBMFont*>(node)) return false;
    if (displayedOpacity(node) < kFaintOpacity) return false;
    const CCSize& size = node->getContentSize();
    if (size.width < 1 || size.height < 1) return false;
    if (dynamic_cast<CCScale9Sprite*>(node) || dynamic_cast<CCLayerColor*>(node)) return true;
    if (auto* sprite = dynamic_cast<CCSprite*>(node)) return sprite->getTexture() != nullptr;
    return false;
}

std::vector<AuditFinding> LayoutAudit::check(const std::string& screen, const AuditFrame& shown,
                                             const AuditFrame& bare) const
{
    std::vector<AuditFinding> out;
    checkPlates(screen, out);
    checkOverlaps(screen, out);
    checkTouchables(screen, out);
    checkControls(screen, out);
    checkWordBreaks(screen, out);
    checkTextSize(screen, shown.empty() ? 1.f : shown.width / std::max(1.f, m_screen.width), out);
    checkAboveDim(screen, out);
    checkNineSlices(screen, out);
    findPicturesOverText();
    checkLoneWords(screen, out);
    checkDialogsUnder(screen, out);
    checkEmptyBoxes(screen, out);
    if (!shown.empty() && !bare.empty()) {
        checkContrast(screen, shown, bare, out);
        checkEdges(screen, shown, bare, out);
        checkScreenEdge(screen, shown, bare, out);
        checkTextsUnderDialog(screen, shown, bare, out);
        checkAnswerColours(screen, bare, out);
    }
    return out;
}

void LayoutAudit::findPicturesOverText() const
{
    m_overText.clear();
    float screenArea = m_screen.width * m_screen.height;
    // The pictures that may lie over a text: sprites drawn after it in its dialog, not
    // screen-wide (a plate drawn over a text with its own labels on it is the next dialog).
    std::vector<const Node*> pictures;
    for (const Node& entry : m_nodes) {
        auto* sprite = dynamic_cast<CCSprite*>(entry.node);
        if (!sprite || !sprite->getTexture() || dynamic_cast<CCScale9Sprite*>(entry.node) || isLabel(entry.node))
            continue;
        if (isCovered(entry) || displayedOpacity(entry.node) < kFaintOpacity) continue;
        CCRect seen = intersection(entry.box, CCRect(0, 0, m_screen.width, m_screen.height));
        if (seen.size.width * seen.size.height >= kBackdropShare * screenArea) continue;
        pictures.push_back(&entry);
    }
    for (const Node& label : m_nodes) {
        if (!isLabel(label.node) || displayedOpacity(label.node) < kFaintOpacity || isCovered(label)) continue;
        std::vector<CCPoint> text = corners(label.node, textRect(label.node));
        for (const Node* picture : pictures) {
            if (picture->drawIndex <= label.drawIndex || picture->dialog != label.dialog) continue;
            // A bitmap font's letters are its own sprites.
            if (isInside(*picture, label)) continue;
            if (convexOverlap(text, drawnCorners(picture->node), kTouchingEdge))
                m_overText.emplace_back(&label, picture);
        }
    }
}

void LayoutAudit::setPicturesOverTextVisible(bool visible)
{
    if (!visible) {
        m_hiddenPictures.clear();
        for (auto& [label, picture] : m_overText) {
            auto* rgba = dynamic_cast<CCRGBAProtocol*>(picture->node);
            bool hidden = false;
            for (auto& [node, opacity] : m_hiddenPictures) hidden = hidden || node == picture->node;
            if (!rgba || hidden) continue;
            m_hiddenPictures.emplace_back(picture->node, rgba->getOpacity());
            rgba->setOpacity(0);
        }
    } else {
        for (auto& [node, opacity] : m_hiddenPictures) dynamic_cast<CCRGBAProtocol*>(node)->setOpacity(opacity);
        m_hiddenPictures.clear();
    }
}

std::vector<AuditFinding> LayoutAudit::checkPicturesOverText(const std::string& screen, const AuditFrame& shown,
                                                             const AuditFrame& uncovered) const
{
    std::vector<AuditFinding> out;
    if (shown.empty() || uncovered.empty() || shown.width != uncovered.width || shown.height != uncovered.height)
        return out;
    float toPixels = shown.width / std::max(1.f, m_screen.width);
    std::vector<const Node*> reported;
    for (auto& [label, picture] : m_overText) {
        if (std::find(reported.begin(), reported.end(), label) != reported.end()) continue;
        // The pixels of the text's box that the picture changes (a frame or a ring drawn
        // around a text covers none of them).
        CCRect box
            = intersection(boxOf(corners(label->node, textRect(label->node))), boxOf(drawnCorners(picture->node)));
        int x0 = std::max(0, (int)std::floor(box.getMinX() * toPixels));
        int x1 = std::min(shown.width, (int)std::ceil(box.getMaxX() * toPixels));
        int y0 = std::max(0, shown.height - (int)std::ceil(box.getMaxY() * toPixels));
        int y1 = std::min(shown.height, shown.height - (int)std::floor(box.getMinY() * toPixels));
        int changed = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* a = shown.at(x, y);
                const unsigned char* b = uncovered.at(x, y);
                if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24) ++changed;
            }
        if (changed < kLeastCoveredPixels) continue;
        reported.push_back(label);
        out.push_back({"badge-over-text", screen, label->path, label->className,
                       format("%.0f pixels of the text's box drawn over by ", changed) + picture->className + " "
                           + describeRect(boxOf(drawnCorners(picture->node))) + " at " + picture->path});
    }
    return out;
}

void LayoutAudit::checkLoneWords(const std::string& screen, std::vector<AuditFinding>& out) const
{
    LineBreakRules rules(m_language);
    forEachWrappedText([&](const Node& entry, const std::vector<CCTextLine>& lines, const std::vector<uint32_t>& text) {
        const CCTextLine& last = lines.back();
        const CCTextLine& before = lines[lines.size() - 2];
        if (breaksAsWritten(text, before.end, last.begin)) return;
        if (rules.words(text, last.begin, last.end) != 1 || rules.words(text, before.begin, before.end) < 2) return;
        // Left over: less than half as wide as the line above.
        if (last.width >= kLoneLineShare * before.width) return;
        std::vector<uint32_t> word(text.begin() + last.begin, text.begin() + std::min<size_t>(last.end, text.size()));
        out.push_back({"lone-word", screen, entry.path, entry.className,
                       "the last line holds one word: \"" + around(word, word.size()) + "\""});
    });
}

void LayoutAudit::forEachWrappedText(
    const std::function<void(const Node&, const std::vector<CCTextLine>&, const std::vector<uint32_t>&)>& visit) const
{
    for (const Node& entry : m_nodes) {
        auto* label = dynamic_cast<CCLabelTTF*>(entry.node);
        if (!label || !isLabel(label) || displayedOpacity(label) < kFaintOpacity || isCovered(entry)) continue;
        const std::vector<CCTextLine>& lines = label->getTextLayout().lines();
        if (lines.size() < 2) continue;
        visit(entry, lines, CCTextLayout::decodeUtf8(label->getString()));
    }
}

void LayoutAudit::checkEdges(const std::string& screen, const AuditFrame& shown, const AuditFrame& bare,
                             std::vector<AuditFinding>& out) const
{
    float toPixels = shown.width / std::max(1.f, m_screen.width);
    float screenArea = m_screen.width * m_screen.height;
    // Under a dialog the walk looks at what it shows; what lies under it has its own screens.
    const Node* top = topModal();
    for (const Node& label : m_nodes) {
        if (!isLabel(label.node) || displayedOpacity(label.node) < kFaintOpacity || isCovered(label)) continue;
        if (hasFace(label.node) || !upright(label.node)) continue;
        if (top && !isInside(label, *top) && CCNode::isDrawnBefore(label.node, top->node)) continue;
        CCRect text = textBox(label.node);
        // A text scrolled partly off the screen meets the screen's edge, not its plate's.
        if (label.scrolled
            && (text.getMinX() < 0 || text.getMinY() < 0 || text.getMaxX() > m_screen.width
                || text.getMaxY() > m_screen.height))
            continue;
        // The text as a player sees it, its outline and drop shadow with it; and its letters
        // alone (the ink less the shadow's offset and blur on the shadow's side).
        CCRect reach = text;
        float shadowX = 0, shadowY = 0;
        auto* ttf = dynamic_cast<CCLabelTTF*>(label.node);
        if (ttf && ttf->getTextDefinition()->m_shadow.m_shadowEnabled) {
            const ccFontShadow& shadow = ttf->getTextDefinition()->m_shadow;
            float scale = verticalScale(ttf);
            shadowX = (shadow.m_shadowOffset.width >= 0 ? 1 : -1)
                * (std::fabs(shadow.m_shadowOffset.width) + shadow.m_shadowBlur) * scale;
            shadowY = (shadow.m_shadowOffset.height >= 0 ? 1 : -1)
                * (std::fabs(shadow.m_shadowOffset.height) + shadow.m_shadowBlur) * scale;
            reach = CCRect(text.getMinX() - std::fabs(shadowX), text.getMinY() - std::fabs(shadowY),
                           text.size.width + 2 * std::fabs(shadowX), text.size.height + 2 * std::fabs(shadowY));
        }
        CCRect ink = inkBox(reach, shown, bare, toPixels);
        if (ink.size.width <= 0) continue;
        CCRect letters = ink;
        if (shadowX != 0) {
            float cut = std::min(std::fabs(shadowX), letters.size.width / 2);
            if (shadowX < 0) letters.origin.x += cut;
            letters.size.width -= cut;
        }
        if (shadowY != 0) {
            float cut = std::min(std::fabs(shadowY), letters.size.height / 2);
            if (shadowY < 0) letters.origin.y += cut;
            letters.size.height -= cut;
        }
        const Node* plate = plateOf(label, text);
        if (plate) {
            if (!upright(plate->node)) continue;
            CCRect box = boxOf(drawnCorners(plate->node));
            // A text that leaves its plate is an overflow (reported as such).
            if (!contains(box, text, kSlack) || !contains(box, ink, kSlack)) continue;
            Clearance room = clearance(letters, box, shown, bare, toPixels);
            Clearance shadowRoom = clearance(ink, box, shown, bare, toPixels);
            // Room in proportion to the size of the letters: a line's share of them.
            size_t lines = ttf ? std::max<size_t>(1, ttf->getTextLayout().lines().size()) : 1;
            // Whole pixels: a text is measured in them.
            const float line = letters.size.height * toPixels / lines;
            float least = std::floor(std::max(kLeastClearPixels, kLeastClearShare * line));
            const bool caption = isCaptionOnFace(label, *plate);
            const float leastBeside = caption ? std::max(least, std::floor(kCaptionSideShare * line)) : least;
            for (int side = 0; side < 4; ++side) {
                const float wanted = side >= 2 ? leastBeside : least;
                bool letterTight = room.side[side] < wanted;
                bool shadowOn = shadowRoom.side[side] < kLeastShadowClearPixels;
                if (!letterTight && !shadowOn) continue;
                out.push_back({"label-edge", screen, label.path, label.className,
                               (letterTight ? format("letters %.0f px clear of the ", room.side[side])
                                        + kSideNames[side] + format(" rim or edge (%.0f wanted)", wanted)
                                            : std::string("drop shadow on the ") + kSideNames[side] + " rim or edge")
                                   + " of " + plate->className + " " + describeRect(box) + " at " + plate->path});
                break;
            }
            continue;
        }
        // No plate under its centre: a text across the edge of a board of its dialog (a
        // title set on a dialog's border).
        if (!label.dialog) continue;
        for (const Node& under : m_nodes) {
            if (under.drawIndex >= label.drawIndex) break;
            if (under.dialog != label.dialog || isCovered(under) || !drawsBackground(under.node)) continue;
            if (under.box.size.width * under.box.size.height >= kBackdropShare * screenArea) continue;
            CCRect box = boxOf(drawnCorners(under.node));
            CCRect both = intersection(box, ink);
            if (both.size.width <= kSlack || both.size.height <= kSlack || contains(box, ink, 0)) continue;
            out.push_back({"label-edge", screen, label.path, label.className,
                           "text " + describeRect(ink) + " across the edge of " + under.className + " "
                               + describeRect(box) + " at " + under.path});
            break;
        }
    }
}

bool LayoutAudit::isCaptionOnFace(const Node& label, const Node& plate) const
{
    const Node* control = ownerControl(label);
    if (!control || ownerControl(plate) != control) return false;
    if (plate.box.size.width < kFaceAspect * plate.box.size.height) return false;
    const CCRect text = textBox(label.node);
    for (const Node& other : m_nodes) {
        if (&other == &label || !isLabel(other.node) || displayedOpacity(other.node) < kFaintOpacity) continue;
        if (ownerControl(other) != control) continue;
        const CCRect box = textBox(other.node);
        if (box.getMidY() < text.getMinY() || box.getMidY() > text.getMaxY()) return false;
    }
    return true;
}

const LayoutAudit::Node* LayoutAudit::boardOf(CCNode* dialog) const
{
    CCNode* dim = m_hooks.dimOf ? m_hooks.dimOf(dialog) : nullptr;
    float screenArea = m_screen.width * m_screen.height;
    const Node* board = nullptr;
    float most = 0;
    for (const Node& entry : m_nodes) {
        if (entry.dialog != dialog || entry.node == dim || !drawsBackground(entry.node)) continue;
        CCRect box = boxOf(drawnCorners(entry.node));
        float area = box.size.width * box.size.height;
        if (area >= kBackdropShare * screenArea || area <= most) continue;
        most = area;
        board = &entry;
    }
    return board;
}

void LayoutAudit::checkDialogsUnder(const std::string& screen, std::vector<AuditFinding>& out) const
{
    const Node* top = topModal();
    if (!top || !m_hooks.isDialog) return;
    const Node* topBoard = boardOf(top->node);
    if (!topBoard) return;
    CCRect cover = boxOf(drawnCorners(topBoard->node));
    int barrier = topDim() ? topDim()->drawIndex : top->drawIndex;
    for (const Node& dialog : m_nodes) {
        if (dialog.drawIndex >= barrier || !m_hooks.isDialog(dialog.node) || isInside(dialog, *top)
            || isInside(*top, dialog))
            continue;
        const Node* board = boardOf(dialog.node);
        if (!board) continue;
        CCRect under = boxOf(drawnCorners(board->node));
        CCRect both = intersection(under, cover);
        float area = under.size.width * under.size.height;
        if (area <= 0 || both.size.width * both.size.height < kCoveringShare * area) continue;
        // What of it shows around the board over it: each branch by its outermost node.
        CCNode* dim = m_hooks.dimOf ? m_hooks.dimOf(dialog.node) : nullptr;
        std::vector<CCNode*> reported;
        for (const Node& entry : m_nodes) {
            if (entry.dialog != dialog.node || !draws(entry.node)) continue;
            bool inDim = false;
            for (CCNode* n = entry.node; n && !inDim; n = n->getParent()) inDim = n == dim;
            if (inDim) continue;
            CCRect box = boxOf(drawnCorners(entry.node));
            float past = std::max({cover.getMinX() - box.getMinX(), box.getMaxX() - cover.getMaxX(),
                                   cover.getMinY() - box.getMinY(), box.getMaxY() - cover.getMaxY()});
            if (past <= kPeekSlack) continue;
            if (!firstOfBranch(entry.node, reported)) continue;
            out.push_back({"dialog-out", screen, entry.path, entry.className,
                           format("%.0f points out from under ", past) + top->path + " ("
                               + format("%.0f%% of its dialog's board covered)",
                                        100.0 * both.size.width * both.size.height / area)});
        }
    }
}

void LayoutAudit::checkControls(const std::string& screen, std::vector<AuditFinding>& out) const
{
    if (!m_hooks.touchArea) return;
    struct Control {
        const Node* entry;
        CCRect area;
        std::vector<const Node*> captions;
    };
    std::vector<Control> controls;
    for (const Node& entry : m_nodes) {
        CCRect area;
        if (isCovered(entry) || !m_hooks.touchArea(entry.node, area)) continue;
        if (area.size.width <= 0 || area.size.height <= 0) continue;
        controls.push_back({&entry, area, {}});
    }
    std::vector<const Node*> labels;
    for (const Node& entry : m_nodes)
        if (isLabel(entry.node) && displayedOpacity(entry.node) >= kFaintOpacity && !isCovered(entry))
            labels.push_back(&entry);
    for (const Node* label : labels) {
        const Node* owner = ownerControl(*label);
        for (Control& control : controls)
            if (owner == control.entry) control.captions.push_back(label);
    }

    auto overlapping = [](const std::vector<CCRect>& runs, const CCRect& box, CCRect& both) {
        for (const CCRect& run : runs) {
            both = intersection(run, box);
            if (both.size.width > kTouchingEdge && both.size.height > kTouchingEdge) return true;
        }
        return false;
    };
    for (const Node* label : labels) {
        std::vector<CCRect> runs = textRuns(label->node);
        for (const Control& control : controls) {
            // Its own control, or one it lies in as part of it (a cell holding a button).
            if (isInside(*label, *control.entry) || ownerControl(*label) == control.entry) continue;
            CCRect both;
            if (overlapping(runs, control.area, both)) {
                out.push_back({"label-over-control", screen, label->path, label->className,
                               "text over " + control.entry->path + " by " + describeRect(both)});
                continue;
            }
            for (const Node* caption : control.captions) {
                if (isShadowOf(caption->node, label->node) || isShadowOf(label->node, caption->node)) continue;
                if (!overlapping(runs, textBox(caption->node), both)) continue;
                out.push_back({"label-over-control", screen, label->path, label->className,
                               "text over the caption " + caption->path + " by " + describeRect(both)});
                break;
            }
        }
    }
}

void LayoutAudit::checkWordBreaks(const std::string& screen, std::vector<AuditFinding>& out) const
{
    LineBreakRules rules(m_language);
    forEachWrappedText([&](const Node& entry, const std::vector<CCTextLine>& lines, const std::vector<uint32_t>& text) {
        std::vector<bool> allowed = rules.allowed(text);
        for (size_t i = 1; i < lines.size(); ++i) {
            size_t begin = lines[i].begin;
            if (begin >= text.size() || allowed[begin] || breaksAsWritten(text, lines[i - 1].end, begin)) continue;
            out.push_back({"word-break", screen, entry.path, entry.className,
                           "line breaks inside a word: \"" + around(text, begin) + "\""});
            break;
        }
    });
}

void LayoutAudit::checkTextSize(const std::string& screen, float toPixels, std::vector<AuditFinding>& out) const
{
    CCRect screenBox(0, 0, m_screen.width, m_screen.height);
    for (const Node& entry : m_nodes) {
        auto* label = dynamic_cast<CCLabelTTF*>(entry.node);
        if (!label || !isLabel(label) || displayedOpacity(label) < kFaintOpacity || isCovered(entry)) continue;
        if (intersection(textBox(label), screenBox).size.width <= 0) continue;
        // The face the text is set in: that of its first glyph.
        CCFontFace* face = nullptr;
        for (const CCTextLine& line : label->getTextLayout().lines())
            if (!line.glyphs.empty()) {
                face = line.glyphs.front().face;
                break;
            }
        if (!face) continue;
        float pixels = face->xHeight() * verticalScale(label) * toPixels;
        if (pixels < kMinXHeight - 0.05f)
            out.push_back(
                {"small-text", screen, entry.path, entry.className,
                 format("x-height %.1f px, under %.0f (font size %.0f)", pixels, kMinXHeight, label->getFontSize())});
    }
}

void LayoutAudit::checkAboveDim(const std::string& screen, std::vector<AuditFinding>& out) const
{
    const Node* modal = topModal();
    const Node* dim = topDim();
    if (!modal || !dim || displayedOpacity(dim->node) < kFaintOpacity) return;
    CCRect screenBox(0, 0, m_screen.width, m_screen.height);
    auto belongs = [&](const Node& entry) {
        if (isInside(entry, *modal)) return true;
        if (!m_hooks.belongsTo) return false;
        for (CCNode* n = entry.node; n; n = n->getParent())
            if (m_hooks.belongsTo(n, modal->node)) return true;
        return false;
    };
    // Each stray branch once: by its outermost node drawn above the dim.
    std::vector<CCNode*> reported;
    for (const Node& entry : m_nodes) {
        if (entry.drawIndex <= dim->drawIndex || !draws(entry.node) || belongs(entry)) continue;
        if (intersection(entry.box, screenBox).size.width <= 0) continue;
        const Node* outer = &entry;
        for (CCNode* n = entry.node->getParent(); n; n = n->getParent()) {
            const Node* up = find(n);
            if (!up || up->drawIndex <= dim->drawIndex || isInside(*modal, *up)) break;
            outer = up;
        }
        if (std::find(reported.begin(), reported.end(), outer->node) != reported.end()) continue;
        reported.push_back(outer->node);
        out.push_back({"above-dim", screen, outer->path, outer->className,
                       "drawn above the dim of " + modal->path + " without being part of it"});
    }
}

std::vector<AuditFinding> LayoutAudit::checkDimmed(const std::string& screen, const AuditFrame& shown,
                                                   const AuditFrame& undimmed) const
{
    std::vector<AuditFinding> out;
    const Node* modal = topModal();
    const Node* dim = topDim();
    if (!modal || !dim || shown.empty() || undimmed.empty() || shown.width != undimmed.width
        || shown.height != undimmed.height || displayedOpacity(dim->node) < kFaintOpacity)
        return out;
    float toPixels = shown.width / std::max(1.f, m_screen.width);
    int w = shown.width, h = shown.height;
    // Pixels the dim left as they were and that nothing drawn above the dim covers.
    std::vector<unsigned char> left((size_t)w * h, 0);
    auto pixelBox = [&](const CCRect& r, int& x0, int& y0, int& x1, int& y1) {
        x0 = std::max(0, (int)std::floor(r.getMinX() * toPixels));
        x1 = std::min(w, (int)std::ceil(r.getMaxX() * toPixels));
        y0 = std::max(0, h - (int)std::ceil(r.getMaxY() * toPixels));
        y1 = std::min(h, h - (int)std::floor(r.getMinY() * toPixels));
    };
    int x0, y0, x1, y1;
    pixelBox(dim->box, x0, y0, x1, y1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* a = shown.at(x, y);
            const unsigned char* b = undimmed.at(x, y);
            int bright = b[0] + b[1] + b[2];
            int change = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
            if (bright >= 90 && change <= 6) left[(size_t)y * w + x] = 1;
        }
    std::vector<CCRect> above = m_overlayBoxes;
    for (const Node& entry : m_nodes)
        if (entry.drawIndex > dim->drawIndex && draws(entry.node)) above.push_back(entry.box);
    for (const CCRect& box : above) {
        int bx0, by0, bx1, by1;
        pixelBox(box, bx0, by0, bx1, by1);
        for (int y = by0; y < by1; ++y)
            std::fill(left.begin() + (size_t)y * w + bx0, left.begin() + (size_t)y * w + std::max(bx0, bx1), 0);
    }
    // Blamed on the node drawn last under the dim whose box holds them.
    for (auto it = m_nodes.rbegin(); it != m_nodes.rend(); ++it) {
        const Node& entry = *it;
        if (entry.drawIndex >= dim->drawIndex || !draws(entry.node)) continue;
        int bx0, by0, bx1, by1;
        pixelBox(entry.box, bx0, by0, bx1, by1);
        int count = 0;
        for (int y = by0; y < by1; ++y)
            for (int x = bx0; x < bx1; ++x) count += left[(size_t)y * w + x];
        if (count < kUndimmedPixels) continue;
        for (int y = by0; y < by1; ++y)
            for (int x = bx0; x < bx1; ++x) left[(size_t)y * w + x] = 0;
        out.push_back(
            {"above-dim", screen, entry.path, entry.className,
             format("%.0f pixels drawn over the dim of its dialog, undimmed", count) + " (" + modal->path + ")"});
    }
    return out;
}

std::vector<AuditFinding> LayoutAudit::probeTouches(const std::string& screen) const
{
    std::vector<AuditFinding> out;
    const Node* modal = topModal();
    if (!modal || !m_hooks.touchArea) return out;
    CCNode* barrier = topDim() ? topDim()->node : modal->node;
    CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher();
    CCRect screenBox(0, 0, m_screen.width, m_screen.height);
    for (const Node& entry : m_nodes) {
        CCRect area;
        if (isInside(entry, *modal) || !CCNode::isDrawnBefore(entry.node, barrier)) continue;
        if (!m_hooks.touchArea(entry.node, area) || area.size.width <= 0 || area.size.height <= 0) continue;
        CCPoint centre(area.getMidX(), area.getMidY());
        if (!screenBox.containsPoint(centre)) continue;
        // Began, then cancelled: whoever claims it shows, nothing is clicked.
        auto* touch = new CCTouch();
        touch->setTouchInfo(kProbeTouchId, centre.x, m_screen.height - centre.y);
        auto* touches = new CCSet();
        touches->addObject(touch);
        dispatcher->touchesBegan(touches, nullptr);
        std::vector<CCTouchDelegate*> claimants = dispatcher->claimantsOf(touch);
        dispatcher->touchesCancelled(touches, nullptr);
        touches->release();
        touch->release();
        for (CCTouchDelegate* claimant : claimants) {
            if (!CCTouchDispatcher::isUnderBarrier(claimant, barrier)) continue;
            auto* node = dynamic_cast<CCNode*>(claimant);
            const Node* found = find(node);
            out.push_back({"touch-through", screen, entry.path, entry.className,
                           format("a tap at (%.0f,%.0f) reaches ", centre.x, centre.y)
                               + (found ? found->path : className(node)) + " under " + modal->path});
        }
    }
    return out;
}

const LayoutAudit::Node* LayoutAudit::plateOf(const Node& label, const CCRect& text) const
{
    float screenArea = m_screen.width * m_screen.height;
    CCPoint centre(text.getMidX(), text.getMidY());
    const Node* plate = nullptr;
    for (const Node& under : m_nodes) {
        if (under.drawIndex >= label.drawIndex) break;
        if (isCovered(under)) continue; // under a screen-wide dim: not what the label stands on
        float area = under.box.size.width * under.box.size.height;
        if (!drawsBackground(under.node) || area >= kBackdropShare * screenArea) continue;
        if (area < kPlateShare * text.size.width * text.size.height || !under.box.containsPoint(centre)) continue;
        plate = &under;
    }
    return plate;
}

void LayoutAudit::checkPlates(const std::string& screen, std::vector<AuditFinding>& out) const
{
    for (const Node& label : m_nodes) {
        if (!isLabel(label.node) || displayedOpacity(label.node) < kFaintOpacity || isCovered(label)) continue;
        CCRect text = textBox(label.node);
        const Node* plate = plateOf(label, text);
        if (plate && !contains(plate->box, text, kSlack)) {
            out.push_back({"label-overflow", screen, label.path, label.className,
                           "text " + describeRect(text) + " leaves " + plate->className + " " + describeRect(plate->box)
                               + " at " + plate->path});
        }
        if (auto* ttf = dynamic_cast<CCLabelTTF*>(label.node); ttf && ttf->getDimensions().height > 0) {
            CCRect own = worldBox(label.node);
            if (text.size.height > own.size.height + kSlack)
                out.push_back({"label-overflow", screen, label.path, label.className,
                               format("text %.0f high in a box %.0f high", text.size.height, own.size.height)});
        }
    }
}

void LayoutAudit::checkOverlaps(const std::string& screen, std::vector<AuditFinding>& out) const
{
    // Each label as the runs of its text (a sentence may leave gaps for what is set in it).
    std::vector<std::pair<const Node*, std::vector<CCRect>>> labels;
    for (const Node& entry : m_nodes)
        if (entry.dialog && isLabel(entry.node) && displayedOpacity(entry.node) >= kFaintOpacity && !isCovered(entry))
            labels.emplace_back(&entry, textRuns(entry.node));
    for (size_t i = 0; i < labels.size(); ++i)
        for (size_t j = i + 1; j < labels.size(); ++j) {
            const Node& a = *labels[i].first;
            const Node& b = *labels[j].first;
            if (a.dialog != b.dialog || isShadowOf(a.node, b.node) || isShadowOf(b.node, a.node)) continue;
            bool found = false;
            for (const CCRect& runA : labels[i].second) {
                for (const CCRect& runB : labels[j].second) {
                    CCRect both = intersection(runA, runB);
                    if (both.size.width <= kSlack || both.size.height <= kSlack) continue;
                    out.push_back(
                        {"label-overlap", screen, a.path, a.className, "over " + b.path + " by " + describeRect(both)});
                    found = true;
                    break;
                }
                if (found) break;
            }
        }
}

void LayoutAudit::checkTouchables(const std::string& screen, std::vector<AuditFinding>& out) const
{
    if (!m_hooks.touchArea) return;
    CCRect screenBox(0, 0, m_screen.width, m_screen.height);
    for (const Node& entry : m_nodes) {
        CCRect area;
        if (entry.scrolled || isCovered(entry) || !m_hooks.touchArea(entry.node, area)) continue;
        if (area.size.width <= 0 || area.size.height <= 0) continue;
        if (!contains(screenBox, area, kSlack))
            out.push_back({"offscreen", screen, entry.path, entry.className,
                           "touch area " + describeRect(area) + " not wholly on the screen"});
    }
}

void LayoutAudit::checkNineSlices(const std::string& screen, std::vector<AuditFinding>& out) const
{
    for (const Node& entry : m_nodes) {
        auto* slice = dynamic_cast<CCScale9Sprite*>(entry.node);
        if (!slice || displayedOpacity(slice) < kFaintOpacity || isCovered(entry)) continue;
        CCSize original = slice->getOriginalSize();
        CCRect insets = slice->getCapInsets();
        float left, right, top, bottom;
        if (insets.size.width <= 0 || insets.size.height <= 0) {
            left = right = original.width / 3;
            top = bottom = original.height / 3;
        } else {
            left = insets.origin.x;
            right = original.width - insets.getMaxX();
            top = insets.origin.y;
            bottom = original.height - insets.getMaxY();
        }
        CCSize size = slice->getContentSize();
        if (size.width + 0.5f < left + right || size.height + 0.5f < top + bottom)
            out.push_back({"nine-slice", screen, entry.path, entry.className,
                           format("drawn %.0fx%.0f, corners need %.0fx%.0f", size.width, size.height, left + right,
                                  top + bottom)});
        CCAffineTransform t = slice->nodeToWorldTransform();
        float sx = std::sqrt(t.a * t.a + t.b * t.b);
        float sy = std::sqrt(t.c * t.c + t.d * t.d);
        if (sx > 0 && sy > 0 && std::fabs(sx / sy - 1.f) > 0.02f)
            out.push_back({"nine-slice", screen, entry.path, entry.className,
                           format("scaled %.3f x %.3f: corners drawn warped", sx, sy)});
    }
}

void LayoutAudit::checkContrast(const std::string& screen, const AuditFrame& shown, const AuditFrame& bare,
                                std::vector<AuditFinding>& out) const
{
    float toPixels = shown.width / std::max(1.f, m_screen.width);
    auto lum = [](const unsigned char* p) { return relativeLuminance(p[0], p[1], p[2]); };
    for (const Node& entry : m_nodes) {
        if (!isLabel(entry.node) || displayedOpacity(entry.node) < 200 || isCovered(entry)) continue;
        CCRect text = textBox(entry.node);
        int x0 = std::max(0, (int)std::floor(text.getMinX() * toPixels));
        int x1 = std::min(shown.width - 1, (int)std::ceil(text.getMaxX() * toPixels));
        int y0 = std::max(0, shown.height - 1 - (int)std::ceil(text.getMaxY() * toPixels));
        int y1 = std::min(shown.height - 1, shown.height - 1 - (int)std::floor(text.getMinY() * toPixels));
        if (x1 - x0 < 3 || y1 - y0 < 3) continue;
        // Ink: pixels the labels changed. Fill: ink of the label's own fill colour (TTF), else the
        // ink farthest in luminance from the bare background.
        auto* ttf = dynamic_cast<CCLabelTTF*>(entry.node);
        int fr = -1, fg = 0, fb = 0;
        if (ttf) {
            ccFontDefinition* def = ttf->getTextDefinition();
            const ccColor3B& tint = ttf->getDisplayedColor();
            fr = def->m_fontFillColor.r * tint.r / 255;
            fg = def->m_fontFillColor.g * tint.g / 255;
            fb = def->m_fontFillColor.b * tint.b / 255;
        }
        auto isInk = [&](int x, int y) {
            const unsigned char* a = shown.at(x, y);
            const unsigned char* b = bare.at(x, y);
            return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24;
        };
        auto isFill = [&](int x, int y) {
            if (!isInk(x, y)) return false;
            if (fr < 0) return true;
            const unsigned char* a = shown.at(x, y);
            return std::abs(a[0] - fr) + std::abs(a[1] - fg) + std::abs(a[2] - fb) < 40;
        };
        double fillLum = fr >= 0 ? relativeLuminance(fr, fg, fb) : -1;
        unsigned char fill[3] = {(unsigned char)std::max(0, fr), (unsigned char)fg, (unsigned char)fb};
        if (fr < 0) {
            // Bitmap font: the fill is the ink most unlike the background.
            double bgSum = 0, n = 0;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    bgSum += lum(bare.at(x, y));
                    ++n;
                }
            double bg = bgSum / std::max(1.0, n);
            std::vector<std::pair<double, const unsigned char*>> inks;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    if (isInk(x, y)) inks.emplace_back(lum(shown.at(x, y)), shown.at(x, y));
            if (inks.size() < 8) continue;
            std::sort(inks.begin(), inks.end(),
                      [bg](const auto& a, const auto& b) { return std::fabs(a.first - bg) > std::fabs(b.first - bg); });
            fillLum = inks[inks.size() / 4].first;
            std::copy(inks[inks.size() / 4].second, inks[inks.size() / 4].second + 3, fill);
        }
        // Around each fill pixel, two pixels out: what the eye sees the fill against.
        std::vector<double> ratios;
        const int dx[] = {2, -2, 0, 0, 2, -2, 2, -2};
        const int dy[] = {0, 0, 2, -2, 2, 2, -2, -2};
        int fills = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                if (!isFill(x, y)) continue;
                ++fills;
                for (int k = 0; k < 8; ++k) {
                    int nx = x + dx[k], ny = y + dy[k];
                    if (nx < 0 || ny < 0 || nx >= shown.width || ny >= shown.height || isFill(nx, ny)) continue;
                    ratios.push_back(contrastRatio(fillLum, lum(shown.at(nx, ny))));
                }
            }
        double ratio = 0;
        if (fills >= 6 && ratios.size() >= 8) {
            std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
            ratio = ratios[ratios.size() / 2];
        } else if (fr >= 0) {
            // The text hardly shows (its colour is the background's): against the bare box.
            std::vector<double> behind;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) behind.push_back(lum(bare.at(x, y)));
            std::nth_element(behind.begin(), behind.begin() + behind.size() / 2, behind.end());
            ratio = contrastRatio(fillLum, behind[behind.size() / 2]);
        } else {
            continue;
        }
        float pixelsHigh = 0;
        if (ttf) {
            CCAffineTransform t = ttf->nodeToWorldTransform();
            pixelsHigh = ttf->getFontSize() * std::sqrt(t.c * t.c + t.d * t.d) * toPixels;
        } else {
            pixelsHigh = text.size.height * toPixels;
        }
        // Pale letters on a pale plate: their own colour against what lies behind them, where
        // an outline may carry them past the ratio above but the eye still looks for them.
        if (fills >= 6 && pixelsHigh < kHeadlinePixels && isPale(fill)) {
            std::vector<std::pair<double, const unsigned char*>> behind;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    if (isFill(x, y)) behind.emplace_back(lum(bare.at(x, y)), bare.at(x, y));
            std::nth_element(behind.begin(), behind.begin() + behind.size() / 2, behind.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            const auto& plate = behind[behind.size() / 2];
            const double apart = contrastRatio(lum(fill), plate.first);
            if (isPale(plate.second) && apart < kPaleRatio)
                out.push_back({"pale-text", screen, entry.path, entry.className,
                               format("pale letters (%.0f,%.0f,%.0f)", fill[0], fill[1], fill[2])
                                   + format(" on a pale plate (%.0f,%.0f,%.0f): ", plate.second[0], plate.second[1],
                                            plate.second[2])
                                   + format("%.2f:1 apart, below %.1f:1, only their outline tells them (text %.0f px)",
                                            apart, kPaleRatio, pixelsHigh)});
        }
        double need = pixelsHigh >= kLargeTextPixels ? 3.0 : 4.5;
        if (ratio < need)
            out.push_back({"contrast", screen, entry.path, entry.className,
                           format("%.2f:1 below %.1f:1 (text %.0f px)", ratio, need, pixelsHigh)});
    }
}

void LayoutAudit::checkTextsUnderDialog(const std::string& screen, const AuditFrame& shown, const AuditFrame& bare,
                                        std::vector<AuditFinding>& out) const
{
    const Node* top = topModal();
    if (!top || !m_hooks.isDialog) return;
    const Node* topBoard = boardOf(top->node);
    if (!topBoard || !upright(topBoard->node)) return;
    const CCRect cover = boxOf(drawnCorners(topBoard->node));
    const int barrier = topDim() ? topDim()->drawIndex : top->drawIndex;
    const float toPixels = shown.width / std::max(1.f, m_screen.width);
    // The boards of the dialogs under the top one: a text under one of them is hidden there.
    std::vector<const Node*> boards;
    for (const Node& entry : m_nodes)
        if (entry.drawIndex < barrier && m_hooks.isDialog(entry.node) && !isInside(entry, *top))
            if (const Node* board = boardOf(entry.node)) boards.push_back(board);
    // Each dialog's title: its topmost line of text (texts whose tops are within half their
    // height of the highest top among its texts).
    std::map<CCNode*, float> titleTop;
    auto isText = [&](const Node& entry) {
        return entry.dialog && isLabel(entry.node) && displayedOpacity(entry.node) >= kFaintOpacity && !entry.scrolled;
    };
    for (const Node& entry : m_nodes) {
        if (!isText(entry)) continue;
        auto [at, added] = titleTop.emplace(entry.dialog, textBox(entry.node).getMaxY());
        if (!added) at->second = std::max(at->second, textBox(entry.node).getMaxY());
    }
    // The titles of the dialogs under the top one (dimmed, not hidden): one the top board hides
    // a part of while its letters show beside the board is cut by it.
    for (const Node& label : m_nodes) {
        if (label.drawIndex >= barrier) break;
        if (!label.dialog || !isLabel(label.node) || displayedOpacity(label.node) < kFaintOpacity) continue;
        if (label.scrolled || !upright(label.node) || hasFace(label.node)) continue;
        const CCRect title = textBox(label.node);
        if (title.getMaxY() < titleTop[label.dialog] - title.size.height / 2) continue;
        const Node* dialog = find(label.dialog);
        if (!dialog || isInside(*dialog, *top) || isInside(*top, *dialog)) continue;
        const CCRect text = textBox(label.node);
        const CCRect both = intersection(text, cover);
        if (both.size.width <= kSlack || both.size.height <= kSlack || contains(cover, text, kPeekSlack)) continue;
        bool hidden = false;
        for (const Node* board : boards)
            hidden = hidden
                || (board->drawIndex > label.drawIndex && board->dialog != label.dialog
                    && contains(boxOf(drawnCorners(board->node)), text, kSlack));
        if (hidden) continue;
        // Its letters beside the board: ink in a strip of the text's box outside it.
        const CCRect strips[4]
            = {CCRect(text.getMinX(), cover.getMaxY(), text.size.width, text.getMaxY() - cover.getMaxY()),
               CCRect(text.getMinX(), text.getMinY(), text.size.width, cover.getMinY() - text.getMinY()),
               CCRect(text.getMinX(), text.getMinY(), cover.getMinX() - text.getMinX(), text.size.height),
               CCRect(cover.getMaxX(), text.getMinY(), text.getMaxX() - cover.getMaxX(), text.size.height)};
        // (A strip another text drawn over it reaches into may hold that one's ink: it does not tell.)
        auto othersIn = [&](const CCRect& strip) {
            for (const Node& other : m_nodes)
                if (&other != &label && isLabel(other.node) && displayedOpacity(other.node) >= kFaintOpacity
                    && !isShadowOf(label.node, other.node) && !isShadowOf(other.node, label.node)
                    && other.drawIndex > label.drawIndex && overlapBeyond(textBox(other.node), strip, 0))
                    return true;
            return false;
        };
        // Its ink strictly inside the strip (whole pixels): what the texts change there, in the
        // text's own colours (its fill or its outline; a picture moving between the frames is
        // no text).
        std::vector<ccColor3B> colours;
        if (auto* ttf = dynamic_cast<CCLabelTTF*>(label.node)) {
            const ccFontDefinition* def = ttf->getTextDefinition();
            const ccColor3B& tint = ttf->getDisplayedColor();
            colours.push_back(ccc3(def->m_fontFillColor.r * tint.r / 255, def->m_fontFillColor.g * tint.g / 255,
                                   def->m_fontFillColor.b * tint.b / 255));
            if (def->m_stroke.m_strokeEnabled) colours.push_back(def->m_stroke.m_strokeColor);
        }
        auto inTextColour = [&](const unsigned char* p) {
            if (colours.empty()) return true;
            for (const ccColor3B& c : colours)
                if (std::abs(p[0] - c.r) + std::abs(p[1] - c.g) + std::abs(p[2] - c.b) < 60) return true;
            return false;
        };
        auto inkIn = [&](const CCRect& strip) {
            const int x0 = std::max(0, (int)std::ceil(strip.getMinX() * toPixels));
            const int x1 = std::min(shown.width, (int)std::floor(strip.getMaxX() * toPixels));
            const int y0 = std::max(0, shown.height - (int)std::floor(strip.getMaxY() * toPixels));
            const int y1 = std::min(shown.height, shown.height - (int)std::ceil(strip.getMinY() * toPixels));
            int count = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const unsigned char* a = shown.at(x, y);
                    const unsigned char* b = bare.at(x, y);
                    count += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24
                        && inTextColour(a);
                }
            return count;
        };
        // The letters beside the board must meet its edge: a board over the empty foot or head
        // of the text's line box (under its letters' baseline, above their caps) hides none of
        // them.
        const float onePixel = 1.f / toPixels;
        auto meetsBoard = [&](int side, const CCRect& strip) {
            const CCRect ink = inkBox(strip, shown, bare, toPixels);
            if (ink.size.width <= 0) return false;
            const bool meets[4]
                = {ink.getMinY() <= cover.getMaxY() + 2 * onePixel, ink.getMaxY() >= cover.getMinY() - 2 * onePixel,
                   ink.getMaxX() >= cover.getMinX() - 2 * onePixel, ink.getMinX() <= cover.getMaxX() + 2 * onePixel};
            return meets[side];
        };
        bool shows = false;
        for (int side = 0; side < 4; ++side) {
            const CCRect& strip = strips[side];
            shows = shows
                || (strip.size.width > 0 && strip.size.height > 0 && !othersIn(strip) && inkIn(strip) >= kLeastInk
                    && meetsBoard(side, strip));
        }
        if (!shows) continue;
        out.push_back({"dialog-over-text", screen, label.path, label.className,
                       "title " + describeRect(text) + " cut by the board " + describeRect(cover) + " of " + top->path
                           + " drawn over it"});
    }
}

void LayoutAudit::checkScreenEdge(const std::string& screen, const AuditFrame& shown, const AuditFrame& bare,
                                  std::vector<AuditFinding>& out) const
{
    const float toPixels = shown.width / std::max(1.f, m_screen.width);
    const CCRect screenBox(0, 0, m_screen.width, m_screen.height);
    std::vector<CCNode*> reported;
    for (const Node& entry : m_nodes) {
        if (entry.scrolled || isCovered(entry) || !draws(entry.node) || dynamic_cast<CCLayerColor*>(entry.node))
            continue;
        const bool text = isLabel(entry.node);
        const CCRect box = text ? textBox(entry.node) : boxOf(drawnCorners(entry.node));
        if (!text
            && (box.size.width >= kEdgeBandShare * m_screen.width
                || box.size.height >= kEdgeBandShare * m_screen.height))
            continue;
        // Wholly off the screen: waiting out of view, not cut.
        const CCRect seen = intersection(box, screenBox);
        if (seen.size.width <= kSlack || seen.size.height <= kSlack) continue;
        const float past[4]
            = {box.getMaxY() - m_screen.height, -box.getMinY(), -box.getMinX(), box.getMaxX() - m_screen.width};
        int side = 0;
        for (int k = 1; k < 4; ++k)
            if (past[k] > past[side]) side = k;
        if (past[side] <= kEdgeSlack) continue;
        // A text's box may reach out where its letters do not: the letters must meet the edge.
        if (text) {
            const CCRect ink = inkBox(intersection(box, screenBox), shown, bare, toPixels);
            const float onePixel = 1.f / toPixels;
            if (ink.size.width <= 0) continue;
            const bool meets[4] = {ink.getMaxY() >= m_screen.height - onePixel, ink.getMinY() <= onePixel,
                                   ink.getMinX() <= onePixel, ink.getMaxX() >= m_screen.width - onePixel};
            if (!meets[side]) continue;
        }
        if (!firstOfBranch(entry.node, reported)) continue;
        out.push_back({"screen-edge", screen, entry.path, entry.className,
                       (text ? "text " : "drawn ") + describeRect(box)
                           + format(" cut by the screen's edge: %.0f points past its ", past[side])
                           + kSideNames[side]});
    }
}

void LayoutAudit::checkEmptyBoxes(const std::string& screen, std::vector<AuditFinding>& out) const
{
    const float screenArea = m_screen.width * m_screen.height;
    for (const Node& box : m_nodes) {
        if (!dynamic_cast<CCScale9Sprite*>(box.node) || !box.dialog || box.scrolled || isCovered(box)) continue;
        if (displayedOpacity(box.node) < kFaintOpacity || ownerControl(box)) continue;
        const CCRect area = boxOf(drawnCorners(box.node));
        const float size = area.size.width * area.size.height;
        if (area.size.width < kLeastBoxWidth || area.size.height < kLeastBoxHeight
            || size >= kBackdropShare * screenArea)
            continue;
        if (boardOf(box.dialog) == &box) continue;
        // What it holds: something of its dialog drawn after it, its middle in the box.
        bool holds = false;
        for (const Node& inside : m_nodes) {
            if (inside.drawIndex <= box.drawIndex || inside.dialog != box.dialog || !draws(inside.node)) continue;
            const CCRect drawn = inside.box;
            if (!area.containsPoint(ccp(drawn.getMidX(), drawn.getMidY()))) continue;
            if (drawn.size.width * drawn.size.height >= kCoverShare * size && contains(drawn, area, kSlack)) continue;
            holds = true;
            break;
        }
        if (holds) continue;
        out.push_back({"empty-box", screen, box.path, box.className,
                       "a box " + describeRect(area) + " of its dialog with nothing drawn in it"});
    }
}

namespace {

// The hue (degrees) of a vivid pixel; negative for a dull one (grey, dark, pale).
double vividHue(const unsigned char* p)
{
    const double r = p[0] / 255.0, g = p[1] / 255.0, b = p[2] / 255.0;
    const double high = std::max({r, g, b}), low = std::min({r, g, b});
    if (high < kVivid || high <= 0 || (high - low) / high < kVivid) return -1;
    const double d = high - low;
    double h = high == r ? std::fmod((g - b) / d, 6.0) : high == g ? (b - r) / d + 2 : (r - g) / d + 4;
    h *= 60;
    return h < 0 ? h + 360 : h;
}

bool sameCaption(const std::string& caption, const std::vector<std::string>& answers)
{
    std::string text;
    for (char c : caption)
        if (c != '\n') text += c;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    return std::find(answers.begin(), answers.end(), text) != answers.end();
}

} // namespace

void LayoutAudit::checkAnswerColours(const std::string& screen, const AuditFrame& bare,
                                     std::vector<AuditFinding>& out) const
{
    if (!m_hooks.touchArea || (m_yesCaptions.empty() && m_noCaptions.empty())) return;
    const float toPixels = bare.width / std::max(1.f, m_screen.width);
    enum Colour { Other, Green, Blue };
    // The colour of a face: its vivid pixels, as drawn without the texts.
    auto faceColour = [&](const CCRect& area) {
        const int x0 = std::max(0, (int)std::floor(area.getMinX() * toPixels));
        const int x1 = std::min(bare.width, (int)std::ceil(area.getMaxX() * toPixels));
        const int y0 = std::max(0, bare.height - (int)std::ceil(area.getMaxY() * toPixels));
        const int y1 = std::min(bare.height, bare.height - (int)std::floor(area.getMinY() * toPixels));
        int vivid = 0, green = 0, blue = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const double hue = vividHue(bare.at(x, y));
                if (hue < 0) continue;
                ++vivid;
                green += hue >= 75 && hue <= 165;
                blue += hue >= 185 && hue <= 260;
            }
        if (vivid == 0) return Other;
        if (green >= kFaceHueShare * vivid) return Green;
        if (blue >= kFaceHueShare * vivid) return Blue;
        return Other;
    };
    struct Answer {
        const Node* control;
        std::string caption;
        bool yes;
        Colour colour;
    };
    // The texts that say yes or no, with the control they are part of.
    struct Said {
        const Node* label;
        const Node* owner;
        CCPoint middle;
        bool yes;
    };
    std::vector<Said> said;
    for (const Node& label : m_nodes) {
        if (!isLabel(label.node) || displayedOpacity(label.node) < kFaintOpacity || isCovered(label)) continue;
        const std::string caption = labelText(label.node);
        const bool yes = sameCaption(caption, m_yesCaptions);
        if (!yes && !sameCaption(caption, m_noCaptions)) continue;
        const CCRect text = textBox(label.node);
        said.push_back({&label, ownerControl(label), ccp(text.getMidX(), text.getMidY()), yes});
    }
    std::vector<Answer> answers;
    for (const Said& s : said) {
        // Its button: the control it is part of, else the one whose face it is drawn over.
        const Node* control = s.owner;
        CCRect area;
        if (!control)
            for (const Node& entry : m_nodes)
                if (entry.drawIndex < s.label->drawIndex && !isCovered(entry) && m_hooks.touchArea(entry.node, area)
                    && area.containsPoint(s.middle))
                    control = &entry;
        if (!control || !m_hooks.touchArea(control->node, area) || area.size.width <= 0) continue;
        answers.push_back({control, labelText(s.label->node), s.yes, faceColour(area)});
    }
    // A yes and a no side by side: each in the game's colour for it.
    for (const Answer& a : answers) {
        const bool against = a.yes ? a.colour == Blue : a.colour == Green;
        if (!against) continue;
        const Answer* other = nullptr;
        for (const Answer& b : answers)
            if (b.yes != a.yes && b.control->dialog == a.control->dialog) other = &b;
        if (!other) continue;
        out.push_back({"answer-colours", screen, a.control->path, a.control->className,
                       "\"" + a.caption + "\" on a " + (a.colour == Green ? "green" : "blue") + " face beside \""
                           + other->caption + "\": the game's yes is green, its no blue"});
    }
}
