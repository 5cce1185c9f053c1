#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "director/CCDirector.h"
#include "engine/HeadlessFixture.h"
#include "events/CCTouchDispatcher.h"
#include "nodes/CCLayerColor.h"
#include "nodes/CCScene.h"
#include "platform/settings/ScriptedSettings.h"
#include "platform/shell/AlertOverlay.h"
#include "platform/shell/DesktopShell.h"

using namespace cocos2d;
using namespace kitchen;

namespace {

// Counts the touches the game under the alerts would get.
class GameTouches : public CCTargetedTouchDelegate {
public:
    bool ccTouchBegan(CCTouch*, CCEvent*) override { return ++began, true; }
    int began = 0;
};

class ShellAlertTest : public HeadlessFixture {
protected:
    void SetUp() override
    {
        HeadlessFixture::SetUp();
        if (HasFatalFailure()) return;
        CCScene* scene = CCScene::create();
        scene->addChild(CCLayerColor::create(ccc4(30, 90, 40, 255)));
        CCDirector::sharedDirector()->runWithScene(scene);
        CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(&game, 0, true);
        DesktopShell::Options o;
        o.settings = &settings;
        o.documentsDir = tempDir();
        o.headless = true;
        shell = std::make_unique<DesktopShell>(o);
        runFrames(1);
    }
    void TearDown() override
    {
        if (shell) {
            CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(&game);
            shell.reset();
        }
        HeadlessFixture::TearDown();
    }

    // Shows an alert the way the game does: the director pauses while it is up.
    void show(const AlertRequest& request, std::vector<int>& answers)
    {
        shell->showAlert(request, [&answers](int i) {
            answers.push_back(i);
            CCDirector::sharedDirector()->resume();
        });
        CCDirector::sharedDirector()->pause();
    }

    AlertOverlay* top() { return shell->openAlerts().empty() ? nullptr : shell->openAlerts().back(); }

    // Taps the middle of a rectangle given in GL coordinates.
    void tapRect(const CCRect& r)
    {
        float h = CCDirector::sharedDirector()->getWinSize().height;
        tap(r.origin.x + r.size.width / 2, h - (r.origin.y + r.size.height / 2));
        runFrames(2);
    }

    ScriptedSettings settings;
    std::unique_ptr<DesktopShell> shell;
    GameTouches game;
};

AlertRequest request(const char* title, const char* other = nullptr,
                     const char* message = "A message long enough to wrap onto a second line inside the alert panel.")
{
    AlertRequest r;
    r.title = title;
    r.message = message;
    r.cancelTitle = "Cancel";
    if (other) r.otherTitle = other;
    return r;
}

} // namespace

TEST_F(ShellAlertTest, ButtonsAnswerWhileTheDirectorIsPaused)
{
    struct Case {
        const char* other;
        int press;
    } cases[] = {{nullptr, 0}, {"OK", 0}, {"OK", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.other ? "two buttons" : "one button") << ", press " << c.press);
        std::vector<int> answers;
        show(request("Title", c.other), answers);
        ASSERT_TRUE(CCDirector::sharedDirector()->isPaused());
        ASSERT_NE(top(), nullptr);
        EXPECT_EQ(top()->buttonRect(1).size.width > 0, c.other != nullptr);

        // Outside the buttons nothing happens, and the game under the alert sees nothing.
        tapRect(CCRect(10, 10, 20, 20));
        tapRect(top()->panelRect());
        EXPECT_TRUE(answers.empty());
        EXPECT_EQ(shell->openAlertCount(), 1);

        tapRect(top()->buttonRect(c.press));
        EXPECT_EQ(answers, (std::vector<int> {c.press}));
        EXPECT_EQ(shell->openAlertCount(), 0);
        EXPECT_FALSE(CCDirector::sharedDirector()->isPaused());
        EXPECT_EQ(game.began, 0);
    }
    // With no alert up the game gets its touches again.
    tap(640, 360);
    runFrames(2);
    EXPECT_EQ(game.began, 1);
}

TEST_F(ShellAlertTest, TheNewestAlertTakesTheTouches)
{
    std::vector<int> first, second;
    show(request("First", "OK"), first);
    CCRect firstOk = top()->buttonRect(1);
    // A taller panel: its buttons lie below the first alert's.
    show(request("Second", nullptr, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12"), second);
    ASSERT_EQ(shell->openAlertCount(), 2);
    ASSERT_LT(top()->buttonRect(0).getMaxY(), firstOk.getMinY());

    // A tap on the first alert's button goes to the top alert, which only answers on its
    // own button.
    tapRect(firstOk);
    EXPECT_TRUE(first.empty());
    EXPECT_TRUE(second.empty());
    tapRect(top()->buttonRect(0));
    EXPECT_EQ(second, (std::vector<int> {0}));
    EXPECT_EQ(shell->openAlertCount(), 1);

    tapRect(top()->buttonRect(1));
    EXPECT_EQ(first, (std::vector<int> {1}));
    EXPECT_EQ(shell->openAlertCount(), 0);
    EXPECT_EQ(game.began, 0);
}

TEST_F(ShellAlertTest, TheAlertIsDrawnOverTheScene)
{
    std::vector<int> answers;
    show(request("Sync complete", "Later"), answers);
    runFrames(1);
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(runner().readFrame(rgba, w, h));
    CCRect panel = top()->panelRect();
    // Rows are top-down; GL y is up. The panel is light, the dimmed scene around it dark.
    auto pixel = [&](float x, float y) { return &rgba[((size_t)(h - 1 - (int)y) * w + (int)x) * 4]; };
    const unsigned char* inside = pixel(panel.origin.x + 4, panel.origin.y + panel.size.height - 4);
    const unsigned char* outside = pixel(4, 4);
    EXPECT_GT(inside[0], 200);
    EXPECT_LT(outside[1], 90);

    // For people to look at: <build>/screens/, next to the tests folder of this binary.
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) screenshot((exe.parent_path().parent_path() / "screens" / "shell_alert.png").string());
}

// What the game hides under an alert (a dialog whose title the alert's board cuts) is hidden
// while the alert shows, given the alert's board, and shown again once when it goes.
TEST_F(ShellAlertTest, TheGamesCoveringRunsWhileTheAlertShows)
{
    std::vector<CCRect> boards;
    int uncovered = 0;
    AlertOverlay::setCovering([&](const CCRect& board) -> std::function<void()> {
        boards.push_back(board);
        return [&uncovered] { ++uncovered; };
    });
    std::vector<int> answers;
    show(request("Log out", "Cancel"), answers);
    ASSERT_NE(top(), nullptr);
    ASSERT_EQ(boards.size(), 1u);
    EXPECT_EQ(boards[0].origin, top()->panelRect().origin);
    EXPECT_EQ(boards[0].size, top()->panelRect().size);
    EXPECT_EQ(uncovered, 0);
    tapRect(top()->buttonRect(1));
    EXPECT_EQ(answers, (std::vector<int> {1}));
    EXPECT_EQ(uncovered, 1);
    EXPECT_EQ(boards.size(), 1u);
    AlertOverlay::setCovering(nullptr);
}
