/*
 * Clips by giving each nesting level one stencil bit. visit() takes the next bit, resets it where
 * needed, draws the stencil node so that it changes that bit alone, then draws the children under
 * a test that asks for this bit and those of the outer nodes. Sprites' quads wait in
 * CCQuadBatcher, so the queue is flushed at each change of phase. The static counters describe the
 * render target being drawn, so code that switches targets has to save and replace them through
 * the static accessors.
 */
#include "misc_nodes/CCClippingNode.h"

#include <utility>
#include <vector>

#include "base/ccMacros.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCQuadBatcher.h"
#include "renderer/CCShaderCache.h"
#include "renderer/ccGLStateCache.h"
#include "renderer/kmGL.h"
#include "sprites/CCSpriteRenderer.h"

namespace cocos2d {

namespace {

int s_layer = -1;
bool s_warnedNesting = false;
// Starts at 0, so no bit is assumed clean until setCleanStencilBits() says so.
unsigned int s_cleanBits = 0;
bool s_stencilUsed = false;

// Kept on the stack by visit(), so each nested node hands the outer node's test back when it is
// done. GL reports the front-face values here and restore() applies them to both faces, so both
// are expected to share one state.
struct StencilState {
    GLboolean enabled;
    GLint writeMask, func, ref, valueMask, fail, depthFail, depthPass;
    GLboolean depthWriteMask;

    void save()
    {
        enabled = glIsEnabled(GL_STENCIL_TEST);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &writeMask);
        glGetIntegerv(GL_STENCIL_FUNC, &func);
        glGetIntegerv(GL_STENCIL_REF, &ref);
        glGetIntegerv(GL_STENCIL_VALUE_MASK, &valueMask);
        glGetIntegerv(GL_STENCIL_FAIL, &fail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &depthFail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &depthPass);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWriteMask);
    }
    void restore() const
    {
        glStencilFunc((GLenum)func, ref, (GLuint)valueMask);
        glStencilOp((GLenum)fail, (GLenum)depthFail, (GLenum)depthPass);
        glStencilMask((GLuint)writeMask);
        glDepthMask(depthWriteMask);
        if (enabled)
            glEnable(GL_STENCIL_TEST);
        else
            glDisable(GL_STENCIL_TEST);
    }
};

// Covers the whole render target (identity matrices); with the stencil function NEVER it
// only touches the stencil buffer. (On llvmpipe a glClear of one stencil bit costs more.)
void drawFullTargetQuad()
{
    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_Position_uColor);
    if (!program) return;
    kmMat4 identity;
    kmMat4Identity(&identity);
    program->use();
    program->setUniformsForBuiltins(identity, identity);
    program->setUniformLocationWith4f(program->getUniformLocationForName("u_color"), 1.f, 1.f, 1.f, 1.f);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position);
    static const GLfloat vertices[] = {-1.f, -1.f, 1.f, -1.f, -1.f, 1.f, 1.f, 1.f};
    // With no buffer bound, the pointer below is read as a memory address and not as an offset
    // into a buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    CC_INCREMENT_GL_DRAWS(1);
}

// Gives every textured node of the stencil's subtree the alpha-test program for the time
// the stencil is drawn; other programs (colour-only nodes) are left alone.
void swapInAlphaTest(CCNode* node, CCGLProgram* textured, CCGLProgram* alphaTest,
                     std::vector<std::pair<CCNode*, CCGLProgram*>>& saved)
{
    if (!node) return;
    // A node that has no program yet would not match the comparison below and would keep its whole
    // quad, so it gets its default one first.
    if (!node->getShaderProgram() && dynamic_cast<CCTextureProtocol*>(node))
        CCSpriteRenderer::assignDefaultProgram(node);
    if (node->getShaderProgram() == textured) {
        saved.emplace_back(node, textured);
        node->setShaderProgram(alphaTest);
    }
    // Goes on through nodes that were not swapped, since their children may still be textured. The
    // stencil of a nested clipping node is not among its children and is not reached.
    if (CCArray* children = node->getChildren()) {
        for (CCObject* child : children->data())
            swapInAlphaTest(static_cast<CCNode*>(child), textured, alphaTest, saved);
    }
}

} // namespace

int CCClippingNode::currentStencilLayer() { return s_layer; }

void CCClippingNode::setCurrentStencilLayer(int layer) { s_layer = layer; }

unsigned int CCClippingNode::cleanStencilBits() { return s_cleanBits; }

void CCClippingNode::setCleanStencilBits(unsigned int bits) { s_cleanBits = bits; }

// Reading clears the flag, so a second call returns false until another node clips.
bool CCClippingNode::takeStencilUsed()
{
    bool used = s_stencilUsed;
    s_stencilUsed = false;
    return used;
}

CCClippingNode::CCClippingNode() = default;

CCClippingNode::~CCClippingNode() { CC_SAFE_RELEASE(m_pStencil); }

