#pragma once

#include <string>

#include "core/PKBaseButton.h"

namespace cocos2d {
class CCSprite;
}
class PKSprite;

// A premium material on the level page: its picture on a small board, a badge with the
// player's stock ("+" when none and buying is offered) and a check mark while the material
// is taken into the level. A material out of stock cannot be selected; tapping it is the
// way to buy it.
class PKOrganicButton : public PKBaseButton {
public:
    static PKOrganicButton* create(const char* texturePath, int count, bool showPlus, cocos2d::CCObject* target,
                                   cocos2d::SEL_MenuHandler selector);

    void onReleased() override;
    void setTouchEnabled(bool enabled) override { m_bTouchEnabled = enabled; }

    void setCount(int count);
    // Ignored while the count is 0.
    void setSelected(bool selected);
    void showCheckMark(bool on);

    int getCount() const { return m_count; }
    bool isSelected() const { return m_selected; }
    PKSprite* getCheckMark() const { return m_checkMark; }
    const std::string& getMaterialName() const { return m_materialName; }
    void setMaterialName(const std::string& name) { m_materialName = name; }

private:
    PKOrganicButton(cocos2d::CCObject* target, cocos2d::SEL_MenuHandler selector) : PKBaseButton(target, selector) {}
    bool initWithTexture(const char* texturePath, int count, bool showPlus);

    int m_count = 0;
    bool m_showPlus = false;
    cocos2d::CCSprite* m_board = nullptr;
    PKSprite* m_checkMark = nullptr;
    bool m_selected = false;
    std::string m_materialName;
};
