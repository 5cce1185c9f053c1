/*
 * Runs a list of content requirements against a resources folder and reports each broken one as an
 * error at its list line. check() first collects the allowed frame differences, then hands the
 * lines in order to checkLine(), which branches on the directive. Names are mostly resolved per
 * screen class through find() and resolveAll(), and the loaded databases, sheets, armatures,
 * layouts, banks, textures, texts and fonts are cached in members. Failed loads are cached too, so
 * a broken file is read once. Order matters for "attach", which has to run before queries that use
 * its name.
 */
#include "ContentChecker.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>

#include <sqlite3.h>

#include "BMFontGenerator.h"
#include "ColumnSyntax.h"
#include "FileIo.h"
#include "JsonDocument.h"
#include "PlistValue.h"

namespace tools {

namespace {

std::string join(const std::vector<std::string>& items)
{
    std::string out;
    for (const auto& s : items) out += (out.empty() ? "" : ", ") + s;
    return out;
}

// Collects integer "tag"/"objecttag" and string "name" values anywhere in a JSON document,
// which covers both GUI layouts and scene files.
void collect(const rapidjson::Value& v, std::set<long long>& tags, std::set<std::string>& names)
{
    // A matching key with a value of another type falls through to the recursive call, which
    // ignores plain values: {"tag": "7"} adds nothing.
    if (v.IsObject()) {
        for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
            std::string key = it->name.GetString();
            if ((key == "tag" || key == "objecttag") && it->value.IsInt64())
                tags.insert(it->value.GetInt64());
            else if (key == "name" && it->value.IsString())
                names.insert(it->value.GetString());
            else
                collect(it->value, tags, names);
        }
    } else if (v.IsArray()) {
        for (const auto& item : v.GetArray()) collect(item, tags, names);
    }
}

// The texture a sheet names, beside the sheet; the sheet's own name with .png when it names none.
std::string texturePath(const SheetIndex& sheet, const std::string& sheetPath)
{
    std::string texture = sheet.textureFileName().empty() ? FileIo::stripExtension(FileIo::baseName(sheetPath)) + ".png"
                                                          : sheet.textureFileName();
    // A sheet "sd/ui/a.plist" that names no texture leads to "sd/ui/a.png". The "frame" directive
    // and texture() both use this rule, so they look at the same file.
    return FileIo::joinPath(FileIo::dirName(sheetPath), texture);
}

// Why two pictures of one frame name differ, or "" when they are the same.
std::string pictureDifference(const SheetIndex::Frame& a, const Image& pa, const SheetIndex::Frame& b, const Image& pb)
{
    auto size = [](int w, int h) { return std::to_string(w) + "x" + std::to_string(h); };
    // The tests go from coarse to fine, and the first difference is the one reported: untrimmed
    // size, then trim, then pixels.
    if (a.sourceWidth != b.sourceWidth || a.sourceHeight != b.sourceHeight)
        return size(a.sourceWidth, a.sourceHeight) + " against " + size(b.sourceWidth, b.sourceHeight);
    // The text gives sizes alone, so two frames that differ just in their offsets print equal
    // sizes, as in "10x10 against 10x10".
    if (a.width != b.width || a.height != b.height || a.offsetX != b.offsetX || a.offsetY != b.offsetY)
        return "trimmed differently (" + size(a.width, a.height) + " against " + size(b.width, b.height) + ")";
    if (pa.empty() || pb.empty()) return ""; // a missing texture is the "frame" lines' to report
    if (pa.data() != pb.data()) return "same size, different pixels";
    return "";
}

} // namespace

ContentChecker::ContentChecker(std::string resourcesRoot) : m_root(std::move(resourcesRoot)) {}

ContentChecker::~ContentChecker()
{
    // An entry is null when its database failed to open. Statements have to be finalized before
    // this point, since sqlite3_close() refuses a connection that still has some.
    for (auto& [path, db] : m_databases)
        if (db) sqlite3_close(db);
}

const std::vector<std::string>& ContentChecker::screenClasses()
{
    // These are also the names of top-level resource folders; sheetsOf() relies on that to tell
    // the folders of other classes apart.
    static const std::vector<std::string> classes {"1280x720", "960x640", "1024x768"};
    return classes;
}

std::vector<std::string> ContentChecker::searchFolders(const std::string& screenClass)
{
    // The order is the priority, since find() stops at the first hit. For "960x640" a name is
    // tried in 960x640, 960x640/publish, sd, sd/uiPanels and last in the root itself.
    return {screenClass, screenClass + "/publish", "sd", "sd/uiPanels", ""};
}

