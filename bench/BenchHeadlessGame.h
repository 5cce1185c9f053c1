#pragma once

// The game launched headless for a benchmark as the game's own main launches it, with its
// documents in a fresh temporary folder that goes with it.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "app/AppController.h"
#include "app/AppDelegate.h"
#include "loop/HeadlessRunner.h"
#include "platform/CCFileUtils.h"
#include "tests/scenarios/title_panel_support.h"
#include "ui/PKMapActiveFlag.h"
#include "ui/map/PKMapScene.h"

namespace bench {

class HeadlessGame {
public:
    // name prefixes the error lines and the documents folder.
    explicit HeadlessGame(const char* name) : m_name(name) {}
    ~HeadlessGame()
    {
        m_controller.reset();
        m_app.reset();
        std::error_code ec;
        if (!m_documents.empty()) std::filesystem::remove_all(m_documents, ec);
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Points the file utilities and the sound kit at resources and a new documents folder,
    // makes the GL context and starts the application. False (with the reason on stderr)
    // when one of them fails.
    bool start(const std::string& resources)
    {
        m_documents = std::filesystem::temp_directory_path().string() + "/kitchen-" + m_name + "-XXXXXX";
        if (!::mkdtemp(m_documents.data())) {
            std::fprintf(stderr, "%s: no temporary documents folder\n", m_name.c_str());
            m_documents.clear();
            return false;
        }
        cocos2d::CCFileUtils* files = cocos2d::CCFileUtils::sharedFileUtils();
        files->setDefaultResourceRootPath(resources);
        files->setWritablePath(m_documents + "/");
        setSoundBasePathFromResources(resources);
        if (!m_runner.init()) {
            std::fprintf(stderr, "%s: no GL: %s\n", m_name.c_str(), m_runner.error().c_str());
            return false;
        }
        AppController::installSoundKit(true);
        m_app.emplace();
        m_controller.emplace(*m_app);
        m_controller->attach(m_runner.loop());
        m_controller->willRunApplication();
        return true;
    }

    // Runs the first frame, then frames until the main map is up and active (start-up
    // decodes on worker threads in real time); false when it is not within the time.
    bool runUntilMap(double seconds = 120)
    {
        m_runner.run(*m_app, 1);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!(PKMapScene::getRunningMap() && isMapActive()) && std::chrono::steady_clock::now() < deadline) {
            m_runner.runFrames(5);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return PKMapScene::getRunningMap() != nullptr;
    }

    // Presses "play" on the title panel the first map entry opens over the map, as a player
    // does, and runs the frames of its leaving; false when no panel was up.
    bool leaveTitlePanel(int frames = 90)
    {
        if (!::leaveTitlePanel(PKMapScene::getRunningMap())) return false;
        m_runner.runFrames(frames);
        return true;
    }

    cocos2d::HeadlessRunner& runner() { return m_runner; }
    AppDelegate& app() { return *m_app; }

private:
    std::string m_name;
    std::string m_documents;
    cocos2d::HeadlessRunner m_runner;
    std::optional<AppDelegate> m_app;
    std::optional<AppController> m_controller;
};

} // namespace bench
