/*
 * Validates an armature document and rebuilds its "texture_data" from packed sprite sheets. build
 * loads the JSON, hands it to process and writes the result only if process added no message.
 * process works in passes that feed each other: bones and their display counts come first,
 * animations are checked against them, then sheets and source anchors are read, and finally one
 * texture entry is made per distinct image. Errors are collected rather than stopping at the
 * first, so one run reports as much as it can.
 */
#include "ArmatureBuilder.h"

#include <map>
#include <set>
#include <vector>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "FileIo.h"
#include "SheetIndex.h"

namespace tools {

namespace {

using rapidjson::SizeType;
using rapidjson::Value;

// The order of the tests matters: RapidJSON asserts when HasMember is called on a non-object or
// when [] is given a missing key, so each test guards the next.
bool isString(const Value& o, const char* key) { return o.IsObject() && o.HasMember(key) && o[key].IsString(); }

} // namespace

// Returns true only if this call added nothing to diag; messages already there on entry do not
// count. On failure doc may already have been changed, so a caller should drop it.
bool ArmatureBuilder::process(JsonDocument& doc, const std::string& sheetDir, Diagnostics& diag)
{
    size_t before = diag.messages().size();
    auto& root = doc.root();
    if (!root.IsObject() || !root.HasMember("armature_data") || !root["armature_data"].IsArray()) {
        doc.error(diag, "", "an armature file needs an \"armature_data\" array");
        return false;
    }

    // Bones and their display counts per armature; sprite texture names in display order.
    std::map<std::string, std::map<std::string, int>> bonesOf;
    // Filled only by displays of type 0. The pointer is kept so that an image missing from the
    // sheets can later be reported at the display that uses it.
    std::vector<std::pair<std::string, std::string>> textures; // texture name, pointer of its display
    const Value& armatures = root["armature_data"];
    for (SizeType i = 0; i < armatures.Size(); ++i) {
        std::string p = JsonDocument::child("/armature_data", i);
        const Value& a = armatures[i];
        if (!isString(a, "name") || !a.HasMember("bone_data") || !a["bone_data"].IsArray()) {
            doc.error(diag, p, "an armature needs \"name\" and a \"bone_data\" array");
            continue;
        }
        std::string name = a["name"].GetString();
        // A repeated armature is reported but still walked: its bones are added to the same map,
        // so bones the two share are reported as well.
        if (bonesOf.count(name)) doc.error(diag, p + "/name", "armature \"" + name + "\" is defined twice");
        auto& bones = bonesOf[name];
        const Value& boneList = a["bone_data"];
        for (SizeType j = 0; j < boneList.Size(); ++j) {
            std::string bp = JsonDocument::child(p + "/bone_data", j);
            const Value& b = boneList[j];
            if (!isString(b, "name")) {
                doc.error(diag, bp, "a bone needs a \"name\"");
                continue;
            }
            std::string boneName = b["name"].GetString();
            std::string parent = isString(b, "parent") ? b["parent"].GetString() : "";
            // The current bone is added to the map only at the end of this loop body, so this test
            // also rejects a bone that names itself as parent, as well as one that refers to a
            // later bone.
            if (!parent.empty() && !bones.count(parent))
                doc.error(diag, bp + "/parent",
                          "parent \"" + parent + "\" of bone \"" + boneName + "\" is not a bone listed before it");
            if (bones.count(boneName)) doc.error(diag, bp + "/name", "bone \"" + boneName + "\" appears twice");
            int displays = 0;
            if (b.HasMember("display_data")) {
                const Value& ds = b["display_data"];
                if (!ds.IsArray()) {
                    doc.error(diag, bp + "/display_data", "\"display_data\" must be an array");
                } else {
                    // The count is the full array size, including entries rejected below, so the
                    // display indexes checked later still match positions in the source array.
                    displays = (int)ds.Size();
                    for (SizeType k = 0; k < ds.Size(); ++k) {
                        std::string dp = JsonDocument::child(bp + "/display_data", k);
                        const Value& d = ds[k];
                        // A missing or non-integer displayType counts as 0, so such a display is
                        // treated as an image and must be found in a sheet.
                        int type = d.IsObject() && d.HasMember("displayType") && d["displayType"].IsInt()
                            ? d["displayType"].GetInt()
                            : 0;
                        if (!isString(d, "name") || type < 0 || type > 2) {
                            doc.error(diag, dp, "a display needs a \"name\" and displayType 0, 1 or 2");
                            continue;
                        }
                        // The extension is dropped because texture_data uses the bare name; the
                        // sheet lookup adds ".png" again. "arm.png" is stored as "arm" and looked
                        // up as "arm.png".
                        if (type == 0)
                            textures.emplace_back(FileIo::stripExtension(d["name"].GetString()), dp + "/name");
                    }
                }
            }
            bones[boneName] = displays;
        }
    }

    if (root.HasMember("animation_data")) {
        const Value& animations = root["animation_data"];
        for (SizeType i = 0; animations.IsArray() && i < animations.Size(); ++i) {
            std::string p = JsonDocument::child("/animation_data", i);
            const Value& an = animations[i];
            if (!isString(an, "name") || !bonesOf.count(an["name"].GetString())) {
                doc.error(diag, p + "/name", "an animation must carry the name of an armature of this file");
                continue;
            }
            // The count test above guarantees that the key exists, so [] does not insert an empty
            // armature here.
            const auto& bones = bonesOf[an["name"].GetString()];
            if (!an.HasMember("mov_data") || !an["mov_data"].IsArray()) {
                doc.error(diag, p, "an animation needs a \"mov_data\" array");
                continue;
            }
            std::set<std::string> movementNames;
            const Value& movs = an["mov_data"];
            for (SizeType m = 0; m < movs.Size(); ++m) {
                std::string mp = JsonDocument::child(p + "/mov_data", m);
                const Value& mov = movs[m];
                if (!isString(mov, "name")) {
                    doc.error(diag, mp, "a movement needs a \"name\"");
                    continue;
                }
                // insert reports through .second whether the name was new. A duplicate is an
                // error, yet its tracks are still checked.
                if (!movementNames.insert(mov["name"].GetString()).second)
                    doc.error(diag, mp + "/name",
                              std::string("movement \"") + mov["name"].GetString() + "\" appears twice");
                if (!mov.HasMember("mov_bone_data") || !mov["mov_bone_data"].IsArray()) continue;
                const Value& tracks = mov["mov_bone_data"];
                // A movement of dr frames shows frames 0 .. dr - 1; one of none never ends.
                int duration = mov.HasMember("dr") && mov["dr"].IsInt() ? mov["dr"].GetInt() : 0;
                // A missing or non-integer "dr" is read as 0 and ends up here too. A movement with
                // an empty track list is let through.
                if (duration < 1 && !tracks.Empty())
                    doc.error(diag, mp + "/dr", "a movement needs \"dr\" of 1 frame or more, or it never completes");
                for (SizeType t = 0; t < tracks.Size(); ++t) {
                    std::string tp = JsonDocument::child(mp + "/mov_bone_data", t);
                    const Value& track = tracks[t];
                    if (!isString(track, "name") || !bones.count(track["name"].GetString())) {
                        doc.error(diag, tp + "/name", "a track must name a bone of the armature");
                        continue;
                    }
                    int displays = bones.at(track["name"].GetString());
                    if (!track.HasMember("frame_data") || !track["frame_data"].IsArray()) continue;
                    const Value& frames = track["frame_data"];
                    // Starts below every valid index so that a first key frame at 0 passes. Frames
                    // without an integer "fi" leave it unchanged.
                    int lastFi = -1;
                    for (SizeType f = 0; f < frames.Size(); ++f) {
                        std::string fp = JsonDocument::child(tp + "/frame_data", f);
                        const Value& fr = frames[f];
                        if (!fr.IsObject()) {
                            doc.error(diag, fp, "a frame must be an object");
                            continue;
                        }
                        if (fr.HasMember("fi") && fr["fi"].IsInt()) {
                            int fi = fr["fi"].GetInt();
                            if (fi < lastFi)
                                doc.error(diag, fp + "/fi", "frame indexes (\"fi\") must not go backwards");
                            // With "dr" 10 the last frame shown is 9, so "fi" 10 is reported. The
                            // duration test avoids a second error for each key when "dr" itself
                            // was already rejected.
                            if (duration >= 1 && fi >= duration)
                                doc.error(diag, fp + "/fi",
                                          "key frame " + std::to_string(fi) + " is never shown: a movement of \"dr\" "
                                              + std::to_string(duration) + " shows frames 0 to "
                                              + std::to_string(duration - 1));
                            // Updated even after a backward step, so each step back is reported
                            // once: for 0, 5, 3, 4 only the 3 is an error, because 4 is compared
                            // with 3.
                            lastFi = fi;
                        }
                        // A bone with 2 displays accepts -1, 0 and 1; a bone with none accepts
                        // only -1.
                        if (fr.HasMember("dI") && fr["dI"].IsInt()
                            && (fr["dI"].GetInt() < -1 || fr["dI"].GetInt() >= displays))
                            doc.error(diag, fp + "/dI",
                                      "display index " + std::to_string(fr["dI"].GetInt()) + " but the bone has "
                                          + std::to_string(displays) + " displays");
                    }
                }
            }
        }
    }

    // Frames of the sheets this armature loads.
    std::vector<SheetIndex> sheets;
    if (root.HasMember("config_file_path")) {
        const Value& configs = root["config_file_path"];
        for (SizeType i = 0; configs.IsArray() && i < configs.Size(); ++i) {
            std::string p = JsonDocument::child("/config_file_path", i);
            if (!configs[i].IsString()) {
                doc.error(diag, p, "sheet paths must be strings");
                continue;
            }
            std::string sheetPath = FileIo::joinPath(sheetDir, configs[i].GetString());
            SheetIndex sheet;
            std::string error;
            // A sheet that fails to load is left out of sheets, and the remaining ones are still
            // tried so that all failures show in one run.
            if (!sheet.load(sheetPath, error)) {
                doc.error(diag, p,
                          "sheet " + std::string(configs[i].GetString()) + " is not built next to the armature ("
                              + error + "); add an art folder whose output dir is this folder");
                continue;
            }
            sheets.push_back(std::move(sheet));
        }
    }
    // Reported only when nothing else went wrong, so a sheet that failed to load does not also
    // produce this misleading message.
    if (!textures.empty() && sheets.empty() && diag.messages().size() == before)
        doc.error(diag, "/config_file_path", "the armature shows images but lists no sprite sheet");

    // Anchors given by the source.
    std::map<std::string, std::pair<double, double>> anchors;
    if (root.HasMember("texture_data")) {
        const Value& list = root["texture_data"];
        for (SizeType i = 0; list.IsArray() && i < list.Size(); ++i) {
            std::string p = JsonDocument::child("/texture_data", i);
            const Value& t = list[i];
            if (!isString(t, "name")) {
                doc.error(diag, p, "a texture_data entry needs a \"name\"");
                continue;
            }
            // Each axis falls back on its own: an entry with only "pX" 0.2 gets the anchor (0.2,
            // 0.5). If a name is listed twice, the later entry wins.
            double px = t.HasMember("pX") && t["pX"].IsNumber() ? t["pX"].GetDouble() : 0.5;
            double py = t.HasMember("pY") && t["pY"].IsNumber() ? t["pY"].GetDouble() : 0.5;
            anchors[t["name"].GetString()] = {px, py};
        }
    }

    // New values are allocated from the document's own allocator because they become part of it
    // and must live as long as it does.
    auto& alloc = root.GetAllocator();
    Value filled(rapidjson::kArrayType);
    std::set<std::string> done;
    for (const auto& [texture, pointer] : textures) {
        // An image shown by several bones gets one entry, at its first appearance. The name is
        // marked done even if the lookup below fails, so its anchor is not reported as unused too.
        if (!done.insert(texture).second) continue;
        const SheetIndex::Frame* frame = nullptr;
        // The first sheet that has the image wins, in the order of "config_file_path". The pointer
        // refers into sheets, which must not change while it is in use.
        for (const auto& sheet : sheets)
            if (!frame) frame = sheet.find(texture + ".png");
        if (!frame) {
            // With no sheets at all, an earlier message already explains the cause, so the images
            // are not listed one by one; process still returns false.
            if (!sheets.empty())
                doc.error(diag, pointer, "image \"" + texture + ".png\" is in none of the armature's sheets");
            continue;
        }
        auto anchor = anchors.count(texture) ? anchors[texture] : std::make_pair(0.5, 0.5);
        Value entry(rapidjson::kObjectType);
        // Passing the allocator makes RapidJSON copy the text. Without it the value would only
        // point at a string of the local textures list, which is gone before the document is
        // written.
        entry.AddMember("name", Value(texture.c_str(), alloc), alloc);
        entry.AddMember("width", (double)frame->sourceWidth, alloc);
        entry.AddMember("height", (double)frame->sourceHeight, alloc);
        entry.AddMember("pX", anchor.first, alloc);
        entry.AddMember("pY", anchor.second, alloc);
        filled.PushBack(entry, alloc);
    }
    // An anchor left over here usually means a misspelt or removed image, whose setting would
    // otherwise be dropped silently when the list is replaced.
    for (const auto& [name, anchor] : anchors)
        if (!done.count(name)) doc.error(diag, "/texture_data", "texture_data \"" + name + "\" is shown by no bone");
    // RapidJSON's [] needs an existing member, hence the two branches. Assignment moves filled
    // into the document. AddMember can relocate the root's members, so references taken from root
    // earlier must not be used after this point.
    if (root.HasMember("texture_data"))
        root["texture_data"] = filled;
    else
        root.AddMember("texture_data", filled, alloc);
    return diag.messages().size() == before;
}

bool ArmatureBuilder::build(const std::string& sourcePath, const std::string& outputPath, Diagnostics& diag)
{
    JsonDocument doc;
    if (!doc.load(sourcePath, diag)) return false;
    // The sheets are looked up beside the output, not the source, so the art of that folder must
    // be built first. A failed check returns before anything is written, leaving an earlier output
    // file as it was.
    if (!process(doc, FileIo::dirName(outputPath), diag)) return false;
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 1);
    doc.root().Accept(writer);
    if (!FileIo::writeAtomic(outputPath, std::string(buffer.GetString()) + "\n")) {
        diag.error(outputPath, "cannot write the file");
        return false;
    }
    return true;
}

} // namespace tools