std::string ContentChecker::full(const std::string& rel) const { return FileIo::joinPath(m_root, rel); }

// The result is relative to the root, the form that the caches use as key and the messages print.
std::optional<std::string> ContentChecker::find(const std::string& name, const std::string& screenClass) const
{
    for (const auto& folder : searchFolders(screenClass)) {
        std::string rel = FileIo::joinPath(folder, name);
        if (FileIo::exists(full(rel))) return rel;
    }
    return std::nullopt;
}

// Looks the name up for each screen class and gathers the distinct files found. One class without
// a hit makes the result false, although paths then still holds what the others found.
bool ContentChecker::resolveAll(const RequiredList::Line& line, const std::string& name,
                                std::vector<std::string>& paths, Diagnostics& diag) const
{
    std::vector<std::string> missing;
    paths.clear();
    for (const auto& c : screenClasses()) {
        auto found = find(name, c);
        if (found) {
            // A file in the shared sd folder is typically found by all three classes; keeping it
            // once stops the caller from checking and reporting it three times.
            if (std::find(paths.begin(), paths.end(), *found) == paths.end()) paths.push_back(*found);
        } else
            missing.push_back(c);
    }
    if (!missing.empty()) {
        diag.error(line.file, line.line, "\"" + name + "\" is not found through the search paths of " + join(missing));
        return false;
    }
    return true;
}

// Returns a read-only connection that this object owns and closes in its destructor. Because it is
// shared by all lines naming the path, a database attached to it stays visible to later queries.
// On failure the result is null and error is set, with a shorter text on repeated calls.
sqlite3* ContentChecker::database(const std::string& path, std::string& error)
{
    auto it = m_databases.find(path);
    if (it != m_databases.end()) {
        if (!it->second) error = "database " + path + " does not open";
        return it->second;
    }
    sqlite3* db = nullptr;
    if (!FileIo::exists(full(path))
        || sqlite3_open_v2(full(path).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails, and it has to be closed
        // all the same.
        if (db) sqlite3_close(db);
        db = nullptr;
        error = "database " + path + " does not exist or does not open";
    } else if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // Opening alone does not read the file, so the query on sqlite_master is what exposes a
        // file that is not a database. The message is copied before the close because it belongs
        // to the connection.
        error = "database " + path + " is not an SQLite file: " + sqlite3_errmsg(db);
        sqlite3_close(db);
        db = nullptr;
    }
    // A null is stored as well, so that a later line naming this path does not try to open it
    // again.
    m_databases[path] = db;
    return db;
}

// Returns a sheet owned by the cache, or null with error set. The load error is kept in
// m_sheetErrors, so a later call for the same broken sheet gives the full reason again.
const SheetIndex* ContentChecker::sheet(const std::string& relPath, std::string& error)
{
    auto it = m_sheets.find(relPath);
    if (it == m_sheets.end()) {
        auto index = std::make_unique<SheetIndex>();
        std::string e;
        if (!index->load(full(relPath), e)) {
            m_sheetErrors[relPath] = e;
            index.reset();
        }
        // A failed load is stored as a null pointer, which marks the path as tried.
        it = m_sheets.emplace(relPath, std::move(index)).first;
    }
    if (!it->second) error = "sheet " + relPath + ": " + m_sheetErrors[relPath];
    return it->second.get();
}

const ContentChecker::ArmatureFile& ContentChecker::armatureFile(const std::string& relPath)
{
    auto it = m_armatures.find(relPath);
    if (it != m_armatures.end()) return it->second;
    // The entry exists before anything is read, so each early return below leaves a cached result
    // with loaded false and an error text.
    ArmatureFile& f = m_armatures[relPath];
    Diagnostics d;
    JsonDocument doc;
    if (!doc.load(full(relPath), d)) {
        f.error = d.messages().empty() ? "cannot read" : d.messages().front();
        return f;
    }
    const auto& root = doc.root();
    if (!root.IsObject() || !root.HasMember("armature_data") || !root["armature_data"].IsArray()) {
        f.error = relPath + " has no armature_data";
        return f;
    }
    // Armatures have to be gathered before the animations, which are joined to them by name in the
    // second pass. Entries without a string name are skipped.
    for (const auto& a : root["armature_data"].GetArray()) {
        if (!a.IsObject() || !a.HasMember("name") || !a["name"].IsString()) continue;
        Armature& arm = f.armatures[a["name"].GetString()];
        if (a.HasMember("bone_data") && a["bone_data"].IsArray())
            for (const auto& b : a["bone_data"].GetArray())
                if (b.IsObject() && b.HasMember("name") && b["name"].IsString())
                    arm.bones.insert(b["name"].GetString());
    }
    if (root.HasMember("animation_data") && root["animation_data"].IsArray())
        for (const auto& an : root["animation_data"].GetArray()) {
            if (!an.IsObject() || !an.HasMember("name") || !an["name"].IsString()) continue;
            auto arm = f.armatures.find(an["name"].GetString());
            // Animations whose name matches no armature of this file are dropped rather than
            // creating a new armature.
            if (arm == f.armatures.end() || !an.HasMember("mov_data") || !an["mov_data"].IsArray()) continue;
            // File order is kept, since the "movements" directive compares positions and not just
            // names.
            for (const auto& m : an["mov_data"].GetArray())
                if (m.IsObject() && m.HasMember("name") && m["name"].IsString())
                    arm->second.movements.push_back(m["name"].GetString());
        }
    f.loaded = true;
    return f;
}

