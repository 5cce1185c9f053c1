/*
 * Holds the GLSL sources of the engine's standard programs, builds them, and keeps them in a map
 * from key to retained program, beside programs added by callers. The first sharedShaderCache call
 * creates the cache and compiles the standard set, so a GL context must be current by then. First
 * load and reload both go through loadDefaultShader, which picks a source pair by type, compiles
 * it, assigns attribute slots, links and then looks up the uniforms. A reload rebuilds programs
 * inside the existing objects, so nodes and textures that hold a pointer need not fetch it again.
 */
#include "renderer/CCShaderCache.h"

#include <memory>

namespace cocos2d {

namespace {

// These values index kKeys and select the sources in loadDefaultShader. kShaderType_MAX must stay
// last, because it is both the array size and the loop bound.
enum {
    kShaderType_PositionTextureColor,
    kShaderType_PositionTextureColorAlphaTest,
    kShaderType_PositionColor,
    kShaderType_PositionTexture,
    kShaderType_PositionTexture_uColor,
    kShaderType_PositionTextureA8Color,
    kShaderType_Position_uColor,
    kShaderType_PositionLengthTexureColor,
    kShaderType_MAX,
};

// In the order of the enum: a new type needs its key at the same position, or programs end up
// under each other's names.
const char* kKeys[kShaderType_MAX] = {
    kCCShader_PositionTextureColor, kCCShader_PositionTextureColorAlphaTest, kCCShader_PositionColor,
    kCCShader_PositionTexture,      kCCShader_PositionTexture_uColor,        kCCShader_PositionTextureA8Color,
    kCCShader_Position_uColor,      kCCShader_PositionLengthTexureColor,
};

// Sprite shader: colour and UV pass through, fragment = colour x texel.
const char* kPositionTextureColorVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// CC_MVPMatrix and CC_Texture0 are used in these sources without a declaration, so CCGLProgram has
// to supply one before compiling.
const char* kPositionTextureColorFrag = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main()
{
    gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
}
)";

// GLES has no fixed-function alpha test: texels at or below the threshold are discarded.
const char* kPositionTextureColorAlphaTestFrag = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform float CC_alpha_value;
void main()
{
    vec4 texColor = texture2D(CC_Texture0, v_texCoord);
    if (texColor.a <= CC_alpha_value)
        discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

const char* kPositionColorVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

// Also serves the uniform-colour program below, so the varying's name must match in both vertex
// shaders.
const char* kPositionColorFrag = R"(
varying lowp vec4 v_fragmentColor;
void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

const char* kPositionTextureVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

// Takes no vertex colour, which is why CCTexture2D::drawInRect can use it with positions and
// texture coordinates alone.
const char* kPositionTextureFrag = R"(
varying mediump vec2 v_texCoord;
void main()
{
    gl_FragColor = texture2D(CC_Texture0, v_texCoord);
}
)";

const char* kPositionTextureUColorVert = kPositionTextureVert;

const char* kPositionTextureUColorFrag = R"(
uniform vec4 u_color;
varying mediump vec2 v_texCoord;
void main()
{
    gl_FragColor = texture2D(CC_Texture0, v_texCoord) * u_color;
}
)";

// An alpha-only texture samples as black with alpha, so a plain colour x texel product would turn
// the result black. The rgb therefore comes from the vertex colour, and the texel scales just the
// alpha.
const char* kPositionTextureA8ColorFrag = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main()
{
    gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(CC_Texture0, v_texCoord).a);
}
)";

// The colour is one uniform for the whole draw. gl_PointSize has an effect when points are drawn
// and is ignored for lines and triangles.
const char* kPositionUColorVert = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;
varying lowp vec4 v_fragmentColor;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

const char* kPositionUColorFrag = kPositionColorFrag;

// Draw-node shader: a_texCoord holds the offset from the shape's edge; outside the unit
// circle is cut. Colour is premultiplied here because draw nodes blend (ONE, 1-SRC_ALPHA).
const char* kPositionLengthTextureColorVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying lowp vec4 v_color;
varying mediump vec2 v_texcoord;
void main()
{
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texcoord = a_texCoord;
    gl_Position = CC_MVPMatrix * a_position;
}
)";

// step gives 1 up to length 1 and 0 beyond it: length 0.8 keeps the colour, 1.2 gives transparent
// black. With the premultiplied blend, transparent black leaves the target unchanged, so no
// discard is needed.
const char* kPositionLengthTextureColorFrag = R"(
varying lowp vec4 v_color;
varying mediump vec2 v_texcoord;
void main()
{
    gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));
}
)";

// Null until first use and again after a purge.
CCShaderCache* s_sharedShaderCache = nullptr;

} // namespace

