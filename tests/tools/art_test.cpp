/*
 * Builds art folders of SVG files through SpriteSheetBuilder and reads the results back from disk
 * with SheetIndex and Image. Each test writes its drawings and a sheet.json manifest into a
 * temporary folder, then checks the names, sizes and pixels found under Resources. The manifest
 * decides between one packed sheet per output and separate PNG files, and gives each output its
 * folder and scale. Bad manifests and drawings must fail with a message that names the file at
 * fault.
 */
#include <gtest/gtest.h>

#include "FileIo.h"
#include "SheetIndex.h"
#include "SpriteSheetBuilder.h"
#include "tools/tools_test_support.h"

using namespace tools;

namespace {

// The red square fills the full height but only columns 10 to 29 of 40, leaving 10 transparent
// columns on each side. Trimming therefore changes the width and keeps the picture centred.
const char* kSquare = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">
  <rect x="10" y="0" width="20" height="20" fill="#ff0000"/>
</svg>
)";

} // namespace

TEST(ArtFolderTest, SheetPerScreenClassAtItsScale)
{
    ToolsTempDir tmp;
    tmp.write("art/ui/square.svg", kSquare);
    tmp.write("art/ui/icons/dot.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><circle cx="4" cy="4" r="4"/></svg>)");
    std::string manifest = tmp.write("art/ui/sheet.json", R"({ "kind": "sheet", "name": "ui",
        "outputs": [ { "dir": "1280x720", "scale": 1.0 }, { "dir": "960x640", "scale": 0.75 } ] })");
    Diagnostics diag;
    ASSERT_TRUE(SpriteSheetBuilder::build(manifest, tmp / "Resources", diag)) << allMessages(diag);

    struct Expect {
        const char* dir;
        int sourceW, sourceH, trimmedW;
    } expects[] = {{"1280x720", 40, 20, 20}, {"960x640", 30, 15, 16}};
    for (const auto& e : expects) {
        SCOPED_TRACE(e.dir);
        SheetIndex sheet;
        std::string error;
        ASSERT_TRUE(sheet.load(tmp / ("Resources/" + std::string(e.dir) + "/ui.plist"), error)) << error;
        EXPECT_EQ(sheet.textureFileName(), "ui.png");
        const auto* square = sheet.find("square.png");
        ASSERT_NE(square, nullptr);
        EXPECT_EQ(square->sourceWidth, e.sourceW);
        EXPECT_EQ(square->sourceHeight, e.sourceH);
        EXPECT_EQ(square->width, e.trimmedW); // transparent sides trimmed away
        EXPECT_EQ(square->offsetX, 0);        // centred
        EXPECT_NE(sheet.find("icons/dot.png"), nullptr);
        Image page;
        ASSERT_TRUE(Image::loadPng(tmp / ("Resources/" + std::string(e.dir) + "/ui.png"), page));
        // The middle of the frame is sampled because at 0.75 the outer columns are only half
        // covered and would not be pure red.
        EXPECT_EQ(page.rgba(square->x + square->width / 2, square->y + square->height / 2), 0xFF0000FFu);
    }
}

