#pragma once

#include "base/CCWeakRef.h"
#include <string>

#include "extensions/CCTableViewCell.h"

class PKButtonLayer;

// A row of the recipe list: the dish's picture on a small board, its name, "New" for a dish
// never cooked, and while selected a highlight board with the practice button, whose click
// goes to the row's callback with the row.
class PKFoodItemTableCell : public cocos2d::extension::CCTableViewCell {
public:
    enum Tag { kTagSelectBoard = 10, kTagPractice = 11, kTagPracticeLayer = 12 };
    // A row's size in the list; wide enough for a long word of a dish name beside the picture
    // and the practice button at a size that reads.
    static constexpr float kRowWidth = 380.f;
    static constexpr float kRowHeight = 100.f;

    static PKFoodItemTableCell* create(const std::string& dish, bool selected);
    void setup(const std::string& dish, bool selected);
    void setSelected(bool selected);
    void setCallback(cocos2d::CCObject* target, cocos2d::SEL_CallFuncO selector);
    void onPracticeClicked(cocos2d::CCObject* sender);

    const std::string& getFoodKey() const { return m_dish; }
    PKButtonLayer* getButtonLayer() const { return m_buttons; }

private:
    std::string m_dish;
    cocos2d::CCWeakRef m_target;
    cocos2d::SEL_CallFuncO m_selector = nullptr;
    PKButtonLayer* m_buttons = nullptr;
};
