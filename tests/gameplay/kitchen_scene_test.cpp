// A level's kitchen run headless: the wares and materials of a level built from the
// databases, the chef and the trash, driven by real taps under a scripted play mode.

#include "kitchen_ware_support.h"

#include "data/PKLevelData.h"
#include "data/PKLevelDatabase.h"
#include "data/PKSqliteDatabase.h"
#include "events/CCTouch.h"
#include "events/CCTouchDispatcher.h"
#include "gameplay/PKRole.h"
#include "gameplay/PKRoleDelegate.h"
#include "gameplay/PKTrash.h"
#include "nodes/CCLayerColor.h"

#include <set>

using namespace cocos2d;

namespace {

// The chef's walking points on the 1280 x 720 play screen.
const std::map<std::string, CCPoint> kWalkingPoints = {
    {"rp1", CCPoint(330, 390)},  {"rp2", CCPoint(540, 390)},   {"rp3", CCPoint(750, 390)}, {"rp4", CCPoint(960, 390)},
    {"rp5", CCPoint(1170, 330)}, {"rp6", CCPoint(230, 230)},   {"rp7", CCPoint(480, 230)}, {"rp8", CCPoint(730, 230)},
    {"rp9", CCPoint(980, 230)},  {"rp10", CCPoint(1170, 190)},
};

// The play mode of a level's kitchen, as far as the wares and the chef see it: it builds the
// level's materials and wares the way the play mode prepares a level, sends the chef to what
// a tap hits and runs the item's action when he gets there.
class KitchenBench : public CCLayer, public PKRoleDelegate, public ScriptedWareDelegate {
public:
    explicit KitchenBench(PKLevelData* level) : m_level(level)
    {
        CCLayer::init();
        loadItemPositions();
    }

    // Called once the bench is on the stage, not from the constructor. Orders that share a food or
    // an ingredient don't build it twice: prepareFood() looks in the maps first. An unlockId of 0
    // adds no extra ware.
    void build()
    {
        m_role = PKRole::create(this);
        m_role->setPosition(kWalkingPoints.at("rp3"));
        addChild(m_role, 5);
        m_trash = PKTrash::create();
        place(m_trash, "trash", CCPoint(1200, 250));
        addChild(m_trash, 2);
        for (const PKLevelOrder& order : m_level->orders) {
            prepareFood(order.food);
            if (!order.secondFood.empty()) prepareFood(order.secondFood);
        }
        if (m_level->unlockId != 0) addSpecialWare(m_level->unlockId);
        // The last argument makes the dispatcher swallow the touches this layer claims. Nothing
        // here unregisters on destruction, so tearDown() has to run while the bench still exists.
        CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
    }
    void tearDown() { CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this); }

    // The first hit wins, in the order wares, materials, trash, so where two rectangles overlap a
    // ware is chosen before a material. Returning true claims the touch; a targeted delegate gets
    // ccTouchEnded() just for touches it has claimed.
    bool ccTouchBegan(CCTouch* touch, CCEvent*) override
    {
        CCPoint at = touch->getLocation();
        for (auto& [id, ware] : m_wares) {
            if (ware->getTouchRect().containsPoint(at)) {
                ware->showAccepted();
                m_role->moveTo(ware);
                return true;
            }
        }
        for (auto& [key, material] : m_materials) {
            if (material->getTouchRect().containsPoint(at)) {
                material->playTapEffect();
                m_role->moveTo(material);
                return true;
            }
        }
        if (m_trash->getTouchRect().containsPoint(at)) {
            m_trash->playTapEffect();
            m_role->moveTo(m_trash);
            return true;
        }
        return false;
    }
    void ccTouchEnded(CCTouch* touch, CCEvent*) override
    {
        // The end of a touch goes to all wares, not to the one hit at its start, with the point
        // converted into each ware's own space.
        for (auto& [id, ware] : m_wares) ware->onTouchAt(ware->convertToNodeSpace(touch->getLocation()));
    }

