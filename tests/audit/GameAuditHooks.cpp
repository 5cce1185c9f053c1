#include "GameAuditHooks.h"

#include <cmath>

#include "base/CCAffineTransform.h"
#include "cocostudio/gui/ScrollView.h"
#include "cocostudio/gui/Widget.h"
#include "core/PKBaseButton.h"
#include "core/PKBaseDialog.h"
#include "core/PKButtonLayer.h"
#include "core/PKMask.h"
#include "extensions/CCScrollView.h"
#include "nodes/CCLayerColor.h"
#include "platform/shell/AlertOverlay.h"
#include "platform/video/VideoOverlay.h"
#include "ui/map/PKMap.h"
#include "ui/map/PKMoneyBar.h"

using namespace cocos2d;

LayoutAudit::Hooks GameAuditHooks::make()
{
    LayoutAudit::Hooks h;
    // The shell's alerts are dialogs too: a board with its answers over a dim.
    h.isDialog = [](CCNode* node) {
        return dynamic_cast<PKBaseDialog*>(node) != nullptr || dynamic_cast<kitchen::AlertOverlay*>(node) != nullptr;
    };
    h.touchArea = [](CCNode* node, CCRect& area) {
        if (auto* button = dynamic_cast<PKBaseButton*>(node)) {
            if (!button->isTouchEnabled() || !button->getParent()) return false;
            // Measured where it rests: a button popping in or out at the base scale its pop
            // ends on, a wiggling or swinging one upright (a pulse swings a few hundredths
            // around where it rests and is measured as drawn).
            float sx = button->getScaleX(), sy = button->getScaleY();
            float rotation = button->getRotation(), skewX = button->getSkewX(), skewY = button->getSkewY();
            if (button->isShowing() || button->isHiding()) {
                button->setScaleX(button->getBaseScaleX());
                button->setScaleY(button->getBaseScaleY());
            }
            if (button->numberOfRunningActions() > 0) {
                button->setRotation(0.f);
                button->setSkewX(0.f);
                button->setSkewY(0.f);
            }
            area = CCRectApplyAffineTransform(PKButtonLayer::hitArea(button), button->nodeToWorldTransform());
            button->setScaleX(sx);
            button->setScaleY(sy);
            button->setRotation(rotation);
            button->setSkewX(skewX);
            button->setSkewY(skewY);
            return true;
        }
        // The replay's and the community's buttons: their faces with captions on them.
        if (auto* overlay = dynamic_cast<kitchen::VideoOverlay*>(node->getParent())) {
            for (const kitchen::VideoOverlay::Button& button : overlay->getButtons()) {
                if (button.node != node) continue;
                area = button.rect;
                return true;
            }
        }
        // An alert's answers: the faces where its taps land.
        if (auto* alert = dynamic_cast<kitchen::AlertOverlay*>(node->getParent())) {
            const CCRect face = LayoutAudit::worldBox(node);
            for (int i = 0; i < alert->request().buttonCount(); ++i) {
                const CCRect button = alert->buttonRect(i);
                if (std::fabs(face.getMidX() - button.getMidX()) > 1.f
                    || std::fabs(face.getMidY() - button.getMidY()) > 1.f
                    || std::fabs(face.size.width - button.size.width) > 1.f || LayoutAudit::isLabel(node))
                    continue;
                area = button;
                return true;
            }
        }
        if (auto* widget = dynamic_cast<cocos2d::extension::Widget*>(node)) {
            if (!widget->isTouchEnabled()) return false;
            area = LayoutAudit::worldBox(widget);
            return true;
        }
        return false;
    };
    h.dimOf = [](CCNode* node) -> CCNode* {
        if (auto* dialog = dynamic_cast<PKBaseDialog*>(node)) return dialog->getMask();
        // An alert's dim: the screen-wide colour it lays first.
        if (dynamic_cast<kitchen::AlertOverlay*>(node) && node->getChildren())
            for (CCObject* child : *node->getChildren())
                if (auto* dim = dynamic_cast<CCLayerColor*>(child);
                    dim && dim->getContentSize().equals(node->getContentSize()))
                    return dim;
        return nullptr;
    };
    // The money bar stays over the dialogs that want it (to buy what they cost).
    h.belongsTo = [](CCNode* node, CCNode* dialog) {
        auto* wanting = dynamic_cast<PKBaseDialog*>(dialog);
        return wanting && wanting->isShowMoneyBar() && dynamic_cast<PKMoneyBar*>(node);
    };
    // An alert's captions lie over its answers' faces beside them.
    h.captionOf = [touchArea = h.touchArea](CCNode* text) -> CCNode* {
        auto* alert = dynamic_cast<kitchen::AlertOverlay*>(text->getParent());
        if (!alert || !LayoutAudit::isLabel(text) || !alert->getChildren()) return nullptr;
        const CCRect box = LayoutAudit::textBox(text);
        for (CCObject* child : *alert->getChildren()) {
            auto* face = static_cast<CCNode*>(child);
            CCRect area;
            if (face != text && touchArea(face, area) && area.containsPoint(ccp(box.getMidX(), box.getMidY())))
                return face;
        }
        return nullptr;
    };
    h.isScroller = [](CCNode* node) {
        return dynamic_cast<extension::CCScrollView*>(node) || dynamic_cast<cocos2d::extension::ScrollView*>(node)
            || dynamic_cast<PKMap*>(node);
    };
    return h;
}
