#pragma once

#include <functional>
#include <string>
#include <vector>

#include "AuditFinding.h"
#include "AuditFrame.h"
#include "base/CCGeometry.h"

namespace cocos2d {
class CCNode;
}

// Looks at what a scene shows after a frame was drawn and reports what a player would meet
// as a fault: a label leaving the plate it sits on (the nearest plate, board, button or
// ribbon drawn under it), two labels of one dialog over each other, a touchable node not
// wholly on screen, a nine-slice drawn smaller than its corners or with warped corners, and
// text whose contrast against the pixels around it (outline and shadow as drawn) is below
// the WCAG 2 minimum (4.5:1, 3:1 for large text).
//
// The audit knows the engine's node kinds only; the game tells it through hooks which nodes
// are dialogs, what a touchable node's touch area is, and which nodes scroll their content.
class LayoutAudit {
public:
    struct Hooks {
        // Labels under one dialog must not overlap.
        std::function<bool(cocos2d::CCNode*)> isDialog;
        // The world rectangle a tap must hit, for the nodes that take taps.
        std::function<bool(cocos2d::CCNode*, cocos2d::CCRect&)> touchArea;
        // Nodes whose children scroll in and out of view (their children may lie off screen).
        std::function<bool(cocos2d::CCNode*)> isScroller;
    };

    // One visible node the walk found, in drawing order.
    struct Node {
        cocos2d::CCNode* node = nullptr;
        std::string path;
        std::string className;
        cocos2d::CCRect box; // world, design points, y up
        int drawIndex = 0;
        cocos2d::CCNode* dialog = nullptr;
        bool scrolled = false; // under a scroller
    };

    explicit LayoutAudit(Hooks hooks);
    ~LayoutAudit();
    LayoutAudit(const LayoutAudit&) = delete;
    LayoutAudit& operator=(const LayoutAudit&) = delete;

    // Collects the visible nodes of the scene (after a frame was drawn, so children are sorted).
    void collect(cocos2d::CCNode* scene);
    // Hides or shows again every label collected (the bare frame is drawn without them).
    void setLabelsVisible(bool visible);
    // Every check over the collected nodes; `shown` is the frame as drawn, `bare` the same
    // frame without labels (empty frames skip the contrast check).
    std::vector<AuditFinding> check(const std::string& screen, const AuditFrame& shown, const AuditFrame& bare) const;

    const std::vector<Node>& nodes() const { return m_nodes; }
    // Whether the node is drawn before the last screen-wide picture or mask (under it).
    bool isCovered(const Node& entry) const;
    // The node's entry, or null when it was not collected (hidden).
    const Node* find(cocos2d::CCNode* node) const;

    static std::string className(cocos2d::CCNode* node);
    // The node's content box in world coordinates.
    static cocos2d::CCRect worldBox(cocos2d::CCNode* node);
    // The box the label's text takes (a label with dimensions may show less text than its box).
    static cocos2d::CCRect textBox(cocos2d::CCNode* label);
    // The boxes of the runs of a one-line text that a gap of blanks splits (a sentence with
    // room left for a number or a picture); the text box for any other label.
    static std::vector<cocos2d::CCRect> textRuns(cocos2d::CCNode* label);
    static bool isLabel(cocos2d::CCNode* node);
    // WCAG 2 relative luminance of an sRGB colour (0..255 channels) and the contrast ratio.
    static double relativeLuminance(double r, double g, double b);
    static double contrastRatio(double luminanceA, double luminanceB);

private:
    void release();
    void visit(cocos2d::CCNode* node, const std::string& path, cocos2d::CCNode* dialog, bool scrolled,
               bool parentShown);
    bool drawsBackground(cocos2d::CCNode* node) const;

    void checkPlates(const std::string& screen, std::vector<AuditFinding>& out) const;
    void checkOverlaps(const std::string& screen, std::vector<AuditFinding>& out) const;
    void checkTouchables(const std::string& screen, std::vector<AuditFinding>& out) const;
    void checkNineSlices(const std::string& screen, std::vector<AuditFinding>& out) const;
    void checkContrast(const std::string& screen, const AuditFrame& shown, const AuditFrame& bare,
                       std::vector<AuditFinding>& out) const;

    Hooks m_hooks;
    std::vector<Node> m_nodes;
    std::vector<cocos2d::CCNode*> m_hiddenLabels;
    cocos2d::CCSize m_screen;
    int m_coverIndex = 0;
};