// Returns the tags and names of a layout or scene file, read once per path. Callers have to look
// at loaded first: after a failed read both sets are empty and error holds the first message.
const ContentChecker::NamedFile& ContentChecker::layout(const std::string& relPath)
{
    auto it = m_layouts.find(relPath);
    if (it != m_layouts.end()) return it->second;
    NamedFile& f = m_layouts[relPath];
    Diagnostics d;
    JsonDocument doc;
    if (!doc.load(full(relPath), d)) {
        f.error = d.messages().empty() ? "cannot read" : d.messages().front();
        return f;
    }
    collect(doc.root(), f.tags, f.names);
    f.loaded = true;
    return f;
}

const ContentChecker::NamedFile& ContentChecker::bank(const std::string& name)
{
    auto it = m_banks.find(name);
    if (it != m_banks.end()) return it->second;
    NamedFile& f = m_banks[name];
    Diagnostics d;
    JsonDocument doc;
    // Banks have one fixed folder and do not pass through the screen class search.
    std::string rel = FileIo::joinPath("sound_ios", name);
    if (!doc.load(full(rel), d)) {
        f.error = "bank " + rel + " is missing or not JSON";
        return f;
    }
    const auto& root = doc.root();
    if (!root.IsObject() || !root.HasMember("events") || !root["events"].IsArray()) {
        f.error = "bank " + rel + " has no events";
        return f;
    }
    // Event ids share the tags set with layout tags. Entries whose id is not an unsigned 32-bit
    // number are passed over.
    for (const auto& e : root["events"].GetArray())
        if (e.IsObject() && e.HasMember("id") && e["id"].IsUint()) f.tags.insert(e["id"].GetUint());
    f.loaded = true;
    return f;
}

bool ContentChecker::loadLanguage(std::string& error)
{
    if (!m_languageLoaded) {
        // Set before reading, so a missing or broken file is tried once and later calls return the
        // stored error.
        m_languageLoaded = true;
        auto text = FileIo::readText(full("language/language.xml"));
        PlistValue root;
        int line = 0;
        std::string e;
        if (!text)
            m_languageError = "language/language.xml is missing";
        else if (!PlistValue::parse(*text, root, e, line) || !root.isDict())
            m_languageError = "language/language.xml is not a property-list dictionary: " + e;
        else
            for (const auto& [key, entry] : root.entries()) {
                // Texts are stored as key, then language code. A key with no languages under it
                // never gets into m_texts, so "text" reports it as missing.
                for (const auto& [code, value] : entry.entries()) {
                    m_texts[key][code] = value.text();
                    // The set is the union over all keys: a code used by a single key becomes a
                    // language that "text" then expects of the others.
                    m_languageCodes.insert(code);
                }
            }
    }
    error = m_languageError;
    return error.empty();
}

// Reads the font map once and keeps the names whose file lists hold up. As with loadLanguage(),
// the flag is set first and the error is repeated on later calls.
bool ContentChecker::loadFonts(std::string& error)
{
    if (!m_fontsLoaded) {
        m_fontsLoaded = true;
        Diagnostics d;
        JsonDocument doc;
        if (!doc.load(full("fonts/fonts.json"), d) || !doc.root().IsObject())
            m_fontsError = "fonts/fonts.json is missing or not a JSON object";
        else
            for (auto it = doc.root().MemberBegin(); it != doc.root().MemberEnd(); ++it) {
                bool ok = it->value.IsArray() && !it->value.Empty();
                // A bare file name is a system font: the font build (kitchen_fonts) has already
                // failed unless its package installed it. A path is a file of the content.
                for (const auto& f : it->value.GetArray())
                    ok = ok && f.IsString()
                         && (std::string(f.GetString()).find('/') == std::string::npos
                             || FileIo::exists(full(f.GetString())));
                // One unusable file in the list keeps the whole font name out, and "font" then
                // reports it as not mapped.
                if (ok) m_fontNames.insert(it->name.GetString());
            }
    }
    error = m_fontsError;
    return error.empty();
}

