/*
 * Checks that a new play's record is named after its level and that level's stored count plus one,
 * each level counting under its own key.
 */
#include "../data/records_test_support.h"

#include "data/PKGamePlayData.h"
#include "online/PKLevelPlayCounter.h"

namespace {

class LevelPlayCounter : public records_test::RecordsTest {
protected:
    // The counter is purged before the base class takes the records down.
    void TearDown() override
    {
        PKLevelPlayCounter::purge();
        RecordsTest::TearDown();
    }
};

TEST_F(LevelPlayCounter, NamesThePlayRecordAfterTheStoredCountPlusOne)
{
    struct Case {
        int stored; // -1: none stored
        const char* record;
    };
    // No count and a stored 0 both give Times1, while 3 gives Times4. The -1 row must stay first:
    // later rows leave a count behind.
    for (const Case& c : {Case {-1, "Level12-Times1"}, Case {0, "Level12-Times1"}, Case {3, "Level12-Times4"}}) {
        if (c.stored >= 0) PKUserDBObject::getObject("LevelPlayCountObject")->setInt(c.stored, "LevelPlayCount12");
        PKGamePlayData* play = PKLevelPlayCounter::getInstance()->createPlayData(12);
        ASSERT_NE(play, nullptr);
        EXPECT_STREQ(play->getRecord()->getName(), c.record);
        // The caller owns the returned play data and has to release it.
        play->release();
    }
    // Another level's count does not count for this one.
    PKGamePlayData* other = PKLevelPlayCounter::getInstance()->createPlayData(5);
    EXPECT_STREQ(other->getRecord()->getName(), "Level5-Times1");
    other->release();
}

} // namespace
