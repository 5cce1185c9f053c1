/*
 * Checks the wares that give several servings, brew without ingredients or merely hold an item. A
 * test builds a ware by id, fills it or visits it with a set of hands, runs frames until it
 * reaches a state, and then compares the visit's return code, the contents of the hands and what
 * the ware displays. The hands are changed by the visit, so their keys show what was taken and
 * what was handed over. The delegate collects the reports of cooked, burnt and broken wares, and
 * tests that compare whole lists over several machines clear it first.
 */
#include "kitchen_ware_support.h"

#include "cocostudio/armature/CCBone.h"
#include "cocostudio/armature/display/CCDisplayManager.h"
#include "gameplay/PKCookingWareArmature.h"
#include "gameplay/PKDrinkMachine.h"
#include "gameplay/PKGlassPlate.h"
#include "gameplay/PKRiceCooker.h"

using namespace cocos2d;

namespace {

// A missing bone counts as not shown. An armature hides a bone by giving it a negative display
// index, so the index decides, not the node's visibility.
bool boneShown(PKCookingWare* ware, const char* name)
{
    extension::CCBone* bone = ware->getArmature()->getBone(name);
    return bone && bone->getDisplayManager()->getCurrentDisplayIndex() >= 0;
}

// The servings badge on the ware's dish: 0 without one, else its count.
int badge(PKCookingWare* ware)
{
    // The same tag is used on two levels: on the ware it finds the dish, on the dish it finds the
    // badge.
    CCNode* dish = ware->getChildByTag(PKCookingWare::kTagDish);
    CCNode* shown = dish ? dish->getChildByTag(PKCookingWare::kTagDish) : nullptr;
    if (!shown) return 0;
    auto* sprite = dynamic_cast<CCSprite*>(shown);
    CCSpriteFrame* three = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("orderCount3.png");
    // Only the frame for three is recognised; whatever else hangs there is read as 2.
    return sprite && three && sprite->isFrameDisplayed(three) ? 3 : 2;
}

} // namespace

// Adds nothing to the kitchen fixture; it gives these tests a group of their own.
class SpecialWares : public KitchenWareTest {};

TEST_F(SpecialWares, RiceCookerServingsAndBadges)
{
    // 4153 makes 5 servings per cook: three are given, badge 3, 2, none.
    PKCookingWare* cooker = ware(4153, {"Steamed rice"});
    ASSERT_NE(nullptr, dynamic_cast<PKRiceCooker*>(cooker));
    put(cooker, {"Rice"});
    framesUntil(cooker, kWareFoodReady);
    EXPECT_EQ(3, cooker->getServingsLeft());
    EXPECT_EQ(3, badge(cooker));
    EXPECT_EQ(nullptr, cooker->getChildByTag(PKCookingWare::kTagClock)); // never burns
    EXPECT_EQ(std::vector<std::string> {"Steamed rice"}, delegate.cooked);

    // Badges after the first and second take: with two servings left it shows 2, with one left
    // there is none.
    const int badges[] = {2, 0};
    for (int expected : badges) {
        // Full hands: a cooker that keeps serving after the take would hand a third item.
        Hands full {"Rice", "Egg"};
        EXPECT_EQ(-1, visit(cooker, full));
        Hands hands;
        EXPECT_EQ(1, visit(cooker, hands));
        EXPECT_EQ(std::vector<std::string> {"Steamed rice"}, hands.keys());
        EXPECT_EQ(kWareFoodReady, cooker->getStateCode());
        EXPECT_EQ(expected, badge(cooker));
    }
    // The last serving empties the cooker: full hands swap it for rice that goes on.
    Hands last {"Rice", "Egg"};
    EXPECT_EQ(1, visit(cooker, last));
    // The rice leaves the front of the hands, the egg moves up and the dish is added at the end,
    // which gives this order.
    EXPECT_EQ((std::vector<std::string> {"Egg", "Steamed rice"}), last.keys());
    // The rice handed over in the swap starts the next cook at once, so the cooker does not pass
    // through a visible idle state.
    EXPECT_EQ(kWareWorking, cooker->getStateCode());
    EXPECT_TRUE(delegate.broken.empty()); // never breaks
    framesUntil(cooker, kWareFoodReady);
    // A long wait with finished rice inside: the dish has to stay good however late the chef
    // comes.
    runSeconds(20);
    EXPECT_TRUE(delegate.burnt.empty());

    // 4151 makes 3 and a reset empties the cooker at once.
    PKCookingWare* small = ware(4151, {"Steamed rice"});
    put(small, {"Rice"});
    framesUntil(small, kWareFoodReady);
    EXPECT_EQ(3, small->getServingsLeft());
    // Three servings are still inside, so the reset has to drop a dish that was not used up.
    small->resetToIdle();
    EXPECT_EQ(kWareIdle, small->getStateCode());
    EXPECT_EQ(nullptr, small->getChildByTag(PKCookingWare::kTagDish));
}

