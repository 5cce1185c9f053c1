/*
 * Checks which customer order comes next, with chance and the dining room both scripted. Tests add
 * weighted, forced and special orders to a generator, queue the numbers the random source will
 * return, and compare the string of customer keys that draw() collects. The scripted delegate says
 * how many customers are seated, who they are and which kind is required. Integers have to be
 * queued before the object that draws them is set up, because special orders and interval counters
 * draw as soon as they are added or built. The last tests cover those counters and the seeded
 * random source.
 */
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/PKCookingwareWastageManager.h"
#include "gameplay/PKIntervalCounter.h"
#include "gameplay/PKOrderGenerator_LostCustomer.h"
#include "gameplay/PKOrderGenerator_MaxCustomer.h"
#include "gameplay/PKOrderGenerator_TimeScore.h"
#include "gameplay/gameplay_test_support.h"

namespace {

// The delegate and the random source are shared by all generators of a test, so scripted values
// and recorded calls carry over from one to the next unless the test replaces them. Generators are
// locals of the tests and go before these members do.
class OrderGeneratorTest : public ::testing::Test {
protected:
    // The default of four seats brings a repeat limit of 3, which the tests on other rules have to
    // stay under or allow for.
    std::unique_ptr<PKOrderGenerator> make(unsigned int maxPresent = 4)
    {
        return std::make_unique<PKOrderGenerator_MaxCustomer>(&delegate, 10, maxPresent, &random);
    }

    // The customer keys of the next n orders ("-" for none).
    static std::string draw(PKOrderGenerator& generator, int n)
    {
        // Each step really issues an order, so calling this moves the generator's count and repeat
        // history forward.
        std::string keys;
        for (int i = 0; i < n; ++i) {
            PKCustomerOrder* order = generator.nextOrder();
            keys += order ? order->customerKey : std::string("-");
        }
        return keys;
    }