    // PKRoleDelegate
    std::string getRoleStartPoint() override { return "rp3"; }
    // The kind decides the static_cast, so getKind() has to agree with the object's real class.
    // Every arrival is logged, also a refused one, because the tests wait on the length of the
    // log.
    void onRoleReachItem(PKReachableItem* item) override
    {
        bool done = false;
        switch (item->getKind()) {
        case PKReachableItem::kKindMaterial: done = m_role->pickUpMaterial(static_cast<PKMaterial*>(item)); break;
        case PKReachableItem::kKindCookingWare:
            done = m_role->exchangeWithWare(static_cast<PKCookingWare*>(item));
            break;
        case PKReachableItem::kKindTrash: done = m_role->throwIntoTrash(static_cast<PKTrash*>(item)); break;
        // An item of another kind leaves done false and is therefore logged as refused.
        default: break;
        }
        reached.push_back(item->getKeyName() + (done ? "" : " (refused)"));
    }
    void onRoleEndFinished() override {}
    PKAsyncLoadingLayer* getGameLayer() override { return nullptr; }

    PKRole* role() const { return m_role; }
    // Returns nullptr when the level has no ware of the family; with several, the lowest ware id
    // wins, as the map is ordered by id.
    PKCookingWare* wareOfFamily(int family) const
    {
        for (auto& [id, ware] : m_wares)
            if (ware->getFamilyBaseId() == family) return ware;
        return nullptr;
    }
    // at() throws on a key the level didn't build, so a misspelt name in a test ends there and not
    // at a null pointer.
    PKMaterial* material(const std::string& key) const { return m_materials.at(key); }
    const std::map<int, PKCookingWare*>& wares() const { return m_wares; }
    const std::map<std::string, PKMaterial*>& materials() const { return m_materials; }
    PKTrash* trash() const { return m_trash; }

    // Key names in order of arrival, with " (refused)" added when the action returned false. It is
    // not cleared during a test, so the counts given to untilReached() are running totals.
    std::vector<std::string> reached;

private:
    // Maps a slot name (column 0) to the name of a walking point (column 1); the query takes the
    // columns in table order. If the database doesn't open, the assertion leaves just this
    // function, the map stays empty and the first place() throws.
    void loadItemPositions()
    {
        PKSqliteDatabase db;
        ASSERT_EQ(0, db.openReadOnly(contentPath("data/GamingScene/itempos.s3db")));
        PKSqliteStatement rows(db.handle(), "SELECT * FROM pos");
        while (rows.step()) m_positions[rows.columnText(0)] = rows.columnText(1);
    }

    // The item's standing point from its slot; the item stands near it, in front of the chef.
    void place(PKReachableItem* item, const std::string& slot, const CCPoint& at)
    {
        item->setSlotName(slot);
        const std::string& point = m_positions.at(slot);
        item->setTarget(kWalkingPoints.at(point), point);
        item->setPosition(at);
    }
    // Spreads items that share a walking point and a row along x, counting them per point and y.
    // With rp7 (x 480) and a spacing of 90, the first material stands at 435, the second at 525,
    // the third at 615. Each call uses up a place, so call it once per item.
    CCPoint spotNear(const std::string& slot, float y, float spacing)
    {
        const std::string& point = m_positions.at(slot);
        int& used = m_used[point + std::to_string(static_cast<int>(y))];
        CCPoint base = kWalkingPoints.at(point);
        return CCPoint(base.x - spacing / 2 + spacing * used++, y);
    }

