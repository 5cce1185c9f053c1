/*
 * Builds GL programs from GLSL text and uploads their uniforms through a byte cache kept per
 * location. Source gets precision defaults and built-in uniform declarations spliced in behind its
 * leading directives, is compiled and attached, and is linked after attribute slots are bound.
 * Once linked, updateUniforms finds the built-in locations, and setUniformsForBuiltins fills them
 * before a draw. Every setter goes through updateUniformLocation, which drops unchanged values and
 * flushes the quad batcher before a changed one is uploaded. Compile and link errors are kept in
 * m_logBuffer, which outlives the GL objects.
 */
#include "renderer/CCGLProgram.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "director/CCDirector.h"
#include "platform/CCFileUtils.h"
#include "renderer/CCQuadBatcher.h"
#include "renderer/kmGL.h"

namespace cocos2d {

namespace {

// These lines use CC_HIGHP, which the precision blocks below define, so compileShader must add
// them after the block for the stage.
const char* kUniformDecls = "uniform CC_HIGHP mat4 CC_PMatrix;\n"
                            "uniform CC_HIGHP mat4 CC_MVMatrix;\n"
                            "uniform CC_HIGHP mat4 CC_MVPMatrix;\n"
                            "uniform CC_HIGHP vec4 CC_Time;\n"
                            "uniform CC_HIGHP vec4 CC_SinTime;\n"
                            "uniform CC_HIGHP vec4 CC_CosTime;\n"
                            "uniform CC_HIGHP vec4 CC_Random01;\n";

// GLSL ES guarantees highp in the vertex stage, so no fallback is needed here.
const char* kVertexPrecision = "precision highp float;\n#define CC_HIGHP highp\n";

// Built-in uniforms must have the same precision in both stages; highp when the fragment
// stage has it (Mesa does), so the vertex stage's highp declarations match.
const char* kFragmentPrecision
    = "#ifdef GL_FRAGMENT_PRECISION_HIGH\n#define CC_HIGHP highp\n#else\n#define CC_HIGHP mediump\n#endif\n"
      "precision mediump float;\n";

// pos must not be past the end of s, or compare throws. A remainder shorter than the prefix simply
// compares unequal.
bool startsWith(const std::string& s, size_t pos, const char* prefix)
{
    return s.compare(pos, std::strlen(prefix), prefix) == 0;
}

// #version and #extension must stay in front of everything else.
size_t leadingDirectivesEnd(const std::string& src)
{
    // pos walks line by line, while end moves only past a directive line. For "#version 100\nvoid
    // main" the newline is at 12, so end becomes 13; the next line stops the scan and 13 is the
    // split point.
    size_t pos = 0;
    size_t end = 0;
    while (pos < src.size()) {
        size_t eol = src.find('\n', pos);
        size_t next = eol == std::string::npos ? src.size() : eol + 1;
        size_t first = src.find_first_not_of(" \t\r", pos);
        if (first == std::string::npos || first >= next) {
            pos = next;
            continue;
        }
        if (startsWith(src, first, "#version") || startsWith(src, first, "#extension")) {
            pos = next;
            end = next;
            continue;
        }
        break;
    }
    return end;
}

// True when the source declares "sampler2D CC_Texture0" itself (a second declaration
// would not compile).
bool declaresSampler(const std::string& src)
{
    static const std::string name = "CC_Texture0";
    static const std::string type = "sampler2D";
    for (size_t pos = src.find(name); pos != std::string::npos; pos = src.find(name, pos + 1)) {
        // Steps back over the white space before the name to where the type should end. In
        // "uniform sampler2D CC_Texture0" the name starts at 18, end drops to 17, and the 9
        // characters from 8 are compared with the type.
        size_t end = pos;
        while (end > 0 && std::isspace((unsigned char)src[end - 1])) --end;
        // With no space in front, as in "texture2D(CC_Texture0", this is a use and not a
        // declaration. The size test keeps the subtraction below from wrapping around.
        if (end == pos || end < type.size()) continue;
        if (src.compare(end - type.size(), type.size(), type) == 0) return true;
    }
    return false;
}

// Returns an empty string for a null or empty name and for a file that does not open; the caller
// treats an empty file the same way.
std::string readTextFile(const char* name)
{
    if (!name || !*name) return {};
    std::string path = name;
    path = CCFileUtils::sharedFileUtils()->fullPathForFilename(name);
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Time follows the frame count, not a clock: 120 frames at an interval of 1/60 give 2. While the
// count and interval stay the same the result does too, so the uniform cache can skip repeated
// uploads.
float shaderTimeSeconds()
{
    CCDirector* director = CCDirector::sharedDirector();
    return (float)director->getTotalFrames() * (float)director->getAnimationInterval();
}

// Own generator: shader noise must not consume the game's rand() sequence.
float random01()
{
    // One engine serves all programs, and its fixed seed makes the sequence start the same way in
    // each run.
    static std::minstd_rand engine(12345u);
    return std::uniform_real_distribution<float>(0.f, 1.f)(engine);
}

} // namespace

CCGLProgram::CCGLProgram()
{
    // -1 is GL's location for "no such uniform". updateUniformLocation rejects it, so setting
    // built-ins before updateUniforms does nothing.
    for (GLint& u : m_uUniforms) u = -1;
}

CCGLProgram::~CCGLProgram() { reset(); }

// On success both shaders are attached but the program is not linked yet, which leaves room for
// addAttribute.
bool CCGLProgram::initWithVertexShaderByteArray(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray)
{
    reset();
    if (!vShaderByteArray || !fShaderByteArray) {
        CCLOG("CCGLProgram: missing shader source");
        return false;
    }
    m_uProgram = glCreateProgram();
    // Recorded with the new name so that reset() can tell whether the names still belong to the
    // current context.
    m_uContext = ccGLContextId();
    if (!m_uProgram) {
        CCLOG("CCGLProgram: glCreateProgram failed (no GL context?)");
        return false;
    }
    if (!compileShader(&m_uVertShader, GL_VERTEX_SHADER, vShaderByteArray)) {
        CCLOG("CCGLProgram: could not compile vertex shader:\n%s", m_logBuffer.c_str());
        // reset() leaves m_logBuffer alone, so vertexShaderLog() can still return the error
        // afterwards.
        reset();
        return false;
    }
    if (!compileShader(&m_uFragShader, GL_FRAGMENT_SHADER, fShaderByteArray)) {
        CCLOG("CCGLProgram: could not compile fragment shader:\n%s", m_logBuffer.c_str());
        reset();
        return false;
    }
    glAttachShader(m_uProgram, m_uVertShader);
    glAttachShader(m_uProgram, m_uFragShader);
    return true;
}

bool CCGLProgram::initWithVertexShaderFilename(const char* vShaderFilename, const char* fShaderFilename)
{
    std::string v = readTextFile(vShaderFilename);
    std::string f = readTextFile(fShaderFilename);
    // Returning here keeps a program from an earlier init, because reset() runs only in the byte
    // array method.
    if (v.empty() || f.empty()) {
        CCLOG("CCGLProgram: cannot read shader files '%s' / '%s'", vShaderFilename ? vShaderFilename : "",
              fShaderFilename ? fShaderFilename : "");
        return false;
    }
    return initWithVertexShaderByteArray(v.c_str(), f.c_str());
}

bool CCGLProgram::compileShader(GLuint* shader, GLenum type, const GLchar* source)
{
    std::string src = source;
    size_t split = leadingDirectivesEnd(src);
    std::string full = src.substr(0, split);
    full += type == GL_VERTEX_SHADER ? kVertexPrecision : kFragmentPrecision;
    full += kUniformDecls;
    if (type == GL_FRAGMENT_SHADER) {
        if (!declaresSampler(src)) full += "uniform sampler2D CC_Texture0;\n";
    }
    full += "#line 1\n";
    full += src.substr(split);

    *shader = glCreateShader(type);
    const GLchar* text = full.c_str();
    glShaderSource(*shader, 1, &text, nullptr);
    glCompileShader(*shader);
    GLint status = GL_FALSE;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (!status) {
        // The failed shader's name stays in *shader; the caller's reset() deletes it.
        m_logBuffer = logForObject(*shader, false);
        return false;
    }
    return true;
}

// GL applies a binding at the next link, so calls made after link() do not affect the program
// already linked.
void CCGLProgram::addAttribute(const char* attributeName, GLuint index)
{
    if (m_uProgram && attributeName) glBindAttribLocation(m_uProgram, index, attributeName);
}

bool CCGLProgram::link()
{
    if (!m_uProgram) {
        CCLOG("CCGLProgram: link() without a compiled program");
        return false;
    }
    glLinkProgram(m_uProgram);
    // GL only marks an attached shader for deletion, so the linked program keeps working and the
    // shaders go when it does. Zeroing the names keeps reset() from deleting them again.
    if (m_uVertShader) glDeleteShader(m_uVertShader);
    if (m_uFragShader) glDeleteShader(m_uFragShader);
    m_uVertShader = m_uFragShader = 0;
    // Linking sets uniforms back to zero and may move their locations, so the cached bytes no
    // longer describe the program.
    m_uniformCache.clear();

    GLint status = GL_FALSE;
    glGetProgramiv(m_uProgram, GL_LINK_STATUS, &status);
    if (!status) {
        // The log has to be read before the program is deleted.
        m_logBuffer = logForObject(m_uProgram, true);
        CCLOG("CCGLProgram: could not link program %u:\n%s", m_uProgram, m_logBuffer.c_str());
        ccGLDeleteProgram(m_uProgram);
        m_uProgram = 0;
        return false;
    }
    return true;
}

void CCGLProgram::use() { ccGLUseProgram(m_uProgram); }

void CCGLProgram::updateUniforms()
{
    if (!m_uProgram) return;
    // Indexed by the kCCUniform enum, so the order must match it: entry 3 is "CC_Time", as
    // kCCUniformTime is 3.
    static const char* names[kCCUniform_MAX]
        = {kCCUniformPMatrix_s, kCCUniformMVMatrix_s, kCCUniformMVPMatrix_s, kCCUniformTime_s,
           kCCUniformSinTime_s, kCCUniformCosTime_s,  kCCUniformRandom01_s,  kCCUniformSampler_s};
    // Uniforms that the shader lacks, or that the linker removed as unused, get -1.
    for (int i = 0; i < kCCUniform_MAX; ++i) m_uUniforms[i] = glGetUniformLocation(m_uProgram, names[i]);
    m_bUsesTime = m_uUniforms[kCCUniformTime] != -1 || m_uUniforms[kCCUniformSinTime] != -1
        || m_uUniforms[kCCUniformCosTime] != -1;
    m_bUsesRandom = m_uUniforms[kCCUniformRandom01] != -1;
    // glUniform calls write to the program in use, so it has to be bound before the sampler is
    // set.
    use();
    setUniformLocationWith1i(m_uUniforms[kCCUniformSampler], 0);
}

GLint CCGLProgram::getUniformLocationForName(const char* name)
{
    if (!m_uProgram || !name) return -1;
    return glGetUniformLocation(m_uProgram, name);
}

// A true result obliges the caller to upload at once, since the cache already holds the new bytes.
// When the batcher sets built-ins from within its own flush, the nested flush returns immediately.
bool CCGLProgram::updateUniformLocation(GLint location, const void* data, size_t bytes)
{
    if (location < 0) return false;
    auto& slot = m_uniformCache[location];
    // Compares raw bytes, so 0.0 and -0.0 count as different. A location not yet cached has an
    // empty slot and therefore gets its first value uploaded.
    if (slot.size() == bytes && std::memcmp(slot.data(), data, bytes) == 0) return false;
    slot.assign((const unsigned char*)data, (const unsigned char*)data + bytes);
    // Quads already batched with this program were meant to see the old value.
    CCQuadBatcher::flush();
    return true;
}

void CCGLProgram::setUniformLocationWith1i(GLint location, GLint i1)
{
    if (updateUniformLocation(location, &i1, sizeof(i1))) glUniform1i(location, i1);
}

void CCGLProgram::setUniformLocationWith2i(GLint location, GLint i1, GLint i2)
{
    // Packed into an array so that the components are compared and cached as one block.
    GLint v[2] = {i1, i2};
    if (updateUniformLocation(location, v, sizeof(v))) glUniform2i(location, i1, i2);
}

void CCGLProgram::setUniformLocationWith1f(GLint location, GLfloat f1)
{
    if (updateUniformLocation(location, &f1, sizeof(f1))) glUniform1f(location, f1);
}

void CCGLProgram::setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2)
{
    GLfloat v[2] = {f1, f2};
    if (updateUniformLocation(location, v, sizeof(v))) glUniform2f(location, f1, f2);
}

void CCGLProgram::setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3)
{
    GLfloat v[3] = {f1, f2, f3};
    if (updateUniformLocation(location, v, sizeof(v))) glUniform3f(location, f1, f2, f3);
}

