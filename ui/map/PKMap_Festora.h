#pragma once

#include "ui/map/PKMap.h"

// The Festora map: 3 parts of an autumn festival; on its first visit it is marked open.
class PKMap_Festora : public PKMap {
public:
    static constexpr unsigned int kParts = 3;

    static PKMap_Festora* create(PKMapDelegate* delegate);
    bool init() override;
    void onEnter() override;

    // Friends' Festora records are asked for once per run; back to a new run.
    static void resetRun();

private:
    explicit PKMap_Festora(PKMapDelegate* delegate) : PKMap(delegate) {}
};
