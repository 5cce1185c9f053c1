#include <gtest/gtest.h>

#include <string>

#include "support/JsonText.h"

using cocos2d::JsonText;

namespace {

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonTextTest, NestingIsLimited)
{
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        const char* error;
    };
    const Case cases[] = {
        {"at the limit", nested(JsonText::kMaxDepth), true, ""},
        {"one past the limit", nested(JsonText::kMaxDepth + 1), false, "nested deeper than 64 levels"},
        {"objects count too", std::string(JsonText::kMaxDepth, '[') + "{\"a\": 1}", false, "nested deeper"},
        {"brackets in strings do not count", "[\"" + std::string(1000, '[') + "\"]", true, ""},
        {"byte-order mark", "\xEF\xBB\xBF{\"a\": [1, 2]}", true, ""},
        {"other errors keep their reason", "{\"a\": }", false, "Invalid value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rapidjson::Document doc;
        std::string error;
        EXPECT_EQ(JsonText::parse(doc, c.text.data(), c.text.size(), error), c.ok);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        if (!c.ok) {
            EXPECT_TRUE(doc.IsNull());
        }
    }
}

} // namespace
