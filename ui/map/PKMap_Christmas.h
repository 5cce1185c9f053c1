#pragma once

#include "ui/map/PKMap.h"

// The Christmas map: 4 parts in the snow, with falling snow and sparks over it; the first
// visit ever gives the player 10 gems.
class PKMap_Christmas : public PKMap {
public:
    static constexpr unsigned int kParts = 4;
    static constexpr int kGiftGems = 10;

    static PKMap_Christmas* create(PKMapDelegate* delegate);
    bool init() override;
    void onEnter() override;

    // The gift list was closed.
    void onGiftClosed();

    // Friends' Christmas records are asked for once per run; back to a new run.
    static void resetRun();

private:
    explicit PKMap_Christmas(PKMapDelegate* delegate) : PKMap(delegate) {}
    void addParticles();
};
