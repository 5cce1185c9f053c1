/*
 * Runs CCFileUtils against a real temporary folder: first name lookup through search paths,
 * resolution folders and the cache, then reading files and zip members, then writing, renaming,
 * removing and cleaning up in the writable folder. The fixture purges the shared instance before
 * and after a test, so search paths, cached names and roots do not leak into the next one. The
 * resource files it lays out contain their own relative path, which lets a read show which copy
 * was found. Tests go through files() on each use rather than keep a pointer, since a purge ends
 * the old instance.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <zip.h>

#include "base/CCAutoreleasePool.h"
#include "base/CCDictionary.h"
#include "base/CCString.h"
#include "engine/files_test_support.h"
#include "platform/CCFileUtils.h"
#include "support/CCZipArchive.h"

using namespace cocos2d;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Code that ran earlier in this process may have left an instance with its own paths and
        // cache.
        CCFileUtils::purgeFileUtils();
        // A fatal failure here makes gtest skip the test body, so no test works on paths built
        // from an empty folder name.
        ASSERT_FALSE(m_tmp.path().empty());
        // Both folders keep their trailing slash, because expected paths are made by plain
        // concatenation.
        m_root = m_tmp / "res/";
        m_outside = m_tmp / "outside/";
        // The overlaps are deliberate: a.png is in the root and in sd, c.png is in sd with and
        // without a resolution folder, and f.png is plain in sd but under 1280x720 in hd. Adding a
        // file here can change which copy a lookup finds.
        for (const char* rel : {"a.png", "g.png", "sd/a.png", "sd/c.png", "sd/1280x720/c.png", "sd/f.png", "hd/b.png",
                                "hd/1280x720/f.png", "sd/ui/1280x720/e.json"}) {
            m_tmp.write(std::string("res/") + rel, rel);
        }
        m_tmp.write("outside/d.png", "d");
        files()->setDefaultResourceRootPath(m_root);
        files()->setWritablePath(m_tmp / "docs");
    }

    void TearDown() override
    {
        CCFileUtils::purgeFileUtils();
        // No main loop runs here to drain the autorelease pool, so it is popped by hand after each
        // test.
        CCPoolManager::sharedPoolManager()->pop();
    }

    static CCFileUtils* files() { return CCFileUtils::sharedFileUtils(); }

    TempDir m_tmp;
    std::string m_root;
    std::string m_outside;
};

// One row of the lookup table; what is printed with a failure to tell the rows apart.
struct LookupCase {
    const char* what;
    std::vector<std::string> searchPaths; // "@out" stands for the absolute outside folder
    std::vector<std::string> resolutions;
    const char* name;
    const char* expected; // relative to the root, "@out/..." for outside, "=" + name when unchanged
};

TEST_F(FileUtilsTest, LookupThroughSearchPathsAndResolutions)
{
    // In the f.png row the candidates are sd/1280x720/f.png, which is absent, and then sd/f.png,
    // which is found, so hd/1280x720/f.png is not reached although it matches the resolution. For
    // ui/e.json the resolution goes between the name's folder and the file: sd/ui/1280x720/e.json.
    const LookupCase cases[] = {
        {"first search path wins", {"sd", "hd"}, {}, "a.png", "sd/a.png"},
        {"order of search paths", {"hd", "sd"}, {}, "b.png", "hd/b.png"},
        {"default root appended", {"hd"}, {}, "a.png", "a.png"},
        {"resolution folder preferred", {"sd"}, {"1280x720"}, "c.png", "sd/1280x720/c.png"},
        {"plain folder without resolutions", {"sd"}, {}, "c.png", "sd/c.png"},
        {"resolution inside the name's folder", {"sd"}, {"1280x720"}, "ui/e.json", "sd/ui/1280x720/e.json"},
        {"search paths are the outer loop", {"sd", "hd"}, {"1280x720"}, "f.png", "sd/f.png"},
        {"absolute search path", {"@out"}, {}, "d.png", "@out/d.png"},
        {"missing file returns the name", {"sd"}, {"1280x720"}, "missing.png", "=missing.png"},
        {"absolute name unchanged", {"sd"}, {}, "/nowhere/abs.png", "=/nowhere/abs.png"},
        {"empty name unchanged", {"sd"}, {}, "", "="},
    };
    // A row sets both the paths and the resolutions, so it does not depend on the row before.
    // Several rows look up a.png with different results, which also needs the cache to be dropped
    // in between.
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> paths;
        for (const std::string& p : c.searchPaths) paths.push_back(p == "@out" ? m_outside : p);
        files()->setSearchPaths(paths);
        files()->setSearchResolutionsOrder(c.resolutions);
        std::string expected = c.expected;
        // rfind with position 0 can match only at the start, so it works as a prefix test.
        // "@out/d.png" loses its first five characters and becomes m_outside + "d.png"; a lone "="
        // becomes the empty string.
        if (expected.rfind("=", 0) == 0)
            expected = expected.substr(1);
        else if (expected.rfind("@out/", 0) == 0)
            expected = m_outside + expected.substr(5);
        else
            expected = m_root + expected;
        EXPECT_EQ(files()->fullPathForFilename(c.name), expected);
        // The second lookup comes from the cache and must agree.
        EXPECT_EQ(files()->fullPathForFilename(c.name), expected);
    }
}

TEST_F(FileUtilsTest, SearchPathListKeepsRootLast)
{
    EXPECT_EQ(files()->getSearchPaths(), std::vector<std::string> {m_root});

    // The outside folder is passed without its slash to show that one is added. The relative "sd"
    // is resolved against the root, and the root itself is appended because the list did not name
    // it.
    files()->setSearchPaths({"sd", m_outside.substr(0, m_outside.size() - 1)});
    EXPECT_EQ(files()->getSearchPaths(), (std::vector<std::string> {m_root + "sd/", m_outside, m_root}));

    // Naming the root explicitly keeps it where it was given.
    files()->setSearchPaths({"", "sd"});
    EXPECT_EQ(files()->getSearchPaths(), (std::vector<std::string> {m_root, m_root + "sd/"}));

    files()->setSearchPaths({"sd"});
    // setSearchPaths puts the root at the end, but addSearchPath appends behind it, so hd comes
    // after the root. Removal accepts the same short form that was used to add the path.
    files()->addSearchPath("hd");
    EXPECT_EQ(files()->getSearchPaths(), (std::vector<std::string> {m_root + "sd/", m_root, m_root + "hd/"}));
    files()->removeSearchPath("sd");
    EXPECT_EQ(files()->getSearchPaths(), (std::vector<std::string> {m_root, m_root + "hd/"}));

    // Resolutions also get a trailing slash, and an empty entry is added at the end. That entry
    // stands for the plain folder, which is how a lookup falls back to a file outside the
    // resolution folders.
    files()->setSearchResolutionsOrder({"1280x720", "sd/"});
    EXPECT_EQ(files()->getSearchResolutionsOrder(), (std::vector<std::string> {"1280x720/", "sd/", ""}));
}

// A relative search path stays tied to the root: "sd" was set under the old root, yet after the
// change it leads to other/sd. The new root is given without a slash and gets one.
TEST_F(FileUtilsTest, SearchPathsFollowANewRoot)
{
    files()->setSearchPaths({"sd"});
    m_tmp.write("other/sd/a.png", "other");
    files()->setDefaultResourceRootPath(m_tmp / "other");
    EXPECT_EQ(files()->fullPathForFilename("a.png"), m_tmp / "other/sd/a.png");
    EXPECT_EQ(files()->getSearchPaths().back(), m_tmp / "other/");
}

TEST_F(FileUtilsTest, CacheIsDroppedWhenTheSetupChanges)
{
    files()->setSearchPaths({"sd"});
    EXPECT_EQ(files()->fullPathForFilename("a.png"), m_root + "sd/a.png");
    files()->setSearchPaths({});
    EXPECT_EQ(files()->fullPathForFilename("a.png"), m_root + "a.png");

    files()->setSearchPaths({"sd"});
    EXPECT_EQ(files()->fullPathForFilename("g.png"), m_root + "g.png");
    // The new copy in sd would now win over the one in the root, but the name was already
    // resolved, so the old path is returned until the cache is purged.
    m_tmp.write("res/sd/g.png", "new");
    EXPECT_EQ(files()->fullPathForFilename("g.png"), m_root + "g.png") << "found names are cached";
    files()->purgeCachedEntries();
    EXPECT_EQ(files()->fullPathForFilename("g.png"), m_root + "sd/g.png");

    files()->setSearchResolutionsOrder({"1280x720"});
    EXPECT_EQ(files()->fullPathForFilename("c.png"), m_root + "sd/1280x720/c.png");
    // An empty list takes the preference for 1280x720 away, and the same name must now resolve to
    // the plain folder.
    files()->setSearchResolutionsOrder({});
    EXPECT_EQ(files()->fullPathForFilename("c.png"), m_root + "sd/c.png");
}

TEST_F(FileUtilsTest, FilenameLookupDictionaryRenames)
{
    m_tmp.write("res/lookup.plist",
                "<plist><dict>"
                "<key>metadata</key><dict><key>version</key><integer>1</integer></dict>"
                "<key>filenames</key><dict><key>old.png</key><string>b.png</string></dict>"
                "</dict></plist>");
    // The name is translated first and searched for afterwards: old.png becomes b.png, which is
    // then found in hd. Once the dictionary is set to null, old.png matches no file and comes back
    // unchanged.
    files()->setSearchPaths({"hd"});
    files()->loadFilenameLookupDictionaryFromFile("lookup.plist");
    EXPECT_EQ(files()->fullPathForFilename("old.png"), m_root + "hd/b.png");
    files()->setFilenameLookupDictionary(nullptr);
    EXPECT_EQ(files()->fullPathForFilename("old.png"), "old.png");
}

TEST_F(FileUtilsTest, DefaultRootIsNextToTheExecutable)
{
    // Drops the root set by the fixture, so that a fresh instance shows its built-in default.
    // Reading /proc/self/exe ties this test to Linux.
    CCFileUtils::purgeFileUtils();
    std::string exeDir = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    EXPECT_EQ(files()->getDefaultResourceRootPath(), exeDir + "/Resources/");
    // A relative root is made absolute against the current working directory.
    files()->setDefaultResourceRootPath("relative/res");
    EXPECT_EQ(files()->getDefaultResourceRootPath(), (std::filesystem::current_path() / "relative/res").string() + "/");
}

TEST_F(FileUtilsTest, ExistenceAndPathHelpers)
{
    EXPECT_TRUE(files()->isFileExist("sd/a.png")) << "relative to the root";
    EXPECT_TRUE(files()->isFileExist(m_root + "sd/a.png"));
    EXPECT_FALSE(files()->isFileExist("sd/none.png"));
    EXPECT_FALSE(files()->isFileExist(""));
    EXPECT_TRUE(files()->isAbsolutePath("/x"));
    EXPECT_FALSE(files()->isAbsolutePath("x/y"));
    EXPECT_FALSE(files()->isAbsolutePath(""));
    // The folder of the second path is put in front of the name: "/x/y/sheet.plist" gives "/x/y/".
    // Without a folder the name stays as it is.
    EXPECT_STREQ(files()->fullPathFromRelativeFile("b.png", "/x/y/sheet.plist"), "/x/y/b.png");
    EXPECT_STREQ(files()->fullPathFromRelativeFile("b.png", "sheet.plist"), "b.png");
}

TEST_F(FileUtilsTest, GetFileData)
{
    files()->setSearchPaths({"sd"});
    // Starts at a value that no result here has, so a size that was not written would be noticed.
    unsigned long size = 99;
    // The caller owns the returned array and frees it with delete[], hence the array form of
    // unique_ptr.
    std::unique_ptr<unsigned char[]> data(files()->getFileData("a.png", "rb", &size));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string((const char*)data.get(), size), "sd/a.png");

    size = 99;
    EXPECT_EQ(files()->getFileData("missing.png", "rb", &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(files()->getFileData(nullptr, "rb", &size), nullptr);
    EXPECT_EQ(files()->getFileData("sd", "rb", &size), nullptr) << "a folder is no file";

    // An empty file and a missing one both report size 0; only the pointer tells them apart,
    // non-null for the empty file and null for the missing one.
    m_tmp.write("res/empty.txt", "");
    data.reset(files()->getFileData("empty.txt", "rb", &size));
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(size, 0u);

    std::vector<unsigned char> bytes;
    EXPECT_TRUE(files()->getFileBytes("hd/b.png", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "hd/b.png");
    EXPECT_FALSE(files()->getFileBytes("nope", bytes));
    EXPECT_EQ(files()->getStringFromFile("c.png"), "sd/c.png");
    // A missing file yields an empty string and no error; callers that must know the difference
    // can use getFileBytes, which returns false.
    EXPECT_EQ(files()->getStringFromFile("nope"), "");
}

TEST_F(FileUtilsTest, GetFileDataFromZip)
{
    std::string zipPath = m_tmp / "pack.zip";
    zipFile zf = zipOpen64(zipPath.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    // A long run of one character is stored much smaller than 5000 bytes, so the test passes only
    // if the data is inflated and the unpacked size is reported.
    const std::string content(5000, 'z');
    ASSERT_EQ(zipOpenNewFileInZip64(zf, "inner/file.txt", nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, 0),
              ZIP_OK);
    zipWriteInFileInZip(zf, content.data(), (unsigned)content.size());
    zipCloseFileInZip(zf);
    // Closing writes the central directory, without which the archive cannot be opened for
    // reading.
    zipClose(zf, nullptr);

    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(files()->getFileDataFromZip(zipPath.c_str(), "inner/file.txt", &size));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string((const char*)data.get(), size), content);

    // A missing member, a missing archive and a file that is no archive all end in null. The size
    // still holds 5000 from the read above, so the 0 checked next must have been written by this
    // call.
    EXPECT_EQ(files()->getFileDataFromZip(zipPath.c_str(), "inner/none.txt", &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(files()->getFileDataFromZip((m_tmp / "none.zip").c_str(), "inner/file.txt", &size), nullptr);
    std::string junk = m_tmp.write("junk.zip", "this is not a zip archive");
    EXPECT_EQ(files()->getFileDataFromZip(junk.c_str(), "inner/file.txt", &size), nullptr);
}

// A member is read under the same limits as an archive is unpacked: one of zeros that unpacks
// to more than a member may have is refused, not read into memory.
TEST_F(FileUtilsTest, AZipMemberPastTheArchiveLimitsIsNotRead)
{
    std::string zipPath = m_tmp / "bomb.zip";
    zipFile zf = zipOpen64(zipPath.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    // One byte more than the default limit. Taking it from Limits keeps the test at the border
    // when the limit changes, but the whole string is held in memory, so a much larger limit makes
    // this test costly.
    const std::string zeros(cocos2d::CCZipArchive::Limits().maxEntryBytes + 1, '\0');
    ASSERT_EQ(
        zipOpenNewFileInZip64(zf, "zeros.bin", nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_BEST_SPEED, 0),
        ZIP_OK);
    zipWriteInFileInZip(zf, zeros.data(), (unsigned)zeros.size());
    zipCloseFileInZip(zf);
    zipClose(zf, nullptr);
    unsigned long size = 1;
    EXPECT_EQ(files()->getFileDataFromZip(zipPath.c_str(), "zeros.bin", &size), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(FileUtilsTest, WritablePath)
{
    files()->setWritablePath(m_tmp / "docs/deep/er");
    std::string path = files()->getWritablePath();
    EXPECT_EQ(path, m_tmp / "docs/deep/er/");
    EXPECT_TRUE(std::filesystem::is_directory(path)) << "created on first request";

    // An empty path removes the override and brings back the default location, which is under
    // XDG_DATA_HOME, or under .local/share in HOME without it. The blocks end the first setting
    // before the second begins, and both point into the temporary folder, so the real home is not
    // touched.
    files()->setWritablePath("");
    {
        ScopedEnv xdg("XDG_DATA_HOME", (m_tmp / "xdg").c_str());
        EXPECT_EQ(files()->getWritablePath(), m_tmp / "xdg/kitchen/Documents/");
        EXPECT_TRUE(std::filesystem::is_directory(m_tmp / "xdg/kitchen/Documents"));
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", (m_tmp / "home").c_str());
        EXPECT_EQ(files()->getWritablePath(), m_tmp / "home/.local/share/kitchen/Documents/");
    }
}

TEST_F(FileUtilsTest, DocumentFileOperations)
{
    std::string docs = files()->getWritablePath();
    EXPECT_TRUE(files()->createDirectory(docs + "a/b/c"));
    EXPECT_TRUE(files()->isDirectoryExist(docs + "a/b/c"));

    std::string file = docs + "a/b/c/record.dat";
    // The explicit length keeps the zero byte and what follows it; a plain literal would end after
    // "one".
    EXPECT_TRUE(files()->writeFileAtomically(file, std::string("one\0two", 7)));
    EXPECT_EQ(readText(file), std::string("one\0two", 7));
    EXPECT_TRUE(files()->writeFileAtomically(file, "replaced"));
    EXPECT_EQ(readText(file), "replaced");
    // Only the target remains: no temporary files are left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(docs + "a/b/c"), {}), 1);
    // The write does not create missing parent folders; that is left to createDirectory.
    EXPECT_FALSE(files()->writeFileAtomically(docs + "no/such/folder/x", "x"));

    // This form takes the folder and two names, the one below takes two full paths.
    EXPECT_TRUE(files()->renameFile(docs + "a/b/c/", "record.dat", "renamed.dat"));
    EXPECT_FALSE(files()->isFileExist(file));
    EXPECT_TRUE(files()->isFileExist(docs + "a/b/c/renamed.dat"));
    EXPECT_FALSE(files()->renameFile(docs + "missing", docs + "other"));

    EXPECT_TRUE(files()->removeFile(docs + "a/b/c/renamed.dat"));
    EXPECT_FALSE(files()->removeFile(docs + "a/b/c/renamed.dat"));

    // Puts a file in the tree, so removeDirectory has to delete contents as well as empty folders.
    m_tmp.write("docs/a/b/keep.txt", "x");
    EXPECT_TRUE(files()->removeDirectory(docs + "a"));
    EXPECT_FALSE(files()->isDirectoryExist(docs + "a"));
    EXPECT_FALSE(files()->removeDirectory(docs + "a"));
    // These calls meet the real file system, so the refusal has to come before anything is
    // deleted.
    EXPECT_FALSE(files()->removeDirectory("/"));
    EXPECT_FALSE(files()->removeDirectory(""));
}

TEST_F(FileUtilsTest, BatchOfAtomicWritesWritesEachFileOnItsOwn)
{
    std::string docs = files()->getWritablePath();
    m_tmp.write("docs/b.dat", "old b");
    const std::string a = "new a", b = "new b";
    // An entry holds a bare pointer and a size, so the strings a and b must live until the batch
    // is written. The failing entry sits in the middle to show that the one after it is still
    // processed, and b.dat already exists so that replacing is covered too.
    std::vector<CCFileWrite> batch(3);
    batch[0].path = docs + "a.dat";
    batch[0].data = a.data();
    batch[0].size = a.size();
    batch[1].path = docs + "missing/folder/c.dat";
    batch[1].data = a.data();
    batch[1].size = a.size();
    batch[2].path = docs + "b.dat";
    batch[2].data = b.data();
    batch[2].size = b.size();
    // One file that cannot be written fails the batch, not the others.
    EXPECT_FALSE(files()->writeFilesAtomically(batch));
    EXPECT_TRUE(batch[0].written);
    EXPECT_FALSE(batch[1].written);
    EXPECT_TRUE(batch[2].written);
    EXPECT_EQ(readText(docs + "a.dat"), a);
    EXPECT_EQ(readText(docs + "b.dat"), b);
    // The return value is the number of files removed, so 0 means the batch, including its failed
    // entry, left no temporary file.
    EXPECT_EQ(files()->removeStaleTemporaryFiles(docs), 0);

    std::vector<CCFileWrite> none;
    // With nothing to write, nothing failed, so an empty batch counts as success.
    EXPECT_TRUE(files()->writeFilesAtomically(none));
}

// Only the game's own temporary files go: a person's files that look like temporary files
// (the documents folder may be theirs) stay.
TEST_F(FileUtilsTest, StaleTemporaryFilesOfInterruptedWritesAreRemoved)
{
    struct Case {
        std::string name;
        bool removed;
    };
    const std::string marker = CCFileUtils::kTemporaryMarker;
    // A name is removed when some text stands before the marker and exactly six letters or digits
    // follow it. The rows that miss by little have five characters, seven, an underscore among the
    // six, or nothing in front of the marker.
    const Case cases[] = {
        {"record.plist" + marker + "Ab12Cd", true},
        {"UserDefault.xml" + marker + "000000", true},
        {"record.plist", false},
        {"record.plist" + marker + "Ab12C", false},
        {"record.plist" + marker + "Ab12Cde", false},
        {"record" + marker + "Ab_2Cd", false},
        {marker + "Ab12Cd", false},
        {"notes.tmp", false},
        {"notes.tmp-draft1", false},
        {"record.plist.tmp-Ab12Cd", false},
        {"holiday.jpg.tmp", false},
        {"scan.png.tmp", false},
        {"clip.webm.part", false},
    };
    std::string docs = files()->getWritablePath();
    for (const Case& c : cases) m_tmp.write("docs/" + c.name, "x");
    // Only files: a folder or a link of such a name stays, and so does what the link points at.
    files()->createDirectory(docs + "folder" + marker + "Ab12Cd");
    m_tmp.write("theirs.txt", "x");
    std::filesystem::create_symlink(m_tmp / "theirs.txt", docs + "link" + marker + "Ab12Cd");
    // The count equals the rows marked true, so a new row of that kind needs this number raised.
    EXPECT_EQ(files()->removeStaleTemporaryFiles(docs), 2);
    for (const Case& c : cases) EXPECT_EQ(files()->isFileExist(docs + c.name), !c.removed) << c.name;
    EXPECT_TRUE(files()->isDirectoryExist(docs + "folder" + marker + "Ab12Cd"));
    EXPECT_TRUE(std::filesystem::is_symlink(docs + "link" + marker + "Ab12Cd"));
    EXPECT_TRUE(std::filesystem::exists(m_tmp / "theirs.txt"));
    EXPECT_EQ(files()->removeStaleTemporaryFiles(docs + "missing/"), 0);
}

TEST_F(FileUtilsTest, DamagedFileIsKeptAside)
{
    std::string docs = files()->getWritablePath();
    m_tmp.write("docs/save.xml", "first damage");
    EXPECT_TRUE(files()->keepDamagedFile(docs + "save.xml"));
    EXPECT_FALSE(files()->isFileExist(docs + "save.xml"));
    EXPECT_EQ(readText(docs + "save.xml.damaged"), "first damage");
    m_tmp.write("docs/save.xml", "second damage");
    // The second damaged copy replaces the first, so just the latest one is kept under the
    // .damaged name.
    EXPECT_TRUE(files()->keepDamagedFile(docs + "save.xml"));
    EXPECT_EQ(readText(docs + "save.xml.damaged"), "second damage");
    EXPECT_FALSE(files()->keepDamagedFile(docs + "missing.xml"));
}

} // namespace
