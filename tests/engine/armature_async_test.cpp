// Asynchronous armature loading: exactly one main-thread completion per request, in request
// order, for good, missing, corrupt, duplicate and already loaded files. No GL needed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "armature_test_support.h"
#include "scheduler/CCScheduler.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using namespace armature_test;

namespace {

class ArmatureAsyncTest : public ArmatureTest {
protected:
    CCArmatureDataManager* manager() { return CCArmatureDataManager::sharedArmatureDataManager(); }
    CCDataReaderHelper* reader() { return CCDataReaderHelper::sharedDataReaderHelper(); }
    // Main-thread frames after the worker is done (a newly scheduled selector first fires
    // on the second scheduler tick).
    void deliver()
    {
        ASSERT_TRUE(reader()->waitForAsyncParses(10.f));
        for (int i = 0; i < 2; ++i) CCDirector::sharedDirector()->getScheduler()->update(1 / 60.f);
    }
    std::string file(const std::string& name)
    {
        return m_scratch.write(name,
                               armatureFile(name.substr(0, name.find('.')), 1.0f, {bone("b", "", 0, 0, 0, {"b.png"})},
                                            {movement("m", 10, true, 0, {track("b", {key(0, 0, 0)})})}));
    }
};

struct LoadProgress : public CCObject {
    std::vector<float> reports;
    std::vector<bool> armatureReady;
    const char* expectName = "";
    void onProgress(float percent)
    {
        reports.push_back(percent);
        armatureReady.push_back(CCArmatureDataManager::sharedArmatureDataManager()->getArmatureData(expectName)
                                != nullptr);
    }
};

TEST_F(ArmatureAsyncTest, OneCompletionPerRequestInOrder)
{
    std::string good = file("good.ExportJson");
    std::string corrupt = m_scratch.write("corrupt.ExportJson", "{\"armature_data\": [");
    LoadProgress progress;
    progress.expectName = "good";
    SEL_SCHEDULE selector = schedule_selector(LoadProgress::onProgress);

    ::testing::internal::CaptureStderr();
    manager()->addArmatureFileInfoAsync(good.c_str(), &progress, selector);
    manager()->addArmatureFileInfoAsync(m_scratch.path("missing.ExportJson").c_str(), &progress, selector);
    manager()->addArmatureFileInfoAsync(good.c_str(), &progress, selector); // a duplicate
    manager()->addArmatureFileInfoAsync(corrupt.c_str(), &progress, selector);
    // Nothing is reported from inside the call, and the target is held until reported.
    EXPECT_TRUE(progress.reports.empty());
    EXPECT_EQ(progress.retainCount(), 5u);
    EXPECT_EQ(reader()->pendingAsyncCount(), 4u);

    deliver();
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(progress.reports, (std::vector<float> {0.25f, 0.5f, 0.75f, 1.f}));
    // The data is in place by the first report.
    EXPECT_EQ(progress.armatureReady, (std::vector<bool> {true, true, true, true}));
    EXPECT_EQ(progress.retainCount(), 1u);
    EXPECT_EQ(reader()->pendingAsyncCount(), 0u);
    EXPECT_NE(log.find("missing.ExportJson"), std::string::npos) << log;
    EXPECT_NE(log.find("corrupt.ExportJson"), std::string::npos) << log;
    EXPECT_NE(log.find("malformed JSON"), std::string::npos) << log;

    // More frames report nothing more.
    deliver();
    EXPECT_EQ(progress.reports.size(), 4u);
    EXPECT_NE(CCArmature::create("good"), nullptr);
}

TEST_F(ArmatureAsyncTest, OneAtATimeReportsOneAndAlreadyLoadedStillReports)
{
    std::string a = file("a.ExportJson");
    std::string b = file("b.ExportJson");
    LoadProgress progress;
    progress.expectName = "a";
    SEL_SCHEDULE selector = schedule_selector(LoadProgress::onProgress);

    manager()->addArmatureFileInfoAsync(a.c_str(), &progress, selector);
    deliver();
    manager()->addArmatureFileInfoAsync(b.c_str(), &progress, selector);
    deliver();
    EXPECT_EQ(progress.reports, (std::vector<float> {1.f, 1.f}));

    // A file read before (here synchronously) is reported on the next frame, not at once.
    std::string c = file("c.ExportJson");
    manager()->addArmatureFileInfo(c.c_str());
    manager()->addArmatureFileInfoAsync(c.c_str(), &progress, selector);
    EXPECT_EQ(progress.reports.size(), 2u);
    deliver();
    EXPECT_EQ(progress.reports, (std::vector<float> {1.f, 1.f, 1.f}));

    // Without a target the file still loads.
    std::string d = file("d.ExportJson");
    manager()->addArmatureFileInfoAsync(d.c_str(), nullptr, nullptr);
    deliver();
    EXPECT_NE(manager()->getArmatureData("d"), nullptr);
}

TEST_F(ArmatureAsyncTest, PurgeDropsPendingRequestsWithoutReports)
{
    std::string a = file("a.ExportJson");
    LoadProgress progress;
    manager()->addArmatureFileInfoAsync(a.c_str(), &progress, schedule_selector(LoadProgress::onProgress));
    reader()->waitForAsyncParses(10.f);
    CCArmatureDataManager::purge();
    EXPECT_EQ(progress.retainCount(), 1u);
    for (int i = 0; i < 2; ++i) CCDirector::sharedDirector()->getScheduler()->update(1 / 60.f);
    EXPECT_TRUE(progress.reports.empty());
}

} // namespace
