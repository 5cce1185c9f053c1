/*
 * Tests CCZipArchive against archives written here with minizip, some of them then altered byte by
 * byte. The fixture gives a test its own temporary root, an archive path and a destination folder
 * that does not exist at first, so a refusal before writing can be proved by the folder still
 * being absent. Later tests cover the limits on entry count, size and compression ratio, first as
 * judged from the index and then as judged on the data while it unpacks. Helpers patch header
 * fields to make the two disagree.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "base/CCAutoreleasePool.h"
#include "platform/CCFileUtils.h"
#include "support/CCZipArchive.h"

using namespace cocos2d;
namespace fs = std::filesystem;

namespace {

// One entry to write. A name ending in "/" makes a folder, and the name must not be empty because
// writeZip reads its last character.
struct ZipItem {
    std::string name;
    std::string data;
    bool symlink = false;
};

// Writes a zip archive with minizip. Symbolic links are stored the way Unix zip tools
// store them: the target as data, the link mode in the external attributes.
bool writeZip(const std::string& path, const std::vector<ZipItem>& items)
{
    // Create mode replaces an archive already at this path, which lets loops reuse one zipPath for
    // case after case.
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zf) return false;
    for (const ZipItem& item : items) {
        zip_fileinfo info {};
        unsigned mode
            = item.symlink ? (S_IFLNK | 0777) : (item.name.back() == '/' ? (S_IFDIR | 0755) : (S_IFREG | 0644));
        // Unix zip tools keep the file mode in the upper 16 bits of the external attributes; the
        // reader can recognise a link only from there.
        info.external_fa = (uLong)mode << 16;
        int rc = zipOpenNewFileInZip4_64(zf, item.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                         Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                         nullptr, 0, 3 << 8 /* made on Unix */, 0, 0);
        if (rc != ZIP_OK) return false;
        if (!item.data.empty()) zipWriteInFileInZip(zf, item.data.data(), (unsigned)item.data.size());
        zipCloseFileInZip(zf);
    }
    // Closing writes the central directory and the end record, so the archive cannot be read
    // before this succeeds.
    return zipClose(zf, nullptr) == ZIP_OK;
}

// A file that cannot be opened reads as an empty string, so comparing the result with non-empty
// text also proves that the file exists.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& data)
{
    fs::create_directories(path.parent_path());
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the caller goes on.
    std::ofstream(path, std::ios::binary) << data;
}

class ZipArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "kitchen-zip-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name only
        // after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        zipPath = (root / "Resources.zip").string();
        // Only the path is set and the folder is not created: tests rely on its absence to show
        // that nothing was unpacked.
        dest = root / "Documents" / "test";
    }
    void TearDown() override
    {
        // The error code overload keeps a failed cleanup from throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(root, ec);
        // By cocos2d convention create() returns autoreleased objects, which the tests never
        // release themselves; popping the pool lets them go.
        CCPoolManager::sharedPoolManager()->pop();
    }

    fs::path root;
    std::string zipPath;
    fs::path dest;
};

TEST_F(ZipArchiveTest, ListsAndExtractsEverythingOverwritingOldFiles)
{
    // The length is given because the first byte is zero and would otherwise end the string at
    // once.
    std::string binary("\x00\x01\xff\x7f", 4);
    ASSERT_TRUE(writeZip(zipPath,
                         {{"a.txt", "alpha"},
                          {"dir/", ""},
                          {"dir/sub/b.txt", "beta"},
                          {"c.bin", binary},
                          {"./d.txt", "delta"},
                          {"win\\e.txt", "echo"}}));
    writeFile(dest / "a.txt", "old");
    writeFile(dest / "keep.txt", "untouched");

    CCZipArchive* archive = CCZipArchive::create(zipPath);
    ASSERT_NE(archive, nullptr);
    // Names are listed as stored and in archive order. Only extraction turns "./d.txt" into d.txt
    // and the backslash in "win\e.txt" into a folder separator.
    EXPECT_EQ(archive->getEntryNames(),
              (std::vector<std::string> {"a.txt", "dir/", "dir/sub/b.txt", "c.bin", "./d.txt", "win\\e.txt"}));
    EXPECT_TRUE(archive->getEntries()[1].isDirectory);
    EXPECT_EQ(archive->getEntries()[0].size, 5u);

    ASSERT_TRUE(archive->extractAll(dest.string())) << archive->getLastError();
    EXPECT_EQ(readFile(dest / "a.txt"), "alpha");
    EXPECT_EQ(readFile(dest / "dir/sub/b.txt"), "beta");
    EXPECT_EQ(readFile(dest / "c.bin"), binary);
    EXPECT_EQ(readFile(dest / "d.txt"), "delta");
    EXPECT_EQ(readFile(dest / "win/e.txt"), "echo");
    EXPECT_EQ(readFile(dest / "keep.txt"), "untouched");
    for (const auto& entry : fs::recursive_directory_iterator(dest)) {
        EXPECT_FALSE(CCFileUtils::isTemporaryFileName(entry.path().filename().string()))
            << "temporary file left: " << entry.path();
    }
}