TEST_F(SpecialWares, DrinkMachineBrewsOnAVisitAndServesFromItsBones)
{
    struct Case {
        int id;
        std::vector<std::vector<bool>> bones; // food1..3 shown: when ready, then after each take but the last
        int servings;
    };
    const Case cases[] = {
        {4121, {{true, true, false}, {false, true, false}}, 2},                        // ice cream: two cones
        {4131, {{true, false, false}, {false, true, false}}, 2},                       // juicer level 1
        {4132, {{true, false, false}, {false, true, false}, {false, false, true}}, 3}, // juicer level 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The delegate is shared by the machines in the loop and its whole list is compared below.
        delegate.cooked.clear();
        PKCookingWare* machine = ware(c.id);
        ASSERT_NE(nullptr, dynamic_cast<PKDrinkMachine*>(machine));
        Hands full {"Egg", "Milk"};
        // A return of 2 means the visit started something or put something down, 1 that an item
        // was taken, and -1 that full hands prevented the take.
        EXPECT_EQ(2, visit(machine, full)); // a brew starts whatever the chef holds
        EXPECT_EQ(2u, full.items.size());
        EXPECT_EQ(kWareWorking, machine->getStateCode());
        framesUntil(machine, kWareFoodReady);
        EXPECT_EQ(std::vector<std::string> {"(none)"}, delegate.cooked); // reported without a dish
        EXPECT_EQ(-1, visit(machine, full));
        for (int take = 0; take < c.servings; ++take) {
            // The bones are read before the visit, so row 0 is the ready machine and row 1 the
            // state after one take. For 4132 the shown drink moves from food1 to food2 to food3.
            if (take < static_cast<int>(c.bones.size())) {
                const std::vector<bool>& shown = c.bones[take];
                EXPECT_EQ(shown[0], boneShown(machine, "food1")) << "take " << take;
                EXPECT_EQ(shown[1], boneShown(machine, "food2")) << "take " << take;
                // The third value of the 4121 row is a filler and is not compared.
                if (c.id != 4121) {
                    EXPECT_EQ(shown[2], boneShown(machine, "food3")) << "take " << take;
                }
            }
            Hands hands;
            EXPECT_EQ(1, visit(machine, hands));
            ASSERT_EQ(1u, hands.items.size());
            // The machine was built without a dish list, so what it serves comes from the default
            // food in its record.
            EXPECT_EQ(PKCookingWareManager::getInstance()->getCookingWareById(c.id)->defaultFoodId,
                      hands.items[0]->getItemId());
        }
        EXPECT_EQ(kWareIdle, machine->getStateCode());
        // The last take empties the display together with the state.
        EXPECT_FALSE(boneShown(machine, "food1"));
        EXPECT_FALSE(boneShown(machine, "food2"));
        machine->removeFromParent();
    }
}

