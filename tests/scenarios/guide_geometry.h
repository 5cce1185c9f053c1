#pragma once

// Where a guide step of the play screen puts its spotlight, arrow and speech bubble, against
// what the screen shows: the spotlight holds the whole item the step is about, the arrow
// points at it from a place where it lies on nothing else (no other customer, ware,
// material, trash, the recipe board or the chef) and stays on screen, the bubble leaves the
// item free, and the spotlight's edge never runs through the chef.

#include <cmath>
#include <string>
#include <vector>

#include "../ui/node_boxes.h"
#include "cocostudio/armature/CCArmature.h"
#include "data/PKCookingWareRecord.h"
#include "data/PKGuideStep.h"
#include "data/PKGuideTarget.h"
#include "data/PKMaterialRecord.h"
#include "director/CCDirector.h"
#include "extensions/CCScale9Sprite.h"
#include "gameplay/PKCookingWare.h"
#include "gameplay/PKCustomMask.h"
#include "gameplay/PKCustomer.h"
#include "gameplay/PKCustomerAnimate.h"
#include "gameplay/PKCustomerOrderNode.h"
#include "gameplay/PKCustomerSeat.h"
#include "gameplay/PKGamingMode.h"
#include "gameplay/PKGamingScene.h"
#include "gameplay/PKGuideManager.h"
#include "gameplay/PKGuideText.h"
#include "gameplay/PKMaterial.h"
#include "gameplay/PKReachableItem.h"
#include "gameplay/PKRole.h"
#include "gameplay/PKTeachingMakeFood.h"
#include "gameplay/PKTipBoard.h"
#include "gameplay/PKTrash.h"

