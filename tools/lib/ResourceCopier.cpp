/*
 * Validates a resource file by its extension and copies it if no problem was reported. check loads
 * JSON through JsonDocument and walks a widgetTree if there is one, or runs .plist and .xml files
 * through PlistValue::parse. Its verdict is whether the message count in diag grew during the
 * call. copy runs check first, so a rejected source leaves the output path untouched.
 */
#include "ResourceCopier.h"

#include "FileIo.h"
#include "JsonDocument.h"
#include "PlistValue.h"

namespace tools {

namespace {

bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Walks the tree depth first, extending the path p so that each message points at its node.
// Missing classname or options are reported without stopping, so one run can list several
// problems; it returns early only where it cannot descend. A node without children is a leaf.
void checkWidget(const JsonDocument& doc, const rapidjson::Value& node, const std::string& p, Diagnostics& diag)
{
    if (!node.IsObject()) {
        doc.error(diag, p, "a widget must be an object");
        return;
    }
    if (!node.HasMember("classname") || !node["classname"].IsString())
        doc.error(diag, p, "a widget needs a \"classname\" string");
    if (!node.HasMember("options") || !node["options"].IsObject()) {
        doc.error(diag, p, "a widget needs an \"options\" object");
    } else {
        const auto& o = node["options"];
        if (o.HasMember("tag") && !o["tag"].IsInt()) doc.error(diag, p + "/options/tag", "\"tag\" must be an integer");
        if (o.HasMember("name") && !o["name"].IsString())
            doc.error(diag, p + "/options/name", "\"name\" must be a string");
    }
    if (node.HasMember("children")) {
        if (!node["children"].IsArray()) {
            doc.error(diag, p + "/children", "\"children\" must be an array");
            return;
        }
        for (rapidjson::SizeType i = 0; i < node["children"].Size(); ++i)
            checkWidget(doc, node["children"][i], JsonDocument::child(p + "/children", i), diag);
    }
}

} // namespace

bool ResourceCopier::check(const std::string& sourcePath, Diagnostics& diag)
{
    size_t before = diag.messages().size();
    if (endsWith(sourcePath, ".json") || endsWith(sourcePath, ".ExportJson")) {
        JsonDocument doc;
        if (!doc.load(sourcePath, diag)) return false;
        const auto& root = doc.root();
        // JSON without a widgetTree, such as a scene, only has to load.
        if (root.IsObject() && root.HasMember("widgetTree")) {
            checkWidget(doc, root["widgetTree"], "/widgetTree", diag);
            if (root.HasMember("textures")) {
                const auto& t = root["textures"];
                bool good = t.IsArray();
                // good is tested before t.Size(), so Size() is not called on a value that is not
                // an array. The loop stops at the first entry that is not a string.
                for (rapidjson::SizeType i = 0; good && i < t.Size(); ++i) good = t[i].IsString();
                if (!good) doc.error(diag, "/textures", "\"textures\" must be an array of plist paths");
            }
        }
    } else if (endsWith(sourcePath, ".plist") || endsWith(sourcePath, ".xml")) {
        auto text = FileIo::readText(sourcePath);
        if (!text) {
            diag.error(sourcePath, "cannot read the file");
            return false;
        }
        PlistValue value;
        std::string error;
        // Stays 0 unless the parser knows where the problem is.
        int line = 0;
        if (!PlistValue::parse(*text, value, error, line)) diag.error(sourcePath, line, error);
    }
    return diag.messages().size() == before;
}

bool ResourceCopier::copy(const std::string& sourcePath, const std::string& outputPath, Diagnostics& diag)
{
    if (!check(sourcePath, diag)) return false;
    if (!FileIo::copyAtomic(sourcePath, outputPath)) {
        diag.error(outputPath, "cannot write the file");
        return false;
    }
    return true;
}

} // namespace tools
