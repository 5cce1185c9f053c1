/*
 * Reads a layout tree once and answers for its widgets by tag, with widget() as the one lookup
 * behind the getters, move() and place(). Coordinates leave the tree with the dialog's content
 * offset added: position() adds it for measured places, addContentOffset() for moved pieces. The
 * tree is not given a parent here, so the reference taken in the constructor keeps it alive until
 * the destructor.
 */
#include "ui/store/PKPanelLayout.h"

#include "base/CCArray.h"
#include "base/ccMacros.h"
#include "cocostudio/gui/UIHelper.h"
#include "cocostudio/gui/Widget.h"
#include "cocostudio/reader/GUIReader.h"
#include "core/PKBaseDialog.h"

using namespace cocos2d;
using namespace cocos2d::extension;

// The file name is kept as a pointer for later log lines, not copied, so the string must outlive
// this object.
PKPanelLayout::PKPanelLayout(const char* file, PKBaseDialog* dialog) : m_dialog(dialog), m_file(file)
{
    m_root = GUIReader::shareReader()->widgetFromJsonFile(file);
    if (m_root) {
        m_root->retain();
    } else {
        CCLOG("PKPanelLayout: cannot read '%s'", file);
    }
}

PKPanelLayout::~PKPanelLayout()
{
    if (m_root) m_root->release();
}

// Without a root it returns null silently, since the constructor has already logged the unreadable
// file.
Widget* PKPanelLayout::widget(int tag) const
{
    Widget* found = m_root ? UIHelper::seekWidgetByTag(m_root, tag) : nullptr;
    if (m_root && !found) CCLOG("PKPanelLayout: '%s' has no widget %d", m_file, tag);
    return found;
}

CCPoint PKPanelLayout::position(int tag) const
{
    Widget* place = widget(tag);
    if (!place) return CCPointZero;
    return ccpAdd(place->getPosition(), m_dialog ? m_dialog->getContentOffset() : CCPointZero);
}

int PKPanelLayout::zOrder(int tag) const
{
    Widget* place = widget(tag);
    return place ? place->getZOrder() : 0;
}

CCSize PKPanelLayout::size(int tag) const
{
    Widget* place = widget(tag);
    if (!place) return CCSizeZero;
    CCSize size = place->getContentSize();
    return CCSize(size.width * place->getScaleX(), size.height * place->getScaleY());
}

// Turns a middle point into a lower left corner: a widget at (300, 200) that shows 100 by 40 gives
// a box starting at (250, 180).
CCRect PKPanelLayout::rect(int tag) const
{
    const CCPoint at = position(tag);
    const CCSize shown = size(tag);
    return CCRect(at.x - shown.width / 2, at.y - shown.height / 2, shown.width, shown.height);
}

float PKPanelLayout::rotation(int tag) const
{
    Widget* place = widget(tag);
    return place ? place->getRotation() : 0;
}

float PKPanelLayout::scale(int tag) const
{
    Widget* place = widget(tag);
    return place ? place->getScale() : 1;
}

CCNode* PKPanelLayout::move(int tag, CCNode* parent)
{
    Widget* piece = widget(tag);
    if (!piece) return nullptr;
    // Removal drops the old parent's reference, so this one keeps the piece alive until the new
    // parent holds it. Passing false for cleanup keeps its running actions.
    piece->retain();
    piece->removeFromParentAndCleanup(false);
    if (m_dialog) m_dialog->addContentOffset(piece);
    parent->addChild(piece, piece->getZOrder(), piece->getTag());
    piece->release();
    return piece;
}

void PKPanelLayout::moveAll(CCNode* parent)
{
    if (!m_root) return;
    CCArray* children = m_root->getChildren();
    // Each removal shortens the list being read, so the loop takes the last child until none is
    // left instead of counting an index.
    while (children && children->count() > 0) {
        auto* piece = static_cast<CCNode*>(children->lastObject());
        piece->retain();
        piece->removeFromParentAndCleanup(false);
        if (m_dialog) m_dialog->addContentOffset(piece);
        parent->addChild(piece, piece->getZOrder(), piece->getTag());
        piece->release();
        children = m_root->getChildren();
    }
}

// The placeholder is only measured and stays in the layout.
bool PKPanelLayout::place(CCNode* node, int tag, CCNode* parent, bool keepTag, int zDelta)
{
    Widget* place = widget(tag);
    if (!node || !place) return false;
    node->setPosition(position(tag));
    parent->addChild(node, place->getZOrder() + zDelta, keepTag ? tag : node->getTag());
    return true;
}

bool PKPanelLayout::replaceChild(CCNode* parent, int tag, CCNode* node, bool keepTag, int zDelta)
{
    CCNode* place = parent ? parent->getChildByTag(tag) : nullptr;
    if (!node || !place) return false;
    node->setPosition(place->getPosition());
    // Position and z-order are read before the removal, which may free the old child.
    int z = place->getZOrder() + zDelta;
    place->removeFromParent();
    parent->addChild(node, z, keepTag ? tag : node->getTag());
    return true;
}
