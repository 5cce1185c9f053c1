#pragma once

#include "base/CCGeometry.h"
#include "nodes/CCNode.h"

namespace cocos2d {
class CCArray;
class CCLabelTTF;
class CCProgressTimer;
} // namespace cocos2d
class PKMedal;

// The HUD's top bar: the level's score, a progress bar that fills towards the three star
// thresholds and lights a grade star at each, a medal that reacts to every score change and
// catches the flying coins, the pause button, and two fixed target points for effects. The
// HUD drives its animation from its own update.
class PKScoreBar : public cocos2d::CCNode {
public:
    // Tags of "uiPanels/Gaming_topBar.ExportJson" and of the bar's own children.
    enum Tag {
        kTagMedal = 138,
        kTagPauseButton = 144,
        kTagProgressFrame = 160,
        kTagSize = 246,
        kTagPointA = 420,
        kTagPointB = 421,
        kTagFirstMarker = 2777,
        kTagSecondMarker = 2778,
        kTagBlink = 2780,
        kTagProgress = 2781,
        kTagScoreLabel = 2783,
        kTagFirstStar = 11, // 11, 12, 13
    };
    static constexpr const char* kLayoutFile = "uiPanels/Gaming_topBar.ExportJson";
    static constexpr const char* kGradeStarFile = "effects/gradeStar/gradeStar.ExportJson";
    static constexpr unsigned int kEventStarLit = 2458424001u;
    static constexpr float kFirstStarRatio = 0.6f;
    static constexpr float kSecondStarRatio = 0.8f;

    static PKScoreBar* create();
    ~PKScoreBar() override;

    void setStarScores(unsigned int first, unsigned int second, unsigned int third);
    void setScore(unsigned int score);
    // The score with the bar already at its place and every grade star it reaches lit.
    void settle(unsigned int score);
    void reset();
    // One step of the progress animation (the HUD calls it every frame; dt is not used).
    void update(float dt) override;
    void onPauseTapped(cocos2d::CCObject* sender);

    // Computed on the first call and kept.
    cocos2d::CCPoint getMedalWorldPosition();
    // Where the reference points lie once the bar rests at the top of the screen; computed
    // on the first call and kept.
    cocos2d::CCPoint getTopBarPointA();
    cocos2d::CCPoint getTopBarPointB();

    void onEnter() override;

    // The progress percentage the score aims at (not capped at 100).
    float getTargetPercentage() const { return m_targetPercentage; }
    bool isAnimating() const { return m_animating; }
    // The grade stars lit so far (0 to 3).
    int getNextStarIndex() const { return m_nextStar; }
    // The score the bar shows.
    unsigned int getShownScore() const { return m_lastScore; }
    float getPercentage() const;
    // Whether the bar's layout has been built (on its first entry).
    bool isBuilt() const { return m_built; }
    static float targetPercentage(unsigned int score, unsigned int first, unsigned int second, unsigned int third);

private:
    PKScoreBar() = default;
    void build();
    cocos2d::CCPoint topBarPoint(const cocos2d::CCPoint& local, cocos2d::CCPoint& kept);
    void lightStar(int index);

    cocos2d::CCLabelTTF* m_scoreLabel = nullptr;
    cocos2d::CCPoint m_pointA;
    cocos2d::CCPoint m_pointB;
    cocos2d::CCPoint m_pointAWorld;
    cocos2d::CCPoint m_pointBWorld;
    cocos2d::CCPoint m_medalWorld;
    PKMedal* m_medal = nullptr;
    cocos2d::CCProgressTimer* m_progress = nullptr;
    cocos2d::CCArray* m_gradeStars = nullptr;
    unsigned int m_firstScore = 0;
    unsigned int m_secondScore = 0;
    unsigned int m_thirdScore = 0;
    unsigned int m_lastScore = 0;
    float m_targetPercentage = 0.f;
    bool m_animating = false;
    int m_nextStar = 0;
    bool m_built = false;
};
