/*
 * Loads a JSON description of font files and of named fonts, each an ordered list of those files,
 * and writes the named lists out again. load must run first, since resolve and build work from the
 * maps it fills. It reports bad entries and carries on, so one run shows as many problems as it
 * can. The output holds file names only; installed paths and package names stay behind.
 */
#include "FontMap.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "FileIo.h"
#include "JsonDocument.h"

namespace tools {

bool FontMap::load(const std::string& path, Diagnostics& diag)
{
    m_source = path;
    JsonDocument doc;
    if (!doc.load(path, diag)) return false;
    // Messages may already be present from earlier work, so success is judged by whether this load
    // adds any.
    size_t before = diag.messages().size();
    const auto& root = doc.root();
    if (!root.IsObject() || !root.HasMember("files") || !root["files"].IsObject() || !root.HasMember("fonts")
        || !root["fonts"].IsObject()) {
        doc.error(diag, "", "fonts.json must be an object with \"files\" and \"fonts\" objects");
        return false;
    }
    doc.checkKeys(diag, "", root, {"files", "fonts"});
    // Files are read before fonts because each font's list is checked against the accepted files.
    for (auto it = root["files"].MemberBegin(); it != root["files"].MemberEnd(); ++it) {
        std::string key = it->name.GetString();
        std::string p = "/files/" + key;
        const auto& v = it->value;
        // Keys must be plain names without a slash, as resolve takes a face starting with '/' to
        // be a path.
        if (key.find('/') != std::string::npos || !v.IsObject() || !v.HasMember("path") || !v["path"].IsString()) {
            doc.error(diag, p,
                      "a file entry is \"<file name>\": {\"path\": \"/usr/share/fonts/...\", \"package\": ...}");
            continue;
        }
        doc.checkKeys(diag, p, v, {"path", "package"});
        File f;
        f.path = v["path"].GetString();
        if (v.HasMember("package") && v["package"].IsString()) f.package = v["package"].GetString();
        if (!FileIo::exists(f.path))
            doc.error(
                diag, p + "/path",
                "font file " + f.path + " is not installed"
                    + (f.package.empty() ? std::string() : " (Debian package " + f.package + ", see scripts/setup)"));
        // A font that is not installed is still stored, so the lists naming it do not raise a
        // second error.
        files[key] = f;
    }
    for (auto it = root["fonts"].MemberBegin(); it != root["fonts"].MemberEnd(); ++it) {
        std::string name = it->name.GetString();
        std::string p = "/fonts/" + name;
        const auto& v = it->value;
        if (!v.IsArray() || v.Empty()) {
            doc.error(diag, p, "a font maps to a non-empty array of file names");
            continue;
        }
        std::vector<std::string> chain;
        for (rapidjson::SizeType i = 0; i < v.Size(); ++i) {
            if (!v[i].IsString() || !files.count(v[i].GetString())) {
                doc.error(diag, JsonDocument::child(p, i), "not a file listed in \"files\"");
                // Only the bad element is dropped; the rest keep their order, and the message
                // already makes load fail.
                continue;
            }
            chain.push_back(v[i].GetString());
        }
        fonts[name] = chain;
    }
    return diag.messages().size() == before;
}

std::string FontMap::resolve(const std::string& face) const
{
    // An absolute path passes through without a lookup; an unknown name gives an empty string.
    if (!face.empty() && face[0] == '/') return face;
    auto it = files.find(face);
    return it == files.end() ? std::string() : it->second.path;
}

std::string FontMap::outputJson() const
{
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    w.SetIndent(' ', 2);
    w.StartObject();
    for (const auto& [name, chain] : fonts) {
        w.Key(name.c_str());
        w.StartArray();
        for (const auto& file : chain) w.String(file.c_str());
        w.EndArray();
    }
    w.EndObject();
    return std::string(buffer.GetString()) + "\n";
}

bool FontMap::build(const std::string& outDir, Diagnostics& diag) const
{
    std::string mapPath = FileIo::joinPath(outDir, "fonts.json");
    if (!FileIo::writeAtomic(mapPath, outputJson())) diag.error(mapPath, "cannot write the file");
    // Unlike load, this looks at the whole of diag, so an earlier error gives false even when the
    // file was written.
    return diag.ok();
}

} // namespace tools
