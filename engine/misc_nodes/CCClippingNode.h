#pragma once

#include <GLES2/gl2.h>

#include "nodes/CCNodeRGBA.h"

namespace cocos2d {

// Draws its children only where its stencil node draws (or, inverted, only where it does
// not), using the stencil buffer. The stencil is not a child: it is drawn, invisibly, in
// this node's space before the children, and shares this node's enter/exit life cycle.
//
// Alpha threshold: with the default 1 the stencil's whole quads count; below 1 only
// texels whose alpha is above the threshold count (the alpha-test program is swapped in
// for the stencil's textured nodes while it is drawn). -1 keeps every texel, i.e. the
// whole quad again.
//
// Each nested clipping node owns one bit of the stencil buffer; deeper nesting than the
// buffer has bits, or a surface without a stencil buffer, draws the children unclipped.
// Without a stencil node (or with a hidden one) nothing is drawn, or everything when
// inverted.
//
// Unlike the 2.2 engine this derives from CCNodeRGBA, so opacity and colour can cascade
// through it to the clipped children.
class CCClippingNode : public CCNodeRGBA {
public:
    CCClippingNode();
    ~CCClippingNode() override;

    static CCClippingNode* create();
    static CCClippingNode* create(CCNode* pStencil);

    bool init() override;
    virtual bool init(CCNode* pStencil);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void visit() override;

    CCNode* getStencil() const { return m_pStencil; }
    // May be called at any time, also while running: the old stencil leaves the life cycle,
    // the new one joins it.
    void setStencil(CCNode* pStencil);
    GLfloat getAlphaThreshold() const { return m_fAlphaThreshold; }
    void setAlphaThreshold(GLfloat fAlphaThreshold) { m_fAlphaThreshold = fAlphaThreshold; }
    bool isInverted() const { return m_bInverted; }
    void setInverted(bool bInverted) { m_bInverted = bInverted; }

    // The stencil bit the innermost clipping node being drawn uses (-1: none). Render
    // textures start their own count while they are bound, since their stencil buffer is
    // separate from the screen's.
    static int currentStencilLayer();
    static void setCurrentStencilLayer(int layer);
    // Stencil bits known to be 0 in the current render target: the frame's clear sets them
    // all, a clipping node takes its bit, and one that finds its bit clean needs no reset.
    // Render textures keep their own while they are bound.
    static unsigned int cleanStencilBits();
    static void setCleanStencilBits(unsigned int bits);
    // Whether a clipping node used the stencil since the last call (the frame's clear then
    // includes the stencil).
    static bool takeStencilUsed();

protected:
    CCNode* m_pStencil = nullptr;
    GLfloat m_fAlphaThreshold = 1.f;
    bool m_bInverted = false;
};

} // namespace cocos2d
