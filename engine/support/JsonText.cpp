/*
 * Moves JSON between files, text and rapidjson values under a size and a depth limit. parseFile
 * chains readFile and parse, so the first of them to fail leaves its message in error. write
 * measures the value with depthOf first, because the rapidjson writer's walk is recursive and
 * depthOf's is not.
 */
#include "support/JsonText.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

namespace cocos2d {

bool JsonText::readFile(const std::string& path, std::string& text, std::string& error, size_t maxBytes)
{
    text.clear();
    std::error_code ec;
    // The error_code overload reports a missing file through ec instead of throwing.
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "cannot read: " + ec.message();
        return false;
    }
    if (size > maxBytes) {
        error = "longer than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open";
        return false;
    }
    // Read at most one byte past the limit: the file may grow between the two looks.
    text.resize((size_t)size + 1);
    in.read(text.data(), (std::streamsize)text.size());
    // Shrinks the buffer to what arrived. A 10-byte file gets 11 bytes of room and gcount gives
    // 10; reaching the end sets eof and fail but not bad, so only bad() counts as an error below.
    text.resize((size_t)in.gcount());
    if (in.bad()) {
        error = "cannot read";
        text.clear();
        return false;
    }
    if (text.size() > maxBytes) {
        error = "longer than " + std::to_string(maxBytes) + " bytes";
        text.clear();
        return false;
    }
    return true;
}

bool JsonText::parseFile(rapidjson::Document& doc, const std::string& path, std::string& error, int maxDepth,
                         size_t maxBytes)
{
    // Cleared before reading, so a failed read does not leave the previous content in doc.
    doc.SetNull();
    std::string text;
    return readFile(path, text, error, maxBytes) && parse(doc, text, error, maxDepth, maxBytes);
}

int JsonText::depthOf(const rapidjson::Value& value)
{
    int deepest = 0;
    // Each value is paired with the number of containers around it. For [[1]] the outer array at 0
    // gives 1, the inner at 1 gives 2, and the number adds nothing.
    std::vector<std::pair<const rapidjson::Value*, int>> pending {{&value, 0}};
    while (!pending.empty()) {
        auto [v, depth] = pending.back();
        pending.pop_back();
        if (v->IsArray()) {
            deepest = std::max(deepest, depth + 1);
            for (const rapidjson::Value& item : v->GetArray()) pending.emplace_back(&item, depth + 1);
        } else if (v->IsObject()) {
            deepest = std::max(deepest, depth + 1);
            for (const auto& member : v->GetObject()) pending.emplace_back(&member.value, depth + 1);
        }
    }
    return deepest;
}

bool JsonText::write(const rapidjson::Value& value, std::string& out, int maxDepth)
{
    out.clear();
    if (depthOf(value) > maxDepth) return false;
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // Accept also fails on NaN or infinity, which the default writer refuses; out is still empty
    // then.
    if (!value.Accept(writer)) return false;
    out.assign(buffer.GetString(), buffer.GetSize());
    return true;
}

} // namespace cocos2d
