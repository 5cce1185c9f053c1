/*
 * Builds what the store panels have in common, the frame, two tabs, a close button and a ribbon
 * title, and leaves the table itself to the subclass. init runs initLayout, which fills the
 * content node and derives the table's size and corner from the frame piece marking its area, both
 * in the content node's space. A tab click reaches onTabClicked, which updates m_currentPage and
 * both tab images and then hands over to the subclass's showPage. Title and tabs are found by tag
 * under the content node, so those lookups need initLayout to have run.
 */
#include "ui/store/PKBaseStoreDialog.h"

#include <algorithm>

#include "base/CCArray.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "director/CCDirector.h"
#include "label/CCLabelTTF.h"
#include "nodes/CCNodeRGBA.h"
#include "ui/store/PKPanelLayout.h"

using namespace cocos2d;

namespace {

const char* const kBaseStoreDialogLayout = "uiPanels/ShopDialog.ExportJson";

} // namespace

bool PKBaseStoreDialog::init()
{
    if (!initDialog(0)) return false;
    m_currentPage = 1;
    initLayout();
    return true;
}

PKButtonLayer* PKBaseStoreDialog::getTabLayer() const
{
    return m_pContentNode ? dynamic_cast<PKButtonLayer*>(m_pContentNode->getChildByTag(kTagTabLayer)) : nullptr;
}

void PKBaseStoreDialog::initLayout()
{
    CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    CCNodeRGBA* content = CCNodeRGBA::create();
    content->setPosition(ccp(visible.width / 2, visible.height / 2));
    setContentNode(content);

    PKPanelLayout layout(kBaseStoreDialogLayout, this);
    // Moved before anything else, because the table area just below is looked up among the
    // content's children.
    for (int tag : {kTagFrame1, kTagFrame2, kTagFrame3, kTagTableFrame}) layout.move(tag, content);
    if (CCNode* area = content->getChildByTag(kTagTableFrame)) {
        CCSize size = area->getContentSize();
        // Leaves 10 units free on each side and stops at 0 for a tiny area. A 620 x 320 piece at
        // (0, 0) gives a 600 x 300 table whose lower left corner is (-300, -150); the sum takes
        // the piece's position as its centre.
        m_tableSize = CCSize(std::max(0.f, size.width - 20), std::max(0.f, size.height - 20));
        m_tablePosition
            = ccp(area->getPositionX() - m_tableSize.width / 2, area->getPositionY() - m_tableSize.height / 2);
    }

    PKButtonLayer* tabs = PKButtonLayer::create(0, true);
    // The first tab starts lit to agree with m_currentPage = 1. A tab whose image cannot be
    // created is left out, so code that looks up a tab must allow for null.
    for (auto [tag, frame] : {std::pair {kTagFirstTab, kLitTab}, std::pair {kTagSecondTab, kDimTab}}) {
        PKButtonImage* tab = PKButtonImage::create(frame, this, menu_selector(PKBaseStoreDialog::onTabClicked));
        if (!tab) continue;
        tab->setEnabled(false);
        tab->setPosition(layout.position(tag));
        tabs->addChild(tab, 0, tag);
    }
    content->addChild(tabs, 51, kTagTabLayer);

    PKButtonLayer* closeLayer = PKButtonLayer::create(0, true);
    content->addChild(closeLayer, layout.zOrder(kTagClosePlace));
    if (PKButtonImage* close
        = PKButtonImage::create("closeBtn.png", this, menu_selector(PKBaseStoreDialog::onCloseClicked))) {
        close->setPosition(layout.position(kTagClosePlace));
        closeLayer->addChild(close, 0, kTagClosePlace);
    }
}

CCLabelTTF* PKBaseStoreDialog::getTitle() const
{
    return m_pContentNode ? dynamic_cast<CCLabelTTF*>(m_pContentNode->getChildByTag(kTagTitle)) : nullptr;
}

