/*
 * Three checks over a running play screen, each returning findings and changing nothing in the
 * scene. One unites the drawn boxes of each visible customer's parts and compares them with the
 * HUD nodes among the audit's collected nodes. The other two share a list of touch areas, built
 * afresh on each call, and test it against the window and pair by pair. A missing scene or gaming
 * mode gives an empty result, which reads the same as a clean one.
 */
#include "PlayScreenAudit.h"

#include <algorithm>
#include <cstdio>

#include "base/CCAffineTransform.h"
#include "cocostudio/armature/CCArmature.h"
#include "core/PKQuadArea.h"
#include "data/PKLevelData.h"
#include "director/CCDirector.h"
#include "extensions/CCScale9Sprite.h"
#include "gameplay/PKCookingWare.h"
#include "gameplay/PKCustomer.h"
#include "gameplay/PKCustomerAnimate.h"
#include "gameplay/PKCustomerOrderNode.h"
#include "gameplay/PKCustomerSeat.h"
#include "gameplay/PKGameHud.h"
#include "gameplay/PKGamingMode.h"
#include "gameplay/PKGamingScene.h"
#include "gameplay/PKMaterial.h"
#include "gameplay/PKTrash.h"
#include "label/CCLabelBMFont.h"
#include "label/CCLabelTTF.h"
#include "sprites/CCSprite.h"
#include "ui/PKPatienceBar.h"

using namespace cocos2d;

namespace {

// Tolerance for the overlap and screen-edge tests, so rounding at touching edges raises no
// finding.
constexpr float kPlaySlack = 1.f;

bool overlapsBeyondSlack(const CCRect& a, const CCRect& b) { return LayoutAudit::overlapBeyond(a, b, kPlaySlack); }

// An empty box counts as nothing rather than as a point. Callers start from CCRect(), and without
// the two early returns each union would stretch to the origin: nothing united with (300,200) to
// (360,240) must stay that box, not grow to (0,0).
CCRect uniteBoxes(const CCRect& a, const CCRect& b)
{
    if (a.size.width <= 0 || a.size.height <= 0) return b;
    if (b.size.width <= 0 || b.size.height <= 0) return a;
    float x0 = std::min(a.getMinX(), b.getMinX()), y0 = std::min(a.getMinY(), b.getMinY());
    float x1 = std::max(a.getMaxX(), b.getMaxX()), y1 = std::max(a.getMaxY(), b.getMaxY());
    return CCRect(x0, y0, x1 - x0, y1 - y0);
}

bool drawsSomething(CCNode* node);

// What the node draws, in world coordinates: the union of its visible pictures and texts
// (an armature's box is fitted to its bones).
CCRect fittedBox(CCNode* node)
{
    // A hidden node ends the descent, since cocos2d does not draw the children of an invisible
    // node either.
    if (!node || !node->isVisible()) return CCRect();
    if (dynamic_cast<extension::CCArmature*>(node) || drawsSomething(node)) {
        // boundingBox() is in the parent's coordinates, so the parent's transform, not the node's
        // own, takes it to the world.
        CCNode* parent = node->getParent();
        CCRect box = node->boundingBox();
        CCRect own = parent ? CCRectApplyAffineTransform(box, parent->nodeToWorldTransform()) : box;
        if (dynamic_cast<extension::CCArmature*>(node)) return own;
        box = own;
        if (CCArray* children = node->getChildren())
            for (CCObject* child : *children) box = uniteBoxes(box, fittedBox(static_cast<CCNode*>(child)));
        return box;
    }
    // A plain container adds only its children's boxes; its own content size may be far larger
    // than what is seen.
    CCRect box;
    if (CCArray* children = node->getChildren())
        for (CCObject* child : *children) box = uniteBoxes(box, fittedBox(static_cast<CCNode*>(child)));
    return box;
}

// A node counts as under itself, and a null ancestor matches nothing.
bool isUnder(CCNode* node, CCNode* ancestor)
{
    for (CCNode* n = node; n; n = n->getParent())
        if (n == ancestor) return true;
    return false;
}

bool drawsSomething(CCNode* node)
{
    // Labels are asked first because a CCLabelTTF is itself a CCSprite and would otherwise be
    // judged by the sprite rule below.
    if (dynamic_cast<CCLabelTTF*>(node) || dynamic_cast<CCLabelBMFont*>(node)) return LayoutAudit::isLabel(node);
    if (dynamic_cast<extension::CCScale9Sprite*>(node)) return true;
    auto* sprite = dynamic_cast<CCSprite*>(node);
    // Nearly transparent sprites do not count: a displayed opacity of 20 out of 255 is ignored, 21
    // is drawn.
    return sprite && sprite->getTexture() && sprite->getDisplayedOpacity() > 20;
}

} // namespace

