#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/PKNodeLayout.h"
#include "nodes/CCNodeRGBA.h"

// The food tip of the play screen: every cooking step that makes a dish, one under the other
// as picture equations (inputs, arrow, ware, equal sign, result; the last result is the
// dish), as large as the board allows; a dish served as it is shows alone. Built once from
// the layout's tip-board placeholder, whose children give the dish's place, the row area and
// one row template per input count; shown again whenever the screen asks for a tip.
class PKTipBoard : public cocos2d::CCNodeRGBA {
public:
    // Layout tags inside the placeholder.
    enum Tag {
        kTagDish = 33001,
        kTagLineStart = 33002,
        kTagLineEnd = 33003,
        kTagRowArea = 33004,
        kTagRowOne = 33100,
        kTagRowTwo = 33200,
        kTagRowThree = 33300,
    };
    static constexpr float kFadeInSeconds = 0.5f;
    // Between two recipe steps laid out one under the other, and how far a step may grow.
    static constexpr float kRowGap = 6.f;
    static constexpr float kMaxRowScale = 1.6f;

    // A place of the template: where, and the box an icon is fitted into.
    struct Slot {
        cocos2d::CCPoint position;
        cocos2d::CCSize size;
    };
    struct RowTemplate {
        cocos2d::CCPoint origin;
        std::vector<Slot> inputs;
        cocos2d::CCPoint arrow;
        float arrowScale = 1.f;
        Slot ware;
        cocos2d::CCPoint equal;
        float equalScale = 1.f;
        Slot result;
    };

    // Autoreleased; null for a null layout node.
    static PKTipBoard* create(cocos2d::CCNode* layout);

    // Shows the dish with its steps (fading in); an empty or null key clears the board, the
    // dish already shown changes nothing.
    void setDish(const char* foodKey);
    const std::string& getCurrentDish() const { return m_currentDish; }

    // Same factory as the step group's.
    static cocos2d::CCNode* createItemIcon(int id);

    const RowTemplate& getRowTemplate(int inputs) const { return m_rows[static_cast<size_t>(inputs - 1)]; }
    float getStepSpacing() const { return m_stepSpacing; }
    // The node holding the step equations and their separators (scaled to fit the board).
    cocos2d::CCNode* getStepHolder() const { return m_steps; }

    bool initWithLayout(cocos2d::CCNode* layout);

private:
    PKTipBoard() = default;
    void buildDish();
    void readRowTemplate(cocos2d::CCNode* row, int firstTag, int inputs, RowTemplate& out);

    Slot m_dish;
    int m_dishZ = 0;
    PKNodeLayout m_lineStart;
    PKNodeLayout m_lineEnd;
    float m_stepSpacing = 0.f;
    float m_lineSlope = 0.f;
    float m_lineScaleSlope = 0.f;
    bool m_hasRowArea = false;
    Slot m_rowArea;
    // The box of the row templates' slots (their own space).
    float m_rowWidth = 0.f;
    float m_rowHeight = 0.f;
    float m_rowCentreX = 0.f;
    float m_rowMiddle = 0.f;
    std::array<RowTemplate, 3> m_rows;
    std::string m_currentDish;
    cocos2d::CCNodeRGBA* m_steps = nullptr;
};
