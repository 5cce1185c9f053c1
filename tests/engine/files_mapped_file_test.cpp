#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "files_test_support.h"
#include "platform/CCMappedFile.h"

using cocos2d::CCMappedFile;

TEST(MappedFileTest, HoldsTheFileBytesUntilReleasedEvenAfterTheFileIsGone)
{
    TempDir dir;
    std::string bytes(70000, '\0'); // several pages, zero bytes included
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = (char)(i * 31 % 251);
    std::string path = dir.write("font.ttf", bytes);

    std::shared_ptr<CCMappedFile> file = CCMappedFile::open(path);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->isMapped());
    // A font face reads its file long after it was opened; the file may be replaced meanwhile.
    std::remove(path.c_str());
    ASSERT_EQ(file->size(), bytes.size());
    EXPECT_EQ(std::string((const char*)file->data(), file->size()), bytes);
}

TEST(MappedFileTest, NothingToMapIsNull)
{
    TempDir dir;
    dir.write("empty.ttf", "");
    // Missing, empty, a folder, no name.
    for (const std::string& path : {dir.path("missing.ttf"), dir.path("empty.ttf"), dir.path(""), std::string()})
        EXPECT_EQ(CCMappedFile::open(path), nullptr) << "'" << path << "'";
}