// Lists the sheets that one screen class can see: its own folder plus everything outside the
// folders of the other classes. Loading through sheet() both filters the plists and fills the
// cache for the comparison that follows.
std::vector<std::string> ContentChecker::sheetsOf(const std::string& screenClass)
{
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(m_root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".plist") continue;
        // generic_string() gives forward slashes on every platform, which the search for '/' below
        // and the cache keys depend on.
        std::string rel = fs::relative(it->path(), m_root).generic_string();
        std::string top = rel.substr(0, rel.find('/'));
        const auto& classes = screenClasses();
        // For "960x640" this skips 1280x720 and 1024x768 but keeps 960x640 and sd. A plist
        // directly in the root has its file name as top, matches no class and is kept.
        if (top != screenClass && std::find(classes.begin(), classes.end(), top) != classes.end()) continue;
        std::string error;
        if (sheet(rel, error)) out.push_back(rel); // particle systems and other plists hold no frames
    }
    // Directory order is unspecified. Sorting makes a pair of sheets come up in the same order for
    // each class, which the reported set in checkSharedFrames() needs to recognise it.
    std::sort(out.begin(), out.end());
    return out;
}

// Returns the decoded texture of a sheet, owned by the cache, or null when it does not load. The
// key is the texture's path, so sheets that share a texture decode it once.
const Image* ContentChecker::texture(const SheetIndex& sheet, const std::string& sheetPath)
{
    std::string path = texturePath(sheet, sheetPath);
    auto it = m_textures.find(path);
    if (it == m_textures.end()) {
        auto image = std::make_unique<Image>();
        if (!Image::loadPng(full(path), *image)) image.reset();
        it = m_textures.emplace(path, std::move(image)).first;
    }
    return it->second.get();
}

void ContentChecker::allowDifference(const RequiredList::Line& line)
{
    const auto& a = line.args;
    // The two sheet files are put in order so that the line matches whichever way round it was
    // written: frame "hat" with b.plist and a.plist is stored as hat, a.plist, b.plist. For a
    // repeated pair emplace() keeps the first line.
    FramePair key {a[0], std::min(a[1], a[2]), std::max(a[1], a[2])};
    m_allowedDifferences.emplace(key, AllowedDifference {line, false});
}

// Compares each frame name that several sheets of a screen class list, pair by pair, and reports
// pictures that differ without a matching "framediffers" line. Allowed pairs that really differ
// are marked as seen, which check() reads afterwards.
void ContentChecker::checkSharedFrames(const RequiredList::Line& line, Diagnostics& diag)
{
    // Tells check() that the seen marks mean something; without a comparison they would all be
    // false.
    m_sharedFramesChecked = true;
    std::set<std::tuple<std::string, std::string, std::string>> reported; // frame, sheet, sheet
    for (const auto& screenClass : screenClasses()) {
        std::map<std::string, std::vector<std::string>> holders; // frame -> sheets listing it
        for (const auto& path : sheetsOf(screenClass)) {
            std::string error;
            // sheet() cannot return null here, because sheetsOf() lists just the sheets that
            // loaded and they are still cached.
            for (const auto& [name, frame] : sheet(path, error)->frames()) holders[name].push_back(path);
        }
        for (const auto& [name, paths] : holders) {
            for (size_t i = 0; i < paths.size(); ++i) {
                // Starting at i + 1 takes each pair once: three sheets give 0-1, 0-2 and 1-2.
                for (size_t j = i + 1; j < paths.size(); ++j) {
                    // Shared sheets turn up again for the next screen class. A pair already in the
                    // set is skipped, whether or not it differed.
                    if (!reported.emplace(name, paths[i], paths[j]).second) continue;
                    std::string error;
                    const SheetIndex* si = sheet(paths[i], error);
                    const SheetIndex* sj = sheet(paths[j], error);
                    // The name came from the frame lists of these two sheets, so both lookups
                    // succeed and the pointers can be dereferenced.
                    const SheetIndex::Frame& fi = *si->find(name);
                    const SheetIndex::Frame& fj = *sj->find(name);
                    const Image* ti = texture(*si, paths[i]);
                    const Image* tj = texture(*sj, paths[j]);
                    // Without a texture the picture stays empty. pictureDifference() can then
                    // still report a size or trim difference but leaves out the pixels.
                    Image pi = ti ? SheetIndex::framePicture(fi, *ti) : Image();
                    Image pj = tj ? SheetIndex::framePicture(fj, *tj) : Image();
                    std::string why = pictureDifference(fi, pi, fj, pj);
                    if (why.empty()) continue;
                    std::string fileI = FileIo::baseName(paths[i]), fileJ = FileIo::baseName(paths[j]);
                    // Matching is by file name without the folder, so one "framediffers" line
                    // covers such a pair in several folders. The names are ordered as in
                    // allowDifference(), or the lookup would miss.
                    auto allowed = m_allowedDifferences.find({name, std::min(fileI, fileJ), std::max(fileI, fileJ)});
                    if (allowed != m_allowedDifferences.end()) {
                        allowed->second.seen = true;
                        continue;
                    }
                    diag.error(line.file, line.line,
                               "frame \"" + name + "\" is drawn differently by " + paths[i] + " and " + paths[j] + " ("
                                   + why + "); give one of them its own name");
                }
            }
        }
    }
}

