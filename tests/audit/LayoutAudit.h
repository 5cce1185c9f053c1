#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "AuditFinding.h"
#include "AuditFrame.h"
#include "base/CCGeometry.h"

namespace cocos2d {
class CCNode;
struct CCTextLine;
} // namespace cocos2d

// Looks at what a scene shows after a frame was drawn and reports what a player would meet
// as a fault: a label leaving the plate it sits on (the nearest plate, board, button or
// ribbon drawn under it), two labels of one dialog over each other, a label over a control
// that it is not the caption of or over another control's caption, a line wrapped inside a
// word (by the language's own rules), text whose x-height is under 9 pixels, a touchable
// node not wholly on screen, a nine-slice drawn smaller than its corners or with warped
// corners, text whose contrast against the pixels around it (outline and shadow as drawn)
// is below the WCAG 2 minimum (4.5:1, 3:1 for large text), and, under a modal dialog, a
// node that a tap reaches through it or that is drawn above its dim without being part of it.
// Also what reads badly though nothing overflows: a picture drawn over a text (a badge on a
// ribbon's words), a text on or against the rim of the plate under it (a caption touching its
// button's edge, a title on its board's border), a last line that holds one word or number
// alone, and a dialog peeking out from under one that covers most of it. And what a player
// meets at a glance: a text of a dialog cut by the board of a dialog drawn over it (a title
// poking out above it), a text, control or picture cut by the screen's edge, a box of a
// dialog with nothing in it (where a text belongs), pale letters on a pale plate that only
// their outline keeps apart from it, and answer buttons coloured against the game's
// convention (its Yes green, its No blue).
//
// The audit knows the engine's node kinds only; the game tells it through hooks which nodes
// are dialogs, their dims, what a touchable node's touch area is, and which nodes scroll
// their content.
class LayoutAudit {
public:
    struct Hooks {
        // Labels under one dialog must not overlap.
        std::function<bool(cocos2d::CCNode*)> isDialog;
        // The world rectangle a tap must hit, for the nodes that take taps.
        std::function<bool(cocos2d::CCNode*, cocos2d::CCRect&)> touchArea;
        // Nodes whose children scroll in and out of view (their children may lie off screen).
        std::function<bool(cocos2d::CCNode*)> isScroller;
        // The dim a dialog lays over what lies under it; null when it has none.
        std::function<cocos2d::CCNode*(cocos2d::CCNode*)> dimOf;
        // A node outside the dialog that is shown above its dim on purpose (with it).
        std::function<bool(cocos2d::CCNode* node, cocos2d::CCNode* dialog)> belongsTo;
        // The control a text is the caption of though it is not part of it (laid over its face
        // beside it); null for none.
        std::function<cocos2d::CCNode*(cocos2d::CCNode* text)> captionOf;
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

    // The language of the texts (the game's code): its rules of where lines may break.
    void setLanguage(const std::string& language) { m_language = language; }
    // The captions, in the run's language, of buttons that answer yes (Yes, OK, Buy) and no
    // (No, Cancel): the game draws the first on green faces, the second on blue ones.
    void setAnswers(std::vector<std::string> yes, std::vector<std::string> no)
    {
        m_yesCaptions = std::move(yes);
        m_noCaptions = std::move(no);
    }

    // Collects the visible nodes of the scene (after a frame was drawn, so children are sorted).
    void collect(cocos2d::CCNode* scene);
    // Hides or shows again the text of every label collected (the bare frame is drawn without
    // them; pictures set in a label stay).
    void setLabelsVisible(bool visible);
    // Every check over the collected nodes; `shown` is the frame as drawn, `bare` the same
    // frame without labels (empty frames skip the contrast check).
    std::vector<AuditFinding> check(const std::string& screen, const AuditFrame& shown, const AuditFrame& bare) const;

    // Pictures drawn over a text: check() finds where a picture's box lies over a text's; the
    // frame drawn without those pictures (uncovered) tells which of them change its pixels.
    bool hasPicturesOverText() const { return !m_overText.empty(); }
    void setPicturesOverTextVisible(bool visible);
    std::vector<AuditFinding> checkPicturesOverText(const std::string& screen, const AuditFrame& shown,
                                                    const AuditFrame& uncovered) const;

    // The dialog on top (whose dim, or itself without one, is drawn last) and its dim; null
    // when no dialog shows.
    const Node* topModal() const;
    const Node* topDim() const;
    // Hides or shows again the top dialog's dim (the undimmed frame is drawn without it).
    void setDimVisible(bool visible);
    // Pixels the dim leaves as they were (undimmed: the frame without the dim) that no node
    // drawn above the dim covers: something under the dim is drawn over it.
    std::vector<AuditFinding> checkDimmed(const std::string& screen, const AuditFrame& shown,
                                          const AuditFrame& undimmed) const;
    // Taps the centre of every touchable node under the top dialog (a touch that begins and is
    // cancelled, so nothing is clicked) and reports every node under the dialog that takes it.
    std::vector<AuditFinding> probeTouches(const std::string& screen) const;

    const std::vector<Node>& nodes() const { return m_nodes; }
    // Whether the node is drawn before the last screen-wide picture or mask (under it).
    bool isCovered(const Node& entry) const;
    // The node's entry, or null when it was not collected (hidden).
    const Node* find(cocos2d::CCNode* node) const;

