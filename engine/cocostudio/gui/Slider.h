/*
 * Declares a slider widget whose look comes from separately loaded images and whose value is a
 * whole percentage. The images can be loaded in any order, and a part without one is skipped when
 * the slider is laid out. User code sets the value with setPercent() or hears of touches through
 * one listener, while the protected overrides react to size and press state changes.
 */
#pragma once

#include "cocostudio/gui/Widget.h"

namespace cocos2d::extension {

typedef enum {
    SLIDER_PERCENTCHANGED,
} SliderEventType;

typedef void (CCObject::*SEL_SlidPercentChangedEvent)(CCObject*, SliderEventType);
// The cast accepts a method of a class derived from CCObject but also hides a wrong signature. The
// method must take exactly (CCObject*, SliderEventType), and the target must be an object of its
// class.
#define sliderpercentchangedselector(_SELECTOR) (::cocos2d::extension::SEL_SlidPercentChangedEvent)(&_SELECTOR)

// A bar with a progress part and a ball the player drags. The percentage (0-100) follows
// the touch along the bar; each change is reported to the listener.
class Slider : public Widget {
public:
    static Slider* create();
    static CCObject* createInstance();
    bool init() override;

    void loadBarTexture(const char* fileName, TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadProgressBarTexture(const char* fileName, TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadSlidBallTextures(const char* normal, const char* pressed, const char* disabled,
                              TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadSlidBallTextureNormal(const char* normal, TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadSlidBallTexturePressed(const char* pressed, TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadSlidBallTextureDisabled(const char* disabled, TextureResType texType = UI_TEX_TYPE_LOCAL);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return m_bScale9Enabled; }
    void setCapInsets(const CCRect& capInsets);
    void setCapInsetsBarRenderer(const CCRect& capInsets);
    void setCapInsetProgressBarRebderer(const CCRect& capInsets);

    // Values outside 0-100 are clamped, and the listener is not called.
    void setPercent(int percent);
    int getPercent() const { return m_nPercent; }
    // Not retained: the target must outlive the slider's use.
    void addEventListenerSlider(CCObject* target, SEL_SlidPercentChangedEvent selector);

    bool onTouchBegan(CCTouch* touch, CCEvent* event) override;
    void onTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    // Null until a bar texture has been loaded.
    CCNode* getVirtualRenderer() override { return m_pBarRenderer; }
    std::string getDescription() const override { return "Slider"; }

protected:
    // kBallCount is the size of m_pBalls and must stay last.
    enum BallPart { kBallNormal, kBallPressed, kBallDisabled, kBallCount };

    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void loadBall(BallPart part, const char* file, TextureResType type);
    void showBall(BallPart part);
    void layoutParts();
    int percentAt(const CCPoint& worldPoint);
    void percentChangedEvent();

    // The renderers are held as protected children, not retained through these pointers, so a
    // pointer must be replaced when its child is removed.
    CCNode* m_pBarRenderer = nullptr;
    CCNode* m_pProgressBarRenderer = nullptr;
    CCNode* m_pBalls[kBallCount] = {nullptr, nullptr, nullptr};
    CCSize m_progressBarTextureSize;
    // The uncut texture rect of a plain progress sprite; each percentage is cut from it, so cuts
    // do not add up.
    CCRect m_progressFullRect;
    bool m_bProgressRotated = false;
    // Remembered so that setScale9Enabled() can build the renderers again.
    std::string m_strBarFile, m_strProgressFile;
    TextureResType m_eBarTexType = UI_TEX_TYPE_LOCAL, m_eProgressTexType = UI_TEX_TYPE_LOCAL;
    bool m_bScale9Enabled = false;
    // The ignore-size setting to return to when Scale9 is turned off.
    bool m_bPrevIgnoreSize = true;
    // Stored even while Scale9 is off and used once it is turned on.
    CCRect m_capInsetsBar, m_capInsetsProgress;
    int m_nPercent = 0;
    CCObject* m_pSlidPercentListener = nullptr;
    SEL_SlidPercentChangedEvent m_pfnSlidPercentSelector = nullptr;
};

typedef Slider UISlider;

} // namespace cocos2d::extension
