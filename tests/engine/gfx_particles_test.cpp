// Particle systems: plist loading (file texture and embedded gzip+base64 image), the
// simulation run for a number of frames with a fixed seed, the snow and rain presets,
// drawing, and bad input giving an empty system.
#include <zlib.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gfx_test_support.h"
#include "nodes/CCNode.h"
#include "particles/CCParticleExamples.h"
#include "particles/CCParticleSystemQuad.h"
#include "platform/CCImage.h"
#include "renderer/CCTextureCache.h"

using namespace cocos2d;
using namespace gfx_test;

namespace {

// Fixed step for every simulated frame, so frame counts convert directly to time (60 frames are 1
// s, 120 are 2 s) and results do not depend on the real clock.
const float kParticleFrame = 1.f / 60.f;

// Packs three bytes into 24 bits and emits them as four 6-bit symbols; a tail of one or two bytes
// is padded with '='. Empty input gives an empty string.
std::string base64(const std::vector<unsigned char>& data)
{
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size rather than i < size - 2, because the unsigned subtraction would
    // wrap for inputs shorter than two bytes.
    for (; i + 2 < data.size(); i += 3) {
        uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out += table[v >> 18];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
        out += table[v & 63];
        // A line is 76 symbols plus its newline, 77 in all. 76 is a multiple of 4, so the test
        // after each group hits exactly: at size 76, then at 77 + 76 = 153. The decoder under test
        // therefore has to cope with line breaks inside the data.
        if (out.size() % 77 == 76) out += '\n'; // designers wrap long data
    }
    // One byte left gives two symbols and "==", two bytes give three symbols and "=". For example
    // the single byte 77 becomes "TQ==".
    if (i < data.size()) {
        uint32_t v = data[i] << 16;
        if (i + 1 < data.size()) v |= data[i + 1] << 8;
        out += table[v >> 18];
        out += table[(v >> 12) & 63];
        out += i + 1 < data.size() ? table[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Compresses in a single deflate call, which works only because the output buffer is sized for the
// worst case beforehand; the vector is then cut to the bytes really produced.
std::vector<unsigned char> gzip(const std::vector<unsigned char>& data)
{
    z_stream stream {};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // zlib wrapper.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::vector<unsigned char> out(deflateBound(&stream, (uLong)data.size()) + 32);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = (uInt)data.size();
    stream.next_out = out.data();
    stream.avail_out = (uInt)out.size();
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Binary mode keeps the bytes unchanged on platforms that translate line ends. A file that cannot
// be opened yields an empty vector.
std::vector<unsigned char> readParticleFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// An 8x8 opaque white PNG written to the folder; returns its bytes.
std::vector<unsigned char> writeWhitePng(const ScratchDir& dir, const std::string& name)
{
    std::vector<unsigned char> pixels(8 * 8 * 4, 255);
    // The name may contain a subfolder, as in "fx/spark.png", which has to exist before the image
    // is saved.
    std::filesystem::create_directories(std::filesystem::path(dir.path(name)).parent_path());
    CCImage image;
    image.initWithRawData(pixels.data(), (int)pixels.size(), 8, 8);
    image.saveToFile(dir.path(name).c_str(), false);
    return readParticleFile(dir.path(name));
}

// A particle-designer plist: the given keys over a gravity-mode default.
std::string particlePlist(std::map<std::string, std::string> overrides)
{
    std::map<std::string, std::string> keys = {
        {"maxParticles", "50"},
        {"duration", "-1"},
        {"emitterType", "0"},
        {"angle", "90"},
        {"angleVariance", "10"},
        {"speed", "60"},
        {"speedVariance", "5"},
        {"gravityx", "0"},
        {"gravityy", "-20"},
        {"particleLifespan", "2"},
        {"particleLifespanVariance", "0.5"},
        {"startParticleSize", "8"},
        {"startParticleSizeVariance", "2"},
        {"finishParticleSize", "2"},
        {"startColorRed", "1"},
        {"startColorGreen", "0.5"},
        {"startColorBlue", "0"},
        {"startColorAlpha", "1"},
        {"finishColorRed", "1"},
        {"finishColorAlpha", "0"},
        {"sourcePositionx", "100"},
        {"sourcePositiony", "50"},
        {"sourcePositionVariancex", "4"},
        {"blendFuncSource", "770"},
        {"blendFuncDestination", "1"},
        {"emissionRate", "20"},
    };
    // An override replaces the default of the same name or adds a new key; one with an empty value
    // drops the key from the output, since the loop below skips it.
    for (auto& kv : overrides) keys[kv.first] = kv.second;
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
    for (auto& kv : keys) {
        if (kv.second.empty()) continue;
        // The type follows from the text: "-1" becomes an integer, "0.5" and "2.0" become reals,
        // and anything with another character, such as "spark.png", becomes a string.
        bool numeric = kv.second.find_first_not_of("-0123456789.") == std::string::npos;
        xml << "<key>" << kv.first << "</key>";
        if (numeric)
            xml << (kv.second.find('.') == std::string::npos ? "<integer>" : "<real>") << kv.second
                << (kv.second.find('.') == std::string::npos ? "</integer>" : "</real>") << "\n";
        else
            xml << "<string>" << kv.second << "</string>\n";
    }
    xml << "</dict></plist>\n";
    return xml.str();
}

// Flattens the live particles to x, y, x, y so that two runs can be compared with one vector
// comparison. Slots from the particle count upwards are not read.
std::vector<float> positions(CCParticleSystem* system)
{
    std::vector<float> out;
    for (unsigned int i = 0; i < system->getParticleCount(); ++i) {
        out.push_back(system->getParticles()[i].pos.x);
        out.push_back(system->getParticles()[i].pos.y);
    }
    return out;
}

// Calls update directly, so the system needs neither a running scene nor the scheduler.
void run(CCParticleSystem* system, int frames)
{
    for (int i = 0; i < frames; ++i) system->update(kParticleFrame);
}

// The texture cache is shared by the whole process, so it is emptied after each test; a texture
// loaded from one test's scratch folder must not turn up in the next.
class Particles : public GfxTest {
protected:
    void TearDown() override
    {
        CCTextureCache::sharedTextureCache()->removeAllTextures();
        GfxTest::TearDown();
    }
};

} // namespace

TEST_F(Particles, PlistSettingsAndFileTextureAreRead)
{
    ScratchDir dir;
    writeWhitePng(dir, "fx/spark.png");
    // The plist names only "spark.png" while the image lies in fx/, so the name has to be resolved
    // against the plist's own folder.
    std::string plist = dir.write("fx/spark.plist", particlePlist({{"textureFileName", "spark.png"}}));

    CCParticleSystemQuad* system = CCParticleSystemQuad::create(plist.c_str());
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), 50u);
    EXPECT_FLOAT_EQ(system->getDuration(), -1.f);
    EXPECT_FLOAT_EQ(system->getAngle(), 90.f);
    EXPECT_FLOAT_EQ(system->getGravity().y, -20.f);
    EXPECT_FLOAT_EQ(system->getLife(), 2.f);
    EXPECT_FLOAT_EQ(system->getStartColor().g, 0.5f);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 20.f);
    EXPECT_FLOAT_EQ(system->getPosition().x, 100.f) << "the designer's source position is the node position";
    EXPECT_TRUE(system->isBlendAdditive());
    ASSERT_NE(system->getTexture(), nullptr);
    // The width of 8 shows that the written PNG was loaded.
    EXPECT_EQ(system->getTexture()->getPixelsWide(), 8u);
}

TEST_F(Particles, EmbeddedGzipBase64TextureIsDecoded)
{
    ScratchDir dir;
    std::string data = base64(gzip(writeWhitePng(dir, "source.png")));
    // The named file is never written, so a texture 8 px high can come only from the embedded
    // data, after undoing base64, gzip and PNG in that order.
    std::string plist
        = dir.write("embedded.plist", particlePlist({{"textureFileName", "missing.png"}, {"textureImageData", data}}));
    CCParticleSystemQuad* system = CCParticleSystemQuad::create(plist.c_str());
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(system->getTexture()->getPixelsHigh(), 8u);
}

TEST_F(Particles, SameSeedSameParticlesForNFrames)
{
    ScratchDir dir;
    std::string plist = dir.write("a.plist", particlePlist({}));
    auto simulate = [&](uint32_t seed) {
        // The seed is set before the system is created, so that the new system starts from it.
        CCParticleSystem::setDefaultRandomSeed(seed);
        CCParticleSystemQuad* system = CCParticleSystemQuad::create(plist.c_str());
        run(system, 120);
        return positions(system);
    };
    std::vector<float> a = simulate(7);
    std::vector<float> b = simulate(7);
    std::vector<float> c = simulate(8);
    // Without this check two empty runs would compare equal and prove nothing.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(Particles, EmissionLifeAndDurationDriveTheCount)
{
    ScratchDir dir;
    std::string plist = dir.write("b.plist",
                                  particlePlist({{"emissionRate", "10"},
                                                 {"particleLifespanVariance", "0"},
                                                 {"particleLifespan", "1.5"},
                                                 {"duration", "2.0"}}));
    CCParticleSystemQuad* system = CCParticleSystemQuad::create(plist.c_str());
    // 60 frames at 10 particles per second give about 10; the tolerance of 1 covers rounding at
    // the frame boundary.
    run(system, 60);
    EXPECT_NEAR((int)system->getParticleCount(), 10, 1);
    // 122 frames are about 2.03 s. Some 20 particles were emitted, and those born in the first
    // 0.53 s, about 5, have outlived their 1.5 s, leaving 15.
    run(system, 62); // just past 2 s: the first ones died at 1.5 s
    EXPECT_NEAR((int)system->getParticleCount(), 15, 1);
    EXPECT_FALSE(system->isActive()) << "a 2 s emitter stops";
    // Now at about 4.03 s: the last particle was born by 2 s and was gone by 3.5 s.
    run(system, 120);
    EXPECT_EQ(system->getParticleCount(), 0u);

    // A finished emitter must start again after a reset; half a second at 10 per second is enough
    // to see new particles.
    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    run(system, 30);
    EXPECT_GT(system->getParticleCount(), 0u);
}

TEST_F(Particles, GravityAndAngleMoveParticles)
{
    CCParticleSystemQuad* system = CCParticleSystemQuad::createWithTotalParticles(1);
    // At 1000 per second a particle is due every millisecond, well within one frame, so the first
    // update fills the single slot. With a life of 10 s the same particle stays in slot 0 for the
    // whole test.
    system->setEmissionRate(1000);
    system->setLife(10);
    system->setAngle(0);
    system->setSpeed(60);
    system->setGravity(CCPoint(0, -60));
    system->setStartSize(4);
    system->setEndSize(kCCParticleStartSizeEqualToEndSize);
    run(system, 1);
    ASSERT_EQ(system->getParticleCount(), 1u);
    CCPoint start = system->getParticles()[0].pos;
    // The spawning update already moved the particle once, so these are steps 2 to 61. After step
    // k the vertical speed is -k, and the sum 1890 divided by 60 gives 31.5.
    run(system, 60);
    CCPoint after = system->getParticles()[0].pos;
    EXPECT_NEAR(after.x - start.x, 60.f, 1.5f);
    // Stepped like the engine: velocity first, then position (-(2 + ... + 61) / 60).
    EXPECT_NEAR(after.y - start.y, -31.5f, 0.05f);
}

// Quad vertices are relative to the emitter. A free particle keeps its place in the parent, so
// moving the emitter by +50 shifts its vertices by -50; a grouped one travels along and its
// vertices return to the old value.
TEST_F(Particles, FreeParticlesStayBehindWhenTheEmitterMoves)
{
    CCNode* parent = CCNode::create();
    CCParticleSystemQuad* system = CCParticleSystemQuad::createWithTotalParticles(1);
    parent->addChild(system);
    system->setEmissionRate(1000);
    system->setLife(10);
    system->setStartSize(4);
    system->setEndSize(kCCParticleStartSizeEqualToEndSize);
    run(system, 1);
    float before = system->getQuads()[0].bl.vertices.x;
    system->setPosition(CCPoint(50, 0));
    run(system, 1);
    EXPECT_NEAR(system->getQuads()[0].bl.vertices.x, before - 50.f, 0.01f);

    // The type is changed while the particle is alive, so it must take effect at the next update
    // and not only for new particles.
    system->setPositionType(kCCPositionTypeGrouped);
    run(system, 1);
    EXPECT_NEAR(system->getQuads()[0].bl.vertices.x, before, 0.01f);
}

TEST_F(Particles, DrawsColouredQuads)
{
    CCParticleSystemQuad* system = CCParticleSystemQuad::createWithTotalParticles(1);
    system->setTexture(solidTexture(8, 8, kWhite));
    system->setEmissionRate(1000);
    system->setLife(10);
    // Size 20 reaches 10 px from the centre: an offset of 8 on both axes is still covered, as the
    // quad is square, and 14 is not.
    system->setStartSize(20);
    system->setEndSize(kCCParticleStartSizeEqualToEndSize);
    system->setStartColor(ccc4f(0, 1, 0, 1));
    system->setEndColor(ccc4f(0, 1, 0, 1));
    system->setPosition(CCPoint(64, 64));
    run(system, 1);
    Frame frame = render(system);
    EXPECT_TRUE(near(frame.at(64, 64), kGreen));
    EXPECT_TRUE(near(frame.at(64 + 8, 64 - 8), kGreen));
    EXPECT_TRUE(near(frame.at(64 + 14, 64), kBlack));
}

TEST_F(Particles, SnowAndRainPresets)
{
    CCParticleSnow* snow = CCParticleSnow::createWithTotalParticles(100);
    ASSERT_NE(snow, nullptr);
    EXPECT_EQ(snow->getTotalParticles(), 100u);
    EXPECT_FLOAT_EQ(snow->getLife(), 45.f);
    EXPECT_FLOAT_EQ(snow->getLifeVar(), 15.f);
    EXPECT_FLOAT_EQ(snow->getEmissionRate(), 10.f);
    EXPECT_FLOAT_EQ(snow->getSpeed(), 5.f);
    EXPECT_FLOAT_EQ(snow->getGravity().y, -1.f);
    EXPECT_FLOAT_EQ(snow->getAngle(), -90.f);
    EXPECT_FLOAT_EQ(snow->getEndColor().a, 0.f);
    // Half the view width to either side, so flakes start across the full width.
    EXPECT_FLOAT_EQ(snow->getPosVar().x, kSize / 2.f);
    EXPECT_FLOAT_EQ(snow->getDuration(), -1.f);
    EXPECT_NE(snow->getTexture(), nullptr) << "a default texture until one is set";
    EXPECT_EQ(CCParticleSnow::create()->getTotalParticles(), 700u);

    CCParticleRain* rain = CCParticleRain::create();
    ASSERT_NE(rain, nullptr);
    EXPECT_EQ(rain->getTotalParticles(), 1000u);
    EXPECT_FLOAT_EQ(rain->getSpeed(), 130.f);
    EXPECT_FLOAT_EQ(rain->getGravity().x, 10.f);
    EXPECT_FLOAT_EQ(rain->getLife(), 4.5f);
    EXPECT_FLOAT_EQ(rain->getEmissionRate(), 20.f);
    EXPECT_FLOAT_EQ(rain->getStartColor().r, 0.7f);

    // The way a map sets its snow up: a texture region and its own numbers.
    snow->setTextureWithRect(solidTexture(64, 64, kWhite), CCRect(0, 0, 32, 32));
    snow->setEmissionRate(1);
    snow->setLife(16);
    snow->setLifeVar(0);
    // 130 frames are about 2.17 s, so at one per second two flakes exist, and a life of 16 s keeps
    // both. The settings come before the first update, so no flake carries the preset's values.
    run(snow, 130);
    EXPECT_EQ(snow->getParticleCount(), 2u);
    // The region ends at 32 of 64 texels, hence 0.5 at the right edge; a value of 1 would mean the
    // whole texture was used.
    EXPECT_FLOAT_EQ(snow->getQuads()[0].tr.texCoords.u, 0.5f);
    for (unsigned int i = 0; i < snow->getParticleCount(); ++i) EXPECT_LT(snow->getParticles()[i].pos.y, 0.f);
}

TEST_F(Particles, BadInputGivesAnEmptySystem)
{
    ScratchDir dir;
    // One file for each way to fail: absent, cut off in the middle, a valid plist of another kind,
    // an unknown emitter type, and no capacity.
    std::vector<std::string> bad = {
        dir.path("missing.plist"),
        dir.write("garbage.plist", "<plist><dict><key>maxParticles"),
        dir.write("sheet.plist", "<plist version=\"1.0\"><dict><key>frames</key><dict/></dict></plist>"),
        dir.write("badmode.plist", particlePlist({{"emitterType", "7"}})),
        dir.write("noparticles.plist", particlePlist({{"maxParticles", "0"}})),
    };
    for (const std::string& path : bad) {
        CCParticleSystemQuad* system = CCParticleSystemQuad::create(path.c_str());
        // Bad input is reported by a system with zero capacity, not by a null pointer, and that
        // system must still accept updates and drawing.
        ASSERT_NE(system, nullptr) << path;
        EXPECT_EQ(system->getTotalParticles(), 0u) << path;
        run(system, 10);
        EXPECT_EQ(system->getParticleCount(), 0u);
        render(system);
    }
    EXPECT_NE(CCParticleSystemQuad::create(nullptr), nullptr);

    // A readable plist whose image is broken: the system runs but draws nothing.
    std::string plist = dir.write(
        "badimage.plist", particlePlist({{"textureFileName", "nothere.png"}, {"textureImageData", "H4sIAAAA!!"}}));
    // Neither source can supply an image: the named file does not exist and '!' is outside the
    // base64 alphabet.
    CCParticleSystemQuad* system = CCParticleSystemQuad::create(plist.c_str());
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTexture(), nullptr);
    run(system, 30);
    Frame frame = render(system);
    // This is the emitter's position from the default keys, where particles would show if they
    // were drawn.
    EXPECT_TRUE(near(frame.at(100, 50), kBlack));
}

TEST_F(Particles, AutoRemoveOnFinish)
{
    CCNode* parent = CCNode::create();
    CCParticleSystemQuad* system = CCParticleSystemQuad::createWithTotalParticles(5);
    system->setEmissionRate(10);
    system->setLife(0.2f);
    system->setDuration(0.3f);
    system->setAutoRemoveOnFinish(true);
    parent->addChild(system);
    // Removal drops the parent's reference at about 0.5 s (0.3 s of emission plus 0.2 s of life),
    // yet run keeps calling update up to 1 s and getParent is read afterwards. The extra reference
    // keeps the object alive until the release at the end.
    system->retain();
    run(system, 60);
    EXPECT_EQ(system->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    system->release();
}
