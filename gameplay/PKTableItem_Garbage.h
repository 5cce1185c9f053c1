#pragma once

#include "gameplay/PKReachableItem.h"

namespace cocos2d::extension {
class CCArmature;
}
class PKEraserSprite;

// A dirty table left by a customer: it stays until the player rubs it clean with a finger
// (or the chef reaches it), and while it lies on a seat the seated customer loses patience
// faster. Cleaned, it posts "garbage_cleared" and goes.
class PKTableItem_Garbage : public PKReachableItem {
public:
    static constexpr const char* kCleaningFile = "effects/cleanTable/cleanTable.ExportJson";
    static constexpr const char* kDirtFrame = "mucky.png";

    static PKTableItem_Garbage* create();

    void onEnter() override;
    void onExit() override;
    void consume() override;

    PKEraserSprite* getEraser() const { return m_eraser; }
    cocos2d::extension::CCArmature* getCleaningArmature() const { return m_cleaningArmature; }

private:
    PKTableItem_Garbage();
    bool init() override;

    void onCleaningStarted(cocos2d::CCObject* eraser);
    void onCleaningStopped(cocos2d::CCObject* eraser);
    void onCleaned(cocos2d::CCObject* eraser);
    void goAway();

    cocos2d::extension::CCArmature* m_cleaningArmature = nullptr;
    PKEraserSprite* m_eraser = nullptr;
};
