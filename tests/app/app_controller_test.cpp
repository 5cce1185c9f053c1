/*
 * Checks how the sound folder is derived from a resources folder, and which orientations and size
 * the view accepts.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/AppController.h"
#include "app/RootViewController.h"
#include "core/PKGameSound.h"

namespace {

TEST(AppController, SoundBasePathIsTheBanksFolderCutTo1023Bytes)
{
    std::string before = getSoundBasePath();
    setSoundBasePathFromResources("/opt/kitchen/Resources");
    EXPECT_EQ(getSoundBasePath(), "/opt/kitchen/Resources/sound_ios/");
    // The slash and 2000 letters alone pass 1023 bytes, so the cut falls inside the folder name
    // and nothing of the suffix remains.
    setSoundBasePathFromResources("/" + std::string(2000, 'r'));
    std::string cut = getSoundBasePath();
    EXPECT_EQ(cut.size(), 1023u);
    EXPECT_EQ(cut, ("/" + std::string(2000, 'r')).substr(0, 1023));
    // The path outlives the test, so the earlier one is put back.
    setSoundBasePath(before);
}

TEST(AppController, TheViewTurnsToLandscapeOnly)
{
    for (int orientation = 0; orientation <= 5; ++orientation) {
        bool landscape
            = orientation == RootViewController::kLandscapeRight || orientation == RootViewController::kLandscapeLeft;
        EXPECT_EQ(RootViewController::shouldAutorotateToInterfaceOrientation(orientation), landscape) << orientation;
    }
    // 24 is 8 + 16: bits 3 and 4.
    EXPECT_EQ(RootViewController::supportedInterfaceOrientations(), 24);
    int w = 720, h = 1280;
    RootViewController::landscapeSize(w, h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
}

} // namespace
