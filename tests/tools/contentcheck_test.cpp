/*
 * Checks the content checker from its input lines to its messages: a list of required names is
 * parsed, run against a Resources folder and compared with the diagnostics. The fixture fills that
 * folder with one small sample of each content kind, made with the project's own builders where
 * there is one. One test holds lines that must all pass, another holds lines that must each fail
 * with a given message. The column grammars are also tested directly, without a database. The last
 * test builds its own sheets to check that a frame name shared by sheets means one picture.
 */
#include <gtest/gtest.h>

#include "ColumnSyntax.h"
#include "ContentChecker.h"
#include "FileIo.h"
#include "LanguageBuilder.h"
#include "RequiredList.h"
#include "SoundBank.h"
#include "SpriteSheetBuilder.h"
#include "SqlDatabaseBuilder.h"
#include "tools/tools_test_support.h"

using namespace tools;

namespace {

// A small Resources folder with one of each kind of content.
class ContentCheckTest : public ::testing::Test {
protected:
    // The samples are uneven on purpose, and the failing cases depend on it, so a change here can
    // break an expected message. ASSERT stops the set-up at the first failure, and GoogleTest then
    // skips the test body.
    void SetUp() override
    {
        Diagnostics diag;
        // ID 3003 is left out so that the "norows" case has one row to find, and Pie has NULL
        // orders so that the passing "syntax" line also meets a row without a value.
        ASSERT_TRUE(SqlDatabaseBuilder::buildFromText(
            "CREATE TABLE food (ID INTEGER, KeyName TEXT, orders TEXT);\n"
            "INSERT INTO food VALUES (3001, 'Burger', '(Burger,Kid,1.5)'), (3002, 'Cola', '(Burger&Cola,Lady,2,1)'),"
            " (3004, 'Pie', NULL);\n",
            "food.sql", m_res / "data/Food/FoodInfo.s3db", diag))
            << allMessages(diag);
        Image img(8, 8);
        img.setRgba(1, 1, 0xFFFFFFFF);
        Image atlas;
        PlistValue plist;
        std::string error;
        ASSERT_TRUE(
            SpriteSheetBuilder::packSheet({{"rect.png", img}}, true, PackOptions {}, "ui.png", atlas, plist, error));
        ASSERT_TRUE(FileIo::writeAtomic(m_res / "sd/ui.plist", plist.toXml()));
        ASSERT_TRUE(atlas.savePng(m_res / "sd/ui.png"));
        // This sheet exists for 1280x720 alone, so a lookup through the search paths of the
        // smaller screen classes must miss it.
        ASSERT_TRUE(FileIo::writeAtomic(m_res / "1280x720/wide.plist", plist.toXml()));
        ASSERT_TRUE(
            FileIo::writeAtomic(m_res / "sd/uiPanels/lost.plist", plist.toXml())); // names ui.png, not beside it
        // "empty_fr" has its key in both languages but no French text, which must be told apart
        // from a key that is missing altogether.
        m_tmp.write("src/en.tsv", "Continue\tContinue\nempty_fr\tText\n");
        m_tmp.write("src/fr.tsv", "Continue\tContinuer\nempty_fr\t\n");
        ASSERT_TRUE(
            LanguageBuilder::build({m_tmp / "src/en.tsv", m_tmp / "src/fr.tsv"}, m_res / "language/language.xml", diag))
            << allMessages(diag);
        m_tmp.write("Resources/sound_ios/Init.bnk", SoundBank::toJson("Init", {{452547817u, "stop_all", {}}}));
        // The button sits one level below the root, so tag 25 and the name "ok" are found only by
        // walking into the children.
        m_tmp.write("Resources/sd/uiPanels/Dialog.json",
                    R"({ "widgetTree": { "classname": "Panel", "options": { "name": "root", "tag": 1 },
                         "children": [ { "classname": "Button", "options": { "name": "ok", "tag": 25 } } ] } })");
        // The movements stand in the order idle, walk. The "movements" directive compares order,
        // while "bones" only asks whether a name is present.
        m_tmp.write(
            "Resources/sd/hero.ExportJson",
            R"({ "armature_data": [ { "name": "hero", "bone_data": [ { "name": "body" }, { "name": "hand" } ] } ],
                         "animation_data": [ { "name": "hero", "mov_data": [ { "name": "idle" }, { "name": "walk" } ] } ] })");
    }

    // Runs the lines through the checker; returns the messages (empty = all hold).
    std::string run(const std::string& lines)
    {
        // Parser and checker report into the same Diagnostics, so a line that cannot be parsed
        // shows up in the result just like a name that is missing.
        Diagnostics diag;
        std::vector<RequiredList::Line> parsed;
        RequiredList::parse(lines, "req.txt", parsed, diag);
        // A new checker for each call, so databases attached by one list are not carried into the
        // next.
        ContentChecker checker(m_res.path());
        checker.check(parsed, diag);
        return allMessages(diag);
    }

    ToolsTempDir m_tmp;
    // Stands for the Resources folder inside m_tmp and puts that prefix before each path. It keeps
    // a reference, so m_tmp must be declared first and both always mean the same folder.
    struct Res {
        const ToolsTempDir& tmp;
        std::string operator/(const std::string& rel) const { return tmp / ("Resources/" + rel); }
        std::string path() const { return tmp / "Resources"; }
    } m_res {m_tmp};
};

} // namespace