TEST_F(ZipArchiveTest, WithoutOverwriteExistingFilesStay)
{
    ASSERT_TRUE(writeZip(zipPath, {{"a.txt", "alpha"}, {"b.txt", "beta"}}));
    writeFile(dest / "a.txt", "old");
    std::string error;
    // The false argument turns overwriting off. Skipping a.txt still counts as success, and b.txt
    // after it must be unpacked.
    ASSERT_TRUE(CCZipArchive::extract(zipPath, dest.string(), false, &error)) << error;
    EXPECT_EQ(readFile(dest / "a.txt"), "old");
    EXPECT_EQ(readFile(dest / "b.txt"), "beta");
}

TEST_F(ZipArchiveTest, AnEscapingEntryRefusesTheWholeArchive)
{
    // Covers climbing out directly and after going down one folder, absolute paths, drive letters
    // with and without a slash, and the backslash forms.
    const std::vector<std::string> badNames = {
        "../evil.txt", "/tmp/evil.txt", "dir/../../evil.txt", "..\\evil.txt", "C:/evil.txt", "c:evil.txt", "\\evil.txt",
    };
    for (const std::string& bad : badNames) {
        fs::remove_all(dest);
        // The bad entry comes last, so an extractor that checked names only as it went would
        // already have written good.txt, and the check for the missing folder would catch it.
        ASSERT_TRUE(writeZip(zipPath, {{"good.txt", "fine"}, {"sub/more.txt", "fine"}, {bad, "evil"}})) << bad;
        CCZipArchive* archive = CCZipArchive::create(zipPath);
        ASSERT_NE(archive, nullptr) << bad;
        EXPECT_FALSE(CCZipArchive::isSafeEntryName(bad)) << bad;
        EXPECT_FALSE(archive->extractAll(dest.string())) << bad;
        EXPECT_NE(archive->getLastError().find("leaves the folder"), std::string::npos) << archive->getLastError();
        EXPECT_FALSE(fs::exists(dest)) << bad << ": nothing may be written";
        // The destination is root/Documents/test, so "../evil.txt" would land in Documents and
        // "dir/../../evil.txt" would too.
        EXPECT_FALSE(fs::exists(dest.parent_path() / "evil.txt")) << bad;
        EXPECT_FALSE(fs::exists(root / "evil.txt")) << bad;
    }
    // Dots inside a longer name do not climb; only a component that is exactly ".." does.
    EXPECT_TRUE(CCZipArchive::isSafeEntryName("a/..b/c..d/x.txt"));
}

TEST_F(ZipArchiveTest, SymbolicLinkEntriesAreRefused)
{
    // The third entry would be written through the link made by the second if links were unpacked.
    ASSERT_TRUE(writeZip(zipPath, {{"good.txt", "fine"}, {"link", "/etc", true}, {"link/passwd", "evil"}}));
    CCZipArchive* archive = CCZipArchive::create(zipPath);
    ASSERT_NE(archive, nullptr);
    EXPECT_TRUE(archive->getEntries()[1].isSymlink);
    EXPECT_FALSE(archive->extractAll(dest.string()));
    EXPECT_FALSE(fs::exists(dest));
}

