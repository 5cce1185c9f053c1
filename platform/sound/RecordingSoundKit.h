#pragma once

#include <set>
#include <string>

#include "platform/sound/BankSoundKit.h"

namespace kitchen::sound {

// The kit for tests and headless runs: the real bank logic without audio output, logging
// every call, every posted (event, object) and every action (log()). Voices move on by one
// frame's time per render, as on a silent machine. Any start-up step or bank load can be
// made to fail: failStep("createStreamManager"), failStep("loadBank").
class RecordingSoundKit : public BankSoundKit {
public:
    RecordingSoundKit();

    // Step names: initMemory, createStreamManager, initLowLevelIO, initSoundEngine,
    // setBasePath, setCurrentLanguage, loadBank.
    void failStep(const std::string& step) { m_failing.insert(step); }
    void clearFailures() { m_failing.clear(); }

protected:
    bool stepAllowed(const std::string& step) override { return !m_failing.count(step); }

private:
    std::set<std::string> m_failing;
};

} // namespace kitchen::sound