void CCGLProgram::setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4)
{
    GLfloat v[4] = {f1, f2, f3, f4};
    if (updateUniformLocation(location, v, sizeof(v))) glUniform4f(location, f1, f2, f3, f4);
}

// n counts vectors, not floats: n = 3 here means 6 floats, or 24 bytes. Null data is ignored.
void CCGLProgram::setUniformLocationWith2fv(GLint location, const GLfloat* floats, unsigned int n)
{
    if (floats && updateUniformLocation(location, floats, sizeof(GLfloat) * 2 * n)) glUniform2fv(location, n, floats);
}

void CCGLProgram::setUniformLocationWith3fv(GLint location, const GLfloat* floats, unsigned int n)
{
    if (floats && updateUniformLocation(location, floats, sizeof(GLfloat) * 3 * n)) glUniform3fv(location, n, floats);
}

void CCGLProgram::setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned int n)
{
    if (floats && updateUniformLocation(location, floats, sizeof(GLfloat) * 4 * n)) glUniform4fv(location, n, floats);
}

// Each matrix is 16 floats (64 bytes) in column order; OpenGL ES 2 accepts only GL_FALSE for the
// transpose argument.
void CCGLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrices, unsigned int n)
{
    if (matrices && updateUniformLocation(location, matrices, sizeof(GLfloat) * 16 * n))
        glUniformMatrix4fv(location, n, GL_FALSE, matrices);
}

