/*
 * Checks four small core helpers on their own: an id and name pair used as a map key, a
 * point-in-quad test, a registry of armature files and a path lookup through the engine's search
 * paths. The first two are plain values and need no setup. The registry and the path lookup keep
 * process-wide state, so their tests put back what they change: the unloader, the armature
 * manager, the file utils and the temporary directories. The registry tests also count on a
 * registry that is empty when they start.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "cocostudio/armature/utils/CCArmatureDataManager.h"
#include "core/PKArmatureFileRegistry.h"
#include "core/PKIdNamePair.h"
#include "core/PKQuadArea.h"
#include "core/PKResourcePath.h"
#include "platform/CCFileUtils.h"

using namespace cocos2d;

namespace {

TEST(IdNamePair, OrderAndEqualityUseTheIdAlone)
{
    PKIdNamePair a(4001, "Frying pan");
    PKIdNamePair b(4001, "Pan");
    EXPECT_TRUE(a == b);
    // Neither pair sorts before the other, which is what std::map takes as the same key.
    EXPECT_FALSE(a < b || b < a);
    EXPECT_TRUE(PKIdNamePair(3001, "z") < a);

    std::map<PKIdNamePair, int> table;
    table[a] = 1;
    // operator[] finds the entry stored under a and only assigns its value, so the map keeps the
    // first key and its name "Frying pan" next to the new value 2.
    table[b] = 2; // the same key
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(table.begin()->first.name, "Frying pan");
    EXPECT_EQ(table.begin()->second, 2);

    PKIdNamePair none;
    EXPECT_EQ(none.id, 0);
    EXPECT_TRUE(none.name.empty());
}

TEST(QuadArea, ContainmentOfASquare)
{
    PKQuadArea square(CCPoint(0, 0), CCPoint(10, 0), CCPoint(10, 10), CCPoint(0, 10));
    EXPECT_EQ(square.getMinX(), 0);
    EXPECT_EQ(square.getMaxX(), 10);
    struct Case {
        float x, y;
        bool inside;
    };
    // Corners and edges follow the crossing rule: the test segment leaves up and to the
    // left, and a crossing through a corner counts once for each of its two edges.
    const Case cases[] = {
        {5, 5, true},   {1, 9, true},  {9, 1, true}, {11, 5, false}, {5, -1, false}, {-0.5f, 5, false},
        {0, 0, false}, // through the corner: two crossings
        {0, 10, false}, {0, 5, true}, // on the left edge: one crossing
    };
    // An odd number of crossings means inside: (0, 5) crosses once and counts, while (0, 0)
    // crosses twice and does not, although both lie on the outline.
    for (const Case& c : cases) {
        EXPECT_EQ(square.containsPoint(CCPoint(c.x, c.y)), c.inside) << c.x << "," << c.y;
    }
}

TEST(QuadArea, SkewedQuadsAndDegenerateShapes)
{
    // A seat's tap area: a parallelogram leaning right.
    PKQuadArea seat(CCPoint(100, 100), CCPoint(200, 100), CCPoint(250, 200), CCPoint(150, 200));
    // At height y the quad runs from x = 100 + (y - 100) / 2 to 100 further right. At y = 150 that
    // is 125 to 225, so 175 is inside; at y = 190 it starts at 145, so 110 is outside.
    EXPECT_TRUE(seat.containsPoint(CCPoint(175, 150)));
    EXPECT_TRUE(seat.containsPoint(CCPoint(230, 180)));
    EXPECT_FALSE(seat.containsPoint(CCPoint(110, 190))); // in the box, left of the leaning edge
    EXPECT_FALSE(seat.containsPoint(CCPoint(240, 110))); // in the box, right of it

    // A diamond around the origin: two of its edges run parallel to the test segment.
    PKQuadArea diamond(CCPoint(-5, 0), CCPoint(0, -5), CCPoint(5, 0), CCPoint(0, 5));
    // Inside means |x| + |y| below 5: (1, 1) gives 2, while (4, 4) gives 8 although it lies within
    // the bounding box.
    EXPECT_TRUE(diamond.containsPoint(CCPoint(0, 0)));
    EXPECT_TRUE(diamond.containsPoint(CCPoint(1, 1)));
    EXPECT_FALSE(diamond.containsPoint(CCPoint(4, 4)));

    // At x = -100 the test segment is vertical.
    PKQuadArea left(CCPoint(-110, 0), CCPoint(-90, 0), CCPoint(-90, 10), CCPoint(-110, 10));
    EXPECT_TRUE(left.containsPoint(CCPoint(-100, 5)));
    EXPECT_FALSE(left.containsPoint(CCPoint(-100, 11)));

    // The all-zero instance every user holds, and a flat quad: answers, never a fault.
    PKQuadArea zero;
    EXPECT_FALSE(zero.containsPoint(CCPoint(0, 0)));
    EXPECT_FALSE(zero.containsPoint(CCPoint(3, 3)));
    PKQuadArea flat(CCPoint(0, 0), CCPoint(10, 0), CCPoint(10, 0), CCPoint(0, 0));
    EXPECT_FALSE(flat.containsPoint(CCPoint(5, 0)));

    PKQuadArea copy(seat);
    EXPECT_TRUE(copy.containsPoint(CCPoint(175, 150)));
}

TEST(ArmatureFileRegistry, KeepsEachFileOnceAndUnloadsAllInOrder)
{
    std::vector<std::string> unloaded;
    // The callback holds a reference to the local vector, so it has to be taken out again before
    // this test returns.
    PKArmatureFileRegistry::setUnloader([&unloaded](const std::string& path) { unloaded.push_back(path); });
    PKArmatureFileRegistry::addFile("effects/star.ExportJson");
    PKArmatureFileRegistry::addFile("armature/chef.ExportJson");
    PKArmatureFileRegistry::addFile("effects/star.ExportJson");
    PKArmatureFileRegistry::addFile("armature/pan.ExportJson");
    PKArmatureFileRegistry::removeFile("armature/pan.ExportJson");
    PKArmatureFileRegistry::removeFile("never/added.ExportJson");
    EXPECT_EQ(PKArmatureFileRegistry::files().size(), 2u);

    PKArmatureFileRegistry::unloadAll();
    // The paths come back sorted, not in the order they were added: star went in first but is
    // unloaded after chef.
    EXPECT_EQ(unloaded, (std::vector<std::string> {"armature/chef.ExportJson", "effects/star.ExportJson"}));
    EXPECT_TRUE(PKArmatureFileRegistry::files().empty());
    PKArmatureFileRegistry::unloadAll();
    EXPECT_EQ(unloaded.size(), 2u);
    PKArmatureFileRegistry::setUnloader(nullptr);
}

TEST(ArmatureFileRegistry, UnloadsFromTheEngineArmatureData)
{
    using cocos2d::extension::CCArmatureDataManager;
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kitchen-armatureregistry-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "probe.ExportJson").string();
    // The stream is a temporary that closes at the end of this statement, so the JSON is on disk
    // before the manager reads it.
    std::ofstream(file) << R"({"armature_data":[{"name":"probe","version":1.0,"bone_data":[]}],)"
                           R"("animation_data":[],"texture_data":[],"config_file_path":[]})";

    CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();
    manager->addArmatureFileInfo(file.c_str());
    // Without this check the null after unloadAll() would prove nothing, since a file that failed
    // to load gives null as well.
    ASSERT_NE(manager->getArmatureData("probe"), nullptr);
    PKArmatureFileRegistry::addFile(file);
    // No custom unloader is set here, so the registry's own one has to reach the engine's data.
    PKArmatureFileRegistry::unloadAll();
    EXPECT_EQ(manager->getArmatureData("probe"), nullptr);
    EXPECT_TRUE(PKArmatureFileRegistry::files().empty());

    CCArmatureDataManager::purge();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

TEST(ResourcePath, ResolvesThroughTheSearchPaths)
{
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("kitchen-resourcepath-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "data" / "Food");
    std::ofstream(root / "data" / "Food" / "FoodInfo.s3db") << "x";
    CCFileUtils::sharedFileUtils()->setSearchPaths({root.string()});

    PKResourcePath* paths = PKResourcePath::getInstance();
    EXPECT_EQ(paths, PKResourcePath::getInstance());
    EXPECT_EQ(paths->fullPath("data/Food/FoodInfo.s3db"), (root / "data" / "Food" / "FoodInfo.s3db").string());
    // A file found under no search path comes back as the name that was asked for, not as an empty
    // string.
    EXPECT_EQ(paths->fullPath("data/none.s3db"), "data/none.s3db");
    PKResourcePath::purge();

    // Drops the shared file utils together with the search path set above, so later tests do not
    // look in the deleted directory.
    CCFileUtils::purgeFileUtils();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

} // namespace
