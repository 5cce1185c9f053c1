/*
 * Turns the video service's JSON replies into plain values without relying on the presence or type
 * of a field. Both readers give nullopt when the outer shape is wrong, which keeps a bad reply
 * apart from an empty list.
 */
#include "platform/video/VideoServiceReply.h"

#include <algorithm>

#include "support/JsonText.h"

namespace kitchen {

namespace {

// A missing key, a string, 3.0 or 3000000000 (beyond an int) all read as 0.
int integerOf(const rapidjson::Value& object, const char* key)
{
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
}

} // namespace

std::optional<std::vector<VideoServiceReply::ListedVideo>> VideoServiceReply::readList(const std::string& body,
                                                                                       size_t limit)
{
    rapidjson::Document doc;
    std::string error;
    if (!cocos2d::JsonText::parse(doc, body, error) || !doc.IsObject()) return std::nullopt;
    auto data = doc.FindMember("data");
    if (data == doc.MemberEnd() || !data->value.IsArray()) return std::nullopt;
    std::vector<ListedVideo> videos;
    for (const rapidjson::Value& v : data->value.GetArray()) {
        // Counts the videos kept, not the entries seen: skipped entries do not use up the limit.
        if (videos.size() >= limit) break;
        if (!v.IsObject()) continue;
        auto id = v.FindMember("id");
        if (id == v.MemberEnd() || !id->value.IsInt()) continue;
        ListedVideo video;
        video.id = id->value.GetInt();
        auto owner = v.FindMember("owner_name");
        // The length is passed along so that a name containing a zero character is not cut there.
        if (owner != v.MemberEnd() && owner->value.IsString())
            video.owner.assign(owner->value.GetString(), owner->value.GetStringLength());
        video.level = integerOf(v, "level");
        video.score = integerOf(v, "score");
        // A star value of 7 becomes 3, and -1 becomes 0.
        video.stars = std::clamp(integerOf(v, "star"), 0, 3);
        videos.push_back(std::move(video));
    }
    return videos;
}

std::optional<int> VideoServiceReply::readUploadId(const std::string& body)
{
    rapidjson::Document doc;
    std::string error;
    if (!cocos2d::JsonText::parse(doc, body, error) || !doc.IsObject()) return std::nullopt;
    auto id = doc.FindMember("id");
    if (id == doc.MemberEnd() || !id->value.IsInt()) return std::nullopt;
    return id->value.GetInt();
}

} // namespace kitchen
