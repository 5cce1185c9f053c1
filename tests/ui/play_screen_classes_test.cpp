// The play screen at each screen class (1280x720, 1024x768, 960x640), as a player gets it:
// level 3 of the main map through the game-loading scene, four customers seated with the widest
// orders (a two-dish order among them). At every class nothing the player touches is off
// screen, no two touch areas of the kitchen overlap, and the HUD (score panel, booster bar,
// love bar) covers no customer, order bubble or patience bar, nor a material, cooking ware or
// the trash. Screenshots go to <build>/screens/play_<class>.png.

#include "core/core_test_support.h"
#include "node_boxes.h"
#include "play_screen_support.h"
#include "screen_classes.h"
#include "text_contrast.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/CCBone.h"
#include "cocostudio/armature/utils/CCArmatureDataManager.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLocalization.h"
#include "data/PKFoodManager.h"
#include "data/PKFoodRecord.h"
#include "data/PKItemsManager.h"
#include "data/PKLevelDatabase.h"
#include "director/CCDirectorRenderer.h"
#include "gameplay/PKCookingWare.h"
#include "gameplay/PKCustomer.h"
#include "gameplay/PKCustomerAnimate.h"
#include "gameplay/PKCustomerInfo.h"
#include "gameplay/PKCustomerOrder.h"
#include "gameplay/PKCustomerOrderNode.h"
#include "gameplay/PKCustomerSeat.h"
#include "gameplay/PKMaterial.h"
#include "gameplay/PKRole.h"
#include "gameplay/PKTableItem_ExtendBox.h"
#include "gameplay/PKTipBoard.h"
#include "gameplay/PKTrash.h"
#include "label/CCLabelBMFont.h"
#include "platform/CCLanguage.h"
#include "ui/PKExtraBar.h"
#include "ui/PKItemBar.h"
#include "ui/PKLevelEndDialogs.h"
#include "ui/PKLoadingGameScene.h"
#include "ui/PKPEBar.h"
#include "ui/PKPatienceBar.h"
#include "ui/PKScoreBar.h"

using namespace cocos2d;

namespace {

using namespace nodeboxes;

class PlayScreenClassTest : public PlayScreenTest, public ::testing::WithParamInterface<ScreenClass> {
protected:
    HeadlessRunner::Options options() const override
    {
        HeadlessRunner::Options o;
        o.width = GetParam().width;
        o.height = GetParam().height;
        return o;
    }

    void SetUp() override
    {
        PlayScreenTest::SetUp();
        if (HasFatalFailure()) return;
        useScreenClass(GetParam().folder, GetParam().width, GetParam().height);
    }

    void TearDown() override
    {
        setPreferredLanguagesProvider(nullptr);
        forgetLanguageCaches();
        CCDirectorRenderer::setDrawingSkipped(false);
        orders.clear();
        PKLevelDatabase::purge();
        PlayScreenTest::TearDown();
    }

    PKGamingScene* playLevel(int number)
    {
        if (!PKLevelDatabase::getInstance()->openDatabase(contentPath("data/GameConfig/GameConfig.s3db").c_str()))
            return nullptr;
        PKLevelData* level = PKLevelDatabase::getInstance()->getLevelData(number);
        if (!level) return nullptr;
        level->background = "gamingBg/kitchen1.png"; // the map's start dialog picks it
        CCScene* loading = PKLoadingGameScene::scene(level);
        if (!loading) return nullptr;
        CCDirector::sharedDirector()->replaceScene(loading);
        PKGamingScene* screen = nullptr;
        for (int i = 0; i < 600 && !screen; ++i) {
            runFrames(1);
            screen = runningPlayScreen();
        }
        return screen;
    }

    PKCustomerOrder* order(const char* food, const char* customer, const char* second)
    {
        orders.push_back(std::make_unique<PKCustomerOrder>(food, customer, second, 0, 1.0f));
        PKCustomerOrder* o = orders.back().get();
        o->waitTime = 600.0f;
        o->tips = 10;
        o->considerTime = 0.5f;
        const PKCustomerInfo* info = nullptr;
        if (PKCustomerManager::getInstance()->getCustomerInfoByKey(customer, info))
            extension::CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(
                info->resourcePath.c_str());
        return o;
    }

    // Level 3's play screen with its goal closed and four guests seated with the widest orders
    // (a two-dish order among them), their bubbles up. Frames are not drawn meanwhile.
    void seatWidestGuests(PKGamingScene* screen)
    {
        const ScreenClass& screenClass = GetParam();
        // The picture counts only for the screenshot: the frames of the level before it are not drawn.
        CCDirectorRenderer::setDrawingSkipped(true);
        // The guests' first-time guides (two dishes, a grumpy guest) would cover the kitchen.
        markPlayGuidesSeen();
        runFrames(120);
        // The goal dialog holds the level; a tap closes it.
        tap(screenClass.width / 2.f, screenClass.height - 120.f);
        runFrames(90);
        PKGamingMode* mode = screen->getGamingMode();
        ASSERT_NE(nullptr, mode);
        const std::vector<PKCustomerSeat*>& seats = mode->getSeats();
        ASSERT_FALSE(seats.empty());
        const char* const guests[4][3] = {{"Salad", "Kid", nullptr},
                                          {"Burger", "Lady", "Cola"},
                                          {"Pancake", "Twins", nullptr},
                                          {"Hot dog", "Grumpy", nullptr}};
        // The level seats its own customers meanwhile: each leaves (a fade of 1.5 s), and the seat
        // it frees takes the test's guest at once.
        std::vector<PKCustomer*> seated(seats.size(), nullptr);
        std::vector<PKCustomer*> leaving(seats.size(), nullptr);
        auto allSeated
            = [&] { return std::all_of(seated.begin(), seated.end(), [](PKCustomer* c) { return c != nullptr; }); };
        for (int frame = 0; frame < 600 && !allSeated(); ++frame) {
            for (size_t i = 0; i < seats.size() && i < 4; ++i) {
                if (seated[i]) continue;
                if (seats[i]->isFree()) {
                    ASSERT_TRUE(seats[i]->seatCustomer(order(guests[i][0], guests[i][1], guests[i][2]), false, false))
                        << i;
                    seated[i] = seats[i]->getCustomer();
                } else if (seats[i]->getCustomer() && seats[i]->getCustomer() != leaving[i]) {
                    leaving[i] = seats[i]->getCustomer();
                    seats[i]->releaseCustomer();
                }
            }
            runFrames(1);
        }
        ASSERT_TRUE(allSeated());
        runFrames(90);
        CCDirectorRenderer::setDrawingSkipped(false);
    }