TEST_F(ContentCheckTest, PresentNamesPass)
{
    // Order counts in one place: "attach" has to come before the "norows" line that reads
    // twin.food. The twin is the same database, so no ID can be missing from it. The "tableexact"
    // line names the columns in another order than the table has them, which must not matter, and
    // the "sql" line has an unbound ? because the statement only has to prepare.
    EXPECT_EQ(run("# comment\n"
                  "db data/Food/FoodInfo.s3db\n"
                  "table data/Food/FoodInfo.s3db food ID KeyName\n"
                  "tableexact data/Food/FoodInfo.s3db food orders KeyName ID\n"
                  "sql data/Food/FoodInfo.s3db SELECT * FROM food WHERE ID = ? AND KeyName <> 'a b'\n"
                  "hasrows data/Food/FoodInfo.s3db SELECT 1 FROM food WHERE KeyName = 'Burger'\n"
                  "syntax data/Food/FoodInfo.s3db orders SELECT orders, ID FROM food\n"
                  "attach data/Food/FoodInfo.s3db twin data/Food/FoodInfo.s3db\n"
                  "norows data/Food/FoodInfo.s3db SELECT ID FROM food WHERE ID NOT IN (SELECT ID FROM twin.food)\n"
                  "frame ui.plist rect.png\n"
                  "image ui.png ui.plist Dialog.json\n"
                  "file sd/ui.plist\n"
                  "text Continue\n"
                  "languages en\n"
                  "bank Init.bnk\n"
                  "event Init.bnk 452547817\n"
                  "tags Dialog.json 1 25\n"
                  "widgets Dialog.json root ok\n"
                  "armature hero.ExportJson hero\n"
                  "movements hero.ExportJson hero idle walk\n"
                  "bones hero.ExportJson hero hand\n"),
              "");
}