std::vector<AuditFinding> PlayScreenAudit::hudOverSeats(const std::string& screen, PKGamingScene* scene,
                                                        const LayoutAudit& audit)
{
    std::vector<AuditFinding> out;
    PKGamingMode* mode = scene ? scene->getGamingMode() : nullptr;
    CCNode* hud = scene ? scene->getGameControl() : nullptr;
    if (!mode || !hud) return out;
    struct Part {
        std::string name;
        CCRect box;
    };
    // Figure, bubble and bar stay separate parts, so the gaps between them are not taken as
    // covered and a finding names the part concerned.
    std::vector<Part> parts;
    for (PKCustomerSeat* seat : mode->getSeats()) {
        PKCustomer* customer = seat->getCustomer();
        if (!customer || !customer->isVisible()) continue;
        std::string seatName = "seat " + std::to_string(seat->getSeatNumber());
        if (CCNode* figure = customer->getFigure(); figure && figure->isVisible())
            parts.push_back({seatName + " customer", fittedBox(figure)});
        if (CCNode* order = customer->getOrderNode(); order && order->isVisible())
            parts.push_back({seatName + " order bubble", fittedBox(order)});
        if (CCNode* bar = customer->getPatienceBar(); bar && bar->isVisible())
            parts.push_back({seatName + " patience bar", fittedBox(bar)});
    }
    for (const LayoutAudit::Node& entry : audit.nodes()) {
        // Walks the parents of the live node, so the audit must have been collected from this
        // scene while its nodes still exist.
        if (!isUnder(entry.node, hud) || !drawsSomething(entry.node)) continue;
        // One HUD node yields a finding for each part it covers. A part that draws nothing has an
        // empty box and is skipped.
        for (const Part& part : parts)
            if (part.box.size.width > 0 && overlapsBeyondSlack(entry.box, part.box))
                out.push_back({"hud-over-seat", screen, entry.path, entry.className,
                               LayoutAudit::describeRect(entry.box) + " over " + part.name + " "
                                   + LayoutAudit::describeRect(part.box)});
    }
    return out;
}