    std::vector<std::unique_ptr<PKCustomerOrder>> orders;
};

TEST_P(PlayScreenClassTest, KitchenAndHudFitWithoutCoveringEachOther)
{
    const ScreenClass& screenClass = GetParam();
    PKGamingScene* screen = playLevel(3);
    ASSERT_NE(nullptr, screen);
    seatWidestGuests(screen);
    if (HasFatalFailure()) return;
    PKGamingMode* mode = screen->getGamingMode();
    const std::vector<PKCustomerSeat*>& seats = mode->getSeats();
    runFrames(1);
    EXPECT_TRUE(screenshot(screenPath((std::string("play_") + screenClass.folder + ".png").c_str())));

    const CCRect screenRect(0, 0, (float)screenClass.width, (float)screenClass.height);
    struct Named {
        std::string name;
        CCRect rect;
    };
    // What the player touches in the kitchen.
    std::vector<Named> touchables;
    for (auto& [key, material] : mode->getMaterials())
        touchables.push_back({"material " + key, material->getTouchRect()});
    for (auto& [id, ware] : *mode->getCookingWares())
        touchables.push_back({"cooking ware " + std::to_string(id), ware->getTouchRect()});
    if (PKTrash* trash = mode->getTrash()) touchables.push_back({"trash", trash->getTouchRect()});
    // What a customer shows.
    std::vector<Named> guestsShown;
    for (size_t i = 0; i < seats.size(); ++i) {
        PKCustomer* customer = seats[i]->getCustomer();
        ASSERT_NE(nullptr, customer) << i;
        std::string seat = "seat " + std::to_string(i + 1);
        if (customer->getFigure()) guestsShown.push_back({seat + " customer", drawnBox(customer->getFigure())});
        ASSERT_NE(nullptr, customer->getOrderNode()) << seat;
        guestsShown.push_back({seat + " order bubble", drawnBox(customer->getOrderNode())});
        if (customer->getPatienceBar())
            guestsShown.push_back({seat + " patience bar", drawnBox(customer->getPatienceBar())});
    }
    // The HUD's bars.
    PKGameControl* hud = hudOf(screen);
    ASSERT_NE(nullptr, hud);
    std::vector<Named> bars;
    for (int tag : {PKGameControl::kTagScoreBar, PKGameControl::kTagItemBar, PKGameControl::kTagPEBar}) {
        CCNode* bar = hud->getChildByTag(tag);
        ASSERT_NE(nullptr, bar) << tag;
        bars.push_back({"HUD bar " + std::to_string(tag), worldBox(bar)});
    }

    for (const Named& t : touchables) {
        EXPECT_TRUE(screenRect.containsPoint(t.rect.origin)
                    && screenRect.containsPoint(CCPoint(t.rect.getMaxX(), t.rect.getMaxY())))
            << screenClass.folder << ": " << t.name << " " << describe(t.rect) << " is off screen";
        for (const Named& bar : bars)
            EXPECT_FALSE(overlaps(t.rect, bar.rect))
                << screenClass.folder << ": " << bar.name << " covers " << t.name << " " << describe(t.rect);
    }
    for (size_t i = 0; i < touchables.size(); ++i)
        for (size_t j = i + 1; j < touchables.size(); ++j)
            EXPECT_FALSE(overlaps(touchables[i].rect, touchables[j].rect))
                << screenClass.folder << ": " << touchables[i].name << " " << describe(touchables[i].rect) << " and "
                << touchables[j].name << " " << describe(touchables[j].rect) << " overlap";
    for (const Named& shown : guestsShown) {
        EXPECT_TRUE(screenRect.containsPoint(shown.rect.origin)
                    && screenRect.containsPoint(CCPoint(shown.rect.getMaxX(), shown.rect.getMaxY())))
            << screenClass.folder << ": " << shown.name << " " << describe(shown.rect) << " is off screen";
        for (const Named& bar : bars)
            EXPECT_FALSE(overlaps(shown.rect, bar.rect))
                << screenClass.folder << ": " << bar.name << " " << describe(bar.rect) << " covers " << shown.name
                << " " << describe(shown.rect);
    }
}

// Whether `a` is drawn before `b` (so that `b` covers it where they meet): at their first
// differing ancestors, the lower z-order, then the earlier arrival, comes first.
bool drawnBefore(CCNode* a, CCNode* b)
{
    auto chain = [](CCNode* node) {
        std::vector<CCNode*> nodes;
        for (; node; node = node->getParent()) nodes.insert(nodes.begin(), node);
        return nodes;
    };
    std::vector<CCNode*> pa = chain(a), pb = chain(b);
    size_t i = 0;
    while (i < pa.size() && i < pb.size() && pa[i] == pb[i]) ++i;
    if (i == pa.size() || i == pb.size()) return i == pa.size(); // a parent draws before its children
    if (pa[i]->getZOrder() != pb[i]->getZOrder()) return pa[i]->getZOrder() < pb[i]->getZOrder();
    return pa[i]->getOrderOfArrival() < pb[i]->getOrderOfArrival();
}

// A frame of the screen as drawn (RGBA, rows top-down).
struct Picture {
    std::vector<unsigned char> rgba;
    int width = 0;
    int height = 0;
    const unsigned char* at(int x, int y) const { return &rgba[((size_t)y * width + x) * 4]; }
};

// Whether the pixel at (x, y), design points y up, differs between two frames.
bool differs(const Picture& a, const Picture& b, int x, int y)
{
    const int row = a.height - 1 - y;
    if (x < 0 || row < 0 || x >= a.width || row >= a.height) return false;
    const unsigned char* p = a.at(x, row);
    const unsigned char* q = b.at(x, row);
    return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 40;
}

// The heads of a customer's figure, each with its face (a figure of twins or triplets has one
// a person): the bones "head<n>" and "face<n>" of its armature.
std::vector<std::vector<extension::CCBone*>> headsOf(CCNode* figure)
{
    std::vector<std::vector<extension::CCBone*>> heads;
    std::function<void(CCNode*)> visit = [&](CCNode* node) {
        if (auto* armature = dynamic_cast<extension::CCArmature*>(node)) {
            CCDictElement* element = nullptr;
            CCDICT_FOREACH(armature->getBoneDic(), element)
            {
                auto* bone = static_cast<extension::CCBone*>(element->getObject());
                if (bone->getName().rfind("head", 0) != 0) continue;
                heads.push_back({bone});
                const std::string face = "face" + bone->getName().substr(4);
                if (extension::CCBone* faceBone = armature->getBone(face.c_str())) heads.back().push_back(faceBone);
            }
        }
        if (CCArray* children = node->getChildren())
            for (CCObject* child : *children) visit(static_cast<CCNode*>(child));
    };
    visit(figure);
    return heads;
}

// Drawing order of the kitchen and the chef's standing points: the recipe board with its
// picture and name plate hangs in front of the chef (walking by, he passes under it);
// standing at any item's point, with empty hands or two wares in them, at rest or mid-step,
// he hides no seated customer (what shows above the counter) and
// no order bubble; a ware's cooking clock sits on the ware, not on the chef standing at it.
TEST_P(PlayScreenClassTest, ChefHidesNoCustomerNorTheRecipeBoardAndClocksSitOnTheirWares)
{
    const ScreenClass& screenClass = GetParam();
    PKGamingScene* screen = playLevel(3);
    ASSERT_NE(nullptr, screen);
    seatWidestGuests(screen);
    if (HasFatalFailure()) return;
    PKGamingMode* mode = screen->getGamingMode();
    PKRole* chef = mode->getRole();
    ASSERT_NE(nullptr, chef);

    for (CCNode* part : {screen->getTipBoardImage(), static_cast<CCNode*>(screen->getFoodTipBoard()),
                         screen->getLayoutRoot()->getChildByTag(PKGamingScene::kTagTipBar),
                         screen->getLayoutRoot()->getChildByTag(PKGamingScene::kTagStatus)}) {
        ASSERT_NE(nullptr, part);
        EXPECT_TRUE(drawnBefore(chef, part)) << screenClass.folder << ": the chef is drawn over the recipe board";
    }
    // What the chef hides of a customer is measured on the picture: the customer's own pixels
    // (where the frame without customers differs) that change when the chef stands there.
    // The director is paused meanwhile, so that nothing moves from one frame to the next.
    CCDirector::sharedDirector()->pause();
    auto draw = [&](Picture& picture) {
        runFrames(1);
        ASSERT_TRUE(runner().readFrame(picture.rgba, picture.width, picture.height));
    };
    const auto& seats = mode->getSeats();
    auto showCustomers = [&](bool shown) {
        for (PKCustomerSeat* seat : seats)
            if (PKCustomer* customer = seat->getCustomer()) customer->setVisible(shown);
    };
    Picture empty, alone;
    chef->setVisible(false);
    showCustomers(false);
    draw(empty);
    showCustomers(true);
    draw(alone);
    // The pixels of each guest's heads: where the picture changes when a head is left out.
    struct Head {
        size_t seat;
        std::vector<std::pair<int, int>> pixels;
    };
    std::vector<Head> heads;
    for (size_t i = 0; i < seats.size(); ++i) {
        PKCustomer* customer = seats[i]->getCustomer();
        if (!customer || !customer->getFigure()) continue;
        const std::vector<std::vector<extension::CCBone*>> bones = headsOf(customer->getFigure());
        EXPECT_FALSE(bones.empty()) << "seat " << i + 1 << "'s customer has no head to look at";
        const CCRect figure = drawnBox(customer->getFigure());
        for (const auto& head : bones) {
            for (extension::CCBone* bone : head) bone->setVisible(false);
            Picture without;
            draw(without);
            for (extension::CCBone* bone : head) bone->setVisible(true);
            if (HasFatalFailure()) return;
            heads.push_back({i, {}});
            for (int y = (int)figure.getMinY(); y < (int)figure.getMaxY(); ++y)
                for (int x = (int)figure.getMinX(); x < (int)figure.getMaxX(); ++x)
                    if (differs(alone, without, x, y)) heads.back().pixels.emplace_back(x, y);
        }
    }
    chef->setVisible(true);
    if (HasFatalFailure()) return;
    int figures = 0;
    std::vector<PKReachableItem*> items;
    for (auto& [key, material] : mode->getMaterials()) items.push_back(material);
    for (auto& [id, ware] : *mode->getCookingWares()) items.push_back(ware);
    for (PKCustomerSeat* seat : mode->getSeats()) items.push_back(seat);
    if (mode->getTrash()) items.push_back(mode->getTrash());
    const CCPoint home = chef->getPosition();
    CCSprite* clockFace = CCSprite::create("CookingWare/clock/ck_work_clock.png");
    ASSERT_NE(nullptr, clockFace);
    clockFace->retain(); // frames are drawn meanwhile, each draining the autorelease pool
    int bubbles = 0, clocks = 0;
    // Where he waits as well: at home, and where level 2's lesson puts him, while the seats fill.
    struct Stand {
        std::string point;
        PKReachableItem* item;
    };
    std::vector<Stand> stands = {{"rp3", nullptr}, {"rp4", nullptr}};
    for (PKReachableItem* item : items) stands.push_back({item->getTargetName(), item});
    // How he stands there: at rest with empty hands, and where guests sit or he waits, also
    // with the two widest wares in his hands, standing or caught mid-step in each direction.
    std::vector<PKMaterial*> widest;
    for (auto& [key, material] : mode->getMaterials()) widest.push_back(material);
    auto area = [](PKMaterial* m) { return m->getContentSize().width * m->getContentSize().height; };
    std::sort(widest.begin(), widest.end(), [&](PKMaterial* a, PKMaterial* b) { return area(a) > area(b); });
    ASSERT_GE(widest.size(), 2u);
    struct Pose {
        const char* name;
        int animation;
        bool carrying;
    };
    const Pose poses[] = {
        {"at rest", PKRole::kIdle, false},
        {"carrying", PKRole::kIdleTwoItems, true},
        {"carrying, walking up", PKRole::kWalkUp, true},
        {"carrying, walking down", PKRole::kWalkDown, true},
        {"carrying, walking up left", PKRole::kWalkUpLeft, true},
        {"carrying, walking up right", PKRole::kWalkUpRight, true},
        {"carrying, walking down left", PKRole::kWalkDownLeft, true},
        {"carrying, walking down right", PKRole::kWalkDownRight, true},
    };
    for (const Stand& stand : stands)
        for (const Pose& pose : poses) {
            PKReachableItem* item = stand.item;
            if (pose.carrying && item && !dynamic_cast<PKCustomerSeat*>(item)) continue;
            while (chef->removeItem(nullptr)) {}
            if (pose.carrying) {
                chef->addItem(widest[0]);
                chef->addItem(widest[1]);
            }
            chef->playAnimation(pose.animation);
            PKNodeLayout* point = screen->getRolePoint(stand.point);
            ASSERT_NE(nullptr, point) << stand.point;
            chef->setPosition(point->position);
            const CCRect body = drawnBox(chef);
            const std::string at = std::string(screenClass.folder) + ": the chef " + pose.name + " at " + stand.point
                + " (" + (item ? item->getKeyName() : "waiting") + ") " + describe(body);
            Picture with;
            draw(with);
            if (HasFatalFailure()) return;
            for (size_t i = 0; i < seats.size(); ++i) {
                PKCustomer* customer = seats[i]->getCustomer();
                if (customer && customer->getFigure() && drawnBefore(customer->getFigure(), chef)) {
                    // Of the whole figure a quarter may hide behind him, of its face a tenth: a
                    // guest whose face he stands in front of is lost to the player.
                    const CCRect figure = drawnBox(customer->getFigure());
                    int own = 0, hidden = 0;
                    for (int y = (int)figure.getMinY(); y < (int)figure.getMaxY(); ++y)
                        for (int x = (int)figure.getMinX(); x < (int)figure.getMaxX(); ++x) {
                            if (!differs(alone, empty, x, y)) continue;
                            ++own;
                            hidden += differs(with, alone, x, y);
                        }
                    ++figures;
                    EXPECT_LE(hidden, own / 4) << at << " hides " << hidden << " of the " << own
                                               << " pixels that show of the customer of seat " << i + 1;
                    // Twins and triplets share one mood and stand wider than the gap between
                    // two guests, so one of their faces in full is what the player needs.
                    std::string faces;
                    bool oneShows = false;
                    for (const Head& head : heads) {
                        if (head.seat != i) continue;
                        const int covered = (int)std::count_if(head.pixels.begin(), head.pixels.end(), [&](auto p) {
                            return differs(with, alone, p.first, p.second);
                        });
                        oneShows = oneShows || covered <= (int)head.pixels.size() / 10;
                        faces += " " + std::to_string(covered) + "/" + std::to_string(head.pixels.size());
                    }
                    EXPECT_TRUE(oneShows) << at << " hides the face of the customer of seat " << i + 1
                                          << " (pixels hidden of each head:" << faces << ")";
                }
                if (!customer || !customer->getOrderNode() || !drawnBefore(customer->getOrderNode(), chef)) continue;
                CCRect bubble = drawnBox(customer->getOrderNode());
                ++bubbles;
                EXPECT_FALSE(overlaps(body, bubble))
                    << at << " covers the order bubble of seat " << i + 1 << " " << describe(bubble);
            }
            auto* ware = dynamic_cast<PKCookingWare*>(item);
            if (!ware || !ware->getClockSlot()) continue;
            ++clocks;
            const CCSize face = clockFace->getContentSize();
            const CCPoint slot = ware->getClockSlot()->position;
            CCRect clock = CCRectApplyAffineTransform(
                CCRect(slot.x - face.width / 2, slot.y - face.height / 2, face.width, face.height),
                ware->nodeToWorldTransform());
            CCPoint centre(clock.getMidX(), clock.getMidY());
            CCRect wareBox = drawnBox(ware);
            EXPECT_TRUE(wareBox.containsPoint(centre))
                << screenClass.folder << ": the clock of " << item->getKeyName() << " " << describe(clock)
                << " is off its ware " << describe(wareBox);
            if (drawnBefore(chef, ware)) {
                EXPECT_FALSE(body.containsPoint(centre))
                    << at << ": the clock of " << item->getKeyName() << " " << describe(clock) << " sits on him";
            }
        }
    while (chef->removeItem(nullptr)) {}
    chef->playAnimation(PKRole::kIdle);
    chef->setPosition(home);
    clockFace->release();
    CCDirector::sharedDirector()->resume();
    EXPECT_GT(figures, 0) << "no customer was looked at";
    EXPECT_GT(bubbles, 0) << "no order bubble was looked at";
    EXPECT_GT(clocks, 0) << "no cooking clock was looked at";
}

// Share of the box `body` that the union of `covers` takes (sampled on a 2-point grid).
float coveredShare(const CCRect& body, const std::vector<CCRect>& covers)
{
    int inside = 0, all = 0;
    for (float y = body.getMinY() + 1; y < body.getMaxY(); y += 2)
        for (float x = body.getMinX() + 1; x < body.getMaxX(); x += 2) {
            ++all;
            inside += std::any_of(covers.begin(), covers.end(), [&](const CCRect& c) {
                return c.containsPoint({x, y});
            });
        }
    return all ? (float)inside / (float)all : 0.f;
}

// The chef stays in view wherever he stands: at every standing point of the kitchen, the boards
// drawn over him (the recipe board with its picture, name plate and status line, the HUD's bars)
// cover at most a small share of his body.
TEST_P(PlayScreenClassTest, ChefStaysInViewAtEveryStandingPoint)
{
    const ScreenClass& screenClass = GetParam();
    PKGamingScene* screen = playLevel(3);
    ASSERT_NE(nullptr, screen);
    runFrames(2);
    PKRole* chef = screen->getGamingMode()->getRole();
    ASSERT_NE(nullptr, chef);
    // The recipe board as it stands while it shows a dish.
    screen->showTipBoard(true);
    struct Board {
        std::string name;
        CCNode* node;
    };
    std::vector<Board> boards = {{"recipe picture", screen->getTipBoardImage()},
                                 {"recipe board", screen->getFoodTipBoard()},
                                 {"name plate", screen->getLayoutRoot()->getChildByTag(PKGamingScene::kTagTipBar)},
                                 {"status line", screen->getLayoutRoot()->getChildByTag(PKGamingScene::kTagStatus)}};
    PKGameControl* hud = hudOf(screen);
    ASSERT_NE(nullptr, hud);
    for (int tag : {PKGameControl::kTagScoreBar, PKGameControl::kTagItemBar, PKGameControl::kTagPEBar})
        boards.push_back({"HUD bar " + std::to_string(tag), hud->getChildByTag(tag)});
    const CCPoint home = chef->getPosition();
    int points = 0;
    for (int i = 1;; ++i) {
        const std::string name = "rp" + std::to_string(i);
        PKNodeLayout* point = screen->getRolePoint(name);
        if (!point) break;
        ++points;
        chef->setPosition(point->position);
        const CCRect body = drawnBox(chef);
        ASSERT_GT(body.size.width * body.size.height, 0.f) << name;
        std::vector<CCRect> over;
        std::string which;
        for (const Board& board : boards) {
            ASSERT_NE(nullptr, board.node) << board.name;
            const CCRect box = drawnBox(board.node);
            if (!drawnBefore(chef, board.node) || !overlaps(body, box)) continue;
            over.push_back(box);
            which += " " + board.name + " " + describe(box);
        }
        const float share = coveredShare(body, over);
        EXPECT_LE(share, 0.15f) << screenClass.folder << ": the chef at " << name << " " << describe(body) << " is "
                                << std::lround(share * 100) << "% hidden by" << which;
    }
    chef->setPosition(home);
    EXPECT_GT(points, 0) << "no standing point was looked at";
}

// A taller screen than 16:9 is not left as bare wall above the kitchen: the service counter
// stands about where it stands on 16:9 (a third of the height from the top), the floor in front
// of it deeper.
// Relative luminance of a pixel of a frame.
double luminanceOf(const unsigned char* p) { return textcontrast::luminance(ccc3(p[0], p[1], p[2])); }

// The goal's numbers and the level clock's digits are read at a glance: drawn, their letters
// (the pixels that change when they show, outline included) stand out from what is behind them
// by 4.5:1 or more, median against median, not only where a thin outline meets a light face.
TEST_P(PlayScreenClassTest, GoalNumbersAndClockDigitsStandOutFromWhatIsBehindThem)
{
    const ScreenClass& screenClass = GetParam();
    installLevelEndDialogs();
    PKGamingScene* screen = playLevel(3);
    ASSERT_NE(nullptr, screen);
    // `box`: where the label draws, in world space.
    auto standsOut = [&](CCLabelBMFont* label, const CCRect& box) {
        CCDirector::sharedDirector()->pause();
        Picture with, without;
        runFrames(1);
        ASSERT_TRUE(runner().readFrame(with.rgba, with.width, with.height));
        label->setVisible(false);
        runFrames(1);
        ASSERT_TRUE(runner().readFrame(without.rgba, without.width, without.height));
        label->setVisible(true);
        CCDirector::sharedDirector()->resume();
        std::vector<double> text, behind;
        for (int y = (int)box.getMinY(); y < (int)box.getMaxY(); ++y)
            for (int x = (int)box.getMinX(); x < (int)box.getMaxX(); ++x) {
                if (!differs(with, without, x, y)) continue;
                const int row = with.height - 1 - y;
                text.push_back(luminanceOf(with.at(x, row)));
                behind.push_back(luminanceOf(without.at(x, row)));
            }
        ASSERT_GT(text.size(), 50u) << screenClass.folder << ": \"" << label->getString() << "\" draws nothing";
        std::nth_element(text.begin(), text.begin() + text.size() / 2, text.end());
        std::nth_element(behind.begin(), behind.begin() + behind.size() / 2, behind.end());
        const double a = text[text.size() / 2], b = behind[behind.size() / 2];
        const double ratio = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
        EXPECT_GE(ratio, 4.5) << screenClass.folder << ": \"" << label->getString() << "\" stands out only " << ratio
                              << ":1";
    };
    runFrames(60); // the goal dialog has come in
    std::vector<CCLabelBMFont*> numbers;
    std::function<void(CCNode*)> collect = [&](CCNode* node) {
        if (auto* label = dynamic_cast<CCLabelBMFont*>(node)) numbers.push_back(label);
        if (CCArray* children = node->getChildren())
            for (CCObject* child : *children) collect(static_cast<CCNode*>(child));
    };
    collect(screen->getLayoutRoot());
    ASSERT_FALSE(numbers.empty()) << screenClass.folder << ": the goal shows no number";
    for (CCLabelBMFont* number : numbers) standsOut(number, nodeboxes::worldBox(number));

    tap(screenClass.width / 2, screenClass.height / 2); // the goal dialog goes, the clock comes
    runFrames(200);
    ASSERT_NE(nullptr, screen->getClockLabel());
    // A display of the clock's bone: drawn by the armature, within its box.
    standsOut(screen->getClockLabel(), nodeboxes::drawnBox(screen->getClock()));
    // The last ten seconds blink; the clock run out ("0:00") reads as well as a running one,
    // at every moment after it stopped.
    screen->getGamingMode()->pause(); // the test keeps the time
    for (int seconds = 10; seconds >= 0; --seconds) {
        screen->setTimeLeft(seconds);
        for (int i = 0; i < 60; ++i) CCDirector::sharedDirector()->getScheduler()->update(1.f / 60);
    }
    for (int frames : {1, 15, 30, 45}) {
        SCOPED_TRACE(frames);
        runFrames(frames);
        ASSERT_STREQ("0:00", screen->getClockLabel()->getString());
        standsOut(screen->getClockLabel(), nodeboxes::drawnBox(screen->getClock()));
    }
}

TEST_P(PlayScreenClassTest, TallerScreensKeepTheWallAboveTheCounterAsHighAsOn16By9)
{
    const ScreenClass& screenClass = GetParam();
    PKGamingScene* screen = open(makeLevel());
    ASSERT_NE(nullptr, screen);
    CCNode* counter = screen->getLayoutRoot()->getChildByTag(PKGamingScene::kTagCounter);
    ASSERT_NE(nullptr, counter);
    const CCRect box = drawnBox(counter);
    const float wall = (float)screenClass.height - box.getMaxY();
    EXPECT_LE(wall, 0.4f * screenClass.height)
        << screenClass.folder << ": " << wall << " points of wall above the counter " << describe(box);
    // A third of 16:9's height, at the class's art scale: the room the HUD and the order bubbles
    // have on 16:9.
    EXPECT_GE(wall, 0.33f * 720.f * screenClass.width / 1280.f - 1.f)
        << screenClass.folder << ": room for the HUD and the order bubbles";
}

// The room a taller screen has over 16:9 goes to the kitchen's floor, not to a band of bare
// wall above the dining room: the seats stand as far below the top edge as on 16:9 (at the
// class's art scale).
TEST_P(PlayScreenClassTest, NoBandOfBareWallAboveTheDiningRoom)
{
    const ScreenClass& screenClass = GetParam();
    PKGamingScene* screen = open(makeLevel());
    ASSERT_NE(nullptr, screen);
    const std::vector<PKCustomerSeat*>& seats = screen->getGamingMode()->getSeats();
    ASSERT_FALSE(seats.empty());
    // On 16:9 the seats stand at y 402 of 720 (y up): 318 points below the top edge.
    const float scale = (float)screenClass.width / 1280.f;
    for (PKCustomerSeat* seat : seats) {
        const CCPoint at = seat->getParent()->convertToWorldSpace(seat->getPosition());
        const float below = (float)screenClass.height - at.y;
        EXPECT_LE(below, 318.f * scale + 8.f)
            << screenClass.folder << ": " << below - 318.f * scale << " points of wall more than on 16:9";
    }
}

// The recipe board at every class: each picture of a recipe, even one of three inputs in a
// two-step recipe (the burger), is drawn large enough to tell what it is, and inside the board;
// what goes into a step shows at three quarters of what comes out of it or more.
TEST_P(PlayScreenClassTest, RecipeBoardPicturesAreLargeEnoughToReadAndStayOnTheBoard)
{
    const ScreenClass& screenClass = GetParam();
    constexpr float kSmallest = 20.f;
    constexpr float kInputShare = 0.75f;
    PKGamingScene* screen = open(makeLevel());
    ASSERT_NE(nullptr, screen);
    PKTipBoard* board = screen->getFoodTipBoard();
    ASSERT_NE(nullptr, board);
    for (const char* dish : {"Fried egg", "Burger", "Hot dog"}) {
        screen->showFoodTip(dish, nullptr);
        runFrames(40);
        const CCRect wall = drawnBox(screen->getTipBoardImage());
        int pictures = 0;
        CCNode* holder = board->getStepHolder();
        ASSERT_NE(nullptr, holder) << dish;
        for (CCObject* row : *holder->getChildren()) {
            if (dynamic_cast<CCSprite*>(row)) continue; // a separator
            // A step's pictures left to right: its inputs, the ware, the result.
            std::vector<CCRect> boxes;
            for (CCObject* part : *static_cast<CCNode*>(row)->getChildren()) {
                auto* icon = static_cast<CCNode*>(part);
                const CCRect box = drawnBox(icon);
                EXPECT_TRUE(holds(wall, box, 1.f)) << screenClass.folder << " " << dish << ": " << describe(box)
                                                   << " leaves the board " << describe(wall);
                if (dynamic_cast<CCSprite*>(icon)) continue; // the arrow and the equal sign
                ++pictures;
                boxes.push_back(box);
                EXPECT_GE(std::max(box.size.width, box.size.height), kSmallest)
                    << screenClass.folder << " " << dish << ": a picture of " << describe(box)
                    << " is too small to read";
            }
            ASSERT_GE(boxes.size(), 3u) << dish;
            std::sort(boxes.begin(), boxes.end(),
                      [](const CCRect& a, const CCRect& b) { return a.getMidX() < b.getMidX(); });
            const float result = std::max(boxes.back().size.width, boxes.back().size.height);
            for (size_t i = 0; i + 2 < boxes.size(); ++i) {
                EXPECT_GE(std::max(boxes[i].size.width, boxes[i].size.height), kInputShare * result)
                    << screenClass.folder << " " << dish << ": input " << i + 1 << " " << describe(boxes[i])
                    << " small beside the result of " << result;
            }
        }
        EXPECT_GE(pictures, 3) << dish;
    }
    EXPECT_TRUE(screenshot(screenPath((std::string("tip_board_") + screenClass.folder + ".png").c_str())));
}

// In every language the dish name under the recipe board stays on its bar, whichever dish it
// names, and a booster's count, from "+" to two digits, stays on its button.
TEST_P(PlayScreenClassTest, DishNamesAndBoosterCountsStayOnTheirPlates)
{
    const ScreenClass& screenClass = GetParam();
    struct Item {
        int id;
        int labelTag;
    };
    const Item items[]
        = {{PKItemsManager::kNeverBurn, 242}, {PKItemsManager::kInstaCook, 240}, {PKItemsManager::kInstantDish, 241}};
    int names = 0;
    for (const char* device : {"en", "zh-Hans", "zh-Hant", "fr", "it", "de", "es", "ja", "pt", "th"}) {
        setPreferredLanguagesProvider([device] { return std::vector<std::string> {device}; });
        forgetLanguageCaches();
        PKFoodManager::purge();
        ASSERT_EQ(
            0,
            PKFoodManager::getInstance()->loadData(contentPath("data/Food/FoodInfo.s3db").c_str(), getGameLanguage()));
        PKGamingScene* screen = open(makeLevel());
        ASSERT_NE(nullptr, screen) << device;
        const std::string at = std::string(screenClass.folder) + " " + device + ": ";

        CCNode* bar = screen->getLayoutRoot()->getChildByTag(PKGamingScene::kTagTipBar);
        CCNode* status = screen->getLayoutRoot()->getChildByTag(PKGamingScene::kTagStatus);
        ASSERT_TRUE(bar && status && status->getChildrenCount() > 0) << at;
        auto* label = dynamic_cast<CCLabelTTF*>(status->getChildren()->objectAtIndex(0));
        ASSERT_NE(nullptr, label) << at;
        const CCRect plate = worldBox(bar);
        for (const auto& [id, food] : PKFoodManager::getInstance()->getRecords()) {
            // Orders of two dishes name one dish at a time.
            if (food->keyName.find('&') != std::string::npos || food->name.empty()) continue;
            screen->setStatusText(food->name.c_str());
            ++names;
            EXPECT_TRUE(holds(plate, textBox(label), 1.5f))
                << at << "\"" << food->name << "\" " << describe(textBox(label)) << " leaves its bar "
                << describe(plate);
        }

        PKGameControl* hud = hudOf(screen);
        ASSERT_NE(nullptr, hud) << at;
        auto* itemBar = dynamic_cast<PKItemBar*>(hud->getChildByTag(PKGameControl::kTagItemBar));
        ASSERT_NE(nullptr, itemBar) << at;
        CCNode* buttons = itemBar->getChildByTag(PKItemBar::kTagButtonLayer);
        ASSERT_NE(nullptr, buttons) << at;
        for (int count : {0, 99}) {
            for (const Item& item : items) PKItemsManager::getInstance()->setItemCount(item.id, count);
            itemBar->refreshCounts();
            for (const Item& item : items) {
                // The count is part of its button (pressed with it, never read as a text over it).
                CCNode* button = buttons->getChildByTag(item.id);
                ASSERT_NE(nullptr, button) << at << item.id;
                auto* countLabel = dynamic_cast<CCLabelTTF*>(button->getChildByTag(item.labelTag));
                ASSERT_NE(nullptr, countLabel) << at << item.id << ": the count is not on its button";
                EXPECT_EQ(countLabel->getString(), itemBar->getCountText(item.id));
                const CCRect picture = drawnBox(button);
                EXPECT_TRUE(holds(picture, textBox(countLabel), 1.5f))
                    << at << "the count \"" << countLabel->getString() << "\" of " << item.id << " "
                    << describe(textBox(countLabel)) << " leaves its button " << describe(picture);
            }
        }
    }
    EXPECT_GT(names, 500) << "few dish names were looked at";
}

// The HUD grows in place to catch the eye: the clock pops in at the level's start and pulses when
// an extension box adds time, its ring pulses in the last ten seconds, the customer counter pops
// in and grows with each count, the goal bar's picture and count grow with each dish. At every
// class, at every frame of these, what each draws stays whole on the screen, and so do the bars
// at rest (at 1024x768 the clock popped in over the top-left corner, cut by the screen's edges).
TEST_P(PlayScreenClassTest, HudStaysWholeOnScreenWhileItPopsAndPulses)
{
    const ScreenClass& screenClass = GetParam();
    installLevelEndDialogs();
    CCDirectorRenderer::setDrawingSkipped(true);
    markPlayGuidesSeen();
    std::vector<std::string> faults;
    // Frame by frame for `frames` frames (the first fault of each is kept).
    auto check = [&](const char* what, CCNode* node, int frames) {
        ASSERT_NE(node, nullptr) << what;
        bool seen = false;
        for (int frame = 0; frame <= frames; ++frame) {
            if (frame > 0) runFrames(1);
            const CCRect box = drawnBox(node);
            if (!seen
                && (box.getMinX() < -0.5f || box.getMinY() < -0.5f || box.getMaxX() > screenClass.width + 0.5f
                    || box.getMaxY() > screenClass.height + 0.5f)) {
                faults.push_back(std::string(what) + " at frame " + std::to_string(frame) + " " + describe(box));
                seen = true;
            }
        }
    };
    // The level's goal shown, then tapped away: the level begins and its HUD comes in.
    auto started = [&](int level) -> PKGamingScene* {
        PKGamingScene* screen = playLevel(level);
        if (!screen) return nullptr;
        runFrames(60);
        tap(screenClass.width / 2.f, screenClass.height / 2.f);
        for (int i = 0; i < 120 && !screen->getGameControl(); ++i) runFrames(1);
        return screen;
    };

    // A timed level with a goal: the clock pops in and shrinks to its place.
    PKGamingScene* timed = started(5);
    ASSERT_NE(timed, nullptr);
    ASSERT_NE(timed->getClock(), nullptr);
    const float popped = timed->getClock()->getScale();
    check("the clock popping in", timed->getClock(), 180);
    EXPECT_GT(popped, timed->getClock()->getScale()) << "the clock did not pop in";
    PKGameControl* hud = hudOf(timed);
    ASSERT_NE(hud, nullptr);
    for (int tag : {PKGameControl::kTagScoreBar, PKGameControl::kTagItemBar, PKGameControl::kTagPEBar,
                    PKGameControl::kTagExtraBar})
        check(("HUD bar " + std::to_string(tag)).c_str(), hud->getChildByTag(tag), 0);
    // An extension box reached: thirty seconds more, the clock pulses.
    PKTableItem_ExtendBox* box = PKTableItem_ExtendBox::create();
    ASSERT_NE(box, nullptr);
    box->retain();
    PKGamingMode* mode = timed->getGamingMode();
    ASSERT_FALSE(mode->getSeats().empty());
    mode->getSeats().front()->setItem(box);
    mode->onRoleReachItem(box);
    check("the clock pulsing", timed->getClock(), 90);
    box->release();
    // The last ten seconds.
    mode->pause();
    timed->setTimeLeft(9);
    check("the clock warning", timed->getClock(), 60);
    // Every star of the score reached, lit one after the other.
    hud->getScoreBar()->setScore(10000);
    check("the score bar lighting its stars", hud->getScoreBar(), 120);
    // A dish of the goal served.
    hud->getExtraBar()->setProgress(1, 2, false);
    check("the goal bar growing", hud->getExtraBar(), 70);

    // A level of a number of customers: the counter pops in where the clock stands, and grows
    // with a count.
    PKGamingScene* counted = started(4);
    ASSERT_NE(counted, nullptr);
    hud = hudOf(counted);
    ASSERT_NE(hud, nullptr);
    check("the customer counter popping in", hud->getCustomerCounter(), 200);
    hud->setCustomerCounter(1, 8, false);
    check("the customer counter growing", hud->getCustomerCounter(), 70);
    CCDirectorRenderer::setDrawingSkipped(false);
    EXPECT_TRUE(faults.empty()) << screenClass.folder
                                << ": off the screen's edges: " << ::testing::PrintToString(faults);
}

INSTANTIATE_TEST_SUITE_P(ScreenClasses, PlayScreenClassTest, ::testing::ValuesIn(kClasses),
                         [](const ::testing::TestParamInfo<ScreenClass>& info) {
                             return std::string("class") + std::to_string(info.param.width) + "x"
                                 + std::to_string(info.param.height);
                         });

} // namespace