    // Goes through the recipe step by step and builds what isn't there yet. A food without steps
    // fails the test but returns from this function alone, so build() carries on with the next
    // order.
    void prepareFood(const std::string& key)
    {
        PKFood food(key);
        const PKRecipeStepList* steps = food.getRecipeSteps();
        ASSERT_NE(nullptr, steps) << key;
        for (const PKRecipeStep& step : *steps) {
            for (PKReachableItem* input : step.getInputs()) {
                // Inputs that are not materials are skipped, since they aren't laid out on the
                // counter, and a material that several recipes use is created once.
                if (input->getKind() != PKReachableItem::kKindMaterial || m_materials.count(input->getKeyName()))
                    continue;
                PKMaterial* material = PKMaterial::create(input->getKeyName(), true, true, m_level->mapId);
                place(material, material->getSlotName(), spotNear(material->getSlotName(), 70, 90));
                material->setFitRect(CCRect(0, 0, 80, 80));
                addChild(material, 1);
                // The map keeps a plain pointer; the reference that keeps the material alive is
                // the one addChild() took.
                m_materials[input->getKeyName()] = material;
            }
            // Type 0 means the step uses no ware. The test comes after the loop over the inputs,
            // so the materials of such a step are still laid out.
            if (step.cookingWareType == 0) continue;
            // The id is the type plus the level, so type 4000 gives ware 4001.
            int id = step.cookingWareType + 1; // the player owns nothing yet: level 1
            // A ware shared by several steps is built once and collects their recipes. What it
            // learns is the step's own foodId, which need not be the dish that was ordered.
            if (m_wares.count(id)) {
                m_wares[id]->addRecipe(step.foodId);
                continue;
            }
            addWare(id)->addRecipe(step.foodId);
        }
    }
    PKCookingWare* addWare(int id)
    {
        // The bench passes itself as the delegate, so what the ware reports ends up in the
        // inherited cooked, burnt and broken lists.
        PKCookingWare* ware = PKCookingWareFactory::create(id, this, true);
        place(ware, ware->getRecord()->position, spotNear(ware->getRecord()->position, 160, 170));
        // At 150 wide and 170 apart, neighbouring wares leave a gap of 20, so a tap at the middle
        // of one doesn't land on the next.
        ware->setFitRect(CCRect(0, 0, 150, 130));
        addChild(ware, 2);
        m_wares[id] = ware;
        return ware;
    }
    void addSpecialWare(int id) { addWare(id); }

    PKLevelData* m_level;
    PKRole* m_role = nullptr;
    PKTrash* m_trash = nullptr;
    // Keyed by ware id. The pointers here and in m_materials own nothing: the nodes live as
    // children of this layer.
    std::map<int, PKCookingWare*> m_wares;
    std::map<std::string, PKMaterial*> m_materials;
    std::map<std::string, std::string> m_positions;
    // Number of places already given out, keyed by walking point and row y run together, such as
    // "rp770" for rp7 at y 70.
    std::map<std::string, int> m_used;
};

// Puts a KitchenBench for level 13 on the stage of KitchenWareTest. Tests queue taps with tapOn(),
// wait with untilReached() and then check the wares, the chef's hands and the recorded sounds.
class KitchenScene : public KitchenWareTest {
protected:
    // Goes back to the runner's default frame in place of the 320 x 180 one of KitchenTest, as the
    // tests here save screenshots of the kitchen.
    cocos2d::HeadlessRunner::Options options() const override { return {}; }

