// Text for outside the game loses the soft hyphens the game's labels break long compounds at,
// and nothing else.
#include <gtest/gtest.h>

#include <string>

#include "core/PKPlainText.h"

namespace {

TEST(PlainText, DropsSoftHyphensAndKeepsEveryOtherCharacter)
{
    struct Case {
        const char* shown;
        const char* plain;
    };
    const Case cases[] = {
        {"", ""},
        {"Warm\u00ADhalte\u00ADteller", "Warmhalteteller"},
        {"Schokoladen\u00ADkuchen & Weihnachts\u00ADpudding", "Schokoladenkuchen & Weihnachtspudding"},
        {"\u00ADEnde\u00AD", "Ende"},
        // A hard hyphen is part of the name.
        {"Heidel\u00ADbeer-Muffin", "Heidelbeer-Muffin"},
        // A letter whose UTF-8 ends in the soft hyphen's last byte ("í" is C3 AD).
        {"Caf\u00ED Mar\u00EDa", "Caf\u00ED Mar\u00EDa"},
        // Thai and Chinese names carry none.
        {"\u0E1E\u0E32\u0E22", "\u0E1E\u0E32\u0E22"},
        {"\u5DE7\u514B\u529B", "\u5DE7\u514B\u529B"},
        // A stray lead byte is left as it came.
        {"a\xC2z", "a\xC2z"},
    };
    for (const Case& c : cases) EXPECT_EQ(PKPlainText::of(std::string(c.shown)), c.plain) << c.shown;
    EXPECT_EQ(PKPlainText::of(static_cast<const char*>(nullptr)), "");
}

} // namespace
