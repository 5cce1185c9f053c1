#pragma once

#include "cocostudio/gui/Widget.h"

namespace cocos2d::extension {

typedef enum {
    CHECKBOX_STATE_EVENT_SELECTED,
    CHECKBOX_STATE_EVENT_UNSELECTED,
} CheckBoxEventType;

typedef void (CCObject::*SEL_SelectedStateEvent)(CCObject*, CheckBoxEventType);
#define checkboxselectedeventselector(_SELECTOR) (::cocos2d::extension::SEL_SelectedStateEvent)(&_SELECTOR)

// A box with a cross. A touch released on it toggles the selected state and reports the
// new state to the listener; setSelectedState changes the state without an event. The
// state is never read from layout files. While pressed the "selected background" image
// shows; while disabled the two disabled images do.
class CheckBox : public Widget {
public:
    static CheckBox* create();
    static CCObject* createInstance();
    bool init() override;

    void loadTextures(const char* backGround, const char* backGroundSelected, const char* cross,
                      const char* backGroundDisabled, const char* frontCrossDisabled,
                      TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadTextureBackGround(const char* backGround, TextureResType type = UI_TEX_TYPE_LOCAL);
    void loadTextureBackGroundSelected(const char* backGroundSelected, TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadTextureFrontCross(const char* cross, TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadTextureBackGroundDisabled(const char* backGroundDisabled, TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadTextureFrontCrossDisabled(const char* frontCrossDisabled, TextureResType texType = UI_TEX_TYPE_LOCAL);

    void setSelectedState(bool selected);
    bool getSelectedState() const { return m_bIsSelected; }
    // Not retained: the target must outlive the check box's use.
    void addEventListenerCheckBox(CCObject* target, SEL_SelectedStateEvent selector);

    void setFlipX(bool flipX) override;
    void setFlipY(bool flipY) override;
    CCNode* getVirtualRenderer() override { return m_pRenderers[kBackGround]; }
    std::string getDescription() const override { return "CheckBox"; }

protected:
    enum Part { kBackGround, kBackGroundSelected, kFrontCross, kBackGroundDisabled, kFrontCrossDisabled, kPartCount };

    void loadPart(Part part, const char* file, TextureResType type);
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void releaseUpEvent() override;
    void showParts(bool bg, bool bgSelected, bool cross, bool bgDisabled, bool crossDisabled);
    void refreshParts();

    CCNode* m_pRenderers[kPartCount] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    CCSize m_partSizes[kPartCount];
    bool m_bIsSelected = false;
    CCObject* m_pSelectedStateEventListener = nullptr;
    SEL_SelectedStateEvent m_pfnSelectedStateEventSelector = nullptr;
};

typedef CheckBox UICheckBox;

} // namespace cocos2d::extension
