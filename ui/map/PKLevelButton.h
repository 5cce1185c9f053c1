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

    // setup's stars: those of the player's record of the level.
    static constexpr int kRecordStars = -1;

    // Prepares the button for a level: the click target, the face and caption from the
    // player's progress on the current map, and the stars: the record's, or (stars >= 0)
    // that many, as before a win whose improved stars pop in later. Every star sprite is set
    // either way: a button from the pool shows nothing of the level it served before.
    void setup(int level, cocos2d::CCObject* target, cocos2d::SEL_MenuHandler selector, int stars = kRecordStars);
    void setup(int, cocos2d::CCObject*, cocos2d::SEL_MenuHandler, bool) = delete; // a yes/no is no count
    // The same for the level it has, with the record's stars (after a barrier opened).
    void refresh();
    // Empty stars above the count, filled ones up to it.
    void setStars(int stars);
    // Shows the filled stars up to the count, each popping in.
    void popStars(int stars);

    // What a button draws at its full scale, around its position: the face and the three star
    // slots, whether the stars show yet or not. Empty before the map's sheet is loaded.
    static cocos2d::CCRect footprint();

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
    void applyProgress(int stars);
    void removeFace();
    void showStars(bool empties, int filledUpTo);

    int m_level = 0;
    PKPoolDelegate* m_pool = nullptr;
    const char* m_faceFrame = "";
    PKSprite* m_emptyStars[kStarSlots] = {};
    PKSprite* m_filledStars[kStarSlots] = {};
};