TEST_F(ContentCheckTest, EachMissingNameIsNamed)
{
    // Each case is a list of one line, hence "req.txt:1" throughout. In the "norows" case 3001 is
    // left out by ID > 3001, 3002 passes because 3001 exists, and 3004 is reported because 3003
    // does not. The star_score case points that grammar at the orders column, so the first row's
    // value is the one quoted. lost.plist names ui.png, and the copy in sd does not count because
    // the texture is looked for beside the plist.
    struct Case {
        const char* line;
        const char* expected;
    } cases[] = {
        {"db data/Nope.s3db", "req.txt:1: database data/Nope.s3db does not exist"},
        {"table data/Food/FoodInfo.s3db food ID Price", "lacks column(s) Price"},
        {"table data/Food/FoodInfo.s3db drink ID", "table \"drink\" is missing"},
        {"tableexact data/Food/FoodInfo.s3db food ID KeyName", "has unexpected column(s) orders"},
        {"sql data/Food/FoodInfo.s3db SELECT Price FROM food",
         "does not prepare against data/Food/FoodInfo.s3db: no such column: Price"},
        {"norows data/Food/FoodInfo.s3db SELECT ID FROM food f WHERE ID > 3001 AND NOT EXISTS (SELECT 1 FROM food g "
         "WHERE g.ID = f.ID - 1)",
         "rule broken by 1 row(s): (3004)"},
        {"hasrows data/Food/FoodInfo.s3db SELECT 1 FROM food WHERE ID = 1", "query returns no row"},
        {"attach data/Food/FoodInfo.s3db other data/Nope.s3db", "database data/Nope.s3db does not exist"},
        {"attach data/Food/FoodInfo.s3db \"a b\" data/Food/FoodInfo.s3db", "attach name \"a b\" is not a plain name"},
        {"syntax data/Food/FoodInfo.s3db star_score SELECT orders, ID FROM food",
         "star_score value \"(Burger,Kid,1.5)\" (row ID=3001): expected three integers"},
        {"syntax data/Food/FoodInfo.s3db recipe SELECT orders FROM food", "unknown syntax kind \"recipe\""},
        {"frame ui.plist rect.png circle.png", "sheet sd/ui.plist lacks frame(s) circle.png"},
        {"frame lost.plist rect.png", "sheet sd/uiPanels/lost.plist: its texture sd/uiPanels/ui.png is missing"},
        {"frame wide.plist rect.png", "\"wide.plist\" is not found through the search paths of 960x640, 1024x768"},
        {"image \"missing file.png\"", "\"missing file.png\" is not found"},
        {"file 1280x720/ui.plist", "file \"1280x720/ui.plist\" is missing"},
        {"text Continue Pause", "text key \"Pause\" is missing"},
        {"text empty_fr", "text key \"empty_fr\" has no text in fr"},
        {"languages en de", "language \"de\" is missing"},
        {"bank Init.bnk game_public.bnk", "bank sound_ios/game_public.bnk is missing"},
        {"event Init.bnk 452547817 2053560592", "bank Init.bnk lacks event(s) 2053560592"},
        {"tags Dialog.json 1 26", "layout sd/uiPanels/Dialog.json lacks tag(s) 26"},
        {"widgets Dialog.json cancel", "lacks widget(s) cancel"},
        {"armature hero.ExportJson villain", "has no armature \"villain\""},
        {"movements hero.ExportJson hero walk idle", "has movements [idle, walk], expected to begin with [walk, idle]"},
        {"bones hero.ExportJson hero head", "lacks bone(s) head"},
        {"font \"Microsoft YaHei\"", "fonts/fonts.json is missing"},
        {"bmfont fonts/Num.fnt 0123", "\"fonts/Num.fnt\" is not found"},
        {"framez ui.plist", "unknown directive \"framez\""},
        {"table data/Food/FoodInfo.s3db", "needs at least 3 arguments"},
        {"image \"unclosed", "unclosed quote"},
    };
    for (const auto& c : cases) {
        std::string messages = run(c.line);
        EXPECT_NE(messages.find(c.expected), std::string::npos) << c.line << "\n got: " << messages;
        // Checked apart from the expected text, since most cases leave the position out of it.
        EXPECT_NE(messages.find("req.txt:1:"), std::string::npos) << messages;
    }
}

