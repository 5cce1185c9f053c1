/*
 * A container widget that draws a background colour and image behind its children, places the
 * children by linear or relative rules, and can clip them to its box. Setters store their values
 * and update the background nodes that exist; nodes made later are built from the stored values.
 * Changes to size, children or layout type only set a dirty flag, and the next visit places the
 * children before it draws. Clipping uses the GL scissor box, narrowed to any box already in force
 * and put back afterwards.
 */
#include "cocostudio/gui/Layout.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "cocostudio/gui/GradientColorLayer.h"
#include "cocostudio/gui/UIImageRenderer.h"
#include "director/CCDirectorRenderer.h"
#include "nodes/CCLayerColor.h"
#include "renderer/CCQuadBatcher.h"
#include "renderer/kmGL.h"
#include "sprites/CCSpriteRenderer.h"

namespace cocos2d::extension {

namespace {
// Background nodes sit below everything the layout holds.
constexpr int kColorRendererZ = -2;
// One above the colour, so the image is drawn over it.
constexpr int kBackGroundImageZ = -1;
} // namespace

Layout::Layout() { m_eWidgetType = WidgetTypeContainer; }

Layout::~Layout() = default;

Layout* Layout::create()
{
    auto* layout = new Layout();
    if (layout->init()) {
        layout->autorelease();
        return layout;
    }
    delete layout;
    return nullptr;
}

CCObject* Layout::createInstance() { return create(); }

bool Layout::init()
{
    if (!Widget::init()) return false;
    // The size comes from setSize and not from any content, so a new layout starts at zero by zero
    // with its origin at the bottom left.
    ignoreContentAdaptWithSize(false);
    setSize(CCSizeZero);
    setAnchorPoint(CCPointZero);
    return true;
}

// ---- background image ----

void Layout::setBackGroundImage(const char* fileName, TextureResType texType)
{
    if (!fileName || !*fileName) return;
    if (m_pBackGroundImage) removeProtectedChild(m_pBackGroundImage, true);
    // Cleared before the new node is made, so that a failed creation leaves no pointer to the
    // removed one.
    m_pBackGroundImage = nullptr;
    m_strBackGroundImageFileName = fileName;
    m_eBGImageTexType = texType;
    m_pBackGroundImage
        = UIImageRenderer::create(fileName, texType, m_bBackGroundScale9Enabled, m_backGroundImageCapInsets);
    m_backGroundImageTextureSize = UIImageRenderer::textureSize(m_pBackGroundImage);
    if (m_pBackGroundImage) {
        addProtectedChild(m_pBackGroundImage, kBackGroundImageZ, -1);
        fitBackGroundImage();
    }
}

void Layout::setBackGroundImageCapInsets(const CCRect& capInsets)
{
    m_backGroundImageCapInsets = capInsets;
    if (m_bBackGroundScale9Enabled) UIImageRenderer::setCapInsets(m_pBackGroundImage, capInsets);
}

void Layout::setBackGroundImageScale9Enabled(bool enabled)
{
    if (m_bBackGroundScale9Enabled == enabled) return;
    m_bBackGroundScale9Enabled = enabled;
    if (m_pBackGroundImage) {
        // setBackGroundImage assigns the member that holds this name, so it is given a copy.
        std::string file = m_strBackGroundImageFileName;
        setBackGroundImage(file.c_str(), m_eBGImageTexType);
    }
}

void Layout::removeBackGroundImage()
{
    if (m_pBackGroundImage) removeProtectedChild(m_pBackGroundImage, true);
    m_pBackGroundImage = nullptr;
    m_strBackGroundImageFileName.clear();
    m_backGroundImageTextureSize = CCSizeZero;
}

void Layout::fitBackGroundImage()
{
    if (!m_pBackGroundImage) return;
    m_pBackGroundImage->setPosition(CCPoint(m_size.width / 2.f, m_size.height / 2.f));
    // A plain background image keeps its own size; a Scale9 one fills the panel.
    if (UIImageRenderer::isScale9(m_pBackGroundImage))
        UIImageRenderer::fitToSize(m_pBackGroundImage, m_backGroundImageTextureSize, m_size, false);
}

// ---- background colour ----

void Layout::setBackGroundColorType(LayoutBackGroundColorType type)
{
    if (m_colorType == type) return;
    // The old node goes before the type changes and the new one is made after it, because
    // addBackGroundColorRenderer chooses by m_colorType. At most one of the two colour nodes
    // exists at a time.
    removeBackGroundColorRenderers();
    m_colorType = type;
    addBackGroundColorRenderer();
}

void Layout::removeBackGroundColorRenderers()
{
    if (m_pColorRender) removeProtectedChild(m_pColorRender, true);
    if (m_pGradientRender) removeProtectedChild(m_pGradientRender, true);
    m_pColorRender = nullptr;
    m_pGradientRender = nullptr;
}

void Layout::addBackGroundColorRenderer()
{
    switch (m_colorType) {
    case LAYOUT_COLOR_SOLID:
        m_pColorRender = CCLayerColor::create(ccc4(m_cColor.r, m_cColor.g, m_cColor.b, (GLubyte)m_nCOpacity),
                                              m_size.width, m_size.height);
        if (m_pColorRender) addProtectedChild(m_pColorRender, kColorRendererZ, -1);
        break;
    case LAYOUT_COLOR_GRADIENT:
        m_pGradientRender = GradientColorLayer::create(m_gStartColor, m_gEndColor);
        if (m_pGradientRender) {
            m_pGradientRender->setVector(m_alongVector);
            m_pGradientRender->setOpacity((GLubyte)m_nCOpacity);
            // GradientColorLayer::create makes a layer of zero size, so it needs the panel's size
            // here.
            m_pGradientRender->setContentSize(m_size);
            addProtectedChild(m_pGradientRender, kColorRendererZ, -1);
        }
        break;
    default: break;
    }
}

void Layout::setBackGroundColor(const ccColor3B& color)
{
    // Stored even when no solid layer exists, so a colour set first is used once the type becomes
    // solid.
    m_cColor = color;
    if (m_pColorRender) m_pColorRender->setColor(color);
}

void Layout::setBackGroundColor(const ccColor3B& startColor, const ccColor3B& endColor)
{
    m_gStartColor = startColor;
    m_gEndColor = endColor;
    if (m_pGradientRender) {
        m_pGradientRender->setStartColor(startColor);
        m_pGradientRender->setEndColor(endColor);
    }
}

void Layout::setBackGroundColorOpacity(int opacity)
{
    // Clamped before the cast to a byte: 300 becomes 255, where the bare cast would wrap it to 44.
    m_nCOpacity = std::clamp(opacity, 0, 255);
    if (m_pColorRender) m_pColorRender->setOpacity((GLubyte)m_nCOpacity);
    if (m_pGradientRender) m_pGradientRender->setOpacity((GLubyte)m_nCOpacity);
}

void Layout::setBackGroundColorVector(const CCPoint& vector)
{
    m_alongVector = vector;
    if (m_pGradientRender) m_pGradientRender->setVector(vector);
}

void Layout::onSizeChanged()
{
    Widget::onSizeChanged();
    if (m_pColorRender) m_pColorRender->setContentSize(m_size);
    if (m_pGradientRender) m_pGradientRender->setContentSize(m_size);
    fitBackGroundImage();
    // Placement depends on the panel's size, so the children are placed again at the next visit.
    m_bDoLayoutDirty = true;
}

// ---- children ----

void Layout::addChild(CCNode* child)
{
    // The qualified call goes straight to the three-argument version of this class, so an override
    // of it in a subclass is not reached from here.
    Layout::addChild(child, child ? child->getZOrder() : 0, child ? child->getTag() : 0);
}

void Layout::addChild(CCNode* child, int zOrder) { Layout::addChild(child, zOrder, child ? child->getTag() : 0); }

void Layout::addChild(CCNode* child, int zOrder, int tag)
{
    Widget::addChild(child, zOrder, tag);
    m_bDoLayoutDirty = true;
}

void Layout::removeChild(CCNode* child, bool cleanup)
{
    Widget::removeChild(child, cleanup);
    m_bDoLayoutDirty = true;
}

void Layout::removeAllChildrenWithCleanup(bool cleanup)
{
    Widget::removeAllChildrenWithCleanup(cleanup);
    m_bDoLayoutDirty = true;
}

// ---- clipping ----

CCRect Layout::getClippingRect()
{
    // Gives the upright box around the four transformed corners in world coordinates. A 100 x 100
    // panel turned by 45 degrees yields about 141 x 141. visit does not use this; it works out its
    // own box in viewport pixels.
    CCAffineTransform t = nodeToWorldTransform();
    CCPoint corners[4]
        = {CCPoint(0, 0), CCPoint(m_size.width, 0), CCPoint(0, m_size.height), CCPoint(m_size.width, m_size.height)};
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (int i = 0; i < 4; ++i) {
        CCPoint p = CCPointApplyAffineTransform(corners[i], t);
        // The first corner seeds the limits. Starting from zero would wrongly stretch the box to
        // the origin.
        if (i == 0) {
            x0 = x1 = p.x;
            y0 = y1 = p.y;
        } else {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
    }
    return CCRect(x0, y0, x1 - x0, y1 - y0);
}

void Layout::visit()
{
    if (!m_bVisible) return;
    // Done before any drawing, so the children appear at their new places in this same frame.
    if (m_bDoLayoutDirty) doLayout();
    if (!m_bClippingEnabled || !CCSpriteRenderer::hasCurrentContext()) {
        Widget::visit();
        return;
    }

    // The scissor box comes from the matrices in effect now (projection x model-view x own
    // transform) and the viewport, so the clip is right on screen and in render textures.
    CCDirectorRenderer::pushMatrix();
    // Applied only to read the combined matrix; the pop below removes it before anything is drawn.
    transform();
    kmMat4 mvp;
    kmMat4Multiply(&mvp, &kmGLTopMatrix(KM_GL_PROJECTION), &kmGLTopMatrix(KM_GL_MODELVIEW));
    CCDirectorRenderer::popMatrix();
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The matrix is stored by columns and the corners lie at z = 0, so the third column drops out
    // and elements 12 to 15 are the translation.
    const float* m = mvp.mat;
    const float corners[4][2] = {{0, 0}, {m_size.width, 0}, {0, m_size.height}, {m_size.width, m_size.height}};
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (int c = 0; c < 4; ++c) {
        float x = corners[c][0], y = corners[c][1];
        float cx = m[0] * x + m[4] * y + m[12];
        float cy = m[1] * x + m[5] * y + m[13];
        float cw = m[3] * x + m[7] * y + m[15];
        // Avoids dividing by zero in the two lines below.
        if (cw == 0.f) cw = 1.f;
        // Maps -1..1 to the viewport: with an origin of 0 and a width of 800, -1 gives 0, 0 gives
        // 400 and 1 gives 800.
        float px = viewport[0] + (cx / cw + 1.f) * 0.5f * viewport[2];
        float py = viewport[1] + (cy / cw + 1.f) * 0.5f * viewport[3];
        x0 = c == 0 ? px : std::min(x0, px);
        x1 = c == 0 ? px : std::max(x1, px);
        y0 = c == 0 ? py : std::min(y0, py);
        y1 = c == 0 ? py : std::max(y1, py);
    }
    // Scissor boxes are in whole pixels. The edges are rounded, not the width, so panels that
    // share an edge round it to the same pixel.
    long left = std::lround(x0), right = std::lround(x1), bottom = std::lround(y0), top = std::lround(y1);
    // A clip that takes in the whole viewport clips nothing (and would end the quad batch).
    if (left <= viewport[0] && bottom <= viewport[1] && right >= (long)viewport[0] + viewport[2]
        && top >= (long)viewport[1] + viewport[3] && glIsEnabled(GL_SCISSOR_TEST) != GL_TRUE) {
        Widget::visit();
        return;
    }

    // Quads still in the batch were queued before this clip. They must be drawn now, or the new
    // scissor box would cut them too.
    CCQuadBatcher::flush();
    bool parentScissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    GLint parentBox[4] = {0, 0, 0, 0};
    if (parentScissor) {
        glGetIntegerv(GL_SCISSOR_BOX, parentBox);
        // Nested clips intersect: a parent covering 0 to 100 and a panel covering 50 to 150 leave
        // 50 to 100.
        left = std::max<long>(left, parentBox[0]);
        bottom = std::max<long>(bottom, parentBox[1]);
        right = std::min<long>(right, (long)parentBox[0] + parentBox[2]);
        top = std::min<long>(top, (long)parentBox[1] + parentBox[3]);
    } else {
        glEnable(GL_SCISSOR_TEST);
    }
    // Boxes that don't overlap give a negative width or height, which glScissor rejects as an
    // error. Zero is valid and hides everything.
    glScissor((GLint)left, (GLint)bottom, (GLsizei)std::max<long>(0, right - left),
              (GLsizei)std::max<long>(0, top - bottom));

    Widget::visit();

    // The children's quads have to be drawn while this box is still set. After that the former
    // scissor state returns, so siblings drawn later are not clipped by this panel.
    CCQuadBatcher::flush();
    if (parentScissor)
        glScissor(parentBox[0], parentBox[1], parentBox[2], parentBox[3]);
    else
        glDisable(GL_SCISSOR_TEST);
}

// ---- child placement ----

void Layout::setLayoutType(LayoutType type)
{
    m_eLayoutType = type;
    m_bDoLayoutDirty = true;
}

void Layout::doLayout()
{
    // Cleared before placing and again afterwards, so a placement doesn't ask for another one at
    // the next visit.
    m_bDoLayoutDirty = false;
    switch (m_eLayoutType) {
    case LAYOUT_LINEAR_VERTICAL: doLinearLayout(true); break;
    case LAYOUT_LINEAR_HORIZONTAL: doLinearLayout(false); break;
    case LAYOUT_RELATIVE: doRelativeLayout(); break;
    default: break;
    }
    // Placing children may have marked us again; the placement is final for now.
    m_bDoLayoutDirty = false;
}

// Stacks the children in array order, from the top down or from the left to the right. A running
// boundary marks where the next child may start. Children that are not widgets are skipped and
// take no space.
void Layout::doLinearLayout(bool vertical)
{
    CCArray* children = getChildren();
    if (!children) return;
    const CCSize layoutSize = m_size;
    float topBoundary = layoutSize.height;
    float leftBoundary = 0.f;
    CCObject* o = nullptr;
    CCARRAY_FOREACH(children, o)
    {
        auto* child = dynamic_cast<Widget*>(o);
        if (!child) continue;
        // A child without linear parameters still takes part, with no gravity and a default
        // margin.
        auto* param = dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameter(LAYOUT_PARAMETER_LINEAR));
        LinearGravity gravity = param ? param->getGravity() : LINEAR_GRAVITY_NONE;
        Margin mg = param ? param->getMargin() : Margin();
        CCPoint ap = child->getAnchorPoint();
        CCSize cs = child->getSize();
        float x, y;
        if (vertical) {
            x = ap.x * cs.width;
            // In a layout 200 high, a child 40 high with its anchor at 0.5 gets 180. A top margin
            // of 10 lowers that to 170, so its bottom edge is at 150, and a bottom margin of 5
            // starts the next child at 145.
            y = topBoundary - (1.f - ap.y) * cs.height;
            if (gravity == LINEAR_GRAVITY_RIGHT)
                x = layoutSize.width - (1.f - ap.x) * cs.width;
            else if (gravity == LINEAR_GRAVITY_CENTER_HORIZONTAL)
                x = layoutSize.width / 2.f - cs.width * (0.5f - ap.x);
        } else {
            x = leftBoundary + ap.x * cs.width;
            y = layoutSize.height - (1.f - ap.y) * cs.height;
            if (gravity == LINEAR_GRAVITY_BOTTOM)
                y = ap.y * cs.height;
            else if (gravity == LINEAR_GRAVITY_CENTER_VERTICAL)
                y = layoutSize.height / 2.f - cs.height * (0.5f - ap.y);
        }
        // The left and top margins shift the child whatever its gravity. Y grows upwards, so the
        // top margin is subtracted. The margin on the far side counts only towards the next
        // child's start.
        x += mg.left;
        y -= mg.top;
        child->setPosition(CCPoint(x, y));
        // Reads the child's edges in the parent, so it has to come after setPosition.
        if (vertical)
            topBoundary = child->getBottomInParent() - mg.bottom;
        else
            leftBoundary = child->getRightInParent() + mg.right;
    }
}

// Places children by their relative parameters, against the panel or against a named sibling.
// Passes over the pending list repeat until it is empty or a whole pass places nothing.
void Layout::doRelativeLayout()
{
    CCArray* children = getChildren();
    if (!children) return;
    std::vector<Widget*> pending;
    std::map<std::string, Widget*> named;
    CCObject* o = nullptr;
    CCARRAY_FOREACH(children, o)
    {
        auto* child = dynamic_cast<Widget*>(o);
        if (!child) continue;
        auto* param = dynamic_cast<RelativeLayoutParameter*>(child->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE));
        // Children without relative parameters keep their position and can't be named by others.
        if (!param) continue;
        pending.push_back(child);
        // If two children share a name, the later one in the array is the one found.
        if (*param->getRelativeName()) named[param->getRelativeName()] = child;
    }