TEST_F(ZipArchiveTest, ALinkAlreadyInTheFolderIsNotFollowed)
{
    fs::path outside = root / "outside";
    fs::create_directories(outside);
    fs::create_directories(dest);
    // Here the link is already on disk and the archive holds only ordinary files, so checking the
    // entries alone cannot find it.
    fs::create_directory_symlink(outside, dest / "link");
    ASSERT_TRUE(writeZip(zipPath, {{"good.txt", "fine"}, {"link/x.txt", "evil"}}));
    EXPECT_FALSE(CCZipArchive::extract(zipPath, dest.string()));
    EXPECT_FALSE(fs::exists(outside / "x.txt"));
    // good.txt comes first in the archive; its absence shows that the paths are checked before the
    // first write.
    EXPECT_FALSE(fs::exists(dest / "good.txt"));

    // A link where a file goes is replaced by the file, not written through.
    fs::path target = outside / "target.txt";
    writeFile(target, "original");
    fs::create_symlink(target, dest / "file.txt");
    ASSERT_TRUE(writeZip(zipPath, {{"file.txt", "new"}}));
    ASSERT_TRUE(CCZipArchive::extract(zipPath, dest.string()));
    EXPECT_EQ(readFile(target), "original");
    EXPECT_FALSE(fs::is_symlink(dest / "file.txt"));
    EXPECT_EQ(readFile(dest / "file.txt"), "new");
}

TEST_F(ZipArchiveTest, MissingOrGarbageFilesDoNotOpen)
{
    EXPECT_EQ(CCZipArchive::create((root / "nothing.zip").string()), nullptr);
    writeFile(zipPath, std::string(300, 'x'));
    EXPECT_EQ(CCZipArchive::create(zipPath), nullptr);
    EXPECT_EQ(CCZipArchive::create(""), nullptr);
    std::string error;
    EXPECT_FALSE(CCZipArchive::extract(zipPath, dest.string(), true, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(dest));
}

// An archive whose table is fine but whose data is damaged opens, then fails to unpack.
TEST_F(ZipArchiveTest, DamagedDataFailsWhileUnpacking)
{
    std::string payload;
    // The multiplier shares no factor with 1000, so the numbers run through all values below 1000
    // before repeating: 0, 919, 838 and so on. That keeps the compressed data long enough to
    // damage in the middle.
    for (int i = 0; i < 4000; ++i) payload += std::to_string(i * 7919 % 1000) + ",";
    ASSERT_TRUE(writeZip(zipPath, {{"first.txt", "ok"}, {"data.txt", payload}}));
    std::string bytes = readFile(zipPath);
    size_t at = bytes.find("data.txt");
    ASSERT_NE(at, std::string::npos);
    // The first match is the name in the local header, so the range starts beyond it, in the
    // compressed data. XOR with a non-zero value changes every byte touched, while the central
    // directory at the end stays intact and the archive still opens.
    for (size_t i = at + 40; i < at + 400 && i < bytes.size(); ++i) bytes[i] = (char)(bytes[i] ^ 0x5a);
    writeFile(zipPath, bytes);

    CCZipArchive* archive = CCZipArchive::create(zipPath);
    ASSERT_NE(archive, nullptr);
    EXPECT_FALSE(archive->extractAll(dest.string()));
    EXPECT_NE(archive->getLastError().find("corrupt"), std::string::npos) << archive->getLastError();
    EXPECT_FALSE(fs::exists(dest / "data.txt"));
    EXPECT_FALSE(archive->wasRefusedForLimit());
    // This iterator throws if the folder is missing, so the loop also relies on unpacking having
    // got far enough to create it.
    for (const auto& entry : fs::directory_iterator(dest)) {
        EXPECT_FALSE(CCFileUtils::isTemporaryFileName(entry.path().filename().string())) << "temporary file left";
    }
}

// Text that compresses about as well as the game's own content.
std::string plainText(size_t size)
{
    std::string text;
    // The unsigned product wraps at 32 bits, giving "0 2654435761 1013904226 " and so on: varied
    // digits that stay far below the ratio limits used here.
    for (unsigned i = 0; text.size() < size; ++i) text += std::to_string(i * 2654435761u) + " ";
    text.resize(size);
    return text;
}

// Sizes of every file under a folder together (0 when there is no folder).
uint64_t bytesUnder(const fs::path& folder)
{
    uint64_t total = 0;
    std::error_code ec;
    // A missing folder sets ec and the loop does not run, so the total is 0 instead of an
    // exception.
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file()) total += it->file_size();
    return total;
}

