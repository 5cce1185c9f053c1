#pragma once

#include "ui/map/PKMap.h"

// The main map: 38 parts above part 0, the meadow where the road begins; it can show the
// promotion button on its last part.
class PKMap_Normal : public PKMap {
public:
    static constexpr unsigned int kParts = 38;

    static PKMap_Normal* create(PKMapDelegate* delegate);
    bool init() override;
    void onEnter() override;

private:
    explicit PKMap_Normal(PKMapDelegate* delegate) : PKMap(delegate) {}
};
