#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../data/records_test_support.h"
#include "../engine/HeadlessFixture.h"
#include "app/AppController.h"
#include "app/AppDelegate.h"
#include "app/outside_clients_recorder.h"
#include "core/PKGameSound.h"
#include "core/PKGameUtils.h"
#include "data/PKEncryptor.h"
#include "director/CCDirector.h"
#include "platform/CCFileUtils.h"
#include "platform/settings/Settings.h"
#include "platform/shell/ScriptedShell.h"
#include "platform/sound/SoundKit.h"
#include "ui/PKLoadingMapScene.h"

// A headless launch of the game in-process: its own documents folder, the built resources,
// a scripted device shell and the test scramble table. The application is launched by the
// test (launch()) and purged at the end.
class LaunchTest : public HeadlessFixture {
protected:
    void SetUp() override
    {
        HeadlessFixture::SetUp();
        if (HasFatalFailure()) return;
        const char* resources = std::getenv("KITCHEN_RESOURCES");
        ASSERT_TRUE(resources && std::filesystem::is_directory(resources))
            << "no built content at KITCHEN_RESOURCES (target content)";
        m_resources = resources;
        m_documents = tempDir() + "/Documents/";
        std::filesystem::create_directories(m_documents);
        cocos2d::CCFileUtils* files = cocos2d::CCFileUtils::sharedFileUtils();
        files->setDefaultResourceRootPath(m_resources);
        files->setWritablePath(m_documents);
        setSoundBasePathFromResources(m_resources);
        ASSERT_TRUE(PKEncryptor::setScrambleTable(records_test::testTable()));
        auto shell = std::make_unique<kitchen::ScriptedShell>();
        m_shell = shell.get();
        kitchen::Shell::setShared(std::move(shell));
        resetGameUtilsCachesForTesting();
        PKLoadingMapScene::resetRun();
        // A fresh sound kit per launch; a kit that cannot start fails the test instead of
        // stopping the process.
        kitchen::sound::SoundKit::setShared(nullptr);
        setSoundEngineFatalHandler([](const std::string& reason) { ADD_FAILURE() << "sound: " << reason; });
    }

    void TearDown() override
    {
        if (m_app) {
            m_app->shutdown();
        } else if (glReady()) {
            // A test that did not launch ends its session as a shutdown does.
            cocos2d::CCDirector::sharedDirector()->releaseScenes();
            AppDelegate::purgeServices();
        }
        m_controller.reset();
        m_app.reset();
        AppController::clearExtraResourceRoot();
        kitchen::sound::SoundKit::setShared(nullptr);
        setSoundEngineFatalHandler(nullptr);
        uninstallJournalClients();
        kitchen::Settings::setShared(nullptr);
        kitchen::Shell::setShared(nullptr);
        PKEncryptor::resetScrambleTable();
        // The engine session goes first: scenes still unloading their resources need the paths.
        HeadlessFixture::TearDown();
        cocos2d::CCFileUtils* files = cocos2d::CCFileUtils::sharedFileUtils();
        files->setDefaultResourceRootPath("");
        files->setSearchPaths({});
        files->setWritablePath("");
        resetGameUtilsCachesForTesting();
    }

    // The search paths the launch sets for the 1280x720 screen class, for tests that do not
    // launch.
    void useSearchPathsOf1280x720()
    {
        std::vector<std::string> paths;
        for (const char* name : {"1280x720", "1280x720/publish", "sd", "sd/uiPanels"})
            paths.push_back(m_resources + "/" + name);
        cocos2d::CCFileUtils::sharedFileUtils()->setSearchPaths(paths);
    }

    // The launch as kitchen runs it, then `frames` frames.
    // onlineClients: the social and cloud clients the settings name are installed first, as
    // a launch of the executable does.
    void launch(unsigned long frames = 1, bool onlineClients = false)
    {
        m_app = std::make_unique<AppDelegate>();
        m_controller = std::make_unique<AppController>(*m_app);
        m_controller->attach(loop());
        if (onlineClients) m_controller->installOnlineClients(loop());
        m_controller->willRunApplication();
        ASSERT_EQ(runner().run(*m_app, frames), 0);
    }

    std::string m_resources;
    std::string m_documents;
    kitchen::ScriptedShell* m_shell = nullptr;
    std::unique_ptr<AppDelegate> m_app;
    std::unique_ptr<AppController> m_controller;
};