TEST_F(ZipArchiveTest, AnArchivePastALimitIsRefusedBeforeAnythingIsWrittenNamingTheLimit)
{
    CCZipArchive::Limits limits;
    limits.maxEntries = 3;
    limits.maxEntryBytes = 1000;
    limits.maxTotalBytes = 1500;
    limits.maxRatio = 50;
    limits.ratioFloorBytes = 600;
    // Each refused case breaks one limit. Two files of 700 bytes make 1400, under 1500, and with
    // the folder there are 3 entries; two of 800 pass singly but make 1600. The 1000 zeros are
    // over the floor of 600 and deflate to fewer than 20 bytes, which is past 50 to 1, while 599
    // zeros stay under the floor.
    const struct {
        const char* what;
        std::vector<ZipItem> items;
        const char* message; // empty: unpacked
    } cases[] = {
        {"within every limit", {{"a.txt", plainText(700)}, {"b/", ""}, {"b/c.txt", plainText(700)}}, ""},
        {"too many entries",
         {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}},
         "it has 4 entries, more than the 3 an archive may have"},
        {"an entry too large",
         {{"a.txt", "small"}, {"big.txt", plainText(1001)}},
         "entry \"big.txt\" unpacks to 1001 bytes, more than the 1000 bytes an entry may have"},
        {"too much in all",
         {{"a.txt", plainText(800)}, {"b.txt", plainText(800)}},
         "its entries unpack to more than the 1500 bytes an archive may unpack to"},
        {"a bomb", {{"zeros.bin", std::string(1000, '\0')}}, "to 1, more than the 50 to 1 an entry may be"},
        {"a small entry compresses as it likes", {{"zeros.bin", std::string(599, '\0')}}, ""},
    };
    for (const auto& c : cases) {
        fs::remove_all(dest);
        ASSERT_TRUE(writeZip(zipPath, c.items)) << c.what;
        CCZipArchive* archive = CCZipArchive::create(zipPath);
        ASSERT_NE(archive, nullptr) << c.what;
        archive->setLimits(limits);
        bool unpacked = archive->extractAll(dest.string());
        EXPECT_EQ(unpacked, std::string(c.message).empty()) << c.what << ": " << archive->getLastError();
        if (unpacked) continue;
        EXPECT_TRUE(archive->wasRefusedForLimit()) << c.what;
        EXPECT_NE(archive->getLastError().find(c.message), std::string::npos)
            << c.what << ": " << archive->getLastError();
        // A refusal for a limit must not read as damage, since the archive itself is intact.
        EXPECT_EQ(archive->getLastError().find("corrupt"), std::string::npos) << c.what;
        EXPECT_FALSE(fs::exists(dest)) << c.what << ": nothing may be written";
    }
}