TEST_F(SpecialWares, TeaAndMateMachinesShowTheDrinkBesideTheFoodSlotWithABadge)
{
    for (int id : {4201, 4211}) {
        SCOPED_TRACE(id);
        delegate.cooked.clear();
        PKCookingWare* machine = ware(id);
        Hands hands;
        EXPECT_EQ(2, visit(machine, hands));
        framesUntil(machine, kWareFoodReady);
        const PKFoodRecord* drink = PKFoodManager::getInstance()->getFoodById(machine->getRecord()->defaultFoodId);
        // These machines make two reports: first one without a dish, as the machines with bones
        // do, then one with the drink that is placed on them.
        EXPECT_EQ((std::vector<std::string> {"(none)", drink->keyName}), delegate.cooked);
        CCNode* shown = machine->getChildByTag(PKCookingWare::kTagDish);
        ASSERT_NE(nullptr, shown);
        // The drink stands 12 to the left of the food slot and 15 above it.
        EXPECT_EQ(machine->getFoodSlot()->position + CCPoint(-12, 15), shown->getPosition());
        EXPECT_EQ(3, badge(machine));
        CCNode* mark = shown->getChildByTag(PKCookingWare::kTagDish);
        ASSERT_NE(nullptr, mark);
        // The badge's height follows the picture: for a drink 100 high it would sit at 0.3 * 100 +
        // 18 = 48.
        EXPECT_FLOAT_EQ(0.3f * shown->getContentSize().height + 18, mark->getPositionY());
        for (int take = 0; take < 3; ++take) {
            Hands each;
            EXPECT_EQ(1, visit(machine, each));
        }
        EXPECT_EQ(kWareIdle, machine->getStateCode());
        EXPECT_EQ(nullptr, machine->getChildByTag(PKCookingWare::kTagDish));
        machine->removeFromParent();
    }
}

TEST_F(SpecialWares, HoldingPlateParksOneItem)
{
    PKCookingWare* plate = ware(4111);
    auto* glass = dynamic_cast<PKGlassPlate*>(plate);
    ASSERT_NE(nullptr, glass);
    Hands empty;
    // Nothing on the plate and nothing in the hands: the visit does nothing and returns 0.
    EXPECT_EQ(0, visit(plate, empty));

    Hands one {"Fried egg"};
    EXPECT_EQ(2, visit(plate, one)); // put down
    EXPECT_TRUE(one.items.empty());
    ASSERT_NE(nullptr, glass->getHeldItem());
    EXPECT_EQ("Fried egg", glass->getHeldItem()->getKeyName());
    // A parked item does not change the state, so a plate's contents must be read from the held
    // item.
    EXPECT_EQ(kWareIdle, plate->getStateCode());

    Hands full {"Burn food", "Egg"};
    EXPECT_EQ(4, visit(plate, full)); // swapped for the first item
    // The first item goes to the plate, the egg moves up and the former plate item is added at the
    // end.
    EXPECT_EQ((std::vector<std::string> {"Egg", "Fried egg"}), full.keys());
    EXPECT_EQ("Burn food", glass->getHeldItem()->getKeyName());

    // With a free hand the plate's item is taken and the milk is kept. On an empty plate a single
    // item would be put down instead, as above.
    Hands freeHand {"Milk"};
    EXPECT_EQ(3, visit(plate, freeHand)); // taken, nothing put down
    EXPECT_EQ((std::vector<std::string> {"Milk", "Burn food"}), freeHand.keys());
    EXPECT_EQ(nullptr, glass->getHeldItem());

    // Boosters leave plates alone; a reset empties them.
    plate->setCookTimeOverride(0);
    EXPECT_EQ(nullptr, plate->getChildByTag(PKCookingWare::kTagInstaCookEffect));
    // Parks the milk first, so that the reset has something to remove.
    Hands again {"Milk"};
    visit(plate, again);
    plate->resetToIdle();
    EXPECT_EQ(nullptr, glass->getHeldItem());
}

TEST_F(SpecialWares, TwinPlateSitsApartAndTouchesFurtherRight)
{
    PKCookingWare* single = ware(4111);
    PKCookingWare* twin = ware(4112);
    ASSERT_NE(0, twin->getTwinId());
    // The hold slot separates the two plates: a single one holds its item at the origin, the twin
    // 20 further along both axes.
    EXPECT_EQ(CCPoint(0, 0), static_cast<PKGlassPlate*>(single)->getHoldSlot()->position);
    EXPECT_EQ(CCPoint(20, 20), static_cast<PKGlassPlate*>(twin)->getHoldSlot()->position);
    EXPECT_FLOAT_EQ(single->getTouchRect().origin.x + 24, twin->getTouchRect().origin.x);

    // A display plate of level 2 shows its thumbnail, of level 1 its picture.
    for (int id : {4111, 4112}) {
        // Built directly through the factory with no delegate, since a display plate takes no part
        // in the cooking. Either picture is a single child.
        PKCookingWare* shown = PKCookingWareFactory::create(id, nullptr, false);
        stage()->addChild(shown);
        EXPECT_EQ(1u, shown->getChildrenCount());
    }
}
