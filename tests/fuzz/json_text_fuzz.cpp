// JSON as the game's readers parse it: strict (font map, notifications, sound banks) and
// relaxed (armatures: comments, trailing commas, NaN). Whatever is accepted nests no deeper
// than the limit.
#include "FuzzSupport.h"
#include "support/JsonText.h"

namespace {

int depthOf(const rapidjson::Value& v)
{
    int deepest = 0;
    if (v.IsArray()) {
        for (const rapidjson::Value& item : v.GetArray()) deepest = std::max(deepest, depthOf(item));
        return deepest + 1;
    }
    if (v.IsObject()) {
        for (const auto& member : v.GetObject()) deepest = std::max(deepest, depthOf(member.value));
        return deepest + 1;
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    std::string error;
    rapidjson::Document strict;
    if (cocos2d::JsonText::parse(strict, text, size, error))
        fuzz::check(depthOf(strict) <= cocos2d::JsonText::kMaxDepth);
    constexpr unsigned kRelaxed
        = rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag | rapidjson::kParseNanAndInfFlag;
    rapidjson::Document relaxed;
    if (cocos2d::JsonText::parse<kRelaxed>(relaxed, text, size, error))
        fuzz::check(depthOf(relaxed) <= cocos2d::JsonText::kMaxDepth);
    return 0;
}
