#pragma once

#include "gameplay/PKCustomerAnimate.h"

// A frame-drawn figure: frames "<frame name>_%04d.png" of the sprite-frame cache, played at
// the kind's frame rate.
class PKCustomerFrameSprite : public PKCustomerAnimate {
public:
    // Null when the first frame of the patient animation is not in the sprite-frame cache.
    static PKCustomerFrameSprite* create(const PKCustomerInfo& info);

    void playAnimation(int index) override;

private:
    bool initWithInfo(const PKCustomerInfo& info);
};