    ScriptedOrderDelegate delegate;
    ScriptedRandom random;
};

TEST_F(OrderGeneratorTest, WeightedPickWalksTheListWithARunningSum)
{
    // P (1), Q (0), R (1): a draw of exactly 1.0 passes Q, whose weight adds nothing.
    const std::pair<float, const char*> cases[] = {{0.0f, "P"}, {0.999f, "P"}, {1.0f, "R"}, {1.999f, "R"}};
    // A new generator for each draw keeps repeat history out of the result. 0.999 is still below
    // P's sum of 1, and 1.999 is just under the total of 2.
    for (const auto& [r, expected] : cases) {
        auto generator = make();
        generator->addOrder("Salad", "P", nullptr, 0, 1.0f);
        generator->addOrder("Salad", "Q", nullptr, 0, 0.0f);
        generator->addOrder("Salad", "R", nullptr, 0, 1.0f);
        random.floats = {r};
        EXPECT_EQ(draw(*generator, 1), expected) << r;
        ASSERT_FALSE(random.floatCalls.empty());
        // The upper bound asked of the random source is the total weight: 1 + 0 + 1 = 2.
        EXPECT_FLOAT_EQ(random.floatCalls.back().second, 2.0f);
    }
}

TEST_F(OrderGeneratorTest, NoOrderWithoutWeightOrSeat)
{
    auto empty = make();
    EXPECT_EQ(empty->nextOrder(), nullptr);

    auto weightless = make();
    weightless->addOrder("Salad", "A", nullptr, 0, 0.0f);
    weightless->addSpecialOrder("Salad", "S", nullptr, 0, 0); // due, but no weighted candidate
    EXPECT_EQ(draw(*weightless, 3), "---");

    // Three seated with three allowed: nothing, and the order count does not move.
    auto full = make(3);
    full->addOrder("Salad", "A", nullptr, 0, 1.0f);
    delegate.seatedCount = 3;
    // The generators above used the same random source; clearing its record lets the check below
    // show that a full room draws nothing at all.
    random.floatCalls.clear();
    EXPECT_EQ(full->nextOrder(), nullptr);
    EXPECT_EQ(full->getIssuedCount(), 0u);
    EXPECT_TRUE(random.floatCalls.empty());
    // One seat free of three is enough, and now the count moves.
    delegate.seatedCount = 2;
    EXPECT_NE(full->nextOrder(), nullptr);
    EXPECT_EQ(full->getIssuedCount(), 1u);
}

TEST_F(OrderGeneratorTest, ForcedOrderComesOnceAtItsNumber)
{
    // Weights F 0..1, W 1..2, X 2..3; W and X alternate so no repeat rule interferes.
    struct Case {
        const char* name;
        std::deque<float> draws;
        const char* expected;
    };
    // A forced order still uses up a draw. In the first case 1.5, 2.5, 1.5 give W, X, W; the
    // fourth value, 1.5, would be W but F takes its place, and the fifth, 2.5, gives X.
    const Case cases[] = {
        {"never drawn: forced as the fourth order", {1.5f, 2.5f, 1.5f, 1.5f, 2.5f, 1.5f, 2.5f, 1.5f}, "WXWFXWXW"},
        {"drawn as order 0: not forced again", {0.5f, 1.5f, 2.5f, 1.5f, 2.5f, 1.5f, 2.5f, 1.5f}, "FWXWXWXW"},
        {"drawn as order 1: not forced again", {1.5f, 0.5f, 2.5f, 1.5f, 2.5f, 1.5f, 2.5f, 1.5f}, "WFXWXWXW"},
    };
    for (const Case& c : cases) {
        auto generator = make();
        // The 3 is the order number counted from 0, thus the fourth order; the 0 given to W and X
        // forces nothing.
        generator->addOrder("Salad", "F", nullptr, 3, 1.0f);
        generator->addOrder("Salad", "W", nullptr, 0, 1.0f);
        generator->addOrder("Salad", "X", nullptr, 0, 1.0f);
        random.floats = c.draws;
        EXPECT_EQ(draw(*generator, 8), c.expected) << c.name;
    }
}

TEST_F(OrderGeneratorTest, SpecialOrderComesBackWithinItsRange)
{
    auto generator = make();
    generator->addOrder("Salad", "W", nullptr, 0, 1.0f);
    // Queued before addSpecialOrder(), which draws the first due number at once.
    random.ints = {3, 2, 4}; // first due after 3 orders, then 2 and 4 orders apart
    PKCustomerOrder* special = generator->addSpecialOrder("Pancake", "S", nullptr, 2, 4);
    EXPECT_EQ(special->nextDue, 3);
    EXPECT_FLOAT_EQ(special->weight, 0.0f);
    // S comes as order 3, then 3 + 2 = 5, then 5 + 4 = 9, counting from 0. With a weight of 0 it
    // can't come through the weighted pick in between.
    EXPECT_EQ(draw(*generator, 10), "WWWSWSWWWS");
    for (const auto& call : random.intCalls) EXPECT_EQ(call, std::make_pair(2, 4));
}

TEST_F(OrderGeneratorTest, RepeatsOfOneKindAreBrokenAtTheLimit)
{
    // One seat: a limit of 2, so every second repeat takes another kind when there is one.
    auto pair = make(1);
    EXPECT_EQ(pair->getRepeatLimit(), 2u);
    pair->addOrder("Salad", "A", nullptr, 0, 1.0f);
    pair->addOrder("Salad", "B", nullptr, 0, 1.0f);
    random.floats.assign(30, 0.5f); // weighted: A; excluding A: B
    // After two As the third draw leaves A out, so 0.5 falls on B; B ends the run and the count of
    // As starts again.
    EXPECT_EQ(draw(*pair, 9), "AABAABAAB");

    auto alone = make(1);
    alone->addOrder("Salad", "A", nullptr, 0, 1.0f);
    // With no other kind to turn to, the limit gives way and A keeps coming.
    EXPECT_EQ(draw(*alone, 5), "AAAAA");

    // Four seats: a limit of 3.
    auto four = make(4);
    EXPECT_EQ(four->getRepeatLimit(), 3u);
    four->addOrder("Salad", "A", nullptr, 0, 1.0f);
    four->addOrder("Salad", "B", nullptr, 0, 1.0f);
    random.floats.assign(30, 0.5f);
    EXPECT_EQ(draw(*four, 8), "AAABAAAB");
}

TEST_F(OrderGeneratorTest, RequiredKindIsNotSeatedTwice)
{
    auto generator = make();
    PKCustomerOrder* required = generator->addOrder("Salad", "Req", nullptr, 0, 1.0f);
    generator->addOrder("Salad", "Other", nullptr, 0, 1.0f);
    delegate.required = "Req";
    random.floats.assign(10, 0.5f); // weighted: Req; excluding Req: Other
    EXPECT_EQ(draw(*generator, 1), "Req");

    // The same 0.5 that picked Req now has to be drawn again among the other kinds. Two Others in
    // a row stay below the repeat limit of 3.
    delegate.seated = {required};
    EXPECT_EQ(draw(*generator, 2), "OtherOther");
    EXPECT_EQ(generator->getIssuedCount(), 3u);

    // No order of another kind: nobody comes and nothing is counted.
    auto alone = make();
    PKCustomerOrder* only = alone->addOrder("Salad", "Req", nullptr, 0, 1.0f);
    // Replaces the seated order of the first generator with this one's; the required kind is still
    // Req.
    delegate.seated = {only};
    EXPECT_EQ(alone->nextOrder(), nullptr);
    EXPECT_EQ(alone->getIssuedCount(), 0u);
}

TEST_F(OrderGeneratorTest, ChangeWeightFindsTheFirstOrderOfTheKind)
{
    auto generator = make();
    PKCustomerOrder* first = generator->addOrder("Salad", "A", nullptr, 0, 2.0f);
    PKCustomerOrder* second = generator->addOrder("Pancake", "A", nullptr, 0, 1.0f);
    // The weight stops at 0 and doesn't turn negative, so the total drops from 3 to 1. Just the
    // first A changes, though both orders have that customer.
    generator->changeWeight("A", -5.0f);
    EXPECT_FLOAT_EQ(first->weight, 0.0f);
    EXPECT_FLOAT_EQ(second->weight, 1.0f);
    EXPECT_FLOAT_EQ(generator->getTotalWeight(), 1.0f);
    generator->changeWeight("A", 0.25f);
    EXPECT_FLOAT_EQ(first->weight, 0.25f);
    EXPECT_FLOAT_EQ(generator->getTotalWeight(), 1.25f);
    // An unknown or null key is ignored and leaves the total as it was.
    generator->changeWeight("Nobody", 3.0f);
    generator->changeWeight(nullptr, 3.0f);
    EXPECT_FLOAT_EQ(generator->getTotalWeight(), 1.25f);
    // The lookup needs both food and customer to match, which is how the second A can be told from
    // the first.
    EXPECT_EQ(generator->findOrder("Pancake", "A"), second);
    EXPECT_EQ(generator->findOrder("Pancake", "B"), nullptr);
}

TEST_F(OrderGeneratorTest, ResetForgetsOrdersAndHistory)
{
    auto generator = make(1);
    // One seat would give a limit of 2; setting 1 lets the check after reset() show that the limit
    // is kept and not put back to its default.
    generator->setRepeatLimit(1);
    generator->addOrder("Salad", "A", nullptr, 2, 1.0f);
    generator->addSpecialOrder("Salad", "S", nullptr, 1, 1);
    // Issues some orders first, so that reset() has a count and a history to clear.
    draw(*generator, 3);
    generator->reset();
    EXPECT_TRUE(generator->getOrders().empty());
    EXPECT_TRUE(generator->getSpecialOrders().empty());
    EXPECT_EQ(generator->getIssuedCount(), 0u);
    EXPECT_FLOAT_EQ(generator->getTotalWeight(), 0.0f);
    EXPECT_EQ(generator->getRepeatLimit(), 1u);
    EXPECT_EQ(generator->getMaxPresent(), 1u);
    EXPECT_EQ(generator->nextOrder(), nullptr);
}

TEST_F(OrderGeneratorTest, SubclassesSetTheSeatAndRepeatLimits)
{
    // Holds the generator by unique_ptr, so cases can't be copied and the loop below takes them by
    // reference.
    struct Case {
        std::unique_ptr<PKOrderGenerator> generator;
        unsigned int maxPresent;
        unsigned int repeatLimit;
    };
    // One or two seats give a repeat limit of 2, three or four give 3, whichever subclass is
    // built.
    Case cases[] = {
        {std::make_unique<PKOrderGenerator_MaxCustomer>(&delegate, 12, 1u), 1, 2},
        {std::make_unique<PKOrderGenerator_MaxCustomer>(&delegate, 12, 2u), 2, 2},
        {std::make_unique<PKOrderGenerator_TimeScore>(&delegate, 3u, 300.0f), 3, 3},
        {std::make_unique<PKOrderGenerator_LostCustomer>(&delegate, 5, 4u), 4, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.generator->getMaxPresent(), c.maxPresent);
        EXPECT_EQ(c.generator->getRepeatLimit(), c.repeatLimit);
    }
}

TEST(IntervalCounterTest, FiresAtTheThresholdUntilRerolled)
{
    ScriptedRandom random;
    // Used up in turn: the first counter draws 0, the second 3, and its reroll() draws 2.
    random.ints = {0, 3, 2};
    // A threshold of 0 switches the counter off; it doesn't fire on the first tick.
    PKIntervalCounter never(0, 0, &random);
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(never.tick());

    PKIntervalCounter three(3, 3, &random);
    EXPECT_EQ(three.threshold, 3);
    std::string fired;
    // The counts 1 and 2 are below the threshold; 3, 4 and 5 all fire, since firing doesn't reset
    // the counter.
    for (int i = 0; i < 5; ++i) fired += three.tick() ? 'x' : '.';
    EXPECT_EQ(fired, "..xxx");
    three.reroll();
    EXPECT_EQ(three.count, 0);
    EXPECT_EQ(three.threshold, 3); // 2 clamped into 3..3
    EXPECT_FALSE(three.tick());

    // The manager follows the same rule: a threshold of 2 makes the second use report true and the
    // third as well, until reset() clears the count and draws 4.
    random.ints = {2, 4};
    PKCookingwareWastageManager wastage(2, 5, &random);
    EXPECT_FALSE(wastage.addUse());
    EXPECT_TRUE(wastage.addUse());
    EXPECT_TRUE(wastage.addUse());
    wastage.reset();
    EXPECT_EQ(wastage.getThreshold(), 4);
    EXPECT_EQ(wastage.getCount(), 0);
}

TEST(SeededRandomTest, SameSeedSameDraws)
{
    // Both sources have to get the same calls in the same order for the sequences to stay equal.
    // The integer range includes both ends, the float range leaves out its upper end.
    PKSeededRandomSource a(7), b(7);
    for (int i = 0; i < 50; ++i) {
        int n = a.nextInt(2335, 3537);
        EXPECT_EQ(n, b.nextInt(2335, 3537));
        EXPECT_GE(n, 2335);
        EXPECT_LE(n, 3537);
        float f = a.nextFloat(0.0f, 2.0f);
        EXPECT_EQ(f, b.nextFloat(0.0f, 2.0f));
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 2.0f);
    }
    EXPECT_EQ(a.nextInt(5, 5), 5);
    // With the bounds reversed the first one is returned.
    EXPECT_EQ(a.nextFloat(3.0f, 1.0f), 3.0f);
}

} // namespace
