#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/CCDictionary.h"
#include "base/CCGeometry.h"
#include "base/ccTypes.h"
#include "nodes/CCNode.h"
#include "nodes/CCRGBAProtocol.h"

namespace cocos2d {

class CCTexture2D;

enum {
    // Emits for ever.
    kCCParticleDurationInfinity = -1,
    // End size (or end radius) follows the start value.
    kCCParticleStartSizeEqualToEndSize = -1,
    kCCParticleStartRadiusEqualToEndRadius = -1,
};

enum {
    // Particles fly from the emitter under gravity with radial and tangential acceleration.
    kCCParticleModeGravity,
    // Particles circle the emitter, their radius moving from start to end radius.
    kCCParticleModeRadius,
};

typedef enum {
    // Emitted particles stay where they were emitted in the world when the emitter moves
    // (trails).
    kCCPositionTypeFree,
    // Particles follow the emitter's parent but not the emitter's own moves.
    kCCPositionTypeRelative,
    // Particles move with the emitter.
    kCCPositionTypeGrouped,
} tCCPositionType;

// One live particle.
struct tCCParticle {
    CCPoint pos;
    CCPoint startPos;
    ccColor4F color;
    ccColor4F deltaColor;
    float size = 0.f;
    float deltaSize = 0.f;
    float rotation = 0.f;
    float deltaRotation = 0.f;
    float timeToLive = 0.f;
    unsigned int atlasIndex = 0;
    // Gravity mode.
    CCPoint dir;
    float radialAccel = 0.f;
    float tangentialAccel = 0.f;
    // Radius mode.
    float angle = 0.f;
    float degreesPerSecond = 0.f;
    float radius = 0.f;
    float deltaRadius = 0.f;
};

// A particle emitter: emits up to totalParticles particles at emissionRate per second for
// duration seconds (or for ever), each living life +- lifeVar seconds while its colour,
// size and spin move from start to end values (each with a variance). Configured in code
// or from a particle-designer plist (maxParticles, duration, emitterType, angle, speed,
// gravity, radial/tangential acceleration, radii, particleLifespan, start/finish colours
// and sizes, rotation, blend functions, textureFileName or an embedded gzip+base64
// textureImageData, ...).
//
// The simulation runs from the node's update while it is on the running scene. Random
// variances come from the system's own generator, seeded per system from a process-wide
// default (setDefaultRandomSeed) and a creation counter, so the same run gives the same
// particles; it never touches rand().
//
// A plist or image that cannot be read gives an empty system (no particles, logged)
// rather than no node.
class CCParticleSystem : public CCNode, public CCTextureProtocol {
public:
    CCParticleSystem();
    ~CCParticleSystem() override;

    static CCParticleSystem* create(const char* plistFile);
    static CCParticleSystem* createWithTotalParticles(unsigned int numberOfParticles);

    bool init() override;
    // False (logged) when the file is missing or not a particle plist.
    virtual bool initWithFile(const char* plistFile);
    virtual bool initWithDictionary(CCDictionary* dictionary);
    // dirname: folder the texture file name is relative to ("" = search paths).
    virtual bool initWithDictionary(CCDictionary* dictionary, const char* dirname);
    virtual bool initWithTotalParticles(unsigned int numberOfParticles);

    bool addParticle();
    void initParticle(tCCParticle* particle);
    void stopSystem();
    // Kills every particle and starts emitting again.
    void resetSystem();
    bool isFull();

    // Called for each live particle before drawing; the quad system builds its quad here.
    virtual void updateQuadWithParticle(tCCParticle* particle, const CCPoint& newPosition) {}
    // Called after every simulation step.
    virtual void postStep() {}
    void update(float dt) override;
    // Rebuilds the quads without advancing time.
    virtual void updateWithNoTime();

