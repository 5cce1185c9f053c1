#pragma once

#include "core/PKBaseButton.h"

class PKPoolDelegate;
class PKSprite;

// The button of one level on a world map: its face tells the level's play type (or that it
// is locked), the number is its caption, and three star slots above it show the stars won.
// Buttons come from a pool (PKLevelBtnPool): a part of the map takes one per level when it
// is built, and the button gives itself back when it leaves the scene graph; so only the
// face and the caption are made per use.
class PKLevelButton : public PKBaseButton {
public:
    // Star slots 1 (left) to 3 (right).
    static constexpr int kStarSlots = 3;

    // A button with its six star sprites; the pool gets it back when it leaves the scene.
    static PKLevelButton* create(PKPoolDelegate* pool);

    // Prepares the button for a level: the click target, the face and caption from the
    // player's progress on the current map, and (with showStars) the stars won.
    void setup(int level, cocos2d::CCObject* target, cocos2d::SEL_MenuHandler selector, bool showStars);
    // The same for the level it has, always with the stars (after a barrier opened).
    void refresh();
    // Empty stars above the count, filled ones up to it.
    void setStars(int stars);
    // Shows the filled stars up to the count, each popping in.
    void popStars(int stars);

    int getLevel() const { return m_level; }
    // The face's sprite-frame name ("" without one).
    const char* getFaceFrame() const { return m_faceFrame; }
    PKSprite* getEmptyStar(int slot) const;
    PKSprite* getFilledStar(int slot) const;

    void setTouchEnabled(bool enabled) override;
    void onExit() override;
    // What leaving the scene graph does: the face goes, the click target is forgotten and
    // the pool takes the button back. For a button taken and never shown.
    void returnToPool();

private:
    explicit PKLevelButton(PKPoolDelegate* pool) : PKBaseButton(nullptr, nullptr), m_pool(pool) {}
    bool initStars();
    // Steps shared by setup and refresh: face, touch, stars, caption.
    void applyProgress(bool showStars);
    void removeFace();
    void showStars(bool empties, int filledUpTo);

    int m_level = 0;
    PKPoolDelegate* m_pool = nullptr;
    const char* m_faceFrame = "";
    PKSprite* m_emptyStars[kStarSlots] = {};
    PKSprite* m_filledStars[kStarSlots] = {};
};