void PKBaseStoreDialog::setTitle(const char* textKey)
{
    // Without the ribbon the call does nothing, so a title set before initLayout is lost.
    CCNode* ribbon = m_pContentNode ? m_pContentNode->getChildByTag(kTagFrame2) : nullptr;
    if (!ribbon) return;
    const char* text = getLocalizedString(textKey);
    if (CCLabelTTF* title = getTitle()) {
        title->setString(text);
        // An earlier fit may have shrunk the label. The new text is measured from full size, or a
        // short title following a long one could stay small.
        title->setScale(1.f);
        PKLabelFit::fitToRibbon(title, ribbon);
        return;
    }
    CCLabelTTF* title = PKLabelFactory::createTitleLabel(text, 40);
    if (!title) return;
    PKLabelFit::fitToRibbon(title, ribbon);
    m_pContentNode->addChild(title, ribbon->getZOrder() + 1, kTagTitle);
}

void PKBaseStoreDialog::onTabClicked(CCObject* sender)
{
    auto* button = dynamic_cast<PKButtonImage*>(sender);
    if (!button) return;
    int page = button->getTag() == kTagFirstTab ? 1 : button->getTag() == kTagSecondTab ? 2 : 0;
    // Page 0 stands for a tag that is neither tab. Together with a click on the lit tab it ends
    // here, so showPage is called from here only when the page changes.
    if (page == 0 || page == m_currentPage) return;
    // Set before showPage, so that a subclass reading the current page there sees the new one.
    m_currentPage = page;
    button->setImage(kLitTab);
    CCNode* layer = button->getParent();
    auto* other = layer ? dynamic_cast<PKButtonImage*>(layer->getChildByTag(page == 1 ? kTagSecondTab : kTagFirstTab))
                        : nullptr;
    if (other) other->setImage(kDimTab);
    showPage();
}

void PKBaseStoreDialog::onCloseClicked(CCObject*) { hideToTop(); }

// Collects the boxes in the node's own space and converts once at the end, so a recursive result
// for a child is already in the same space as its siblings' boxes. A null node gives a zero
// rectangle, a childless one an empty rectangle at its origin as seen from its parent.
CCRect PKBaseStoreDialog::getChildrenBoundingBox(CCNode* node)
{
    CCRect bounds;
    bool empty = true;
    CCArray* children = node ? node->getChildren() : nullptr;
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        auto* child = dynamic_cast<CCNode*>(children->objectAtIndex(i));
        if (!child) continue;
        CCRect box = child->boundingBox();
        CCPoint anchor = child->getAnchorPoint();
        if (anchor.x != 0) {
            if (box.origin.x == 0 || box.origin.y == 0) {
                box.origin = ccp(box.origin.x - anchor.x * box.size.width, box.origin.y - anchor.y * box.size.height);
            }
        } else if (child->getChildrenCount() < 2) {
            // Shifted by half its size: a 100 x 40 box at (0, 0) now runs from (-50, -20) to (50,
            // 20).
            box.origin = ccp(box.origin.x - box.size.width / 2, box.origin.y - box.size.height / 2);
        } else {
            box = getChildrenBoundingBox(child);
        }
        // The first box seeds the union. Starting from the default rectangle would drag the origin
        // in: a lone box from x 50 to 80 would come out as 0 to 80.
        if (empty) {
            bounds = box;
            empty = false;
        } else {
            float minX = std::min(bounds.getMinX(), box.getMinX());
            float minY = std::min(bounds.getMinY(), box.getMinY());
            float maxX = std::max(bounds.getMaxX(), box.getMaxX());
            float maxY = std::max(bounds.getMaxY(), box.getMaxY());
            bounds = CCRect(minX, minY, maxX - minX, maxY - minY);
        }
    }
    if (!node) return bounds;
    return CCRectApplyAffineTransform(bounds, node->nodeToParentTransform());
}