// Runs all lines and returns true when none of them fails. Allowed differences are collected first
// and judged last, after "sameframes" has had its chance to mark them.
bool ContentChecker::check(const std::vector<RequiredList::Line>& lines, Diagnostics& diag)
{
    // Allow lines count wherever they stand in the lists.
    for (const auto& line : lines)
        if (line.directive == "framediffers") allowDifference(line);
    bool ok = true;
    // checkLine() stands left of &&, so it runs even when an earlier line has failed and all
    // errors come out in one go.
    for (const auto& line : lines) ok = checkLine(line, diag) && ok;
    if (m_sharedFramesChecked) {
        for (const auto& [pair, allowed] : m_allowedDifferences) {
            // An allowance that matched no real difference is an error at its own line, which
            // keeps outdated exceptions from piling up.
            if (allowed.seen) continue;
            diag.error(allowed.line.file, allowed.line.line,
                       "frame \"" + std::get<0>(pair) + "\" is not drawn differently by " + std::get<1>(pair) + " and "
                           + std::get<2>(pair) + "; drop this line");
            ok = false;
        }
    }
    return ok;
}

// Carries out one line and returns true if it added no message. Arguments are read by index
// without a count test, so the line has to bring as many as its directive uses, three for "attach"
// for example.
bool ContentChecker::checkLine(const RequiredList::Line& line, Diagnostics& diag)
{
    // The result is judged by the growth of the message list, so errors written by resolveAll() or
    // checkSharedFrames() count without passing their return values on.
    size_t before = diag.messages().size();
    auto fail = [&](const std::string& reason) { diag.error(line.file, line.line, reason); };
    const auto& d = line.directive;
    const auto& a = line.args;

    if (d == "file") {
        // These paths are taken relative to the root, with no search through the screen class
        // folders.
        for (const auto& p : a)
            if (!FileIo::exists(full(p))) fail("file \"" + p + "\" is missing from Resources");
    } else if (d == "image") {
        std::vector<std::string> paths;
        for (const auto& name : a) resolveAll(line, name, paths, diag);
    } else if (d == "attach") {
        // Rules across databases: the second database joins the first's connection under a name.
        std::string error;
        sqlite3* db = database(a[0], error);
        // The second database is opened on its own as well, so a missing or invalid file is
        // reported before the attach is tried.
        sqlite3* other = db ? database(a[2], error) : nullptr;
        const std::string& alias = a[1];
        // The name goes into the SQL text as it is, because an identifier cannot be bound as a
        // parameter. Hence the limit to letters, digits and '_', with no digit in front.
        bool name = !alias.empty() && !std::isdigit(static_cast<unsigned char>(alias[0]))
            && std::all_of(alias.begin(), alias.end(),
                           [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
        if (!db || !other) {
            fail(error);
        } else if (!name) {
            fail("attach name \"" + alias + "\" is not a plain name");
        } else if (m_attached.insert(a[0] + " " + alias).second) {
            // Reached once per database and name: SQLite refuses to attach under a name already in
            // use, so a repeated line is skipped through m_attached.
            sqlite3_stmt* stmt = nullptr;
            std::string sql = "ATTACH DATABASE ? AS " + alias;
            // The path is bound, so quotes or blanks in it do no harm. SQLITE_TRANSIENT makes
            // SQLite copy the text, which is needed because the string from full() is gone before
            // the statement runs.
            bool done = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK
                && sqlite3_bind_text(stmt, 1, full(a[2]).c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK
                && sqlite3_step(stmt) == SQLITE_DONE;
            if (!done) fail("cannot attach " + a[2] + " to " + a[0] + ": " + sqlite3_errmsg(db));
            sqlite3_finalize(stmt);
        }
    } else if (d == "db" || d == "table" || d == "tableexact" || d == "sql" || d == "norows" || d == "hasrows"
               || d == "syntax") {
        std::string error;
        sqlite3* db = database(a[0], error);
        if (!db) {
            fail(error);
            // For "db" this open is the whole test; the other directives cannot go on without a
            // connection.
            return false;
        }
        if (d == "table" || d == "tableexact") {
            std::set<std::string> columns;
            sqlite3_stmt* stmt = nullptr;
            std::string sql = "PRAGMA table_info(\"" + a[1] + "\")";
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK)
                while (sqlite3_step(stmt) == SQLITE_ROW)
                    columns.insert(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
            sqlite3_finalize(stmt);
            if (columns.empty()) {
                fail("table \"" + a[1] + "\" is missing from " + a[0]);
                return false;
            }
            std::vector<std::string> missing;
            std::set<std::string> wanted;
            // Column names start at the third argument, after the database and the table. wanted
            // is used by "tableexact" to find columns the line does not list.
            for (size_t i = 2; i < a.size(); ++i) {
                wanted.insert(a[i]);
                if (!columns.count(a[i])) missing.push_back(a[i]);
            }
            if (!missing.empty()) fail("table " + a[0] + " " + a[1] + " lacks column(s) " + join(missing));
            if (d == "tableexact") {
                std::vector<std::string> extra;
                for (const auto& c : columns)
                    if (!wanted.count(c)) extra.push_back(c);
                if (!extra.empty()) fail("table " + a[0] + " " + a[1] + " has unexpected column(s) " + join(extra));
            }
        } else if (d != "db") {
            // The statement is the last argument for all directives that get here; "syntax" has
            // its kind in between.
            const std::string& sql = a.back();
            sqlite3_stmt* stmt = nullptr;
            // Preparing already makes SQLite resolve tables and columns, and for "sql" that is the
            // whole test, as nothing is run. An empty or comment-only text prepares without error
            // but gives a null statement, hence the second condition.
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK || !stmt) {
                fail("statement does not prepare against " + a[0] + ": " + sqlite3_errmsg(db));
                sqlite3_finalize(stmt);
                return false;
            }
            if (d == "norows" || d == "hasrows") {
                int rows = 0;
                std::vector<std::string> shown;
                int rc;
                while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                    // All rows are counted but five at most are kept: a rule broken by 8 rows
                    // reports 8 and shows the first 5.
                    if (rows++ < 5) {
                        std::string row;
                        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                            const unsigned char* t = sqlite3_column_text(stmt, c);
                            row += (c ? "|" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "NULL");
                        }
                        shown.push_back("(" + row + ")");
                    }
                }
                // The loop also ends on an error, so this is tested before the row count is
                // judged. Otherwise a query that broke off early could satisfy "norows".
                if (rc != SQLITE_DONE)
                    fail(std::string("query failed: ") + sqlite3_errmsg(db));
                else if (d == "norows" && rows > 0)
                    fail("rule broken by " + std::to_string(rows) + " row(s): " + join(shown));
                else if (d == "hasrows" && rows == 0)
                    fail("query returns no row");
            } else if (d == "syntax") {
                const std::string& kind = a[1];
                // Tested before stepping, so a mistyped kind gives one message with the valid
                // names instead of one per row.
                if (!ColumnSyntax::isKind(kind)) {
                    fail("unknown syntax kind \"" + kind + "\" (" + join(ColumnSyntax::kinds()) + ")");
                } else {
                    int rc;
                    int shownErrors = 0;
                    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                        // NULL counts as no value and is skipped, while an empty string goes to
                        // the grammar of its kind.
                        if (sqlite3_column_type(stmt, 0) == SQLITE_NULL) continue;
                        const unsigned char* t = sqlite3_column_text(stmt, 0);
                        // Copied at once, because SQLite's text pointer is valid just until the
                        // next step or conversion.
                        std::string value = t ? reinterpret_cast<const char*>(t) : "";
                        std::string reason;
                        // The counter rises for bad values alone, as && skips it for good ones.
                        // After 20 messages the rest are left out, and the line has failed by then
                        // anyway.
                        if (!ColumnSyntax::check(kind, value, reason) && shownErrors++ < 20) {
                            std::string where;
                            // Further columns of the query tell where the value stands. With id
                            // and day selected after the value this gives " (row id=3, day=2)";
                            // with no further column where stays empty.
                            for (int c = 1; c < sqlite3_column_count(stmt); ++c) {
                                const unsigned char* k = sqlite3_column_text(stmt, c);
                                where += std::string(c == 1 ? " (row " : ", ") + sqlite3_column_name(stmt, c) + "="
                                    + (k ? reinterpret_cast<const char*>(k) : "NULL");
                            }
                            if (!where.empty()) where += ")";
                            fail(kind + " value \"" + value + "\"" + where + ": " + reason);
                        }
                    }
                    if (rc != SQLITE_DONE) fail(std::string("query failed: ") + sqlite3_errmsg(db));
                }
            }
            sqlite3_finalize(stmt);
        }
    } else if (d == "frame") {
        std::vector<std::string> paths;
        if (!resolveAll(line, a[0], paths, diag)) return false;
        // There can be one file per screen class, and each has to hold the frames. A broken sheet
        // is reported and the next one still checked.
        for (const auto& p : paths) {
            std::string error;
            const SheetIndex* s = sheet(p, error);
            if (!s) {
                fail(error);
                continue;
            }
            std::string texture = texturePath(*s, p);
            if (!FileIo::exists(full(texture))) fail("sheet " + p + ": its texture " + texture + " is missing");
            std::vector<std::string> missing;
            for (size_t i = 1; i < a.size(); ++i)
                if (!s->find(a[i])) missing.push_back(a[i]);
            if (!missing.empty()) fail("sheet " + p + " lacks frame(s) " + join(missing));
        }
    } else if (d == "armature" || d == "movements" || d == "bones") {
        std::vector<std::string> paths;
        if (!resolveAll(line, a[0], paths, diag)) return false;
        for (const auto& p : paths) {
            const ArmatureFile& f = armatureFile(p);
            if (!f.loaded) {
                fail(f.error);
                continue;
            }
            auto arm = f.armatures.find(a[1]);
            if (arm == f.armatures.end()) {
                fail(p + " has no armature \"" + a[1] + "\"");
                continue;
            }
            // For "armature" the armature has to exist and have at least one movement; which one
            // does not matter.
            if (d == "armature" && arm->second.movements.empty())
                fail("armature \"" + a[1] + "\" in " + p + " has no movements");
            if (d == "movements") {
                std::vector<std::string> want(a.begin() + 2, a.end());
                const auto& have = arm->second.movements;
                // The wanted names have to stand at the start in the same order: with [idle, walk,
                // run] in the file, [idle, walk] passes and [walk] fails. The size test keeps
                // equal() from reading past the end of have.
                bool prefix = have.size() >= want.size() && std::equal(want.begin(), want.end(), have.begin());
                if (!prefix)
                    fail("armature \"" + a[1] + "\" in " + p + " has movements [" + join(have)
                         + "], expected to begin with [" + join(want) + "]");
            }
            if (d == "bones") {
                std::vector<std::string> missing;
                // Bones are held in a set, so their order in the file plays no part, unlike that
                // of movements.
                for (size_t i = 2; i < a.size(); ++i)
                    if (!arm->second.bones.count(a[i])) missing.push_back(a[i]);
                if (!missing.empty()) fail("armature \"" + a[1] + "\" in " + p + " lacks bone(s) " + join(missing));
            }
        }
    } else if (d == "tags" || d == "widgets") {
        std::vector<std::string> paths;
        if (!resolveAll(line, a[0], paths, diag)) return false;
        for (const auto& p : paths) {
            const NamedFile& f = layout(p);
            if (!f.loaded) {
                fail(f.error);
                continue;
            }
            std::vector<std::string> missing;
            for (size_t i = 1; i < a.size(); ++i) {
                if (d == "tags") {
                    char* end = nullptr;
                    long long tag = std::strtoll(a[i].c_str(), &end, 10);
                    // "12x" leaves end at the x. An empty argument needs its own test, as end then
                    // points at the terminator as if all had been read.
                    if (*end || a[i].empty())
                        fail("tag \"" + a[i] + "\" is not an integer");
                    else if (!f.tags.count(tag))
                        missing.push_back(a[i]);
                } else if (!f.names.count(a[i]))
                    missing.push_back(a[i]);
            }
            if (!missing.empty())
                fail("layout " + p + " lacks " + (d == "tags" ? "tag(s) " : "widget(s) ") + join(missing));
        }
    } else if (d == "font") {
        std::string error;
        if (!loadFonts(error)) {
            fail(error);
            return false;
        }
        for (const auto& name : a)
            if (!m_fontNames.count(name))
                fail("font \"" + name + "\" is not mapped to installed files in fonts/fonts.json");
    } else if (d == "bmfont") {
        std::vector<std::string> paths;
        if (!resolveAll(line, a[0], paths, diag)) return false;
        bool utf8 = false;
        std::u32string chars = BMFontGenerator::decodeUtf8(a[1], utf8);
        for (const auto& p : paths) {
            auto text = FileIo::readText(full(p));
            std::set<unsigned> ids;
            std::string page;
            size_t pos = 0;
            // Walks the text row by row; a last row without a line feed sets pos to the end and
            // stops the loop. An unreadable file skips the loop and is reported below through
            // text.
            while (text && pos < text->size()) {
                size_t eol = text->find('\n', pos);
                std::string row = text->substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
                pos = eol == std::string::npos ? text->size() : eol + 1;
                unsigned id = 0;
                // The width 255 in the format below leaves room for the terminator, and the two
                // numbers have to change together.
                char file[256];
                // The literal start picks out glyph rows: "chars count=95" does not match, because
                // after "char" the format wants "id=".
                if (std::sscanf(row.c_str(), "char id=%u", &id) == 1) ids.insert(id);
                if (std::sscanf(row.c_str(), "page id=0 file=\"%255[^\"]\"", file) == 1) page = file;
            }
            if (!text || page.empty()) {
                fail("bitmap font " + p + " is unreadable or names no page");
                continue;
            }
            // The page is looked for beside the font file, not through the search folders.
            if (!FileIo::exists(full(FileIo::joinPath(FileIo::dirName(p), page))))
                fail("bitmap font " + p + " page " + page + " is missing");
            std::string missing;
            for (char32_t c : chars)
                if (!ids.count((unsigned)c)) missing += " U+" + std::to_string((unsigned)c);
            if (!missing.empty()) fail("bitmap font " + p + " lacks glyph(s)" + missing);
        }
    } else if (d == "text" || d == "languages") {
        std::string error;
        if (!loadLanguage(error)) {
            fail(error);
            return false;
        }
        if (d == "text") {
            for (const auto& key : a) {
                auto it = m_texts.find(key);
                if (it == m_texts.end()) {
                    fail("text key \"" + key + "\" is missing from language/language.xml");
                    continue;
                }
                std::vector<std::string> empty;
                // A key needs non-empty text in every language known from the whole file, so a
                // missing entry and an empty one are reported alike.
                for (const auto& code : m_languageCodes)
                    if (!it->second.count(code) || it->second.at(code).empty()) empty.push_back(code);
                if (!empty.empty()) fail("text key \"" + key + "\" has no text in " + join(empty));
            }
        } else {
            for (const auto& code : a) {
                if (!m_languageCodes.count(code)) {
                    fail("language \"" + code + "\" is missing from language/language.xml");
                    continue;
                }
                // Counts keys with no entry for the language. An entry with empty text is no gap
                // here; the "text" directive catches that for the keys it lists.
                int gaps = 0;
                for (const auto& [key, texts] : m_texts)
                    if (!texts.count(code)) gaps++;
                if (gaps) fail("language \"" + code + "\" lacks " + std::to_string(gaps) + " key(s)");
            }
        }
    } else if (d == "bank" || d == "event") {
        // "bank" takes all its arguments as bank names, while "event" has one bank followed by
        // event ids.
        std::vector<std::string> names = d == "bank" ? a : std::vector<std::string> {a[0]};
        for (const auto& name : names) {
            const NamedFile& f = bank(name);
            if (!f.loaded) {
                fail(f.error);
                continue;
            }
            if (d == "event") {
                std::vector<std::string> missing;
                for (size_t i = 1; i < a.size(); ++i) {
                    char* end = nullptr;
                    unsigned long long id = std::strtoull(a[i].c_str(), &end, 10);
                    // bank() keeps 32-bit ids only, so a larger number is reported as malformed
                    // and not as missing. 4294967295 is the largest accepted.
                    if (*end || a[i].empty() || id > 0xFFFFFFFFull)
                        fail("event id \"" + a[i] + "\" is not a 32-bit number");
                    else if (!f.tags.count((long long)id))
                        missing.push_back(a[i]);
                }
                if (!missing.empty()) fail("bank " + name + " lacks event(s) " + join(missing));
            }
        }
    } else if (d == "sameframes") {
        checkSharedFrames(line, diag);
    } else if (d == "framediffers") {
        // Collected by check() before any line runs, so they count wherever they stand;
        // "sameframes" holds them against the sheets.
    } else {
        // A mistyped directive fails here, so its requirement cannot pass unchecked.
        fail("unknown directive \"" + d + "\"");
    }
    return diag.messages().size() == before;
}

} // namespace tools
