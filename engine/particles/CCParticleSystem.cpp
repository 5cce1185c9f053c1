/*
 * Simulates a particle emitter on the CPU and loads its settings from a plist dictionary. Loading
 * resets the system through initWithTotalParticles, fills in the emitter fields and then finds a
 * texture on disk, in the texture cache or embedded in the plist. Each update emits new particles,
 * moves and ages the live ones, hands each survivor to updateQuadWithParticle and finishes with
 * postStep. Live particles occupy the first m_uParticleCount slots of m_particles, and emission,
 * removal and resizing all keep that range gapless.
 */
#include "particles/CCParticleSystem.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/CCString.h"
#include "base/ccMacros.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"
#include "sprites/CCSpriteRenderer.h"

namespace cocos2d {

namespace {

uint32_t s_defaultSeed = 0x6B697463u;
// Incremented by the constructor and mixed with the default seed, so each system gets its own
// random sequence that depends on creation order.
uint32_t s_systemsCreated = 0;

// Sizes far beyond anything a screen shows are a broken file, not a request.
const unsigned int kMaxParticlesAccepted = 100000;

// Scrambles the bits so that neighbouring creation numbers give unrelated states. The result is
// never zero, because the xorshift generator would stay at zero for ever.
uint32_t mixSeed(uint32_t a, uint32_t b)
{
    uint32_t h = a ^ (b * 0x9E3779B9u);
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h ? h : 0x9E3779B9u;
}

// Collects 6 bits per character and emits a byte whenever 8 are available. "TQ==" gives 19 and 16,
// that is 12 bits: the top 8 are 0x4D ('M') and the remaining 4 are dropped at the padding. Both
// the standard and the URL-safe alphabet are accepted.
std::vector<unsigned char> decodeBase64(const std::string& text)
{
    std::vector<unsigned char> out;
    out.reserve(text.size() * 3 / 4);
    uint32_t buffer = 0;
    int bits = 0;
    for (char ch : text) {
        int value;
        if (ch >= 'A' && ch <= 'Z')
            value = ch - 'A';
        else if (ch >= 'a' && ch <= 'z')
            value = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9')
            value = ch - '0' + 52;
        else if (ch == '+' || ch == '-')
            value = 62;
        else if (ch == '/' || ch == '_')
            value = 63;
        else if (ch == '=')
            break;
        else
            continue; // line breaks and blanks inside plist strings
        // The buffer is never cleared: at most 12 low bits are still needed, and older ones shift
        // out of the unsigned value harmlessly.
        buffer = (buffer << 6) | (uint32_t)value;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back((unsigned char)((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

// gzip or zlib streams are inflated; anything else is returned as it is (a plain image).
bool inflateIfCompressed(const std::vector<unsigned char>& in, std::vector<unsigned char>& out)
{
    bool gzip = in.size() > 2 && in[0] == 0x1F && in[1] == 0x8B;
    // A zlib header has 8 (deflate) in its low nibble and is a multiple of 31 as a big-endian
    // 16-bit number: 0x78 0x9C is 30876, or 31 * 996. A PNG starts with 0x89, so it fails the
    // nibble test and passes through unchanged.
    bool zlibStream = in.size() > 2 && (in[0] & 0x0F) == 8 && ((in[0] << 8) | in[1]) % 31 == 0;
    if (!gzip && !zlibStream) {
        out = in;
        return true;
    }
    z_stream stream {};
    // Adding 32 to the window bits makes zlib detect a gzip or zlib header by itself, so one path
    // serves both formats.
    if (inflateInit2(&stream, 32 + MAX_WBITS) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = (uInt)in.size();
    out.clear();
    unsigned char chunk[16384];
    int rc = Z_OK;
    // A texture beyond 64 MB inflated is not a particle image.
    while (rc != Z_STREAM_END && out.size() < (64u << 20)) {
        stream.next_out = chunk;
        stream.avail_out = sizeof(chunk);
        rc = inflate(&stream, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.insert(out.end(), chunk, chunk + (sizeof(chunk) - stream.avail_out));
        // Input used up with room left in the chunk means the stream was cut short. Leaving with
        // Z_OK makes the function return false.
        if (rc == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) break;
    }
    inflateEnd(&stream);
    return rc == Z_STREAM_END;
}

float clamp01(float v) { return std::min(1.f, std::max(0.f, v)); }

} // namespace

// Restarting the counter as well makes systems created afterwards repeat the same sequence of
// seeds. Existing systems keep their current state.
void CCParticleSystem::setDefaultRandomSeed(uint32_t seed)
{
    s_defaultSeed = seed;
    s_systemsCreated = 0;
}

CCParticleSystem::CCParticleSystem() { m_uRandomState = mixSeed(s_defaultSeed, ++s_systemsCreated); }

CCParticleSystem::~CCParticleSystem() { CC_SAFE_RELEASE(m_pTexture); }

CCParticleSystem* CCParticleSystem::create(const char* plistFile)
{
    auto* system = new CCParticleSystem();
    // When the file cannot be used, the second init produces a system with capacity zero. It is
    // permanently full and emits nothing, but the caller still gets a valid node.
    if (system->initWithFile(plistFile) || system->initWithTotalParticles(0)) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

CCParticleSystem* CCParticleSystem::createWithTotalParticles(unsigned int numberOfParticles)
{
    auto* system = new CCParticleSystem();
    if (system->initWithTotalParticles(numberOfParticles)) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

bool CCParticleSystem::init() { return initWithTotalParticles(150); }

bool CCParticleSystem::initWithFile(const char* plistFile)
{
    if (!plistFile || !*plistFile) {
        CCLOG("CCParticleSystem: no particle file given");
        return false;
    }
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    std::string fullPath = files->fullPathForFilename(plistFile);
    // Stored before the dictionary is parsed, because the parser uses it for the embedded
    // texture's cache key and in its log messages.
    m_sPlistFile = fullPath;
    CCDictionary* dict
        = files->isFileExist(fullPath) ? CCDictionary::createWithContentsOfFile(fullPath.c_str()) : nullptr;
    if (!dict) {
        CCLOG("CCParticleSystem: cannot read particle file '%s'", plistFile);
        return false;
    }
    std::string dirname;
    size_t slash = fullPath.rfind('/');
    // The trailing slash is kept so that a texture name can be appended directly.
    if (slash != std::string::npos) dirname = fullPath.substr(0, slash + 1);
    bool ok = initWithDictionary(dict, dirname.c_str());
    if (!ok) CCLOG("CCParticleSystem: '%s' is not a usable particle file", plistFile);
    return ok;
}

bool CCParticleSystem::initWithDictionary(CCDictionary* dictionary) { return initWithDictionary(dictionary, ""); }

bool CCParticleSystem::initWithDictionary(CCDictionary* dictionary, const char* dirname)
{
    if (!dictionary) return false;
    auto number = [&](const char* key) { return dictionary->valueForKey(key)->floatValue(); };
    auto integer = [&](const char* key) { return dictionary->valueForKey(key)->intValue(); };

    int maxParticles = integer("maxParticles");
    if (maxParticles <= 0) {
        CCLOG("CCParticleSystem: particle dictionary without a positive maxParticles");
        return false;
    }
    if ((unsigned int)maxParticles > kMaxParticlesAccepted) {
        CCLOG("CCParticleSystem: maxParticles %d is too large; using %u", maxParticles, kMaxParticlesAccepted);
        maxParticles = (int)kMaxParticlesAccepted;
    }
    int emitterType = integer("emitterType");
    if (emitterType != kCCParticleModeGravity && emitterType != kCCParticleModeRadius) {
        CCLOG("CCParticleSystem: unknown emitterType %d", emitterType);
        return false;
    }
    // Must precede the assignments below, since it resets the blend function, emitter mode and
    // position type. The checks above run first, so a rejected dictionary leaves the system
    // untouched.
    if (!initWithTotalParticles((unsigned int)maxParticles)) return false;

    m_fAngle = number("angle");
    m_fAngleVar = number("angleVariance");
    m_fDuration = number("duration");
    // The blend keys are tested for presence so that a plist without them keeps the default pair
    // set by the init above.
    if (dictionary->objectForKey("blendFuncSource")) m_tBlendFunc.src = (GLenum)integer("blendFuncSource");
    if (dictionary->objectForKey("blendFuncDestination")) m_tBlendFunc.dst = (GLenum)integer("blendFuncDestination");

    m_tStartColor
        = {number("startColorRed"), number("startColorGreen"), number("startColorBlue"), number("startColorAlpha")};
    m_tStartColorVar = {number("startColorVarianceRed"), number("startColorVarianceGreen"),
                        number("startColorVarianceBlue"), number("startColorVarianceAlpha")};
    m_tEndColor
        = {number("finishColorRed"), number("finishColorGreen"), number("finishColorBlue"), number("finishColorAlpha")};
    m_tEndColorVar = {number("finishColorVarianceRed"), number("finishColorVarianceGreen"),
                      number("finishColorVarianceBlue"), number("finishColorVarianceAlpha")};

    m_fStartSize = number("startParticleSize");
    m_fStartSizeVar = number("startParticleSizeVariance");
    m_fEndSize = number("finishParticleSize");
    m_fEndSizeVar = number("finishParticleSizeVariance");

    // The designer's emitter position is the node's position.
    setPosition(CCPoint(number("sourcePositionx"), number("sourcePositiony")));
    m_tPosVar = CCPoint(number("sourcePositionVariancex"), number("sourcePositionVariancey"));

    m_fStartSpin = number("rotationStart");
    m_fStartSpinVar = number("rotationStartVariance");
    m_fEndSpin = number("rotationEnd");
    m_fEndSpinVar = number("rotationEndVariance");

    m_nEmitterMode = emitterType;
    if (m_nEmitterMode == kCCParticleModeGravity) {
        modeA.gravity = CCPoint(number("gravityx"), number("gravityy"));
        modeA.speed = number("speed");
        modeA.speedVar = number("speedVariance");
        modeA.radialAccel = number("radialAcceleration");
        modeA.radialAccelVar = number("radialAccelVariance");
        modeA.tangentialAccel = number("tangentialAcceleration");
        modeA.tangentialAccelVar = number("tangentialAccelVariance");
        modeA.rotationIsDir = dictionary->valueForKey("rotationIsDir")->boolValue();
    } else {
        // The file's maximum radius is the start and its minimum the end, so particles normally
        // spiral inwards.
        modeB.startRadius = number("maxRadius");
        modeB.startRadiusVar = number("maxRadiusVariance");
        modeB.endRadius = number("minRadius");
        modeB.endRadiusVar = number("minRadiusVariance");
        modeB.rotatePerSecond = number("rotatePerSecond");
        modeB.rotatePerSecondVar = number("rotatePerSecondVariance");
    }

    m_fLife = number("particleLifespan");
    m_fLifeVar = number("particleLifespanVariance");
    float rate = number("emissionRate");
    // Without a positive rate, one is derived that just fills the capacity over an average life:
    // 150 particles living 3 s give 50 per second.
    m_fEmissionRate = rate > 0.f ? rate : (m_fLife > 0.f ? m_uTotalParticles / m_fLife : 0.f);

    // Texture: a file next to the plist (or on the search paths), else the embedded image.
    std::string textureName = dictionary->valueForKey("textureFileName")->getCString();
    std::string dir = dirname ? dirname : "";
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    CCTexture2D* texture = nullptr;
    if (!textureName.empty()) {
        std::vector<std::string> candidates;
        // For "img/a.png" in a plist under "fx/", the order is "fx/img/a.png", "fx/a.png", then
        // the search paths. The first existing file that loads wins.
        if (!dir.empty() && !files->isAbsolutePath(textureName)) {
            candidates.push_back(dir + textureName);
            size_t slash = textureName.rfind('/');
            if (slash != std::string::npos) candidates.push_back(dir + textureName.substr(slash + 1));
        }
        candidates.push_back(files->fullPathForFilename(textureName.c_str()));
        for (const std::string& candidate : candidates) {
            if (files->isFileExist(candidate)) {
                texture = CCTextureCache::sharedTextureCache()->addImage(candidate.c_str());
                if (texture) break;
            }
        }
    }
    if (!texture) {
        std::string data = dictionary->valueForKey("textureImageData")->getCString();
        if (!data.empty()) {
            // The key lets further systems using the same plist find the cached texture and skip
            // decoding. With no texture name, the plist path plus a suffix serves as the key.
            std::string key = textureName.empty() ? m_sPlistFile + "#textureImageData" : dir + textureName;
            texture = CCTextureCache::sharedTextureCache()->textureForKey(key.c_str());
            if (!texture) {
                std::vector<unsigned char> bytes;
                std::vector<unsigned char> decoded = decodeBase64(data);
                CCImage* image = new CCImage();
                if (!decoded.empty() && inflateIfCompressed(decoded, bytes) && !bytes.empty()
                    && image->initWithImageData(bytes.data(), (int)bytes.size())) {
                    texture = CCTextureCache::sharedTextureCache()->addUIImage(image, key.c_str());
                } else {
                    CCLOG("CCParticleSystem: embedded texture of '%s' cannot be decoded", m_sPlistFile.c_str());
                }
                // Drops the reference obtained from new, whether or not decoding succeeded.
                image->release();
            }
        }
    }
    // A missing texture does not fail the init; the system still simulates and can be given one
    // later through setTexture.
    if (texture) {
        setTexture(texture);
    } else {
        CCLOG("CCParticleSystem: no texture for '%s' (textureFileName '%s'); particles will not be drawn",
              m_sPlistFile.c_str(), textureName.c_str());
    }
    return true;
}

// Resets the runtime state and the mode, blend and position settings, but not values such as life,
// colours or emission rate, which callers set afterwards.
bool CCParticleSystem::initWithTotalParticles(unsigned int numberOfParticles)
{
    if (!CCNode::init()) return false;
    m_uTotalParticles = numberOfParticles;
    m_particles.assign(numberOfParticles, tCCParticle());
    m_uParticleCount = 0;
    m_fElapsed = 0.f;
    m_fEmitCounter = 0.f;
    m_bIsActive = true;
    m_tBlendFunc = {CC_BLEND_SRC, CC_BLEND_DST};
    m_ePositionType = kCCPositionTypeFree;
    m_nEmitterMode = kCCParticleModeGravity;
    m_bIsAutoRemoveOnFinish = false;
    // In cocos2d lower priorities run first, so the emitter updates after nodes at the default
    // priority 0 and sees the positions they set this frame.
    scheduleUpdateWithPriority(1);
    return true;
}

// Live particles up to the new total survive. Shrinking from 200 live particles to 50 drops those
// in slots 50 and up. Resizing may move the storage, so particle pointers must not be kept across
// this call.
void CCParticleSystem::setTotalParticles(unsigned int total)
{
    if (total > kMaxParticlesAccepted) total = kMaxParticlesAccepted;
    m_uTotalParticles = total;
    m_particles.resize(total);
    m_uParticleCount = std::min(m_uParticleCount, total);
}

float CCParticleSystem::randomMinus1To1()
{
    // xorshift32: small, fast and identical everywhere.
    uint32_t x = m_uRandomState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    m_uRandomState = x;
    // Dividing by 2^32 - 1 maps the largest state to exactly 1 and the smallest, 1, to just about
    // -1. The arithmetic is in double because a float cannot hold all 32 bits.
    return (float)((double)x / 4294967295.0 * 2.0 - 1.0);
}

bool CCParticleSystem::isFull() { return m_uParticleCount >= m_uTotalParticles; }

// The new particle goes into the slot right after the live ones; the count grows only once it is
// initialised.
bool CCParticleSystem::addParticle()
{
    if (isFull()) return false;
    tCCParticle* particle = &m_particles[m_uParticleCount];
    initParticle(particle);
    ++m_uParticleCount;
    return true;
}

// Fixes a particle's random properties at birth and turns start and end values into per-second
// rates, so update only has to add. The order and number of random draws are part of the
// repeatable result: inserting or moving one changes every later particle for the same seed.
void CCParticleSystem::initParticle(tCCParticle* particle)
{
    *particle = tCCParticle();
    // A variance larger than the life can yield zero here; such a particle is removed by the
    // ageing step of the same update.
    particle->timeToLive = std::max(0.f, m_fLife + m_fLifeVar * randomMinus1To1());
    particle->pos.x = m_tSourcePosition.x + m_tPosVar.x * randomMinus1To1();
    particle->pos.y = m_tSourcePosition.y + m_tPosVar.y * randomMinus1To1();

    // Both end colours are clamped, so the linear path between them stays within 0 to 1.
    auto varied = [&](const ccColor4F& base, const ccColor4F& var) {
        ccColor4F c;
        c.r = clamp01(base.r + var.r * randomMinus1To1());
        c.g = clamp01(base.g + var.g * randomMinus1To1());
        c.b = clamp01(base.b + var.b * randomMinus1To1());
        c.a = clamp01(base.a + var.a * randomMinus1To1());
        return c;
    };
    ccColor4F start = varied(m_tStartColor, m_tStartColorVar);
    ccColor4F end = varied(m_tEndColor, m_tEndColorVar);
    particle->color = start;
    // Avoids dividing by zero in the rates below when the particle has no lifetime.
    float ttl = particle->timeToLive > 0.f ? particle->timeToLive : 1.f;
    // An alpha going from 1 to 0.5 over 4.5 s changes by about -0.11 per second.
    particle->deltaColor
        = {(end.r - start.r) / ttl, (end.g - start.g) / ttl, (end.b - start.b) / ttl, (end.a - start.a) / ttl};

    float startSize = std::max(0.f, m_fStartSize + m_fStartSizeVar * randomMinus1To1());
    particle->size = startSize;
    // The marker value -1 keeps the size constant and skips the end-size draw. Otherwise a size
    // going from 10 to 4 over 3 s shrinks by 2 per second.
    if (m_fEndSize == (float)kCCParticleStartSizeEqualToEndSize) {
        particle->deltaSize = 0.f;
    } else {
        float endSize = std::max(0.f, m_fEndSize + m_fEndSizeVar * randomMinus1To1());
        particle->deltaSize = (endSize - startSize) / ttl;
    }

    float startSpin = m_fStartSpin + m_fStartSpinVar * randomMinus1To1();
    float endSpin = m_fEndSpin + m_fEndSpinVar * randomMinus1To1();
    particle->rotation = startSpin;
    particle->deltaRotation = (endSpin - startSpin) / ttl;

    // Remembers where the emitter was at birth, in world space or in the parent's space, so update
    // can cancel its later movement. Grouped particles need no such record.
    if (m_ePositionType == kCCPositionTypeFree)
        particle->startPos = convertToWorldSpace(CCPointZero);
    else if (m_ePositionType == kCCPositionTypeRelative)
        particle->startPos = m_obPosition;

    // One draw serves both modes: the launch direction under gravity, or the starting position on
    // the circle.
    float a = CC_DEGREES_TO_RADIANS(m_fAngle + m_fAngleVar * randomMinus1To1());
    if (m_nEmitterMode == kCCParticleModeGravity) {
        float speed = modeA.speed + modeA.speedVar * randomMinus1To1();
        particle->dir = CCPoint(std::cos(a), std::sin(a)) * speed;
        particle->radialAccel = modeA.radialAccel + modeA.radialAccelVar * randomMinus1To1();
        particle->tangentialAccel = modeA.tangentialAccel + modeA.tangentialAccelVar * randomMinus1To1();
        // Replaces the start spin with the launch direction. The sign flips because atan2 measures
        // counter-clockwise while cocos2d rotation is clockwise. It is set at birth only and does
        // not follow the path as it bends.
        if (modeA.rotationIsDir)
            particle->rotation = -CC_RADIANS_TO_DEGREES(std::atan2(particle->dir.y, particle->dir.x));
    } else {
        float startRadius = modeB.startRadius + modeB.startRadiusVar * randomMinus1To1();
        float endRadius = modeB.endRadius + modeB.endRadiusVar * randomMinus1To1();
        particle->radius = startRadius;
        // The marker is compared with the configured end radius, not the varied one, so variance
        // cannot hide it.
        particle->deltaRadius
            = modeB.endRadius == (float)kCCParticleStartRadiusEqualToEndRadius ? 0.f : (endRadius - startRadius) / ttl;
        particle->angle = a;
        // Despite the field's name the stored value is in radians per second, which update adds
        // straight to the angle.
        particle->degreesPerSecond
            = CC_DEGREES_TO_RADIANS(modeB.rotatePerSecond + modeB.rotatePerSecondVar * randomMinus1To1());
    }
}

// Ends emission only; particles already alive go on until their life runs out.
void CCParticleSystem::stopSystem()
{
    m_bIsActive = false;
    m_fElapsed = m_fDuration;
    m_fEmitCounter = 0.f;
}

void CCParticleSystem::resetSystem()
{
    m_bIsActive = true;
    m_fElapsed = 0.f;
    m_fEmitCounter = 0.f;
    // Setting the count to zero is enough, since initParticle overwrites a slot completely before
    // it is used again.
    m_uParticleCount = 0;
}

// Emission comes before the simulation loop, so new particles are aged and moved by the full dt in
// the step that creates them.
void CCParticleSystem::update(float dt)
{
    if (m_bIsActive && m_fEmissionRate > 0.f) {
        // This is the interval between particles, not a rate. At 10 per second it is 0.1 s, so a
        // step of 0.25 s emits two and carries about 0.05 s over to the next.
        float rate = 1.f / m_fEmissionRate;
        // Time is not accumulated while the system is full; otherwise a burst would follow as soon
        // as slots became free.
        if (m_uParticleCount < m_uTotalParticles) m_fEmitCounter += dt;
        while (m_uParticleCount < m_uTotalParticles && m_fEmitCounter > rate) {
            addParticle();
            m_fEmitCounter -= rate;
        }
        m_fElapsed += dt;
        // The infinite marker is -1, which is below any elapsed time, so it has to be excluded
        // before the comparison.
        if (m_fDuration != (float)kCCParticleDurationInfinity && m_fDuration < m_fElapsed) stopSystem();
    }

    CCPoint currentPosition = CCPointZero;
    if (m_ePositionType == kCCPositionTypeFree)
        currentPosition = convertToWorldSpace(CCPointZero);
    else if (m_ePositionType == kCCPositionTypeRelative)
        currentPosition = m_obPosition;

    unsigned int index = 0;
    // The index advances only for survivors. After a removal the same slot holds the former last
    // particle, which still has to be processed in this step.
    while (index < m_uParticleCount) {
        tCCParticle* p = &m_particles[index];
        p->timeToLive -= dt;
        if (p->timeToLive > 0.f) {
            if (m_nEmitterMode == kCCParticleModeGravity) {
                CCPoint radial = CCPointZero;
                // Positions are relative to the emitter, so the unit vector points away from it.
                // At the origin there is no direction, and the guard avoids normalising a zero
                // vector.
                if (p->pos.x != 0.f || p->pos.y != 0.f) radial = p->pos.normalize();
                // The radial vector turned by 90 degrees counter-clockwise.
                CCPoint tangential(-radial.y, radial.x);
                radial = radial * p->radialAccel;
                tangential = tangential * p->tangentialAccel;
                CCPoint accel = (radial + tangential + modeA.gravity) * dt;
                // Velocity is updated before position, so this step's acceleration already affects
                // the movement.
                p->dir = p->dir + accel;
                p->pos = p->pos + p->dir * dt;
            } else {
                p->angle += p->degreesPerSecond * dt;
                p->radius += p->deltaRadius * dt;
                // Both signs are negative, so angle 0 lies to the left of the emitter, at
                // (-radius, 0).
                p->pos = CCPoint(-std::cos(p->angle) * p->radius, -std::sin(p->angle) * p->radius);
            }
            p->color.r += p->deltaColor.r * dt;
            p->color.g += p->deltaColor.g * dt;
            p->color.b += p->deltaColor.b * dt;
            p->color.a += p->deltaColor.a * dt;
            p->size = std::max(0.f, p->size + p->deltaSize * dt);
            p->rotation += p->deltaRotation * dt;

            // Free and relative particles stay where they were emitted when the emitter moves.
            CCPoint newPos = p->pos;
            // If a relative emitter has moved from x = 100 to 130 since the birth, 30 is
            // subtracted and the particle keeps its place in the parent. Only the drawn position
            // is corrected; p->pos stays free of emitter movement for the next step.
            if (m_ePositionType == kCCPositionTypeFree || m_ePositionType == kCCPositionTypeRelative)
                newPos = p->pos - (currentPosition - p->startPos);
            // Renewed at every step because a removal can move a particle to another slot.
            p->atlasIndex = index;
            updateQuadWithParticle(p, newPos);
            ++index;
        } else {
            // Dead: the last live particle takes its slot.
            if (index != m_uParticleCount - 1) m_particles[index] = m_particles[m_uParticleCount - 1];
            --m_uParticleCount;
        }
    }
    postStep();

    // Has to remain the last action in update: the parent may hold the final reference, so
    // removeChild can destroy this object.
    if (m_uParticleCount == 0 && !m_bIsActive && m_bIsAutoRemoveOnFinish && m_pParent) {
        unscheduleUpdate();
        m_pParent->removeChild(this, true);
    }
}

void CCParticleSystem::updateWithNoTime() { update(0.f); }

void CCParticleSystem::setTexture(CCTexture2D* texture)
{
    if (m_pTexture != texture) {
        // The new texture is retained before the old one is released. Both macros accept null, so
        // passing null clears the texture.
        CC_SAFE_RETAIN(texture);
        CC_SAFE_RELEASE(m_pTexture);
        m_pTexture = texture;
    }
    updateBlendFunc();
}

void CCParticleSystem::setBlendFunc(ccBlendFunc blendFunc)
{
    if (m_tBlendFunc != blendFunc) {
        m_tBlendFunc = blendFunc;
        updateBlendFunc();
    }
}

// Only the default blend pair is adapted; a custom one is left alone. With premultiplied alpha the
// pair stays and the flag records that opacity must also scale the RGB values. With straight alpha
// the source factor has to apply the alpha instead.
void CCParticleSystem::updateBlendFunc()
{
    if (!m_pTexture) return;
    bool premultiplied = m_pTexture->hasPremultipliedAlpha();
    m_bOpacityModifyRGB = false;
    if (m_tBlendFunc.src == CC_BLEND_SRC && m_tBlendFunc.dst == CC_BLEND_DST) {
        if (premultiplied)
            m_bOpacityModifyRGB = true;
        else
            m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    }
}

bool CCParticleSystem::isBlendAdditive() { return m_tBlendFunc.src == GL_SRC_ALPHA && m_tBlendFunc.dst == GL_ONE; }

void CCParticleSystem::setBlendAdditive(bool additive)
{
    if (additive) {
        m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE};
    } else if (m_pTexture && !m_pTexture->hasPremultipliedAlpha()) {
        m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    } else {
        // Also taken when no texture is set yet; updateBlendFunc makes the final choice once one
        // arrives.
        m_tBlendFunc = {CC_BLEND_SRC, CC_BLEND_DST};
    }
}

// Returns null without a graphics context, so callers check before setting it. The cache key lets
// all systems share one disc.
CCTexture2D* CCParticleSystem::defaultTexture()
{
    if (!CCSpriteRenderer::hasCurrentContext()) return nullptr;
    const char* key = "__ccParticleDefaultDisc";
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    if (CCTexture2D* cached = cache->textureForKey(key)) return cached;
    const int size = 32;
    std::vector<unsigned char> pixels((size_t)size * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distances are taken from pixel centres and scaled so that the rim is 1. Alpha falls
            // with the square of the distance: pixel (16, 16) gets 255, (0, 16) gets 15, and
            // corners beyond the rim are clamped to 0.
            float dx = x + 0.5f - size / 2.f, dy = y + 0.5f - size / 2.f;
            float d = std::sqrt(dx * dx + dy * dy) / (size / 2.f);
            auto a = (unsigned char)std::lround(clamp01(1.f - d * d) * 255.f);
            unsigned char* p = &pixels[((size_t)y * size + x) * 4];
            p[0] = p[1] = p[2] = a; // premultiplied white
            p[3] = a;
        }
    }
    CCImage image;
    if (!image.initWithRawData(pixels.data(), (int)pixels.size(), size, size, 8, true)) return nullptr;
    return cache->addUIImage(&image, key);
}

} // namespace cocos2d