    static std::string className(cocos2d::CCNode* node);
    // The node's content box in world coordinates (an armature's: the box of its bones).
    static cocos2d::CCRect worldBox(cocos2d::CCNode* node);
    // The box the label's text takes (a label with dimensions may show less text than its box).
    static cocos2d::CCRect textBox(cocos2d::CCNode* label);
    // The same box in the label's own space (before its transform).
    static cocos2d::CCRect textRect(cocos2d::CCNode* label);
    // The boxes of the runs of a one-line text that a gap of blanks splits (a sentence with
    // room left for a number or a picture); the text box for any other label.
    static std::vector<cocos2d::CCRect> textRuns(cocos2d::CCNode* label);
    // The four world corners of a rectangle of the node's space, in order.
    static std::vector<cocos2d::CCPoint> corners(cocos2d::CCNode* node, const cocos2d::CCRect& rect);
    // The corners of what a picture draws: a sprite's trimmed rectangle, else its content box.
    static std::vector<cocos2d::CCPoint> drawnCorners(cocos2d::CCNode* node);
    // Whether two convex shapes (corners in order) share more than `slack` across every
    // separating axis (shapes that only touch do not overlap).
    static bool convexOverlap(const std::vector<cocos2d::CCPoint>& a, const std::vector<cocos2d::CCPoint>& b,
                              float slack);
    static bool isLabel(cocos2d::CCNode* node);
    // A rectangle as the findings give it: "(x,y wxh)", whole points.
    static std::string describeRect(const cocos2d::CCRect& r);
    // Whether two boxes share more than `slack` points both ways (boxes that touch do not).
    static bool overlapBeyond(const cocos2d::CCRect& a, const cocos2d::CCRect& b, float slack);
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
    void checkControls(const std::string& screen, std::vector<AuditFinding>& out) const;
    void checkWordBreaks(const std::string& screen, std::vector<AuditFinding>& out) const;
    void checkTextSize(const std::string& screen, float toPixels, std::vector<AuditFinding>& out) const;
    void checkAboveDim(const std::string& screen, std::vector<AuditFinding>& out) const;
    void findPicturesOverText() const;
    void checkLoneWords(const std::string& screen, std::vector<AuditFinding>& out) const;
    // Each shown label wrapped on two lines or more, with its lines and its text's code points.
    void forEachWrappedText(const std::function<void(const Node&, const std::vector<cocos2d::CCTextLine>&,
                                                     const std::vector<uint32_t>&)>& visit) const;
    void checkEdges(const std::string& screen, const AuditFrame& shown, const AuditFrame& bare,
                    std::vector<AuditFinding>& out) const;
    void checkDialogsUnder(const std::string& screen, std::vector<AuditFinding>& out) const;
    // The plate a label stands on: the topmost background drawn before it under its text's
    // centre; null for none.
    const Node* plateOf(const Node& label, const cocos2d::CCRect& text) const;
    // A dialog's board: the largest background it draws but its dim; null for none.
    const Node* boardOf(cocos2d::CCNode* dialog) const;
    // Whether the node draws pixels of its own (a picture, a plate, a label, an armature).
    bool draws(cocos2d::CCNode* node) const;
    // The collected control whose touch area the node lies in and is part of (it or an
    // ancestor); null for none.
    const Node* ownerControl(const Node& entry) const;
    bool isInside(const Node& entry, const Node& ancestor) const;
    // Whether the label is a caption on a button's face: the plate is part of the control the
    // label is part of, wider than high (a round badge's number is no caption), and its texts
    // stand on one row (a card with lines of text is no button face).
    bool isCaptionOnFace(const Node& label, const Node& plate) const;
    void checkNineSlices(const std::string& screen, std::vector<AuditFinding>& out) const;
    void checkContrast(const std::string& screen, const AuditFrame& shown, const AuditFrame& bare,
                       std::vector<AuditFinding>& out) const;
    void checkTextsUnderDialog(const std::string& screen, const AuditFrame& shown, const AuditFrame& bare,
                               std::vector<AuditFinding>& out) const;
    void checkScreenEdge(const std::string& screen, const AuditFrame& shown, const AuditFrame& bare,
                         std::vector<AuditFinding>& out) const;
    void checkEmptyBoxes(const std::string& screen, std::vector<AuditFinding>& out) const;
    void checkAnswerColours(const std::string& screen, const AuditFrame& bare, std::vector<AuditFinding>& out) const;

    Hooks m_hooks;
    std::vector<Node> m_nodes;
    std::vector<std::pair<cocos2d::CCNode*, unsigned char>> m_hiddenLabels;
    std::vector<std::pair<cocos2d::CCNode*, unsigned char>> m_hiddenPictures;
    // Labels and the pictures drawn after them over their text's box (found by check()).
    mutable std::vector<std::pair<const Node*, const Node*>> m_overText;
    cocos2d::CCNode* m_hiddenDim = nullptr;
    // The boxes of what the director draws over the scene (platform overlays).
    std::vector<cocos2d::CCRect> m_overlayBoxes;
    std::string m_language = "en";
    std::vector<std::string> m_yesCaptions;
    std::vector<std::string> m_noCaptions;
    cocos2d::CCSize m_screen;
    int m_coverIndex = 0;
    // Indices in m_nodes of the top dialog and its dim; -1 for none.
    int m_topModal = -1;
    int m_topDim = -1;
};