TEST(ColumnSyntaxTest, LevelColumnGrammars)
{
    // The kinds differ in how they take empty pieces: "orders" accepts a trailing semicolon and
    // "names" does not, while "arrivals" allows a trailing comma but no gap in the middle. For
    // "weighted_orders" the third fields 0 and 0.5 pass, 0 and 0 fail, and 2 with -1 fails
    // although the sum is positive. "decay" depends on order: "5,0.9" passes and "0.9,5" fails.
    struct Case {
        const char* kind;
        const char* value;
        bool ok;
    } cases[] = {
        {"star_score", "100;200;300", true},
        {"star_score", "100;200", false},
        {"orders", "(Burger,Kid,2.5,1);(Burger&Cola,Lady,1.0,0);(Cola,Kid,4.0)", true},
        {"orders", "(Burger,Kid,2.5);", true}, // the game skips empty pieces
        {"orders", "(Burger,Kid)", false},
        {"orders", "(Burger&,Kid,1)", false},
        {"orders", "(Burger,Kid,many)", false},
        {"weighted_orders", "(Burger,Kid,0);(Cola,Lady,0.5,2)", true},
        {"weighted_orders", "", true}, // a level without orders (tutorials bring their own)
        {"weighted_orders", "(Burger,Kid,0);(Cola,Lady,0,2)", false},
        {"weighted_orders", "(Burger,Kid,2);(Cola,Lady,-1)", false},
        {"weighted_orders", "(Burger,Kid)", false},
        {"special_orders", "([3,1],Soup,Kid);([2,5],Soup&Cola,Lady)", true},
        {"special_orders", "([3],Soup,Kid)", false},
        {"guide_orders", "(Burger,Kid);(Cola,Lady)", true},
        {"guide_orders", "(Burger,Kid,1)", false},
        {"pair_float", "2.5,4", true},
        {"pair_float", "2.5", false},
        {"pair_int", "9,3", true},
        {"pair_int", "9,3.5", false},
        {"decay", "5,0.9", true},
        {"decay", "0.9,5", false},
        {"arrivals", "2,0,5,", true},
        {"arrivals", "2,,5", false},
        {"requirement", "serveKid*3", true},
        {"requirement", "null", true},
        {"requirement", "serveKid3", false},
        {"rewards", "(coin*100);(item_neverBurn*1)", true},
        {"rewards", "(coin100)", false},
        {"hint", "(2005|Try again)", true},
        {"hint", "(12)", true},
        {"hint", "", true},
        {"hint", "2005|Try again", false},
        {"names", "Kid;Lady", true},
        {"names", "Kid;", false},
        {"names", "null", true},
    };
    for (const auto& c : cases) {
        // Declared inside the loop, so a text found in it after a refusal was written for this
        // value and not left by an earlier one.
        std::string reason;
        EXPECT_EQ(ColumnSyntax::check(c.kind, c.value, reason), c.ok) << c.kind << " \"" << c.value << "\" " << reason;
        // A refusal has to explain itself, because the checker's messages quote the reason to
        // whoever edits the data.
        if (!c.ok) {
            EXPECT_FALSE(reason.empty());
        }
    }
}

namespace {

// Writes a one-sheet atlas of the named pictures as Resources/<path>.plist + .png.
void writeSheet(const ToolsTempDir& tmp, const std::string& path,
                const std::vector<std::pair<std::string, Image>>& pictures)
{
    Image atlas;
    PlistValue plist;
    std::string error;
    // The plist names its texture without a folder, as the two files lie side by side: "sd/ui"
    // gives "ui.png".
    std::string texture = FileIo::baseName(path) + ".png";
    // A failed ASSERT in a helper leaves only the helper; the calling test is marked failed but
    // runs on.
    ASSERT_TRUE(SpriteSheetBuilder::packSheet(pictures, true, PackOptions {}, texture, atlas, plist, error)) << error;
    ASSERT_TRUE(FileIo::writeAtomic(tmp / ("Resources/" + path + ".plist"), plist.toXml()));
    ASSERT_TRUE(atlas.savePng(tmp / ("Resources/" + path + ".png")));
}

Image filled(int w, int h, uint32_t rgba)
{
    // With an opaque colour every pixel counts as drawn, so trimming takes nothing off and the
    // reported sizes are the ones given here.
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setRgba(x, y, rgba);
    return img;
}

} // namespace