void CCGLProgram::setUniformsForBuiltins()
{
    setUniformsForBuiltins(kmGLTopMatrix(KM_GL_PROJECTION), kmGLTopMatrix(KM_GL_MODELVIEW));
}

void CCGLProgram::setUniformsForBuiltins(const kmMat4& p, const kmMat4& mv)
{
    kmMat4 mvp;
    // Projection times model-view, so the model-view applies to a vertex first. The quad batcher
    // passes an identity model-view, which makes the product equal to the projection.
    kmMat4Multiply(&mvp, &p, &mv);
    setUniformLocationWithMatrix4fv(m_uUniforms[kCCUniformPMatrix], p.mat, 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kCCUniformMVMatrix], mv.mat, 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kCCUniformMVPMatrix], mvp.mat, 1);

    // Skips the sines and cosines for shaders without time uniforms. If only some of the three
    // exist, the missing ones have location -1 and are ignored.
    if (m_bUsesTime) {
        float t = shaderTimeSeconds();
        // For t = 2 this gives (0.2, 2, 4, 8), and the sine and cosine vectors below take the
        // angles 0.25, 0.5, 1 and 2.
        setUniformLocationWith4f(m_uUniforms[kCCUniformTime], t / 10.f, t, t * 2.f, t * 4.f);
        setUniformLocationWith4f(m_uUniforms[kCCUniformSinTime], std::sin(t / 8.f), std::sin(t / 4.f),
                                 std::sin(t / 2.f), std::sin(t));
        setUniformLocationWith4f(m_uUniforms[kCCUniformCosTime], std::cos(t / 8.f), std::cos(t / 4.f),
                                 std::cos(t / 2.f), std::cos(t));
    }
    if (m_bUsesRandom) {
        // New numbers come with each call, so the cache rarely matches and pending quads are
        // usually flushed.
        setUniformLocationWith4f(m_uUniforms[kCCUniformRandom01], random01(), random01(), random01(), random01());
    }
}

