/*
 * Checks that JsonText enforces the same depth and length limits when parsing, reading files and
 * writing. Inputs sit exactly on a limit and one past it, so an off-by-one in either direction
 * fails. Failed calls must also leave their output empty: a null document or an empty string.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/JsonText.h"

using cocos2d::JsonText;

namespace {

// Depth counts the open brackets, so nested(2) is "[[]]" and has depth 2.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonTextTest, NestingIsLimited)
{
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        // Part of the expected message; an empty string is found in any text, so successful cases
        // check nothing here.
        const char* error;
    };
    // The object case opens 64 arrays and then an object, which makes level 65. Its arrays are
    // never closed, yet the depth error is expected, so that check must come before the end of the
    // text is reached.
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

TEST(JsonTextTest, LengthIsLimitedForTextAndFiles)
{
    // Two characters before and two after the 100 make 104 bytes: a limit of 104 passes and 103
    // fails.
    const std::string text = "[\"" + std::string(100, 'x') + "\"]";
    rapidjson::Document doc;
    std::string error;
    EXPECT_TRUE(JsonText::parse(doc, text, error, JsonText::kMaxDepth, text.size()));
    EXPECT_FALSE(JsonText::parse(doc, text, error, JsonText::kMaxDepth, text.size() - 1));
    EXPECT_EQ(error, "longer than " + std::to_string(text.size() - 1) + " bytes");
    EXPECT_TRUE(JsonText::isOverLimit(error));
    EXPECT_TRUE(doc.IsNull());

    std::string path = testing::TempDir() + "json_text_length.json";
    std::ofstream(path, std::ios::binary) << text;
    std::string read;
    EXPECT_TRUE(JsonText::readFile(path, read, error, text.size()));
    EXPECT_EQ(read, text);
    EXPECT_FALSE(JsonText::readFile(path, read, error, text.size() - 1));
    // The earlier successful read filled this string, so a failed read has to clear it.
    EXPECT_TRUE(read.empty());
    EXPECT_FALSE(JsonText::parseFile(doc, path, error, JsonText::kMaxDepth, text.size() - 1));
    EXPECT_TRUE(JsonText::parseFile(doc, path, error));
    EXPECT_FALSE(JsonText::readFile(path + ".missing", read, error));
    std::remove(path.c_str());
}

TEST(JsonTextTest, NothingIsWrittenThatCannotBeReadBack)
{
    // Depth 0 is the bare number 7, depth 1 is [7] and depth 3 is [{"k":[7]}].
    for (int depth : {0, 1, JsonText::kMaxDepth, JsonText::kMaxDepth + 1, 5000}) {
        SCOPED_TRACE(depth);
        rapidjson::Document doc;
        rapidjson::Value* inner = &doc;
        // Built in place from the outside in, alternating arrays and objects.
        for (int level = 0; level < depth; ++level) {
            if (level % 2 == 0) {
                inner->SetArray();
                inner->PushBack(rapidjson::Value(), doc.GetAllocator());
                // The pointer stays valid because this container gets no second element that could
                // move the first.
                inner = &(*inner)[0];
            } else {
                inner->SetObject();
                inner->AddMember("k", rapidjson::Value(), doc.GetAllocator());
                inner = &(*inner)["k"];
            }
        }
        inner->SetInt(7);
        EXPECT_EQ(JsonText::depthOf(doc), depth);
        std::string text;
        bool written = JsonText::write(doc, text);
        EXPECT_EQ(written, depth <= JsonText::kMaxDepth);
        if (!written) {
            EXPECT_TRUE(text.empty());
            continue;
        }
        rapidjson::Document back;
        std::string error;
        EXPECT_TRUE(JsonText::parse(back, text, error)) << error;
        EXPECT_TRUE(back == doc);
    }
}

} // namespace