// An entry whose header says it is small but whose data unpacks to much more: the header's
// size passes the check before writing, and no more than that size is ever written.
TEST_F(ZipArchiveTest, AnEntryThatUnpacksToMoreThanItsHeaderSaysGetsNoFurther)
{
    const std::string name = "lie.bin";
    ASSERT_TRUE(writeZip(zipPath, {{"first.txt", "ok"}, {name, std::string(4u << 20, '\0')}}));
    std::string bytes = readFile(zipPath);
    // The uncompressed size in the local header (offset 22) and in the central directory
    // (offset 24) of the entry's records, both set to 1000.
    auto patchSize = [&](const char* signature, size_t sizeOffset) {
        // Stepping on by one after a match is needed, as the signature stays in place and would be
        // found again forever.
        for (size_t at = 0; (at = bytes.find(std::string(signature, 4), at)) != std::string::npos; ++at) {
            // The third signature byte is 1 in a central directory record and 3 in a local header;
            // the name starts at byte 46 or 30 accordingly.
            size_t nameOffset = signature[2] == 1 ? 46 : 30;
            if (bytes.compare(at + nameOffset, name.size(), name) != 0) continue;
            // Zip fields are little-endian, so 1000 is stored as E8 03 00 00.
            for (int i = 0; i < 4; ++i) bytes[at + sizeOffset + i] = (char)((1000 >> (8 * i)) & 0xff);
        }
    };
    patchSize("PK\x03\x04", 22);
    patchSize("PK\x01\x02", 24);
    writeFile(zipPath, bytes);

    CCZipArchive* archive = CCZipArchive::create(zipPath);
    ASSERT_NE(archive, nullptr);
    // Proves that the patch reached the index; without it the test could pass for the wrong
    // reason.
    ASSERT_EQ(archive->getEntries()[1].size, 1000u);
    CCZipArchive::Limits limits;
    limits.maxEntryBytes = 64u << 10;
    archive->setLimits(limits);
    EXPECT_FALSE(archive->extractAll(dest.string()));
    EXPECT_FALSE(fs::exists(dest / name));
    // first.txt takes 2 bytes, so the bound leaves no room for even the 1000 bytes that the header
    // claims for the other entry.
    EXPECT_LE(bytesUnder(dest), 100u) << "no more than the header's size may be written";
}

// Bytes no compressor can shrink, the same on every run.
std::string noise(size_t size)
{
    std::string bytes(size, '\0');
    // The start value must not be zero: shifts and XORs would keep it zero and the output would
    // compress to almost nothing.
    uint32_t x = 2463534242u;
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = (char)(x & 0xff);
    }
    return bytes;
}

// Sets a 32-bit field of the named entry's local header and central directory record.
void patchEntryField(std::string& bytes, const std::string& name, size_t localOffset, size_t centralOffset,
                     uint32_t value)
{
    // Both records are patched so that they agree with each other. The name is compared as well,
    // which leaves the other entries unchanged.
    for (const auto& [signature, offset, nameOffset] :
         {std::tuple {std::string("PK\x03\x04", 4), localOffset, (size_t)30},
          std::tuple {std::string("PK\x01\x02", 4), centralOffset, (size_t)46}}) {
        for (size_t at = 0; (at = bytes.find(signature, at)) != std::string::npos; ++at) {
            if (bytes.compare(at + nameOffset, name.size(), name) != 0) continue;
            for (int i = 0; i < 4; ++i) bytes[at + offset + i] = (char)((value >> (8 * i)) & 0xff);
        }
    }
}

// The 10 000 x 100 KB archive of zeros in small: each entry is too small to judge, the
// archive as a whole unpacks to hundreds of times its size. Refused with the default limits
// before anything is written.
TEST_F(ZipArchiveTest, ManySmallEntriesOfZerosAreJudgedAsAWholeArchive)
{
    std::vector<ZipItem> items;
    // 200 entries of 102400 bytes make 20480000 bytes, or 19.5 MB, which the expected message
    // gives as 19 MB.
    for (int i = 0; i < 200; ++i)
        items.push_back({"zeros" + std::to_string(i) + ".bin", std::string(100u << 10, '\0')});
    ASSERT_TRUE(writeZip(zipPath, items));
    CCZipArchive* archive = CCZipArchive::create(zipPath);
    ASSERT_NE(archive, nullptr);
    EXPECT_FALSE(archive->extractAll(dest.string()));
    EXPECT_TRUE(archive->wasRefusedForLimit());
    EXPECT_NE(archive->getLastError().find(" unpack to 19 MB, compressed "), std::string::npos)
        << archive->getLastError();
    EXPECT_NE(archive->getLastError().find("to 1, more than the 100 to 1 an archive may be"), std::string::npos)
        << archive->getLastError();
    EXPECT_FALSE(fs::exists(dest));
}