namespace guidegeometry {

// What a guide step can be about.
enum class Aim { Nothing, Customer, Material, Ware, Trash, RecipeBoard };

struct Shown {
    std::string name; // "customer 2", "material Egg", "ware 4011", "trash", "recipe board"
    Aim aim;
    int id;           // seat number, material or ware id
    std::string text; // a material's or ware's name in the game language
    cocos2d::CCRect box;
};

// A customer as the player sees it: the figure above the counter, which hides the rest, and
// the order bubble.
inline cocos2d::CCRect customerBox(PKGamingScene* screen, PKCustomer* customer)
{
    using namespace nodeboxes;
    cocos2d::CCRect box = unite(drawnBox(customer->getFigure()), drawnBox(customer->getOrderNode()));
    cocos2d::CCRect counter = drawnBox(screen->getLayoutRoot()->getChildByTag(PKGamingScene::kTagCounter));
    if (counter.size.height > 0 && box.getMinY() < counter.getMaxY() && box.getMaxY() > counter.getMaxY())
        box = cocos2d::CCRect(box.getMinX(), counter.getMaxY(), box.size.width, box.getMaxY() - counter.getMaxY());
    return box;
}

// Everything of the kitchen a guide can point at, with its drawn box.
inline std::vector<Shown> itemsOf(PKGamingScene* screen)
{
    using namespace nodeboxes;
    std::vector<Shown> items;
    PKGamingMode* mode = screen->getGamingMode();
    const auto& seats = mode->getSeats();
    for (size_t i = 0; i < seats.size(); ++i)
        if (PKCustomer* customer = seats[i]->getCustomer())
            items.push_back(
                {"customer " + std::to_string(i + 1), Aim::Customer, (int)i + 1, "", customerBox(screen, customer)});
    // Named as the guide's sentences name them ("the egg", "the frying pan").
    for (auto& [key, material] : mode->getMaterials())
        items.push_back({"material " + key, Aim::Material, material->getItemId(),
                         PKTeachingMakeFood::guideName("take", key, material->getRecord() ? material->getRecord()->name : key),
                         drawnBox(material)});
    for (auto& [id, ware] : *mode->getCookingWares()) {
        const auto* record = ware->getRecord();
        items.push_back({"ware " + std::to_string(id), Aim::Ware, id,
                         record ? PKTeachingMakeFood::guideName("into", record->keyName, record->name) : "",
                         drawnBox(ware)});
    }
    if (PKTrash* trash = mode->getTrash()) items.push_back({"trash", Aim::Trash, 0, "", drawnBox(trash)});
    cocos2d::CCRect board = unite(screen->getTipBarRect(), drawnBox(screen->getTipBoardImage()));
    board = unite(board, drawnBox(screen->getFoodTipBoard()));
    if (board.size.width > 0) items.push_back({"recipe board", Aim::RecipeBoard, 0, "", board});
    return items;
}

// The arrow's box over its whole bob, its tip and the way it points (a unit vector).
struct ArrowShape {
    cocos2d::CCRect box;
    cocos2d::CCPoint tip;
    cocos2d::CCPoint direction;
};

inline ArrowShape arrowShape(PKCustomMask* mask)
{
    using namespace cocos2d;
    extension::CCArmature* arrow = mask->getArrow();
    // The picture at rest, as a new arrow has it, round its position.
    static CCRect rest = [&] {
        extension::CCArmature* fresh = extension::CCArmature::create(arrow->getName().c_str());
        CCRect box = fresh ? fresh->boundingBox() : CCRect(-36, -48, 72, 96);
        if (fresh) box.origin = ccpSub(box.origin, fresh->getPosition());
        return box;
    }();
    // The picture points down; turned clockwise by the rotation, flipped by a negative y scale;
    // its animation lifts it back by up to 18 points along its length.
    const float radians = arrow->getRotation() * 3.14159265f / 180.f;
    const float flip = arrow->getScaleY() < 0 ? -1.f : 1.f;
    const float c = std::cos(radians), s = std::sin(radians);
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (float bob : {0.f, 18.f})
        for (float x : {rest.getMinX(), rest.getMaxX()})
            for (float y : {rest.getMinY() + bob, rest.getMaxY() + bob}) {
                float fy = y * flip;
                float wx = x * c + fy * s, wy = -x * s + fy * c;
                minX = std::min(minX, wx);
                maxX = std::max(maxX, wx);
                minY = std::min(minY, wy);
                maxY = std::max(maxY, wy);
            }
    CCPoint at = mask->convertToWorldSpace(arrow->getPosition());
    CCRect box(at.x + minX, at.y + minY, maxX - minX, maxY - minY);
    CCPoint d(-flip * s, -flip * c);
    // The tip: the picture's far end along the way it points, at rest.
    CCPoint tip = ccpAdd(at, ccpMult(d, -rest.getMinY()));
    return {box, tip, d};
}

inline float distanceTo(const cocos2d::CCRect& r, const cocos2d::CCPoint& p)
{
    float dx = std::max({r.getMinX() - p.x, 0.f, p.x - r.getMaxX()});
    float dy = std::max({r.getMinY() - p.y, 0.f, p.y - r.getMaxY()});
    return std::sqrt(dx * dx + dy * dy);
}

// The faults of the step shown now, which is about `aim` (for a customer, the one at the
// target's position; otherwise the target's own item), named in its text when `named`. Each
// fault starts with `label`.
inline std::vector<std::string> faultsOfStep(PKGamingScene* screen, Aim aim, bool named, const std::string& label)
{
    using namespace cocos2d;
    using namespace nodeboxes;
    std::vector<std::string> faults;
    PKGuideManager* guides = PKGuideManager::getInstance();
    PKGuideStep* step = guides->getCurrentStep();
    PKCustomMask* mask = guides->getMask();
    if (!step || !mask) return {label + ": no step shown"};
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    const CCRect screenRect(0, 0, win.width, win.height);
    if (aim == Aim::Nothing) {
        if (step->target) faults.push_back(label + ": a step about nothing has a target");
        return faults;
    }
    if (!step->target) return {label + ": the step has no target"};
    const PKGuideTarget& target = *step->target;
    std::vector<Shown> items = itemsOf(screen);
    const Shown* right = nullptr;
    for (const Shown& item : items) {
        if (item.aim != aim) continue;
        bool match = false;
        switch (aim) {
        case Aim::Customer: {
            PKCustomer* customer = screen->getGamingMode()->getSeats()[(size_t)item.id - 1]->getCustomer();
            CCPoint at = customer->getParent()->convertToWorldSpace(customer->getPosition());
            match = ccpDistance(at, target.position) < 1.f;
            break;
        }
        case Aim::Material:
        case Aim::Ware: match = item.id == target.id; break;
        default: match = true;
        }
        if (match) right = &item;
    }
    if (!right) return {label + ": the target is no item of the kitchen"};
    if (named && step->text.find(right->text) == std::string::npos)
        faults.push_back(label + ": the text \"" + step->text + "\" does not name " + right->name);

    CCNode* stencil = mask->getStencil();
    if (!stencil || mask->getHoleMode() == PKCustomMask::kNoHole) return {label + ": no spotlight"};
    const CCRect hole = CCRectApplyAffineTransform(stencil->boundingBox(), mask->nodeToWorldTransform());
    // A figure breathes a point or two between the step's start and this check.
    const float breath = 3.f;
    if (!holds(hole, right->box, breath))
        faults.push_back(label + ": the spotlight " + describe(hole) + " cuts " + right->name + " " + describe(right->box));
    if (PKRole* chef = screen->getGamingMode()->getRole()) {
        CCRect body = drawnBox(chef);
        if (overlaps(hole, body, 4.f) && !holds(hole, body, breath))
            faults.push_back(label + ": the spotlight " + describe(hole) + " cuts the chef " + describe(body));
    }

    if (!mask->getArrow() || !mask->getArrow()->isVisible()) {
        faults.push_back(label + ": no arrow");
    } else {
        ArrowShape arrow = arrowShape(mask);
        if (!holds(screenRect, arrow.box, 0.f))
            faults.push_back(label + ": the arrow " + describe(arrow.box) + " leaves the screen");
        if (distanceTo(right->box, arrow.tip) > 60.f)
            faults.push_back(label + ": the arrow's tip is far from " + right->name + " " + describe(right->box));
        CCPoint toItem = ccpSub(CCPoint(right->box.getMidX(), right->box.getMidY()), arrow.tip);
        if (!right->box.containsPoint(arrow.tip) && ccpDot(toItem, arrow.direction) <= 0.f)
            faults.push_back(label + ": the arrow points away from " + right->name);
        for (const Shown& other : items)
            if (&other != right && overlaps(arrow.box, other.box, 2.f))
                faults.push_back(label + ": the arrow " + describe(arrow.box) + " lies on " + other.name + " "
                                 + describe(other.box));
        // The chef's box is loose round a pose with open arms: a corner of it may be touched.
        if (PKRole* chef = screen->getGamingMode()->getRole())
            if (overlaps(arrow.box, drawnBox(chef), 20.f))
                faults.push_back(label + ": the arrow " + describe(arrow.box) + " lies on the chef "
                                 + describe(drawnBox(chef)));
    }
    if (step->kind != PKGuideStep::kStep) {
        PKGuideText* bubble = guides->getBubble();
        CCRect said = unite(worldBox(bubble->getBoard()), drawnBox(bubble->getCharacter()));
        if (overlaps(said, right->box, 2.f))
            faults.push_back(label + ": the speech bubble " + describe(said) + " covers " + right->name);
    }
    return faults;
}

} // namespace guidegeometry