    // Emitter state.
    bool isActive() const { return m_bIsActive; }
    unsigned int getParticleCount() const { return m_uParticleCount; }
    float getDuration() const { return m_fDuration; }
    void setDuration(float d) { m_fDuration = d; }
    const CCPoint& getSourcePosition() const { return m_tSourcePosition; }
    void setSourcePosition(const CCPoint& p) { m_tSourcePosition = p; }
    const CCPoint& getPosVar() const { return m_tPosVar; }
    void setPosVar(const CCPoint& p) { m_tPosVar = p; }
    float getLife() const { return m_fLife; }
    void setLife(float v) { m_fLife = v; }
    float getLifeVar() const { return m_fLifeVar; }
    void setLifeVar(float v) { m_fLifeVar = v; }
    float getAngle() const { return m_fAngle; }
    void setAngle(float v) { m_fAngle = v; }
    float getAngleVar() const { return m_fAngleVar; }
    void setAngleVar(float v) { m_fAngleVar = v; }
    int getEmitterMode() const { return m_nEmitterMode; }
    void setEmitterMode(int mode) { m_nEmitterMode = mode; }

    // Gravity mode.
    const CCPoint& getGravity() const { return modeA.gravity; }
    void setGravity(const CCPoint& g) { modeA.gravity = g; }
    float getSpeed() const { return modeA.speed; }
    void setSpeed(float v) { modeA.speed = v; }
    float getSpeedVar() const { return modeA.speedVar; }
    void setSpeedVar(float v) { modeA.speedVar = v; }
    float getTangentialAccel() const { return modeA.tangentialAccel; }
    void setTangentialAccel(float v) { modeA.tangentialAccel = v; }
    float getTangentialAccelVar() const { return modeA.tangentialAccelVar; }
    void setTangentialAccelVar(float v) { modeA.tangentialAccelVar = v; }
    float getRadialAccel() const { return modeA.radialAccel; }
    void setRadialAccel(float v) { modeA.radialAccel = v; }
    float getRadialAccelVar() const { return modeA.radialAccelVar; }
    void setRadialAccelVar(float v) { modeA.radialAccelVar = v; }
    bool getRotationIsDir() const { return modeA.rotationIsDir; }
    void setRotationIsDir(bool v) { modeA.rotationIsDir = v; }

    // Radius mode.
    float getStartRadius() const { return modeB.startRadius; }
    void setStartRadius(float v) { modeB.startRadius = v; }
    float getStartRadiusVar() const { return modeB.startRadiusVar; }
    void setStartRadiusVar(float v) { modeB.startRadiusVar = v; }
    float getEndRadius() const { return modeB.endRadius; }
    void setEndRadius(float v) { modeB.endRadius = v; }
    float getEndRadiusVar() const { return modeB.endRadiusVar; }
    void setEndRadiusVar(float v) { modeB.endRadiusVar = v; }
    float getRotatePerSecond() const { return modeB.rotatePerSecond; }
    void setRotatePerSecond(float v) { modeB.rotatePerSecond = v; }
    float getRotatePerSecondVar() const { return modeB.rotatePerSecondVar; }
    void setRotatePerSecondVar(float v) { modeB.rotatePerSecondVar = v; }

    // Appearance.
    float getStartSize() const { return m_fStartSize; }
    void setStartSize(float v) { m_fStartSize = v; }
    float getStartSizeVar() const { return m_fStartSizeVar; }
    void setStartSizeVar(float v) { m_fStartSizeVar = v; }
    float getEndSize() const { return m_fEndSize; }
    void setEndSize(float v) { m_fEndSize = v; }
    float getEndSizeVar() const { return m_fEndSizeVar; }
    void setEndSizeVar(float v) { m_fEndSizeVar = v; }
    const ccColor4F& getStartColor() const { return m_tStartColor; }
    void setStartColor(const ccColor4F& c) { m_tStartColor = c; }
    const ccColor4F& getStartColorVar() const { return m_tStartColorVar; }
    void setStartColorVar(const ccColor4F& c) { m_tStartColorVar = c; }
    const ccColor4F& getEndColor() const { return m_tEndColor; }
    void setEndColor(const ccColor4F& c) { m_tEndColor = c; }
    const ccColor4F& getEndColorVar() const { return m_tEndColorVar; }
    void setEndColorVar(const ccColor4F& c) { m_tEndColorVar = c; }
    float getStartSpin() const { return m_fStartSpin; }
    void setStartSpin(float v) { m_fStartSpin = v; }
    float getStartSpinVar() const { return m_fStartSpinVar; }
    void setStartSpinVar(float v) { m_fStartSpinVar = v; }
    float getEndSpin() const { return m_fEndSpin; }
    void setEndSpin(float v) { m_fEndSpin = v; }
    float getEndSpinVar() const { return m_fEndSpinVar; }
    void setEndSpinVar(float v) { m_fEndSpinVar = v; }
    float getEmissionRate() const { return m_fEmissionRate; }
    void setEmissionRate(float v) { m_fEmissionRate = v; }
    unsigned int getTotalParticles() const { return m_uTotalParticles; }
    virtual void setTotalParticles(unsigned int total);
    bool isAutoRemoveOnFinish() const { return m_bIsAutoRemoveOnFinish; }
    void setAutoRemoveOnFinish(bool v) { m_bIsAutoRemoveOnFinish = v; }
    tCCPositionType getPositionType() const { return m_ePositionType; }
    void setPositionType(tCCPositionType type) { m_ePositionType = type; }
    bool isOpacityModifyRGB() const { return m_bOpacityModifyRGB; }
    void setOpacityModifyRGB(bool v) { m_bOpacityModifyRGB = v; }