CCClippingNode* CCClippingNode::create()
{
    auto* node = new CCClippingNode();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

CCClippingNode* CCClippingNode::create(CCNode* pStencil)
{
    auto* node = new CCClippingNode();
    if (node->init(pStencil)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool CCClippingNode::init() { return init(nullptr); }

bool CCClippingNode::init(CCNode* pStencil)
{
    if (!CCNodeRGBA::init()) return false;
    setStencil(pStencil);
    m_fAlphaThreshold = 1.f;
    m_bInverted = false;
    return true;
}

// The new stencil is retained before the old one is released, because the old one may hold the
// last other reference to it. The old one leaves the life cycle while it is still alive, and the
// new one gets both enter calls at once if this node is already running.
void CCClippingNode::setStencil(CCNode* pStencil)
{
    if (pStencil == m_pStencil) return;
    CC_SAFE_RETAIN(pStencil);
    if (m_pStencil && m_pStencil->isRunning()) {
        m_pStencil->onExitTransitionDidStart();
        m_pStencil->onExit();
    }
    CC_SAFE_RELEASE(m_pStencil);
    m_pStencil = pStencil;
    if (m_pStencil && m_bRunning && !m_pStencil->isRunning()) {
        m_pStencil->onEnter();
        m_pStencil->onEnterTransitionDidFinish();
    }
}

void CCClippingNode::onEnter()
{
    CCNodeRGBA::onEnter();
    if (m_pStencil) m_pStencil->onEnter();
}

void CCClippingNode::onEnterTransitionDidFinish()
{
    CCNodeRGBA::onEnterTransitionDidFinish();
    if (m_pStencil) m_pStencil->onEnterTransitionDidFinish();
}

// The stencil leaves before this node does, the reverse of the order on entering.
void CCClippingNode::onExitTransitionDidStart()
{
    if (m_pStencil) m_pStencil->onExitTransitionDidStart();
    CCNodeRGBA::onExitTransitionDidStart();
}

void CCClippingNode::onExit()
{
    if (m_pStencil) m_pStencil->onExit();
    CCNodeRGBA::onExit();
}

void CCClippingNode::visit()
{
    if (!m_bVisible) return;

    GLint stencilBits = 0;
    // Asked on each visit because the answer depends on the framebuffer bound at the moment.
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    if (stencilBits < 1) {
        // No stencil buffer on this surface: draw as if there were no clipping.
        CCNodeRGBA::visit();
        return;
    }
    if (!m_pStencil || !m_pStencil->isVisible()) {
        // An empty stencil hides everything; inverted, it hides nothing.
        if (m_bInverted) CCNodeRGBA::visit();
        return;
    }
    // With 8 stencil bits, levels 0 to 7 clip and a ninth nested node draws unclipped. The limit
    // of 31 keeps the shift below in range. The warning is logged once per run.
    if (s_layer + 1 >= stencilBits || s_layer + 1 >= 31) {
        if (!s_warnedNesting) {
            CCLOG("CCClippingNode: more than %d nested clipping nodes; the extra ones draw unclipped", stencilBits);
            s_warnedNesting = true;
        }
        CCNodeRGBA::visit();
        return;
    }

    // Quads already queued were meant for the current stencil state.
    CCQuadBatcher::flush();

    ++s_layer;
    // For the third nested node s_layer is 2, so layerBit is 4, lowerBits is 3 and layerAndLower
    // is 7.
    const GLuint layerBit = 1u << s_layer;
    const GLuint lowerBits = layerBit - 1;
    const GLuint layerAndLower = layerBit | lowerBits;

    StencilState saved;
    saved.save();

    glEnable(GL_STENCIL_TEST);
    // Limits writes to this node's bit, so neither the reset nor the marking can disturb the bits
    // of outer nodes.
    glStencilMask(layerBit);
    glDepthMask(GL_FALSE);

    // Our bit starts 0 everywhere (1 when inverted). After the frame's clear it already is,
    // until a clipping node of this depth used it.
    s_stencilUsed = true;
    // The shortcut is for the normal case only, since an inverted node needs ones to start from.
    // The bit is then given up, because the marking below dirties it for the next node at this
    // depth.
    const bool clean = !m_bInverted && (s_cleanBits & layerBit);
    s_cleanBits &= ~layerBit;
    if (!clean) {
        // NEVER fails for every pixel, so the first operation, the one for a failed test, always
        // runs.
        glStencilFunc(GL_NEVER, layerBit, layerBit);
        glStencilOp(m_bInverted ? GL_REPLACE : GL_ZERO, GL_KEEP, GL_KEEP);
        drawFullTargetQuad();
    }

    // Mark the stencil's shape: 1 normally, 0 when inverted. Nothing reaches the colour buffer.
    glStencilFunc(GL_NEVER, layerBit, layerBit);
    glStencilOp(m_bInverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);

    std::vector<std::pair<CCNode*, CCGLProgram*>> swapped;
    if (m_fAlphaThreshold < 1.f) {
        CCShaderCache* shaders = CCShaderCache::sharedShaderCache();
        CCGLProgram* textured = shaders->programForKey(kCCShader_PositionTextureColor);
        CCGLProgram* alphaTest = shaders->programForKey(kCCShader_PositionTextureColorAlphaTest);
        if (alphaTest) {
            // The threshold is set once for the program that all swapped nodes share.
            alphaTest->use();
            alphaTest->setUniformLocationWith1f(alphaTest->getUniformLocationForName(kCCUniformAlphaTestValue),
                                                m_fAlphaThreshold);
            swapInAlphaTest(m_pStencil, textured, alphaTest, swapped);
        }
    }

    // Puts the stencil in this node's space; the pop takes that transform off again before the
    // children are visited.
    kmGLPushMatrix();
    transform();
    m_pStencil->visit();
    kmGLPopMatrix();
    // The stencil's queued quads have to be drawn before the programs and the test change, or they
    // would show up as ordinary picture.
    CCQuadBatcher::flush();

    for (auto& entry : swapped) entry.first->setShaderProgram(entry.second);
    glDepthMask(saved.depthWriteMask);

    // Children draw only where our bit and every outer clipping node's bit are set.
    glStencilFunc(GL_EQUAL, layerAndLower, layerAndLower);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    CCNodeRGBA::visit();
    // The children's quads need the test that restore() is about to remove.
    CCQuadBatcher::flush();

    saved.restore();
    // Every early return comes before the increment; one added after it would have to undo the
    // level and the saved state as well.
    --s_layer;
}

} // namespace cocos2d