namespace {

// A touch area: a rectangle, or a seat's four-cornered tap area (convex), with its box.
struct Area {
    std::string name;
    std::string className;
    CCRect box;
    std::vector<CCPoint> corners; // counter-clockwise or clockwise, convex
};

// The corners run round the rectangle, as the shape test needs; listed crosswise they would
// describe no convex outline.
std::vector<CCPoint> cornersOf(const CCRect& r)
{
    return {ccp(r.getMinX(), r.getMinY()), ccp(r.getMaxX(), r.getMinY()), ccp(r.getMaxX(), r.getMaxY()),
            ccp(r.getMinX(), r.getMaxY())};
}

// The box test quickly rejects distant pairs, then the corners decide. Slanted seats with corners
// (0,0), (100,0), (120,100), (20,100) and the same moved 100 to the right have boxes overlapping
// by 20, yet share only an edge.
bool overlapsBeyondSlack(const Area& a, const Area& b)
{
    return overlapsBeyondSlack(a.box, b.box) && PlayScreenAudit::convexOverlap(a.corners, b.corners);
}

// The touch areas of the kitchen's items as the play screen's taps test them: wares,
// materials and the trash by their touch rectangles, a seat by the thing on it (a gift,
// say) and by its four-cornered seat area.
std::vector<Area> itemAreas(PKGamingScene* scene, PKGamingMode* mode)
{
    std::vector<Area> areas;
    // Skips a null item, a hidden one and one without touch width, so callers may pass whatever a
    // seat or the mode returns.
    auto add = [&](PKReachableItem* item, const std::string& name) {
        if (item && item->isVisible() && item->getTouchRect().size.width > 0)
            areas.push_back(
                {name, LayoutAudit::className(item), item->getTouchRect(), cornersOf(item->getTouchRect())});
    };
    for (auto& [id, ware] : *mode->getCookingWares()) add(ware, "ware " + ware->getSlotName());
    for (auto& [key, material] : mode->getMaterials()) add(material, "material " + key);
    add(mode->getTrash(), "trash");
    std::vector<PKQuadArea> seatAreas = scene->getSeatAreas();
    const std::vector<PKCustomerSeat*>& seats = mode->getSeats();
    for (size_t i = 0; i < seats.size(); ++i) {
        std::string name = "seat " + std::to_string(seats[i]->getSeatNumber());
        add(seats[i]->getItem(), name + " item");
        // Seat areas are matched to seats by index. A seat beyond the end of the list still has
        // its item checked, but no area of its own.
        if (i >= seatAreas.size()) continue;
        const PKQuadArea& quad = seatAreas[i];
        CCRect box(quad.getMinX(), quad.getMinY(), quad.getMaxX() - quad.getMinX(), quad.getMaxY() - quad.getMinY());
        areas.push_back({name,
                         LayoutAudit::className(seats[i]),
                         box,
                         {quad.corner(0), quad.corner(1), quad.corner(2), quad.corner(3)}});
    }
    return areas;
}

} // namespace

// Neighbours that only share an edge do not overlap.
bool PlayScreenAudit::convexOverlap(const std::vector<CCPoint>& a, const std::vector<CCPoint>& b)
{
    return LayoutAudit::convexOverlap(a, b, kPlaySlack);
}

// Sorting a copy makes the order of dishes irrelevant: "b","a" and "a","b" both give "a,b,". The
// comma after each name keeps "ab","c" apart from "a","bc".
std::string PlayScreenAudit::kitchenKey(const PKLevelData& level)
{
    std::vector<std::string> foods = level.foods;
    std::sort(foods.begin(), foods.end());
    std::string key;
    for (const std::string& food : foods) key += food + ",";
    return key;
}

std::vector<AuditFinding> PlayScreenAudit::itemsOffScreen(const std::string& screen, PKGamingScene* scene)
{
    std::vector<AuditFinding> out;
    PKGamingMode* mode = scene ? scene->getGamingMode() : nullptr;
    if (!mode) return out;
    CCSize size = CCDirector::sharedDirector()->getWinSize();
    for (const Area& area : itemAreas(scene, mode)) {
        // The box is enough for a slanted seat too, as its edges are the extremes of the corners.
        const CCRect& r = area.box;
        // On a screen 960 wide, a right edge at 960.5 passes and one at 961.5 is reported.
        if (r.getMinX() < -kPlaySlack || r.getMinY() < -kPlaySlack || r.getMaxX() > size.width + kPlaySlack
            || r.getMaxY() > size.height + kPlaySlack)
            out.push_back({"offscreen", screen, area.name, area.className,
                           "touch area " + LayoutAudit::describeRect(r) + " not wholly on the screen"});
    }
    return out;
}

std::vector<AuditFinding> PlayScreenAudit::touchOverlaps(const std::string& screen, PKGamingScene* scene)
{
    std::vector<AuditFinding> out;
    PKGamingMode* mode = scene ? scene->getGamingMode() : nullptr;
    if (!mode) return out;
    std::vector<Area> areas = itemAreas(scene, mode);
    // Starting j after i tests each pair once and no area against itself. The finding is filed
    // under the earlier area, with the later one named in its text.
    for (size_t i = 0; i < areas.size(); ++i)
        for (size_t j = i + 1; j < areas.size(); ++j)
            if (overlapsBeyondSlack(areas[i], areas[j]))
                out.push_back({"touch-overlap", screen, areas[i].name, areas[i].className,
                               LayoutAudit::describeRect(areas[i].box) + " over " + areas[j].name + " "
                                   + LayoutAudit::describeRect(areas[j].box)});
    return out;
}
