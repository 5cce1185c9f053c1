#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Diagnostics.h"
#include "RequiredList.h"
#include "SheetIndex.h"

struct sqlite3;

namespace tools {

// Verifies a built Resources folder against the required-name lists: every table, column,
// statement, frame, image, armature, layout tag, font, text and sound event the game looks up.
// Each failure is reported against the list line that asked for it.
class ContentChecker {
public:
    explicit ContentChecker(std::string resourcesRoot);
    ~ContentChecker();
    ContentChecker(const ContentChecker&) = delete;
    ContentChecker& operator=(const ContentChecker&) = delete;

    static const std::vector<std::string>& screenClasses();
    // The folders searched for a name under one screen class, in order ("" = the root).
    static std::vector<std::string> searchFolders(const std::string& screenClass);

    // Path relative to the root where name is found for screenClass, or nothing.
    std::optional<std::string> find(const std::string& name, const std::string& screenClass) const;

    bool check(const std::vector<RequiredList::Line>& lines, Diagnostics& diag);
    bool checkLine(const RequiredList::Line& line, Diagnostics& diag);

private:
    struct Armature {
        std::vector<std::string> movements;
        std::set<std::string> bones;
    };
    struct ArmatureFile {
        bool loaded = false;
        std::string error;
        std::map<std::string, Armature> armatures;
    };
    struct NamedFile {
        bool loaded = false;
        std::string error;
        std::set<long long> tags;
        std::set<std::string> names;
    };

    sqlite3* database(const std::string& path, std::string& error);
    const SheetIndex* sheet(const std::string& relPath, std::string& error);
    // Every sprite sheet the game can load under screenClass: all plists holding frames outside
    // the other screen classes' folders, relative to the root.
    std::vector<std::string> sheetsOf(const std::string& screenClass);
    const Image* texture(const SheetIndex& sheet, const std::string& sheetPath);
    // The frame cache is keyed by name alone: a name two loadable sheets draw differently shows
    // whichever sheet came last. Reports each such name unless an allow line names the pair.
    void checkSharedFrames(const RequiredList::Line& line, Diagnostics& diag);
    void allowDifference(const RequiredList::Line& line);
    const ArmatureFile& armatureFile(const std::string& relPath);
    const NamedFile& layout(const std::string& relPath);
    const NamedFile& bank(const std::string& name);
    bool loadLanguage(std::string& error);
    bool loadFonts(std::string& error);
    std::string full(const std::string& rel) const;
    // Resolves name under every screen class; reports the classes where it is missing.
    bool resolveAll(const RequiredList::Line& line, const std::string& name, std::vector<std::string>& paths,
                    Diagnostics& diag) const;

    std::string m_root;
    std::map<std::string, sqlite3*> m_databases;
    std::set<std::string> m_attached; // "database alias"
    std::map<std::string, std::unique_ptr<SheetIndex>> m_sheets;
    std::map<std::string, std::string> m_sheetErrors;
    std::map<std::string, std::unique_ptr<Image>> m_textures;            // texture path -> image (null: unreadable)
    using FramePair = std::tuple<std::string, std::string, std::string>; // frame, sheet file, sheet file (sorted)
    struct AllowedDifference {
        RequiredList::Line line;
        bool seen = false;
    };
    std::map<FramePair, AllowedDifference> m_allowedDifferences;
    bool m_sharedFramesChecked = false;
    std::map<std::string, ArmatureFile> m_armatures;
    std::map<std::string, NamedFile> m_layouts;
    std::map<std::string, NamedFile> m_banks;
    bool m_languageLoaded = false;
    std::string m_languageError;
    std::map<std::string, std::map<std::string, std::string>> m_texts; // key -> code -> text
    std::set<std::string> m_languageCodes;
    bool m_fontsLoaded = false;
    std::string m_fontsError;
    std::set<std::string> m_fontNames;
};

} // namespace tools
