/*
 * Configures two weather emitters in code instead of from a plist. Each create function allocates
 * an object, runs its init and passes both to a shared helper that settles ownership. The init
 * functions first let the quad base class allocate and reset the particles, then overwrite the
 * emitter settings, and set the blend mode and texture last.
 */
#include "particles/CCParticleExamples.h"

#include "director/CCDirector.h"

namespace cocos2d {

namespace {

// The arguments are evaluated before the call, so init has already run here. A failed object is
// deleted directly because it was never autoreleased.
template <class T>
T* finish(T* system, bool ok)
{
    if (ok) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

} // namespace

CCParticleSnow* CCParticleSnow::create()
{
    auto* system = new CCParticleSnow();
    return finish(system, system->init());
}

CCParticleSnow* CCParticleSnow::createWithTotalParticles(unsigned int numberOfParticles)
{
    auto* system = new CCParticleSnow();
    return finish(system, system->initWithTotalParticles(numberOfParticles));
}

bool CCParticleSnow::initWithTotalParticles(unsigned int numberOfParticles)
{
    // The base init has to come first, because the particle system's own init resets the emitter
    // mode and blend function.
    if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
    m_fDuration = kCCParticleDurationInfinity;
    m_nEmitterMode = kCCParticleModeGravity;
    modeA.gravity = CCPoint(0, -1);
    modeA.speed = 5;
    modeA.speedVar = 1;
    modeA.radialAccel = 0;
    modeA.radialAccelVar = 1;
    modeA.tangentialAccel = 0;
    modeA.tangentialAccelVar = 1;

    CCSize winSize = CCDirector::sharedDirector()->getWinSize();
    setPosition(CCPoint(winSize.width / 2, winSize.height + 10));
    // Half the width either side of the centre covers the window: at width 480 the emitter sits at
    // 240 and flakes start between 0 and 480.
    m_tPosVar = CCPoint(winSize.width / 2, 0);

    m_fAngle = -90;
    m_fAngleVar = 5;
    m_fLife = 45;
    m_fLifeVar = 15;
    m_fStartSize = 10.f;
    m_fStartSizeVar = 5.f;
    m_fEndSize = kCCParticleStartSizeEqualToEndSize;
    // At 10 per second and 45 s average life about 450 flakes are alive, below the default
    // capacity of 700.
    m_fEmissionRate = 10;
    m_tStartColor = {1.f, 1.f, 1.f, 1.f};
    m_tStartColorVar = {0.f, 0.f, 0.f, 0.f};
    m_tEndColor = {1.f, 1.f, 1.f, 0.f};
    m_tEndColorVar = {0.f, 0.f, 0.f, 0.f};
    // With no texture yet this stores the default blend pair, which setTexture then adapts to the
    // texture's alpha format.
    setBlendAdditive(false);
    if (CCTexture2D* texture = defaultTexture()) setTexture(texture);
    return true;
}

CCParticleRain* CCParticleRain::create()
{
    auto* system = new CCParticleRain();
    return finish(system, system->init());
}

CCParticleRain* CCParticleRain::createWithTotalParticles(unsigned int numberOfParticles)
{
    auto* system = new CCParticleRain();
    return finish(system, system->initWithTotalParticles(numberOfParticles));
}

bool CCParticleRain::initWithTotalParticles(unsigned int numberOfParticles)
{
    if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
    m_fDuration = kCCParticleDurationInfinity;
    m_nEmitterMode = kCCParticleModeGravity;
    modeA.gravity = CCPoint(10, -10);
    modeA.radialAccel = 0;
    modeA.radialAccelVar = 1;
    modeA.tangentialAccel = 0;
    modeA.tangentialAccelVar = 1;
    modeA.speed = 130;
    modeA.speedVar = 30;

    m_fAngle = -90;
    m_fAngleVar = 5;
    CCSize winSize = CCDirector::sharedDirector()->getWinSize();
    setPosition(CCPoint(winSize.width / 2, winSize.height));
    m_tPosVar = CCPoint(winSize.width / 2, 0);

    m_fLife = 4.5f;
    m_fLifeVar = 0;
    m_fStartSize = 4.f;
    m_fStartSizeVar = 2.f;
    m_fEndSize = kCCParticleStartSizeEqualToEndSize;
    // 20 per second for 4.5 s keeps about 90 drops alive.
    m_fEmissionRate = 20;
    m_tStartColor = {0.7f, 0.8f, 1.f, 1.f};
    m_tStartColorVar = {0.f, 0.f, 0.f, 0.f};
    m_tEndColor = {0.7f, 0.8f, 1.f, 0.5f};
    m_tEndColorVar = {0.f, 0.f, 0.f, 0.f};
    setBlendAdditive(false);
    if (CCTexture2D* texture = defaultTexture()) setTexture(texture);
    return true;
}

} // namespace cocos2d
