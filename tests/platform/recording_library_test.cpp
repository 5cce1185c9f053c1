// The recordings folder: names by time, leftovers of interrupted recordings, and pruning to
// the newest N recordings and M bytes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/video/RecordingLibrary.h"

namespace fs = std::filesystem;
using kitchen::RecordingLibrary;

namespace {

class RecordingLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path()
            / ("kitchen-recordings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    static void write(const std::string& path, size_t bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out << std::string(bytes, 'v');
    }
    // A finished recording of videoBytes with its metadata and thumbnail (10 bytes each).
    static std::string addRecording(const RecordingLibrary& library, double time, size_t videoBytes)
    {
        std::string video = library.newVideoPath(time);
        write(video, videoBytes);
        write(RecordingLibrary::metadataPath(video), 10);
        write(RecordingLibrary::thumbnailPath(video), 10);
        return video;
    }
    static std::vector<std::string> names(const RecordingLibrary& library)
    {
        std::vector<std::string> out;
        for (const auto& r : library.list()) out.push_back(fs::path(r.video).filename().string());
        return out;
    }

    fs::path m_dir;
};

TEST_F(RecordingLibraryTest, RecordingsAreNamedByTimeAndListedOldestFirst)
{
    RecordingLibrary library(m_dir.string(), 10, 1 << 20);
    ASSERT_TRUE(library.ensureFolder());
    EXPECT_EQ("", library.last());
    addRecording(library, 1767225600.0, 100); // 2026-01-01 00:00:00
    addRecording(library, 1767225600.0, 100); // the same second
    std::string newest = addRecording(library, 1767225661.0, 100);
    write(RecordingLibrary::createPartFile(library.newVideoPath(1767225700.0)), 50); // still being written
    EXPECT_EQ(names(library),
              (std::vector<std::string> {"rec-20260101-000000-00.webm", "rec-20260101-000000-01.webm",
                                         "rec-20260101-000101-00.webm"}));
    EXPECT_EQ(newest, library.last());
    EXPECT_EQ(120u, library.list().front().bytes);
    EXPECT_EQ(RecordingLibrary::metadataPath(newest), m_dir.string() + "/Videos/rec-20260101-000101-00.json");
}

TEST_F(RecordingLibraryTest, PruningDropsTheOldestUntilBothBoundsHold)
{
    struct Case {
        int maxCount;
        uint64_t maxBytes;
        size_t kept;
    };
    // Four recordings of 120 bytes each (video 100, metadata and thumbnail 10 each).
    for (Case c : {Case {10, 10000, 4}, Case {2, 10000, 2}, Case {10, 250, 2}, Case {3, 130, 1}, Case {1, 1, 1}}) {
        fs::remove_all(m_dir / "Videos");
        RecordingLibrary library(m_dir.string(), c.maxCount, c.maxBytes);
        ASSERT_TRUE(library.ensureFolder());
        std::vector<std::string> made;
        for (int i = 0; i < 4; ++i) made.push_back(addRecording(library, 1767225600.0 + i, 100));
        std::string interrupted = RecordingLibrary::createPartFile(library.newVideoPath(1767225700.0));
        std::string active = RecordingLibrary::createPartFile(library.newVideoPath(1767225800.0));
        write(interrupted, 10);
        write(active, 10);
        library.prune(active);
        std::vector<std::string> left;
        for (const auto& r : library.list()) left.push_back(r.video);
        ASSERT_EQ(c.kept, left.size()) << c.maxCount << " recordings, " << c.maxBytes << " bytes";
        EXPECT_EQ(made.back(), left.back()) << "the newest is always kept";
        EXPECT_FALSE(fs::exists(RecordingLibrary::metadataPath(made.front())) && c.kept < 4);
        EXPECT_FALSE(fs::exists(interrupted));
        EXPECT_TRUE(fs::exists(active));
    }
}

// Only the game's own files go: a folder or a link named like an interrupted recording's
// temporary file stays (with what it holds or points at), and one that cannot be removed does
// not stop the sweep of the others.
TEST_F(RecordingLibraryTest, TheSweepRemovesOnlyFiles)
{
    RecordingLibrary library(m_dir.string(), 1, 1);
    ASSERT_TRUE(library.ensureFolder());
    const std::string emptyFolder = RecordingLibrary::createPartFile(library.newVideoPath(1767225600.0));
    const std::string fullFolder = RecordingLibrary::createPartFile(library.newVideoPath(1767225601.0));
    const std::string link = RecordingLibrary::createPartFile(library.newVideoPath(1767225602.0));
    const std::string left = RecordingLibrary::createPartFile(library.newVideoPath(1767225603.0));
    for (const std::string& path : {emptyFolder, fullFolder, link}) {
        ASSERT_FALSE(path.empty());
        fs::remove(path);
    }
    fs::create_directory(emptyFolder);
    fs::create_directory(fullFolder);
    write(fullFolder + "/theirs.txt", 5);
    const fs::path target = m_dir / "theirs.webm";
    write(target.string(), 5);
    fs::create_symlink(target, link);
    // A recording that is a link to a person's file is not one of the game's either.
    const std::string linkedVideo = library.newVideoPath(1767225604.0);
    fs::create_symlink(target, linkedVideo);
    addRecording(library, 1767225605.0, 100);
    addRecording(library, 1767225606.0, 100);

    library.prune();
    EXPECT_TRUE(fs::is_directory(emptyFolder));
    EXPECT_TRUE(fs::exists(fullFolder + "/theirs.txt"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(linkedVideo));
    EXPECT_TRUE(fs::exists(target));
    EXPECT_FALSE(fs::exists(left));
    EXPECT_EQ(names(library), (std::vector<std::string> {"rec-20260101-000006-00.webm"}));
}

} // namespace