CCShaderCache::CCShaderCache() = default;

CCShaderCache::~CCShaderCache()
{
    // Gives back the reference that addProgram took for the map.
    for (auto& entry : m_programs) entry.second->release();
}

CCShaderCache* CCShaderCache::sharedShaderCache()
{
    if (!s_sharedShaderCache) {
        s_sharedShaderCache = new CCShaderCache();
        s_sharedShaderCache->init();
    }
    return s_sharedShaderCache;
}

// The next sharedShaderCache call compiles a new set. A program pointer obtained earlier stays
// usable only if its holder retained it.
void CCShaderCache::purgeSharedShaderCache() { CC_SAFE_RELEASE_NULL(s_sharedShaderCache); }

bool CCShaderCache::init()
{
    loadDefaultShaders();
    return true;
}

void CCShaderCache::loadDefaultShaders()
{
    for (int type = 0; type < kShaderType_MAX; ++type) {
        CCGLProgram* program = new CCGLProgram();
        loadDefaultShader(program, type);
        addProgram(program, kKeys[type]);
        // The map holds its own reference by now, so the one from new is dropped.
        program->release();
    }
}

void CCShaderCache::reloadDefaultShaders()
{
    // Programs that callers added under other keys are not touched here; their owners must rebuild
    // them after a context change.
    for (int type = 0; type < kShaderType_MAX; ++type) {
        auto it = m_programs.find(kKeys[type]);
        if (it == m_programs.end()) {
            CCGLProgram* program = new CCGLProgram();
            loadDefaultShader(program, type);
            addProgram(program, kKeys[type]);
            program->release();
        } else {
            // The old GL program has to be let go before the same object is initialised again.
            it->second->reset();
            loadDefaultShader(it->second, type);
        }
    }
}

void CCShaderCache::loadDefaultShader(CCGLProgram* p, int type)
{
    const char* vert = nullptr;
    const char* frag = nullptr;
    // These say which attributes the chosen vertex source declares besides the position; keep them
    // in step with the sources.
    bool color = false, tex = false;
    switch (type) {
    case kShaderType_PositionTextureColor:
        vert = kPositionTextureColorVert, frag = kPositionTextureColorFrag, color = tex = true;
        break;
    case kShaderType_PositionTextureColorAlphaTest:
        vert = kPositionTextureColorVert, frag = kPositionTextureColorAlphaTestFrag, color = tex = true;
        break;
    case kShaderType_PositionColor: vert = kPositionColorVert, frag = kPositionColorFrag, color = true; break;
    case kShaderType_PositionTexture: vert = kPositionTextureVert, frag = kPositionTextureFrag, tex = true; break;
    case kShaderType_PositionTexture_uColor:
        vert = kPositionTextureUColorVert, frag = kPositionTextureUColorFrag, tex = true;
        break;
    case kShaderType_PositionTextureA8Color:
        vert = kPositionTextureColorVert, frag = kPositionTextureA8ColorFrag, color = tex = true;
        break;
    case kShaderType_Position_uColor: vert = kPositionUColorVert, frag = kPositionUColorFrag; break;
    case kShaderType_PositionLengthTexureColor:
        vert = kPositionLengthTextureColorVert, frag = kPositionLengthTextureColorFrag, color = tex = true;
        break;
    default: return;
    }
    if (!p->initWithVertexShaderByteArray(vert, frag)) {
        CCLOG("CCShaderCache: cannot build %s", kKeys[type]);
        return;
    }
    // Attribute slots take effect at link time, so they are assigned before link(). Uniform
    // locations exist only in a linked program, so updateUniforms comes last.
    p->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
    if (color) p->addAttribute(kCCAttributeNameColor, kCCVertexAttrib_Color);
    if (tex) p->addAttribute(kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords);
    if (!p->link()) {
        CCLOG("CCShaderCache: cannot link %s", kKeys[type]);
        return;
    }
    p->updateUniforms();
}

CCGLProgram* CCShaderCache::programForKey(const char* key)
{
    if (!key) return nullptr;
    auto it = m_programs.find(key);
    if (it == m_programs.end()) {
        CCLOG("CCShaderCache: no program for key '%s'", key);
        return nullptr;
    }
    return it->second;
}

void CCShaderCache::addProgram(CCGLProgram* program, const char* key)
{
    if (!program || !key) return;
    // Retained before the old entry is released: adding a program again under its own key must not
    // free it in between.
    program->retain();
    auto it = m_programs.find(key);
    if (it != m_programs.end()) {
        it->second->release();
        it->second = program;
    } else {
        m_programs.emplace(key, program);
    }
}

} // namespace cocos2d