// One frame name in two loadable sheets must be one picture; sheets of another screen class
// never load together with these, and an allow line must name a real difference.
TEST(ContentCheckSharedFramesTest, OneNameOnePictureAcrossLoadableSheets)
{
    ToolsTempDir tmp;
    Image dot = filled(10, 6, 0xFF0000FF);
    // One changed pixel at equal size: a comparison of sizes alone would take the two boards for
    // the same picture.
    Image otherDot = dot;
    otherDot.setRgba(3, 3, 0x00FF00FF);
    writeSheet(tmp, "sd/ui", {{"board.png", dot}, {"tick.png", filled(4, 4, 0xFFFFFFFF)}});
    // The large pad shares the page with the board, so the comparison has to use the pixels of the
    // frame and not its place on the page.
    writeSheet(tmp, "sd/twin",
               {{"pad.png", filled(20, 20, 0x0000FFFF)}, {"board.png", dot}}); // other place, same picture
    writeSheet(tmp, "sd/inbox", {{"board.png", otherDot}});
    // Play's tick is 5x5 here and 4x4 in sd/ui, which is a conflict. The 960x640 Play agrees with
    // sd/ui and differs only from this sheet, with which it never loads.
    writeSheet(tmp, "1280x720/Play", {{"tick.png", filled(5, 5, 0xFFFFFFFF)}});
    writeSheet(tmp, "960x640/Play", {{"tick.png", filled(4, 4, 0xFFFFFFFF)}});
    // A plist that is no sheet. The run below that expects no messages also shows that it is
    // passed over.
    tmp.write("Resources/particles/smoke.plist",
              "<?xml version=\"1.0\"?><plist "
              "version=\"1.0\"><dict><key>maxParticles</key><integer>5</integer></dict></plist>");

    auto run = [&](const std::string& lines) {
        Diagnostics diag;
        std::vector<RequiredList::Line> parsed;
        RequiredList::parse(lines, "req.txt", parsed, diag);
        // Every run gets its own checker, so allow lines from one list cannot quiet another.
        ContentChecker checker(tmp / "Resources");
        checker.check(parsed, diag);
        return allMessages(diag);
    };

    // Without allow lines the real conflicts must be reported, with the reason in brackets: equal
    // size but other pixels for the board, the two sizes for the tick.
    std::string found = run("sameframes\n");
    EXPECT_NE(found.find("req.txt:1: frame \"board.png\" is drawn differently by sd/inbox.plist and sd/twin.plist "
                         "(same size, different pixels)"),
              std::string::npos)
        << found;
    EXPECT_NE(found.find("\"tick.png\" is drawn differently by 1280x720/Play.plist and sd/ui.plist (5x5 against 4x4)"),
              std::string::npos)
        << found;
    // Two pairs must stay silent: twin and ui hold the same board, and the two Play sheets belong
    // to different screen classes.
    EXPECT_EQ(found.find("by sd/twin.plist and sd/ui.plist"), std::string::npos) << found;
    EXPECT_EQ(found.find("960x640/Play.plist and 1280x720"), std::string::npos) << found;

    // Allow lines work before and after "sameframes", so the check has to see the whole list
    // first. They give sheets by file name, and in either order: the report says inbox and twin,
    // the line says twin and inbox. Both board lines are needed because inbox differs from ui and
    // from twin separately.
    EXPECT_EQ(run("framediffers board.png ui.plist inbox.plist \"inbox board is lighter\"\n"
                  "sameframes\n"
                  "framediffers board.png twin.plist inbox.plist \"inbox board is lighter\"\n"
                  "framediffers tick.png Play.plist ui.plist \"the play screen's tick is larger\"\n"),
              "");

    // The first three allow lines cover the real conflicts, so the only message left is for the
    // fifth line of the list, where ui and twin agree. Comparing the whole text proves that
    // nothing else is reported.
    std::string stale = run("sameframes\n"
                            "framediffers board.png ui.plist inbox.plist \"a\"\n"
                            "framediffers board.png twin.plist inbox.plist \"b\"\n"
                            "framediffers tick.png Play.plist ui.plist \"c\"\n"
                            "framediffers board.png ui.plist twin.plist \"d\"\n");
    EXPECT_EQ(stale,
              "req.txt:5: frame \"board.png\" is not drawn differently by twin.plist and ui.plist; drop this line\n")
        << stale;
}
