/*
 * Builds the money bar in ten languages, at full energy and with one energy spent, and checks the
 * gaps between the energy count, its status and the add button. The language is set before each
 * bar is created, and the energy manager's state decides whether the add button must show. Bars
 * below full energy stay stacked in the scene for one screenshot at the end.
 */
#include "level_test_support.h"

#include "ui/map/PKMoneyBar.h"

using namespace cocos2d;

namespace {

class MoneyBarLayout : public LevelFixture {};

// The energy count, its status (countdown or "Full") and the add button stand side by side: in
// every language's font they must read apart ("4 20:00", never "420:00").
TEST_F(MoneyBarLayout, EnergyCountStatusAndAddButtonReadApartInEveryLanguage)
{
    constexpr float kGap = 6.f;
    CCScene* scene = CCScene::create();
    CCDirector::sharedDirector()->replaceScene(scene);
    runFrames(2);
    float y = 16.f;
    for (const char* language : {"en", "zh-Hans", "zh-Hant", "fr", "it", "de", "es", "ja", "pt", "th"}) {
        m_shell->languages = {language};
        resetLanguage();
        // Full comes first, so the second pass always has an energy to spend and drops below full.
        for (bool full : {true, false}) {
            PKEnergyManager* energy = PKEnergyManager::getInstance();
            if (full)
                energy->refillEnergy("test");
            else
                ASSERT_TRUE(energy->useEnergy());
            PKMoneyBar* bar = PKMoneyBar::create(nullptr, false);
            ASSERT_NE(bar, nullptr);
            bar->setPosition(ccp(20.f, y));
            scene->addChild(bar);
            runFrames(40); // past the count's bounce
            auto* count = static_cast<CCLabelTTF*>(bar->getChildByTag(PKMoneyBar::kEnergyLabel));
            auto* status = static_cast<CCLabelTTF*>(bar->getChildByTag(PKMoneyBar::kEnergyStatus));
            CCNode* add = bar->getButtonLayer()->getChildByTag(PKMoneyBar::kAddEnergyButton);
            ASSERT_TRUE(count && status && add);
            std::string shown = std::string(count->getString()) + " / " + status->getString();
            // Both labels are children of the bar, so their boxes share one space and need no
            // conversion.
            EXPECT_LE(count->boundingBox().getMaxX() + kGap, status->boundingBox().getMinX())
                << language << ": " << shown;
            EXPECT_EQ(add->isVisible(), !full);
            if (!full) {
                EXPECT_LE(status->boundingBox().getMaxX() + kGap, add->boundingBox().getMinX())
                    << language << ": " << shown;
            }
            // One bar per language below full energy stays for the picture.
            if (full) {
                bar->removeFromParent();
            } else {
                // The kept bar leaves the manager's observers, so it is not told of the refill
                // below.
                energy->removeObserver(bar);
                // Rows start at 16 and step by 68, so the tenth stands at 628.
                y += 68.f;
            }
        }
        PKEnergyManager::getInstance()->refillEnergy("test");
    }
    screenshot(screenPath("money_bar_languages.png"));
}

} // namespace
