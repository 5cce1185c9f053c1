#pragma once

#include "cocostudio/gui/Widget.h"

namespace cocos2d {
class CCLabelBMFont;
}

namespace cocos2d::extension {

// A bitmap-font text widget (.fnt file). Its size follows the text unless it does not
// ignore its size, in which case the text is stretched to it.
class LabelBMFont : public Widget {
public:
    static LabelBMFont* create();
    static CCObject* createInstance();

    void setFntFile(const char* fileName);
    const char* getFntFile() const { return m_strFntFile.c_str(); }
    void setText(const char* value);
    const char* getStringValue() const { return m_strStringValue.c_str(); }
    CCLabelBMFont* getLabelRenderer() { return m_pLabelBMFontRenderer; }

    CCNode* getVirtualRenderer() override;
    std::string getDescription() const override { return "LabelBMFont"; }

protected:
    void onSizeChanged() override;

    CCLabelBMFont* m_pLabelBMFontRenderer = nullptr;
    std::string m_strFntFile;
    std::string m_strStringValue;
};

typedef LabelBMFont UILabelBMFont;

} // namespace cocos2d::extension