    const CCSize ls = m_size;
    std::vector<Widget*> placed;
    auto isPlaced = [&](Widget* w) { return std::find(placed.begin(), placed.end(), w) != placed.end(); };

    // Widgets aligned to a sibling wait until that sibling is placed; a chain that never
    // resolves (missing name, cycle) leaves the rest where they are.
    bool progress = true;
    while (!pending.empty() && progress) {
        progress = false;
        // A widget placed earlier in a pass already counts for those after it. If C depends on B
        // and B on A, the order A, B, C takes one pass and C, B, A takes three.
        for (auto it = pending.begin(); it != pending.end();) {
            Widget* child = *it;
            auto* param = static_cast<RelativeLayoutParameter*>(child->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE));
            RelativeAlign align = param->getAlign();
            Widget* rel = nullptr;
            // Relies on the enum order: the alignments that need a sibling must have values from
            // this one upwards.
            if (align >= RELATIVE_LOCATION_ABOVE_LEFTALIGN) {
                auto found = named.find(param->getRelativeToWidgetName());
                if (found == named.end()) {
                    CCLOG("Layout: relative layout of '%s' names unknown widget '%s'", child->getName(),
                          param->getRelativeToWidgetName());
                    // Dropped from the list without being placed, so it keeps its position.
                    it = pending.erase(it);
                    continue;
                }
                rel = found->second;
                // A widget that names itself doesn't wait, as it would wait for ever.
                if (rel != child && !isPlaced(rel) && std::find(pending.begin(), pending.end(), rel) != pending.end()) {
                    ++it;
                    continue;
                }
            }
            const CCPoint ap = child->getAnchorPoint();
            const CCSize cs = child->getSize();
            const Margin mg = param->getMargin();
            // Starting from the present position leaves the child where it is if no case below
            // matches.
            float x = child->getPosition().x, y = child->getPosition().y;
            // Positions of the child's edges expressed through its anchor.
            auto leftX = [&](float left) { return left + ap.x * cs.width; };
            // For a right edge at 200, a width of 40 and an anchor of 0.25, x is 170, and the
            // child spans 160 to 200.
            auto rightX = [&](float right) { return right - (1.f - ap.x) * cs.width; };
            auto bottomY = [&](float bottom) { return bottom + ap.y * cs.height; };
            auto topY = [&](float top) { return top - (1.f - ap.y) * cs.height; };
            // For a centre at 100, a width of 40 and an anchor of 0, x is 80.
            auto centerX = [&](float c) { return c - (0.5f - ap.x) * cs.width; };
            auto centerY = [&](float c) { return c - (0.5f - ap.y) * cs.height; };
            switch (align) {
            // Margins push inwards from the panel's edge. On an axis where the child is centred,
            // its margins have no effect.
            case RELATIVE_ALIGN_PARENT_TOP_LEFT: x = leftX(mg.left), y = topY(ls.height - mg.top); break;
            case RELATIVE_ALIGN_PARENT_TOP_CENTER_HORIZONTAL:
                x = centerX(ls.width / 2.f), y = topY(ls.height - mg.top);
                break;
            case RELATIVE_ALIGN_PARENT_TOP_RIGHT: x = rightX(ls.width - mg.right), y = topY(ls.height - mg.top); break;
            case RELATIVE_ALIGN_PARENT_LEFT_CENTER_VERTICAL: x = leftX(mg.left), y = centerY(ls.height / 2.f); break;
            case RELATIVE_CENTER_IN_PARENT: x = centerX(ls.width / 2.f), y = centerY(ls.height / 2.f); break;
            case RELATIVE_ALIGN_PARENT_RIGHT_CENTER_VERTICAL:
                x = rightX(ls.width - mg.right), y = centerY(ls.height / 2.f);
                break;
            case RELATIVE_ALIGN_PARENT_LEFT_BOTTOM: x = leftX(mg.left), y = bottomY(mg.bottom); break;
            case RELATIVE_ALIGN_PARENT_BOTTOM_CENTER_HORIZONTAL:
                x = centerX(ls.width / 2.f), y = bottomY(mg.bottom);
                break;
            case RELATIVE_ALIGN_PARENT_RIGHT_BOTTOM: x = rightX(ls.width - mg.right), y = bottomY(mg.bottom); break;
            default:
                // Without a sibling, an alignment not listed above ends here and the position
                // stays unchanged.
                if (rel) {
                    // Read only now, since the sibling may have been moved earlier in this same
                    // run.
                    const float rl = rel->getLeftInParent(), rr = rel->getRightInParent();
                    const float rb = rel->getBottomInParent(), rt = rel->getTopInParent();
                    const Margin rm = rel->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE)
                        ? rel->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE)->getMargin()
                        : Margin();
                    switch (align) {
                    // The facing margins of both widgets add up: a sibling with its top at 100 and
                    // a top margin of 5, and a child with a bottom margin of 10, put the child's
                    // bottom edge at 115. On the aligned axis the edges meet without margins.
                    case RELATIVE_LOCATION_ABOVE_LEFTALIGN: x = leftX(rl), y = bottomY(rt + rm.top + mg.bottom); break;
                    case RELATIVE_LOCATION_ABOVE_CENTER:
                        x = centerX((rl + rr) / 2.f), y = bottomY(rt + rm.top + mg.bottom);
                        break;
                    case RELATIVE_LOCATION_ABOVE_RIGHTALIGN:
                        x = rightX(rr), y = bottomY(rt + rm.top + mg.bottom);
                        break;
                    case RELATIVE_LOCATION_LEFT_OF_TOPALIGN: x = rightX(rl - rm.left - mg.right), y = topY(rt); break;
                    case RELATIVE_LOCATION_LEFT_OF_CENTER:
                        x = rightX(rl - rm.left - mg.right), y = centerY((rb + rt) / 2.f);
                        break;
                    case RELATIVE_LOCATION_LEFT_OF_BOTTOMALIGN:
                        x = rightX(rl - rm.left - mg.right), y = bottomY(rb);
                        break;
                    case RELATIVE_LOCATION_RIGHT_OF_TOPALIGN: x = leftX(rr + rm.right + mg.left), y = topY(rt); break;
                    case RELATIVE_LOCATION_RIGHT_OF_CENTER:
                        x = leftX(rr + rm.right + mg.left), y = centerY((rb + rt) / 2.f);
                        break;
                    case RELATIVE_LOCATION_RIGHT_OF_BOTTOMALIGN:
                        x = leftX(rr + rm.right + mg.left), y = bottomY(rb);
                        break;
                    case RELATIVE_LOCATION_BELOW_LEFTALIGN: x = leftX(rl), y = topY(rb - rm.bottom - mg.top); break;
                    case RELATIVE_LOCATION_BELOW_CENTER:
                        x = centerX((rl + rr) / 2.f), y = topY(rb - rm.bottom - mg.top);
                        break;
                    case RELATIVE_LOCATION_BELOW_RIGHTALIGN: x = rightX(rr), y = topY(rb - rm.bottom - mg.top); break;
                    default: break;
                    }
                }
                break;
            }
            child->setPosition(CCPoint(x, y));
            // From here on, widgets that wait for this one can be placed, even in the current
            // pass.
            placed.push_back(child);
            it = pending.erase(it);
            progress = true;
        }
    }
    // Widgets are left over only when a full pass placed none, as when two of them are each
    // aligned to the other.
    if (!pending.empty()) CCLOG("Layout: %zu widgets of a relative layout could not be placed", pending.size());
}

} // namespace cocos2d::extension
