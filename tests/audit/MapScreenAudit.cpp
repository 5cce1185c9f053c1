/*
 * Reports map buttons that are hidden by what stands over the map, and map buttons drawn over one
 * another. Both public checks start from the same list: buttons of the map's two layers that the
 * audit has collected and that show in the scroll view's rectangle. One check compares their boxes
 * with that rectangle's top and the controls around it; the other compares their pictures as
 * turned shapes. The audit must have collected the scene first, as a button without an entry is
 * passed over.
 */
#include "MapScreenAudit.h"

#include <algorithm>
#include <cstdio>

#include "core/PKBaseButton.h"
#include "core/PKButtonLayer.h"
#include "core/PKDrawnBox.h"
#include "extensions/CCScrollView.h"
#include "sprites/CCSprite.h"
#include "ui/map/PKMap.h"
#include "ui/map/PKMapScene.h"
#include "ui/map/PKMoneyBar.h"

using namespace cocos2d;

namespace {

// World points two shapes may share before it counts, so neighbours that merely touch, or are off
// by rounding, give no finding.
constexpr float kMapSlack = 1.f;

bool overlapping(const CCRect& a, const CCRect& b) { return LayoutAudit::overlapBeyond(a, b, kMapSlack); }

// The entry belongs to the audit's collected nodes, so a MapButton is for use within one check and
// must not be kept past the next collect.
struct MapButton {
    const LayoutAudit::Node* entry;
    CCRect drawn; // unclipped, world
    // The corners of each picture it draws (its stars turned on their slots), world.
    std::vector<std::vector<CCPoint>> pictures;
};

void collectPictures(CCNode* node, std::vector<std::vector<CCPoint>>& out)
{
    // A hidden node hides its children too, so the whole branch ends here.
    if (!node->isVisible()) return;
    if (dynamic_cast<CCSprite*>(node)) out.push_back(LayoutAudit::drawnCorners(node));
    if (CCArray* children = node->getChildren())
        for (CCObject* child : *children) collectPictures(static_cast<CCNode*>(child), out);
}

// The map's buttons that show some of themselves in the map's view, with what they draw.
std::vector<MapButton> shownButtons(PKMapScene* scene, const LayoutAudit& audit, CCRect& view)
{
    std::vector<MapButton> out;
    PKMap* map = scene ? scene->getMap() : nullptr;
    if (!map || !map->getScrollView()) return out;
    view = map->getScrollView()->getViewRect();
    // Both layers fill one list, so a button of one layer is also compared with those of the
    // other.
    for (PKButtonLayer* layer : {map->getButtonLayer(), map->getPromotionLayer()}) {
        CCArray* children = layer ? layer->getChildren() : nullptr;
        if (!children) continue;
        for (CCObject* object : *children) {
            auto* button = dynamic_cast<PKBaseButton*>(object);
            const LayoutAudit::Node* entry = button ? audit.find(button) : nullptr;
            if (!entry) continue;
            const CCRect drawn = getDrawnWorldBox(button);
            if (drawn.size.width <= 0.f || !overlapping(drawn, view)) continue;
            MapButton shown {entry, drawn, {}};
            collectPictures(button, shown.pictures);
            out.push_back(std::move(shown));
        }
    }
    return out;
}

} // namespace

std::vector<AuditFinding> MapScreenAudit::buttonsUnderHud(const std::string& screen, PKMapScene* scene,
                                                          const LayoutAudit& audit)
{
    std::vector<AuditFinding> out;
    CCRect view;
    const std::vector<MapButton> buttons = shownButtons(scene, audit, view);
    if (buttons.empty()) return out;
    // What stands over the map at the top and at the sides: the money bar and the edge buttons.
    std::vector<std::pair<std::string, CCRect>> hud;
    // The scene needs no null check here: without one the button list is empty and the check has
    // returned.
    if (PKMoneyBar* bar = scene->getMoneyBar(); bar && bar->isVisible())
        hud.push_back({"the money bar", getDrawnWorldBox(bar)});
    if (CCArray* edge = scene->getButtonLayer() ? scene->getButtonLayer()->getChildren() : nullptr) {
        for (CCObject* object : *edge) {
            auto* node = static_cast<CCNode*>(object);
            if (node->isVisible())
                hud.push_back({"edge button " + std::to_string(node->getTag()), getDrawnWorldBox(node)});
        }
    }
    for (const MapButton& b : buttons) {
        // Above the view's top the strip under the money bar hides the rest of it.
        if (b.drawn.getMaxY() > view.getMaxY() + kMapSlack)
            out.push_back({"map-under-hud", screen, b.entry->path, b.entry->className,
                           LayoutAudit::describeRect(b.drawn) + " runs "
                               + std::to_string((int)(b.drawn.getMaxY() - view.getMaxY()))
                               + " pt under the strip above the map's view " + LayoutAudit::describeRect(view)});
        // Only the part below the view's top is held against the controls, so the hidden part is
        // not reported twice. With the view's top at 600 and a button from 560 to 640, 40 points
        // are reported above and 560 to 600 is tested here. The height stays positive because each
        // listed button overlaps the view.
        const CCRect shown(b.drawn.getMinX(), b.drawn.getMinY(), b.drawn.size.width,
                           std::min(b.drawn.getMaxY(), view.getMaxY()) - b.drawn.getMinY());
        for (const auto& [name, box] : hud)
            if (box.size.width > 0.f && overlapping(shown, box))
                out.push_back(
                    {"map-under-hud", screen, b.entry->path, b.entry->className,
                     LayoutAudit::describeRect(shown) + " under " + name + " " + LayoutAudit::describeRect(box)});
    }
    return out;
}

std::vector<AuditFinding> MapScreenAudit::buttonOverlaps(const std::string& screen, PKMapScene* scene,
                                                         const LayoutAudit& audit)
{
    std::vector<AuditFinding> out;
    CCRect view;
    const std::vector<MapButton> buttons = shownButtons(scene, audit, view);
    // Two pictures of two buttons drawn over each other, as turned as they are drawn.
    auto over = [](const MapButton& a, const MapButton& b) {
        // Boxes are a cheap first test, but those of turned pictures have empty corners. Two 40
        // point squares turned by 45 degrees, with centres 45 apart both ways, have boxes about 57
        // wide that overlap, yet the squares lie some 24 points apart.
        if (!overlapping(a.drawn, b.drawn)) return false;
        for (const auto& p : a.pictures)
            for (const auto& q : b.pictures)
                if (LayoutAudit::convexOverlap(p, q, kMapSlack)) return true;
        return false;
    };
    // Each pair is tested once and filed under the button listed first.
    for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = i + 1; j < buttons.size(); ++j)
            if (over(buttons[i], buttons[j]))
                out.push_back({"map-button-overlap", screen, buttons[i].entry->path, buttons[i].entry->className,
                               LayoutAudit::describeRect(buttons[i].drawn) + " over " + buttons[j].entry->path + " "
                                   + LayoutAudit::describeRect(buttons[j].drawn)});
    return out;
}