std::string CCGLProgram::logForObject(GLuint object, bool isProgram)
{
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) return {};
    // GL's length includes the terminating null but written does not: a log of "bad" has length 4
    // and written 3, and the resize below trims the extra character.
    std::string log((size_t)length, '\0');
    GLsizei written = 0;
    if (isProgram)
        glGetProgramInfoLog(object, length, &written, log.data());
    else
        glGetShaderInfoLog(object, length, &written, log.data());
    log.resize((size_t)written);
    return log;
}

const char* CCGLProgram::vertexShaderLog()
{
    // After link() or reset() the shader name is 0 and the last stored text is returned instead.
    // The three log getters share this buffer, so a returned pointer may become invalid at the
    // next log call.
    m_logBuffer = m_uVertShader ? logForObject(m_uVertShader, false) : m_logBuffer;
    return m_logBuffer.c_str();
}

const char* CCGLProgram::fragmentShaderLog()
{
    m_logBuffer = m_uFragShader ? logForObject(m_uFragShader, false) : m_logBuffer;
    return m_logBuffer.c_str();
}

const char* CCGLProgram::programLog()
{
    // A failed link() has zeroed m_uProgram, so its saved error is what comes back here.
    m_logBuffer = m_uProgram ? logForObject(m_uProgram, true) : m_logBuffer;
    return m_logBuffer.c_str();
}

void CCGLProgram::reset()
{
    // After a context change the numbers name other objects there, or none.
    if (m_uContext == ccGLContextId()) {
        if (m_uVertShader) glDeleteShader(m_uVertShader);
        if (m_uFragShader) glDeleteShader(m_uFragShader);
        if (m_uProgram) ccGLDeleteProgram(m_uProgram);
    }
    // Cleared even when the context has changed, so that stale numbers are never used in the new
    // one. A second reset() then finds nothing to delete.
    m_uVertShader = m_uFragShader = 0;
    m_uProgram = 0;
    for (GLint& u : m_uUniforms) u = -1;
    // A new program reuses location numbers. A leftover entry with equal bytes would suppress an
    // upload that the new program needs.
    m_uniformCache.clear();
    m_bUsesTime = m_bUsesRandom = false;
}

} // namespace cocos2d
