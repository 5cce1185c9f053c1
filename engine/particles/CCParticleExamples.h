#pragma once

#include "particles/CCParticleSystemQuad.h"

namespace cocos2d {

// Ready-made emitters with the engine's standard settings; callers adjust them after
// creation. Both sit at the top centre of the window and spread across its width, and use
// the default soft disc texture until setTexture / setTextureWithRect is called.

// Slow flakes drifting down: 700 particles by default, 10 per second, life 45 +- 15 s,
// speed 5 +- 1, angle -90 +- 5, gravity (0, -1), size 10 +- 5, white fading to clear.
class CCParticleSnow : public CCParticleSystemQuad {
public:
    static CCParticleSnow* create();
    static CCParticleSnow* createWithTotalParticles(unsigned int numberOfParticles);
    bool init() override { return initWithTotalParticles(700); }
    bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

// Fast drops: 1000 particles by default, 20 per second, life 4.5 s, speed 130 +- 30,
// angle -90 +- 5, gravity (10, -10), size 4 +- 2, pale blue fading to half alpha.
class CCParticleRain : public CCParticleSystemQuad {
public:
    static CCParticleRain* create();
    static CCParticleRain* createWithTotalParticles(unsigned int numberOfParticles);
    bool init() override { return initWithTotalParticles(1000); }
    bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

} // namespace cocos2d