    void SetUp() override
    {
        KitchenWareTest::SetUp();
        // A failed assertion in the base SetUp() returns from that function alone; without this
        // check the level would be built on a half-made fixture.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(
            PKLevelDatabase::getInstance()->openDatabase(contentPath("data/GameConfig/GameConfig.s3db").c_str()));
        PKLevelData* level = PKLevelDatabase::getInstance()->getLevelData(13);
        ASSERT_NE(nullptr, level);
        // The fixture holds its own reference for the whole test. m_levelData is set just after
        // it, so TearDown() releases exactly what was retained.
        level->retain();
        m_levelData = level;
        PKGameSound* sound = PKGameSound::getInstance();
        for (const char* bank : {"cw_frying_pan.bnk", "cw_cutting_board.bnk"}) sound->loadBank(bank);
        // These object numbers equal the family base ids of the pan and the board; the tests look
        // for the wares' sounds under them.
        sound->registerGameObject(4000, "Frying pan");
        sound->registerGameObject(4020, "Cutting board");
        stage()->addChild(CCLayerColor::create(ccc4(243, 221, 176, 255)), -1);
        bench = new KitchenBench(level);
        // Gives up the reference from new; the stage's reference from addChild() then keeps the
        // bench alive until the scene goes.
        bench->autorelease();
        stage()->addChild(bench);
        bench->build();
        runFrames(2);
        // Drops the sounds posted while the kitchen was built, so posted() answers for the test's
        // own taps.
        clearPosts();
    }
    void TearDown() override
    {
        // Comes first because the base TearDown() releases the scenes, and the bench with them.
        // Both pointers are null if SetUp() stopped early.
        if (bench) bench->tearDown();
        if (m_levelData) m_levelData->release();
        KitchenWareTest::TearDown();
        PKLevelDatabase::purge();
    }

    // A tap on the item, as the player makes it (design points, y down).
    void tapOn(PKReachableItem* item)
    {
        CCRect r = item->getTouchRect();
        // Touch rectangles count y upwards and tap() counts it downwards on a 720 high screen: a
        // middle at y 160 is tapped at 560. The two frames deliver the tap but don't wait for the
        // chef, so several taps can be queued before untilReached().
        tap(r.getMidX(), 720 - r.getMidY());
        runFrames(2);
    }
    // Runs until the chef has handled `count` items in all.
    void untilReached(size_t count)
    {
        // Gives up after 900 frames, 15 seconds at 60 a second. The comparison below is exact, so
        // an arrival too many fails as well.
        for (int i = 0; i < 900 && bench->reached.size() < count; ++i) runFrames(1);
        ASSERT_EQ(count, bench->reached.size());
    }
    std::vector<std::string> carried()
    {
        std::vector<std::string> keys;
        for (PKReachableItem* item : bench->role()->getCarriedItems()) keys.push_back(item->getKeyName());
        return keys;
    }

    KitchenBench* bench = nullptr;
    PKLevelData* m_levelData = nullptr;
};

} // namespace

TEST_F(KitchenScene, LevelThirteenIsBuiltFromTheDatabases)
{
    // Cheeseburger, burger, hot dog, cola, bacon and eggs, pancake, salad: frying pan and board,
    // the ice cream maker the level unlocks, and every material of the recipes.
    std::vector<int> families;
    // The map runs by ascending id, which is why the families can be compared with a sorted list.
    for (const auto& [id, ware] : bench->wares()) families.push_back(ware->getFamilyBaseId());
    EXPECT_EQ((std::vector<int> {4000, 4020, 4120}), families);
    std::set<std::string> keys;
    for (const auto& [key, material] : bench->materials()) keys.insert(key);
    EXPECT_EQ((std::set<std::string> {"Bacon", "Beef", "Bun", "Cheese", "Cola", "Egg", "Flour", "Lettuce", "Milk",
                                      "Sausage", "Tomato"}),
              keys);
    for (const auto& [key, material] : bench->materials()) {
        EXPECT_GT(material->getTouchRect().size.width, 0) << key;
        EXPECT_NE("", material->getTargetName()) << key;
    }
    PKCookingWare* board = bench->wareOfFamily(4020);
    for (const char* food : {"Salad", "Burger", "Cheeseburger", "Hot dog"})
        EXPECT_TRUE(board->getRecipes().hasCandidate(PKFoodManager::getInstance()->getFoodId(food))) << food;
}

