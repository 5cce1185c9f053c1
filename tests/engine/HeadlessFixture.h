#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "cocostudio/armature/utils/CCArmatureDataManager.h"
#include "cocostudio/reader/ActionManager.h"
#include "cocostudio/reader/SceneReader.h"
#include "director/CCDirectorRenderer.h"
#include "loop/HeadlessRunner.h"
#include "renderer/CCTextureCache.h"
#include "sprites/CCSpriteFrameCache.h"

// In-process headless runs for scenario tests: an offscreen GL view of the chosen size
// attached to a fresh director, a virtual clock at 2026-01-01T00:00:00Z moving 1/60 s per
// frame, scripted input and screenshots. A machine where no offscreen context can be made
// fails the test: GL is part of what the tests check, never something they may do without.
//
//   class MyScene : public HeadlessFixture {};
//   TEST_F(MyScene, TapOpensTheMenu) {
//       CCDirector::sharedDirector()->runWithScene(...);
//       runFrames(1);
//       tap(640, 360); // design points, y down; delivered next frame
//       runFrames(2);
//       ...
//   }
//
// Override options() to change the frame size or start date.
class HeadlessFixture : public ::testing::Test {
protected:
    virtual cocos2d::HeadlessRunner::Options options() const { return {}; }

    void SetUp() override
    {
        m_runner = std::make_unique<cocos2d::HeadlessRunner>(options());
        ASSERT_TRUE(m_runner->init()) << "no offscreen GL context: " << m_runner->error();
        m_glReady = true;
    }

    void TearDown() override
    {
        // What the program's shutdown drops with the session: the last scene-file tree and
        // the UI actions' widgets, or they would live on into the next test (and its context).
        cocos2d::extension::SceneReader::purge();
        cocos2d::extension::ActionManager::purge();
        // Armatures, frames and textures belong to this test's GL context: they go with it
        // (while it is still current), or the next test would find an earlier test's sheets.
        cocos2d::extension::CCArmatureDataManager::purge();
        cocos2d::CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        cocos2d::CCTextureCache::purgeSharedTextureCache();
        m_runner.reset();
        m_glReady = false;
        if (!m_tempDir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(m_tempDir, ec);
        }
    }

    // Whether the runner has its GL context: what a TearDown that runs frames needs.
    bool glReady() const { return m_glReady; }
    cocos2d::HeadlessRunner& runner() { return *m_runner; }
    cocos2d::MainLoop& loop() { return m_runner->loop(); }
    cocos2d::VirtualClock& clock() { return m_runner->clock(); }

    unsigned long runFrames(unsigned long n) { return m_runner->runFrames(n); }
    // A long wait whose pictures nobody looks at: every frame updates, one in `every` is drawn,
    // and the last, so what comes on the screen meanwhile is still drawn and what a screenshot
    // takes next is the frame as it stands. Drawing is most of a frame's cost under the
    // sanitizers.
    unsigned long runFramesDrawingSome(unsigned long n, unsigned long every = 10)
    {
        if (cocos2d::CCDirectorRenderer::isDrawingSkipped()) return runFrames(n);
        unsigned long ran = 0;
        for (unsigned long i = 1; i <= n && ran == i - 1; ++i) {
            cocos2d::CCDirectorRenderer::setDrawingSkipped(i != n && i % every != 0);
            ran += m_runner->runFrames(1);
        }
        cocos2d::CCDirectorRenderer::setDrawingSkipped(false);
        return ran;
    }
    unsigned long frame() const { return m_runner->frame(); }
    void tap(float x, float y) { m_runner->tap(x, y); }
    void touchDown(float x, float y) { m_runner->touchDown(x, y); }
    void touchMove(float x, float y) { m_runner->touchMove(x, y); }
    void touchUp(float x, float y) { m_runner->touchUp(x, y); }
    void back() { m_runner->back(); }
    void menu() { m_runner->menu(); }
    bool screenshot(const std::string& path) { return m_runner->screenshot(path); }

    // A folder for this test's files, removed after the test.
    std::string tempDir()
    {
        if (m_tempDir.empty()) {
            const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
            m_tempDir = std::filesystem::temp_directory_path()
                / ("kitchen-" + std::string(info->test_suite_name()) + "-" + info->name() + "-"
                   + std::to_string(::getpid()));
            std::filesystem::create_directories(m_tempDir);
        }
        return m_tempDir.string();
    }

private:
    std::unique_ptr<cocos2d::HeadlessRunner> m_runner;
    bool m_glReady = false;
    std::filesystem::path m_tempDir;
};