TEST(ArtFolderTest, FullSizeArtKeepsItsSizeInEveryOutput)
{
    // A button the game scales by the class's factor itself is drawn once at full size; the
    // rest of the sheet follows the output's scale. A name of no art is refused.
    struct Case {
        const char* fullSize;
        bool builds;
        int buttonWidth960;
    };
    // The first two cases differ only in the fullSize list: the 40 wide button stays 40 in the
    // 960x640 output when listed and shrinks to 30 when not. The third misspells the name on
    // purpose, so its width is never read.
    const Case cases[] = {{R"(["hud/button"])", true, 40}, {"[]", true, 30}, {R"(["hud/buton"])", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fullSize);
        ToolsTempDir tmp;
        // The second "hud" is a subfolder of the art folder and stays in the name: "hud/button" in
        // the manifest, "hud/button.png" in the sheet.
        tmp.write("art/hud/hud/button.svg", kSquare);
        tmp.write("art/hud/square.svg", kSquare);
        std::string manifest = tmp.write("art/hud/sheet.json", std::string(R"({ "kind": "sheet", "name": "hud",
            "outputs": [ { "dir": "1280x720", "scale": 1.0 }, { "dir": "960x640", "scale": 0.75 } ],
            "fullSize": )") + c.fullSize + " }");
        Diagnostics diag;
        ASSERT_EQ(c.builds, SpriteSheetBuilder::build(manifest, tmp / "Resources", diag)) << allMessages(diag);
        if (!c.builds) {
            EXPECT_NE(allMessages(diag).find("hud/buton"), std::string::npos) << allMessages(diag);
            continue;
        }
        SheetIndex sheet;
        std::string error;
        ASSERT_TRUE(sheet.load(tmp / "Resources/960x640/hud.plist", error)) << error;
        ASSERT_NE(sheet.find("hud/button.png"), nullptr);
        ASSERT_NE(sheet.find("square.png"), nullptr);
        EXPECT_EQ(sheet.find("hud/button.png")->sourceWidth, c.buttonWidth960);
        EXPECT_EQ(sheet.find("square.png")->sourceWidth, 30);
    }
}

TEST(ArtFolderTest, ImagesKindWritesOnePngPerSvg)
{
    ToolsTempDir tmp;
    tmp.write("art/bg/back.svg", kSquare);
    // This kind needs no "name" here, as each PNG is called after its own SVG.
    std::string manifest
        = tmp.write("art/bg/sheet.json", R"({ "kind": "images", "outputs": [ { "dir": "sd", "scale": 0.5 } ] })");
    Diagnostics diag;
    ASSERT_TRUE(SpriteSheetBuilder::build(manifest, tmp / "Resources", diag)) << allMessages(diag);
    Image image;
    ASSERT_TRUE(Image::loadPng(tmp / "Resources/sd/back.png", image));
    // Half of 40x20; a trimmed picture would have been 10 wide instead.
    EXPECT_EQ(image.width(), 20); // untrimmed, scaled
    EXPECT_EQ(image.height(), 10);
}

TEST(ArtFolderTest, BadFoldersNameFileAndLine)
{
    // The line breaks inside the manifests and the drawing are part of the test: they put the
    // faulty key or element on the line that the message must give. The unfinished "<svg" expects
    // only the file name, so no line is pinned for it.
    struct Case {
        const char* manifest;
        const char* svg;
        const char* expected;
    } cases[] = {
        {"{ \"kind\": \"atlas\",\n \"outputs\": [] }", kSquare, "sheet.json:1: \"kind\" must be"},
        {"{ \"kind\": \"sheet\", \"name\": \"a\",\n \"outputs\": [ { \"dir\": \"../x\" } ] }", kSquare,
         "sheet.json:2: \"dir\" must be"},
        {"{ \"kind\": \"sheet\", \"name\": \"a\", \"outputs\": [ { \"dir\": \"sd\" } ],\n \"padding\": 99 }", kSquare,
         "sheet.json:2: \"padding\" must be"},
        {"{ \"kind\": \"sheet\", \"name\": \"a\", \"outputs\": [ { \"dir\": \"sd\" } ] }",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"9\">\n<text x=\"1\" y=\"8\">OK</text></svg>",
         "pic.svg:2: <text> in art"},
        {"{ \"kind\": \"sheet\", \"name\": \"a\", \"outputs\": [ { \"dir\": \"sd\" } ] }", "<svg", "pic.svg"},
        {"{ \"kind\": \"sheet\", \"name\": \"a\", \"outputs\": [ { \"dir\": \"sd\" } ] }",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9000\" height=\"9\"/>", "too large"},
    };
    for (const auto& c : cases) {
        ToolsTempDir tmp;
        tmp.write("art/x/pic.svg", c.svg);
        std::string manifest = tmp.write("art/x/sheet.json", c.manifest);
        Diagnostics diag;
        EXPECT_FALSE(SpriteSheetBuilder::build(manifest, tmp / "Resources", diag));
        EXPECT_NE(allMessages(diag).find(c.expected), std::string::npos)
            << c.manifest << "\n got: " << allMessages(diag);
    }
}