TEST_F(KitchenScene, TapsCookABurgerFromItsPatty)
{
    PKCookingWare* pan = bench->wareOfFamily(4000);
    PKCookingWare* board = bench->wareOfFamily(4020);

    tapOn(bench->material("Beef"));
    tapOn(pan);
    // Both taps were made before the chef arrived anywhere; the log shows that he serves them in
    // the order they came.
    untilReached(2);
    EXPECT_EQ((std::vector<std::string> {"Beef", "Frying pan"}), bench->reached);
    EXPECT_TRUE(carried().empty());
    EXPECT_EQ(kWareWorking, pan->getStateCode());
    runFrames(30);
    EXPECT_TRUE(posted(12201230u, 4000)) << "the pan sizzles";

    tapOn(bench->material("Bun"));
    tapOn(bench->material("Lettuce"));
    tapOn(board);
    untilReached(5);
    // Bun and lettuce alone don't complete a recipe, so the board holds them and waits for the
    // patty.
    EXPECT_EQ(kWareHolding, board->getStateCode());
    EXPECT_EQ((std::vector<std::string> {"Bun", "Lettuce"}), placedKeys(board));

    framesUntil(pan, kWareFoodReady, 8);
    // framesUntil() also returns when its time runs out, so the state has to be checked again.
    ASSERT_EQ(kWareFoodReady, pan->getStateCode());
    EXPECT_TRUE(posted(2649432976u, 4000));
    EXPECT_TRUE(posted(PKCookingWare::kEventDishReady, 93003));
    EXPECT_EQ(std::vector<std::string> {"Patty"}, bench->cooked);

    tapOn(pan);
    tapOn(board);
    // Five arrivals so far plus the pan, where he takes the patty, and the board, where it
    // completes the burger.
    untilReached(7);
    EXPECT_EQ(kWareWorking, board->getStateCode());
    EXPECT_EQ(kWareIdle, pan->getStateCode());
    EXPECT_TRUE(posted(1240353206u, 4020) || board->remainingCookTime() > 0);
    framesUntil(board, kWareFoodReady, 5);
    EXPECT_EQ((std::vector<std::string> {"Patty", "Burger"}), bench->cooked);

    tapOn(board);
    untilReached(8);
    EXPECT_EQ(std::vector<std::string> {"Burger"}, carried());
    tapOn(bench->trash());
    untilReached(9);
    EXPECT_TRUE(carried().empty());
    EXPECT_TRUE(posted(PKRole::kEventThrow, PKRole::kSoundObject));
    screenshot(m_resources + "/../screens/kitchen_level13.png");
}

TEST_F(KitchenScene, ADishLeftOnThePanBurnsAndTheRefusedTapIsReported)
{
    PKCookingWare* pan = bench->wareOfFamily(4000);
    tapOn(bench->material("Egg"));
    tapOn(pan);
    untilReached(2);
    framesUntil(pan, kWareFoodReady, 8);
    // 8.2 seconds are 492 frames, counted from the moment the egg was ready; the dish has to burn
    // within them.
    runSeconds(8.2f);
    EXPECT_EQ(std::vector<std::string> {"Burn food"}, bench->burnt);
    EXPECT_TRUE(posted(PKCookingWare::kEventDishBurnt, 93003));

    // Two dishes in hand: a material tap picks nothing up and is reported as refused.
    tapOn(pan);
    tapOn(bench->wareOfFamily(4120)); // the ice cream maker brews
    untilReached(4);
    framesUntil(bench->wareOfFamily(4120), kWareFoodReady, 8);
    tapOn(bench->wareOfFamily(4120));
    // The first visit started the maker, this second one collects the ice cream and fills his
    // second hand.
    untilReached(5);
    EXPECT_EQ((std::vector<std::string> {"Burn food", "Ice cream"}), carried());
    tapOn(bench->material("Milk"));
    // The refused visit counts as an arrival too, so the total goes from 5 to 6 although nothing
    // changes hands.
    untilReached(6);
    EXPECT_EQ("Milk (refused)", bench->reached.back());
    tapOn(bench->trash());
    untilReached(7);
    EXPECT_EQ(std::vector<std::string> {"Ice cream"}, carried()); // the burnt dish goes first
    screenshot(m_resources + "/../screens/kitchen_burnt.png");
}