    // CCTextureProtocol
    CCTexture2D* getTexture() override { return m_pTexture; }
    void setTexture(CCTexture2D* texture) override;
    ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    void setBlendFunc(ccBlendFunc blendFunc) override;
    // Additive = (SRC_ALPHA, ONE).
    bool isBlendAdditive();
    void setBlendAdditive(bool value);

    // Live particles (the first getParticleCount() entries).
    const std::vector<tCCParticle>& getParticles() const { return m_particles; }

    // Determinism: the generator of this system, and the seed new systems derive theirs from.
    void setRandomSeed(uint32_t seed) { m_uRandomState = seed ? seed : 0x9E3779B9u; }
    static void setDefaultRandomSeed(uint32_t seed);

protected:
    // Uniform in [-1, 1].
    float randomMinus1To1();
    void updateBlendFunc();
    // A white soft-edged disc used until a texture is set.
    static CCTexture2D* defaultTexture();

    std::vector<tCCParticle> m_particles;
    unsigned int m_uParticleCount = 0;
    unsigned int m_uTotalParticles = 0;
    float m_fElapsed = 0.f;
    float m_fEmitCounter = 0.f;
    bool m_bIsActive = true;
    bool m_bIsAutoRemoveOnFinish = false;
    bool m_bOpacityModifyRGB = false;
    int m_nEmitterMode = kCCParticleModeGravity;
    tCCPositionType m_ePositionType = kCCPositionTypeFree;

    struct {
        CCPoint gravity;
        float speed = 0.f, speedVar = 0.f;
        float tangentialAccel = 0.f, tangentialAccelVar = 0.f;
        float radialAccel = 0.f, radialAccelVar = 0.f;
        bool rotationIsDir = false;
    } modeA;
    struct {
        float startRadius = 0.f, startRadiusVar = 0.f;
        float endRadius = 0.f, endRadiusVar = 0.f;
        float rotatePerSecond = 0.f, rotatePerSecondVar = 0.f;
    } modeB;

    float m_fDuration = 0.f;
    CCPoint m_tSourcePosition;
    CCPoint m_tPosVar;
    float m_fLife = 0.f, m_fLifeVar = 0.f;
    float m_fAngle = 0.f, m_fAngleVar = 0.f;
    float m_fStartSize = 0.f, m_fStartSizeVar = 0.f;
    float m_fEndSize = 0.f, m_fEndSizeVar = 0.f;
    ccColor4F m_tStartColor = {0, 0, 0, 0}, m_tStartColorVar = {0, 0, 0, 0};
    ccColor4F m_tEndColor = {0, 0, 0, 0}, m_tEndColorVar = {0, 0, 0, 0};
    float m_fStartSpin = 0.f, m_fStartSpinVar = 0.f;
    float m_fEndSpin = 0.f, m_fEndSpinVar = 0.f;
    float m_fEmissionRate = 0.f;

    CCTexture2D* m_pTexture = nullptr;
    ccBlendFunc m_tBlendFunc = {CC_BLEND_SRC, CC_BLEND_DST};
    std::string m_sPlistFile;
    uint32_t m_uRandomState = 1;
};

} // namespace cocos2d
