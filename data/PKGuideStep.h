#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/PKGuideTarget.h"

// One step of a tutorial guide. Kinds as written in the guide table: 0 "step" (no bubble),
// 1 "intro", 2 "introNext" (a tap advances), 3 "introStep" (the game advances). Steps read
// from the table have no target until the guide runner attaches one; the step owns it.
struct PKGuideStep {
    enum Kind {
        kStep = 0,
        kIntro = 1,
        kIntroNext = 2,
        kIntroStep = 3,
    };

    bool done = false;
    int kind = kStep;
    std::string text;
    std::unique_ptr<PKGuideTarget> target;
};

using PKGuideStepList = std::vector<std::unique_ptr<PKGuideStep>>;