// Archives whose index passes every check before unpacking, because it overstates a
// compressed size or because incompressible data after the bombs makes the file large: the
// ratio is judged on the archive bytes actually read, for the entry and for all entries so
// far, and unpacking stops soon after the floor.
TEST_F(ZipArchiveTest, WhileUnpackingTheRatioIsJudgedOnTheBytesActuallyRead)
{
    CCZipArchive::Limits limits;
    limits.maxRatio = 50;
    limits.ratioFloorBytes = 256u << 10;
    // The 20 entries make about 2 MB of zeros, and with 1 MB of noise the whole is only about 3 to
    // 1. Read in order, though, the zeros pass the 256 KB floor in the third entry, when hardly
    // any archive bytes have been read.
    std::vector<ZipItem> smallZeros;
    for (int i = 0; i < 20; ++i)
        smallZeros.push_back({"z" + std::to_string(i) + ".bin", std::string(100u << 10, '\0')});
    smallZeros.push_back({"pad.bin", noise(1u << 20)});
    const struct {
        const char* what;
        std::vector<ZipItem> items;
        const char* stored; // an entry whose index says it is stored as large as it unpacks
        const char* message;
    } cases[] = {
        {"an entry's compressed size overstated",
         {{"bomb.bin", std::string(4u << 20, '\0')}, {"pad.bin", noise(256u << 10)}},
         "bomb.bin",
         "entry \"bomb.bin\" is compressed "},
        {"small entries of zeros before incompressible data", smallZeros, nullptr, "its entries are compressed "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dest);
        ASSERT_TRUE(writeZip(zipPath, c.items));
        if (c.stored) {
            std::string bytes = readFile(zipPath);
            // Compressed size is at byte 18 of the local header and byte 20 of the central record.
            // Setting it to 4 MB, the unpacked size, makes the index show a ratio of 1 to 1.
            patchEntryField(bytes, c.stored, 18, 20, 4u << 20);
            writeFile(zipPath, bytes);
        }
        CCZipArchive archive;
        archive.setLimits(limits);
        ASSERT_TRUE(archive.initWithFile(zipPath)) << archive.getLastError();
        EXPECT_FALSE(archive.extractAll(dest.string()));
        EXPECT_TRUE(archive.wasRefusedForLimit()) << archive.getLastError();
        EXPECT_NE(archive.getLastError().find(c.message), std::string::npos) << archive.getLastError();
        // The text stops at "an" because the message goes on differently for an entry and for a
        // whole archive.
        EXPECT_NE(archive.getLastError().find("more than the 50 to 1 an"), std::string::npos) << archive.getLastError();
        // The bound of 1 MB leaves room above the 256 KB floor but is well under the 4 MB and 2 MB
        // that the zeros would fill.
        EXPECT_LT(bytesUnder(dest), 1u << 20) << "unpacking goes on little past the floor";
    }
}

// The count in the end record is checked before the index is read: an archive of too many
// entries is refused at once, whatever its index holds (here nothing readable).
TEST_F(ZipArchiveTest, TheEntryCountIsRefusedFromTheEndRecordBeforeTheIndex)
{
    ASSERT_TRUE(writeZip(zipPath, {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"}}));
    std::string bytes = readFile(zipPath);
    // No step forward is needed, since overwriting the "P" removes the match. The end record has
    // another signature and keeps its count of 5.
    for (size_t at = 0; (at = bytes.find(std::string("PK\x01\x02", 4), at)) != std::string::npos;) bytes[at] = 'X';
    writeFile(zipPath, bytes);
    CCZipArchive::Limits limits;
    limits.maxEntries = 3;
    CCZipArchive archive;
    // The limits must be set before initWithFile, because the count is checked while opening;
    // create() would open the file before they could be changed.
    archive.setLimits(limits);
    EXPECT_FALSE(archive.initWithFile(zipPath));
    EXPECT_TRUE(archive.wasRefusedForLimit());
    EXPECT_NE(archive.getLastError().find("it has 5 entries, more than the 3 an archive may have"), std::string::npos)
        << archive.getLastError();
}

} // namespace
