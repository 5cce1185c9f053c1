/*
 * Takes named key-value records from memory to disk and back: setters fill a record, saveToFile
 * writes it as a scrambled XML property list, and after restart() the first getObject of that name
 * loads it again. Records sit in a shared registry, so a file or scramble table that a load should
 * meet must be in place before that getObject. Many checks bypass the record and read the file
 * through fileContent or readFile, which separates what was written from what is only in memory.
 * Damaged files, a process killed in mid-save, batched saves and owner changes are covered too.
 */
#include "data/records_test_support.h"

#include <csignal>
#include <sys/wait.h>

#include "base/CCArray.h"
#include "base/CCString.h"

using namespace cocos2d;
using namespace records_test;

namespace {

// restart() is an orderly shutdown, not a crash: the purge also writes unsaved changes. Tests that
// are about saving therefore assert saveToFile before it. Record pointers from before the restart
// must not be used afterwards; fetch the record again with getObject.
class RecordStoreTest : public RecordsTest {
protected:
    // Forgets every record in memory, as a restart does (files stay).
    void restart() { purgeAll(); }
};

// Used both as it stands and scrambled. The "owner" entry is what getOwner reports after a load,
// so a record loaded from this text belongs to fb42 and holds 120 under Coin.
const std::string kPlainPlist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<plist version=\"1.0\">\n<dict>\n\t<key>Coin</key>\n\t<integer>120</integer>\n"
                                "\t<key>owner</key>\n\t<string>fb42</string>\n</dict>\n</plist>\n";

} // namespace

TEST_F(RecordStoreTest, RecordsAreRegisteredOncePerName)
{
    PKUserDBObject* a = PKUserDBObject::getObject("GameDataRecord");
    EXPECT_EQ(PKUserDBObject::getObject("GameDataRecord"), a);
    EXPECT_NE(PKUserDBObject::getObject("HighScore"), a);
    EXPECT_TRUE(a->getDictionary().entries().empty());
    // A record without an owner gives an empty string, not null.
    EXPECT_STREQ(a->getOwner(), "");
    EXPECT_TRUE(a->isAutoSave());
    EXPECT_EQ(path("GameDataRecord"), m_dir + "/Documents/UserDB/GameDataRecord.plist");
}

TEST_F(RecordStoreTest, EveryValueTypeSurvivesASaveAndARestart)
{
    PKUserDBObject* r = PKUserDBObject::getObject("Values");
    r->setInt(-42, "int");
    r->setInt(2147483647, "int max");
    // Above 2147483647, so it would come back negative if it passed through a signed 32-bit
    // integer.
    r->setUInt(4000000000u, "uint");
    // Needs more than 32 bits; a cut to int anywhere on the way would show.
    r->setInt64(1767225600123LL, "stamp");
    r->setDouble(0.1, "real");
    r->setDouble(-2.5e300, "big real");
    r->setBool(true, "yes");
    r->setBool(false, "no");
    r->setString("a <b> & \"c\" é 日本", "text");
    r->setString("", "empty text");
    // The nullptr ends the argument list of CCArray::create; it is not an element.
    CCArray* inner = CCArray::create(CCString::create("x"), CCInteger::create(2), nullptr);
    r->setArray(CCArray::create(CCString::create("fb1"), CCInteger::create(7), CCBool::create(true),
                                CCDouble::create(1.75), inner, nullptr),
                "friends");
    ASSERT_TRUE(r->saveToFile());

    restart();
    r = PKUserDBObject::getObject("Values");
    EXPECT_EQ(r->getInt("int", 0), -42);
    // Written as "int max": the setter stored it with an underscore, and both spellings lead to
    // the same entry.
    EXPECT_EQ(r->getInt("int_max", 0), 2147483647);
    EXPECT_EQ(r->getUInt("uint", 0), 4000000000u);
    EXPECT_EQ(r->getInt64("stamp", 0), 1767225600123LL);
    EXPECT_DOUBLE_EQ(r->getDouble("real", 0), 0.1);
    EXPECT_DOUBLE_EQ(r->getDouble("big_real", 0), -2.5e300);
    EXPECT_TRUE(r->getBool("yes", false));
    EXPECT_FALSE(r->getBool("no", true));
    EXPECT_EQ(r->getString("text"), "a <b> & \"c\" é 日本");
    EXPECT_TRUE(r->hasKey("empty text"));
    // The default "x" tells a stored empty text from a missing key, which would give "x".
    EXPECT_EQ(r->getString("empty text", "x"), "");

    // Types are kept, not just values.
    const PKPlistValue& d = r->getDictionary();
    EXPECT_EQ(d.find("int")->type(), PKPlistValue::Type::Integer);
    EXPECT_EQ(d.find("real")->type(), PKPlistValue::Type::Real);
    EXPECT_EQ(d.find("yes")->type(), PKPlistValue::Type::Boolean);
    EXPECT_EQ(d.find("text")->type(), PKPlistValue::Type::String);
    const PKPlistValue* friends = d.find("friends");
    ASSERT_TRUE(friends && friends->isArray());
    ASSERT_EQ(friends->items().size(), 5u);
    EXPECT_EQ(friends->items()[2].type(), PKPlistValue::Type::Boolean);
    EXPECT_EQ(friends->items()[3].type(), PKPlistValue::Type::Real);
    EXPECT_EQ(friends->items()[4].items().size(), 2u);

    // Back to engine values: numbers become integers (reals truncated), arrays nest.
    CCArray* a = r->getArray("friends");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->count(), 5u);
    EXPECT_STREQ(static_cast<CCString*>(a->objectAtIndex(0))->getCString(), "fb1");
    EXPECT_EQ(static_cast<CCInteger*>(a->objectAtIndex(1))->getValue(), 7);
    EXPECT_EQ(static_cast<CCInteger*>(a->objectAtIndex(2))->getValue(), 1);
    EXPECT_EQ(static_cast<CCInteger*>(a->objectAtIndex(3))->getValue(), 1);
    EXPECT_EQ(static_cast<CCArray*>(a->objectAtIndex(4))->count(), 2u);
}

TEST_F(RecordStoreTest, TextComesBackExactly)
{
    // Texts that XML handling easily alters: a parser turns "\r\n" and a lone "\r" into "\n", text
    // of nothing but white space is often dropped as indentation, and the character 0x01 is not
    // allowed in XML 1.0 at all. The last two pairs put such characters into the key instead of
    // the value.
    const std::pair<std::string, std::string> values[] = {
        {"lines", "a\r\nb\rc\n"},    {"one_space", " "},   {"spaces", "   "},     {"tab", "\t"},
        {"blank_lines", "\r\n\t\n"}, {"control", "\x01x"}, {"key\r\nlines", "v"}, {"\t", "key of one tab"},
    };
    PKUserDBObject* r = PKUserDBObject::getObject("Texts");
    for (const auto& [key, value] : values) r->setString(value.c_str(), key.c_str());
    ASSERT_TRUE(r->saveToFile());
    restart();
    r = PKUserDBObject::getObject("Texts");
    // The default "absent" tells a lost key from a changed value, and the key is printed to name
    // the failing pair.
    for (const auto& [key, value] : values) EXPECT_EQ(r->getString(key.c_str(), "absent"), value) << key;
}

TEST_F(RecordStoreTest, KeysHaveTheirSpacesReplaced)
{
    PKUserDBObject* r = PKUserDBObject::getObject("CookingwareLevel");
    r->setInt(3, "Frying pan");
    EXPECT_EQ(r->getInt("Frying_pan", 0), 3);
    EXPECT_EQ(r->getInt("Frying pan", 0), 3);
    EXPECT_TRUE(r->hasKey("Frying_pan"));
    r->setBool(true, "a b  c");
    // Each space becomes its own underscore, so the two spaces before "c" give two. The dictionary
    // is searched directly here, without the replacement that the record's own methods apply.
    EXPECT_TRUE(r->getDictionary().find("a_b__c"));
    r->saveToFile();
    PKPlistValue file = fileContent("CookingwareLevel");
    ASSERT_NE(file.find("Frying_pan"), nullptr);
    // The replaced form is also what reaches the disk. Code that reads the file without the record
    // has to look for the underscore form.
    EXPECT_EQ(file.find("Frying pan"), nullptr);
    r->removeKey("Frying pan");
    EXPECT_FALSE(r->hasKey("Frying_pan"));
}

TEST_F(RecordStoreTest, TypedGettersConvertLikeThePlatform)
{
    PKUserDBObject* r = PKUserDBObject::getObject("Conversions");
    r->setDouble(2.9, "real");
    r->setDouble(-2.9, "negative real");
    r->setInt(7, "int");
    r->setInt(0, "zero");
    r->setString("12abc", "numeric text");
    r->setString("yes", "yes text");
    r->setBool(true, "flag");
    EXPECT_EQ(r->getInt("real", 0), 2);
    // Truncated towards zero: -2.9 gives -2, where rounding down would give -3.
    EXPECT_EQ(r->getInt("negative real", 0), -2);
    EXPECT_TRUE(r->getBool("int", false));
    EXPECT_FALSE(r->getBool("zero", true));
    EXPECT_DOUBLE_EQ(r->getDouble("int", 0), 7.0);
    // The leading digits count and the rest is ignored, so "12abc" is 12 and not the default.
    EXPECT_EQ(r->getInt("numeric text", 0), 12);
    EXPECT_TRUE(r->getBool("yes text", false));
    EXPECT_EQ(r->getInt("flag", 0), 1);
    EXPECT_EQ(r->getInt("absent", 99), 99);
    EXPECT_EQ(r->getUInt("absent", 5u), 5u);
    EXPECT_TRUE(r->getBool("absent", true));
    // An array is no number: the default.
    r->setArray(CCArray::create(CCInteger::create(1), nullptr), "list");
    // A default of -1 rather than 0 shows that the value was refused, not converted to zero.
    EXPECT_EQ(r->getInt("list", -1), -1);
}

TEST_F(RecordStoreTest, EmptyOrNullArraysLeaveTheOldValue)
{
    PKUserDBObject* r = PKUserDBObject::getObject("GameDataRecord");
    r->setArray(CCArray::create(CCString::create("1001"), nullptr), "gotFriendHelp");
    // Storing an empty array does not clear the key; a caller who wants the entry gone has to use
    // removeKey.
    r->setArray(CCArray::create(), "gotFriendHelp");
    r->setArray(nullptr, "gotFriendHelp");
    // Only unconvertible elements: nothing storable either.
    CCObject* opaque = new CCObject();
    // new leaves one reference with the creator. autorelease hands it to the pool, which the
    // fixture pops in TearDown.
    opaque->autorelease();
    // The array has one element, so a check of its count alone would let it through; it is empty
    // only after conversion, and the old value must survive that too.
    r->setArray(CCArray::create(opaque, nullptr), "gotFriendHelp");
    CCArray* a = r->getArray("gotFriendHelp");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->count(), 1u);
    EXPECT_STREQ(static_cast<CCString*>(a->objectAtIndex(0))->getCString(), "1001");
    EXPECT_EQ(r->getArray("absent"), nullptr);
    r->setInt(3, "number");
    // An existing key that holds something other than an array gives null, the same answer as a
    // missing key.
    EXPECT_EQ(r->getArray("number"), nullptr);
}

TEST_F(RecordStoreTest, DamagedFilesGiveEmptyRecordsAndAreKept)
{
    std::string good = scrambled(kPlainPlist);
    // Starts with the genuine header, so the file is recognised as scrambled and the failure has
    // to come from the body.
    std::string randomBody = PKEncryptor::header();
    // A fixed sequence modulo 256 (11, 48, 85, ...), so each run sees the same bytes.
    for (int i = 0; i < 300; ++i) randomBody += (char)(i * 37 + 11);
    std::vector<unsigned char> otherTable(816, 0x5a);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The cases fail at different depths. Cutting 20 bytes off the end leaves the header whole,
    // while 30 bytes do not even hold the 51-byte header. The later scrambled cases unscramble
    // properly and fail only as property lists: wrong root, bad number, unknown element, missing
    // value.
    const Case cases[] = {
        {"truncated scrambled file", good.substr(0, good.size() - 20)},
        {"truncated inside the header", good.substr(0, 30)},
        {"scrambled garbage", randomBody},
        {"plain text", "this is not a property list"},
        {"plist with an array root", scrambled("<plist version=\"1.0\"><array><integer>1</integer></array></plist>")},
        {"bad integer", scrambled("<plist version=\"1.0\"><dict><key>a</key><integer>x1</integer></dict></plist>")},
        {"unknown element", scrambled("<plist version=\"1.0\"><dict><key>a</key><blob/></dict></plist>")},
        {"key without value", scrambled("<plist version=\"1.0\"><dict><key>a</key></dict></plist>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before getObject, which reads the file when it registers the record.
        writeFile(path("Damaged"), c.bytes);
        PKUserDBObject* r = PKUserDBObject::getObject("Damaged");
        EXPECT_TRUE(r->getDictionary().entries().empty());
        EXPECT_FALSE(r->loadFromFile());
        // Loading and saving other records leaves the damaged file alone.
        PKUserDBObject::getObject("Other")->setInt(1, "x");
        PKUserDBObject::getObject("Other")->saveToFile();
        EXPECT_EQ(readFile(path("Damaged")), c.bytes);
        // Saving the record itself replaces it with a good file; the damaged one is kept
        // beside it, and only once.
        r->setInt(5, "Coin");
        ASSERT_TRUE(r->saveToFile());
        EXPECT_EQ(fileContent("Damaged").find("Coin")->toInt64(), 5);
        // The copy from the previous case is still in the folder, so this also expects newer
        // damage to replace an older copy.
        EXPECT_EQ(readFile(path("Damaged") + ".damaged"), c.bytes);
        r->setInt(6, "Coin");
        ASSERT_TRUE(r->saveToFile());
        // A second copy made by this save would hold the good file with Coin 5 instead of the
        // damaged bytes.
        EXPECT_EQ(readFile(path("Damaged") + ".damaged"), c.bytes);
        // Without this the next case would get the registered record with Coin 6 and never load
        // its own file.
        restart();
    }
}

TEST_F(RecordStoreTest, FileScrambledWithAnotherTableLoadsEmpty)
{
    writeFile(path("GameDataRecord"), scrambled(kPlainPlist));
    std::vector<unsigned char> other = testTable();
    // XOR with a nonzero value changes a byte whatever it held, so the table surely differs from
    // the one that scrambled the file.
    other[0] ^= 0xff;
    other[10] ^= 0x55;
    // Set after the file was scrambled and before the first getObject, so writing and loading use
    // different tables. SetUp installs the test table again for the next test.
    ASSERT_TRUE(PKEncryptor::setScrambleTable(other));
    EXPECT_TRUE(PKUserDBObject::getObject("GameDataRecord")->getDictionary().entries().empty());
}

TEST_F(RecordStoreTest, PlainFileLoadsAndIsRewrittenScrambled)
{
    writeFile(path("GameDataRecord"), kPlainPlist);
    PKUserDBObject* r = PKUserDBObject::getObject("GameDataRecord");
    EXPECT_EQ(r->getInt("Coin", 0), 120);
    EXPECT_STREQ(r->getOwner(), "fb42");
    // Nothing was changed since the load, yet the save must still write: a record that came from a
    // plain file does not count as up to date.
    ASSERT_TRUE(r->saveToFile());
    std::string bytes = readFile(path("GameDataRecord"));
    EXPECT_EQ(bytes.substr(0, 51), PKEncryptor::header());
    EXPECT_EQ(fileContent("GameDataRecord").find("Coin")->toInt64(), 120);
}

TEST_F(RecordStoreTest, UnchangedRecordsAreNotRewritten)
{
    PKUserDBObject* r = PKUserDBObject::getObject("HighScore");
    r->setInt(100, "lv_1");
    ASSERT_TRUE(r->saveToFile());
    // The inode serves as evidence of a rewrite. A save writes a temporary file and renames it
    // over the old one, and as both exist for a moment, a rewritten file has a different inode.
    ino_t first = inodeOf(path("HighScore"));
    ASSERT_TRUE(r->saveToFile());
    EXPECT_EQ(inodeOf(path("HighScore")), first);
    // Setting the value that is already there is no change, so the next save skips the write.
    r->setInt(100, "lv_1");
    ASSERT_TRUE(r->saveToFile());
    EXPECT_EQ(inodeOf(path("HighScore")), first);
    r->setInt(200, "lv_1");
    ASSERT_TRUE(r->saveToFile());
    EXPECT_NE(inodeOf(path("HighScore")), first);
    // A file removed behind the record's back is written again.
    std::filesystem::remove(path("HighScore"));
    // The content is unchanged, so only a check that the file still exists can trigger this write.
    ASSERT_TRUE(r->saveToFile());
    EXPECT_EQ(fileContent("HighScore").find("lv_1")->toInt64(), 200);
}

TEST_F(RecordStoreTest, LeftoverTemporaryFileOfAnInterruptedSaveIsHarmless)
{
    PKUserDBObject* r = PKUserDBObject::getObject("GameDataRecord");
    r->setInt(300, "Coin");
    ASSERT_TRUE(r->saveToFile());
    std::string before = readFile(path("GameDataRecord"));
    // What a crash between the temporary write and the rename leaves behind.
    writeFile(path("GameDataRecord") + CCFileUtils::kTemporaryMarker + "Ab12Cd", scrambled(kPlainPlist).substr(0, 70));
    restart();
    r = PKUserDBObject::getObject("GameDataRecord");
    EXPECT_EQ(r->getInt("Coin", 0), 300);
    // Neither the shutdown nor the load may take up or rewrite anything because of the leftover,
    // which is cut off after 70 bytes.
    EXPECT_EQ(readFile(path("GameDataRecord")), before);
    r->setInt(400, "Coin");
    ASSERT_TRUE(r->saveToFile());
    EXPECT_EQ(fileContent("GameDataRecord").find("Coin")->toInt64(), 400);
}

TEST_F(RecordStoreTest, KilledWhileSavingLeavesTheOldOrTheNewRecord)
{
    constexpr int kKeys = 3000;
    // Gives every key the same number, so a file put together from two saves would show two
    // different numbers.
    auto fill = [](PKUserDBObject* r, int version) {
        for (int i = 0; i < kKeys; ++i) r->setInt(version, ("k" + std::to_string(i)).c_str());
        r->setInt(version, "version");
    };
    PKUserDBObject* r = PKUserDBObject::getObject("Big");
    fill(r, 0);
    ASSERT_TRUE(r->saveToFile());

    for (int round = 0; round < 4; ++round) {
        // Lets the child report that it has saved, so the kill does not come before there is
        // something to interrupt.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        // The child gets its own copy of the registered record and shares only the files with the
        // parent, whose record stays at version 0.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            // Saves new versions until it is killed, at whatever point of a save that is.
            for (int v = 1;; ++v) {
                // Each round starts 100000 higher, so round 2 with v = 3 saves 200003 and
                // leftovers of earlier rounds cannot pass for new saves.
                fill(r, round * 100000 + v);
                r->saveToFile();
                // No main loop runs in the child, so objects autoreleased by the saves would pile
                // up without this.
                CCPoolManager::sharedPoolManager()->pop();
                // Sent once, after the second save has returned; this is why the file must later
                // hold at least round * 100000 + 2.
                if (v == 2) (void)!::write(ready[1], "x", 1);
            }
        }
        ::close(ready[1]);
        char c;
        // Blocks until the byte arrives. The parent has closed its own write end, so if the child
        // dies early the read returns 0 instead of waiting forever.
        ssize_t got = ::read(ready[0], &c, 1);
        ::kill(child, SIGKILL);
        // Waiting for the child ensures that it is gone, and can no longer replace the file,
        // before the file is read.
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(ready[0]);
        // Checked only after the kill and the wait, so a failure here leaves no child behind.
        ASSERT_EQ(got, 1) << "the saving process ended early";

        PKPlistValue file = fileContent("Big");
        ASSERT_TRUE(file.isDictionary()) << "round " << round;
        int64_t version = file.find("version")->toInt64();
        EXPECT_GE(version, round * 100000 + 2);
        size_t consistent = 0;
        // Adds 1 for each entry that carries the version found, with the "version" entry itself
        // included; the sum must equal the number of entries.
        for (const auto& [key, value] : file.entries()) consistent += value.toInt64() == version;
        EXPECT_EQ(consistent, file.entries().size()) << "a mix of two saves";
    }
}

TEST_F(RecordStoreTest, SaveAllSkipsRecordsWithoutAutoSavePurgeAllWritesThem)
{
    PKUserDBObject* kept = PKUserDBObject::getObject("PublicSetup");
    kept->setInt(4, "energyNum");
    PKUserDBObject* stats = PKUserDBObject::getObject("Level3-Times1");
    // Takes the record out of saveAll only; its own saveToFile and the purge still write it.
    stats->setAutoSave(false);
    stats->setInt(10, "totalMoney");
    PKUserDBObject::saveAll();
    EXPECT_TRUE(std::filesystem::exists(path("PublicSetup")));
    EXPECT_FALSE(std::filesystem::exists(path("Level3-Times1")));
    // Writes changed records before forgetting them, so kept and stats must not be used after this
    // call.
    PKUserDBObject::purgeAll();
    EXPECT_FALSE(PKUserDBObject::isRegistered("PublicSetup"));
    EXPECT_EQ(fileContent("Level3-Times1").find("totalMoney")->toInt64(), 10);
}

TEST_F(RecordStoreTest, SaveBatchWritesItsRecordsTogetherAtItsEnd)
{
    PKUserDBObject* game = PKUserDBObject::getObject("GameDataRecord");
    PKUserDBObject* scores = PKUserDBObject::getObject("HighScore");
    PKUserDBObject* stats = PKUserDBObject::getObject("Level3-Times1");
    stats->setAutoSave(false);
    PKUserDBObject::getObject("PublicSetup"); // registered, never changed
    {
        PKUserDBObject::SaveBatch outer;
        game->setInt(100, "Coin");
        // Inside a batch, true means that the save was noted, not that a file exists.
        EXPECT_TRUE(game->saveToFile()) << "noted for the batch's end";
        {
            PKUserDBObject::SaveBatch inner;
            scores->setInt(90, "lv_3");
            scores->save();
            stats->setInt(7, "totalMoney");
            stats->saveToFile();
        }
        EXPECT_FALSE(std::filesystem::exists(path("HighScore"))) << "an inner batch leaves the writing to the outer";
        // Changed again after its save was noted: the batch writes the latest content.
        game->setInt(250, "Coin");
        // saveAll follows the batch as well: it adds the auto-saved records to the list and writes
        // nothing yet.
        PKUserDBObject::saveAll();
        for (const char* name : {"GameDataRecord", "HighScore", "Level3-Times1", "PublicSetup"})
            EXPECT_FALSE(std::filesystem::exists(path(name))) << name << " written before the batch ended";
    }
    EXPECT_EQ(fileContent("GameDataRecord").find("Coin")->toInt64(), 250);
    EXPECT_EQ(fileContent("HighScore").find("lv_3")->toInt64(), 90);
    EXPECT_EQ(fileContent("Level3-Times1").find("totalMoney")->toInt64(), 7) << "saved by name, not by saveAll";
    // This record was never changed, but it had no file either, so it is written as an empty
    // dictionary.
    EXPECT_TRUE(fileContent("PublicSetup").isDictionary()) << "saveAll inside the batch covers every auto-saved record";

    // After the batch, saves write at once again.
    scores->setInt(95, "lv_3");
    ASSERT_TRUE(scores->saveToFile());
    EXPECT_EQ(fileContent("HighScore").find("lv_3")->toInt64(), 95);
}

TEST_F(RecordStoreTest, SaveBatchKeepsOwnerWipesImmediateAndSurvivesAPurge)
{
    PKUserDBObject* items = PKUserDBObject::getObject("ItemCount");
    items->setOwner("fbA");
    items->setInt(3, "item_neverBurn");
    ASSERT_TRUE(items->saveToFile());
    {
        PKUserDBObject::SaveBatch batch;
        items->setInt(4, "item_neverBurn");
        items->saveToFile();
        // Another player's records leave the device at once, batch or not.
        items->setOwner("fbB");
        // Read while the batch is still open. The noted save of 4 must not bring the old player's
        // items back, and the emptied file holds no entries at all.
        EXPECT_TRUE(fileContent("ItemCount").entries().empty());
        // Records forgotten while the batch lives are written by the purge, and the batch's
        // end does not touch them again.
        PKUserDBObject* coins = PKUserDBObject::getObject("GameDataRecord");
        coins->setInt(60, "Coin");
        coins->save();
        // Does not wait for the batch, because the records are gone afterwards. The batch still
        // has a noted save for a forgotten record and must cope with that when it ends.
        PKUserDBObject::purgeAll();
        EXPECT_EQ(fileContent("GameDataRecord").find("Coin")->toInt64(), 60);
    }
    EXPECT_FALSE(PKUserDBObject::isRegistered("GameDataRecord"));
    // Registers the record afresh, so 60 can only come from the file.
    EXPECT_EQ(PKUserDBObject::getObject("GameDataRecord")->getInt("Coin", 0), 60);
}

TEST_F(RecordStoreTest, OwnerChangesWipeAnotherPlayersRecords)
{
    PKUserDBObject* fresh = PKUserDBObject::getObject("ItemCount");
    fresh->setInt(3, "item_neverBurn");
    // First login on the device: the content stays.
    PKUserDBObject::setOwnerForAll("fbA");
    // Going from no owner to a first one is no change of player, so what was collected before the
    // login is kept.
    EXPECT_STREQ(fresh->getOwner(), "fbA");
    EXPECT_EQ(fresh->getInt("item_neverBurn", 0), 3);
    // Unknown owners never count as another player.
    PKUserDBObject::setOwnerForAll("");
    // Empty and null are both ignored, for all records here and for a single one below; fbA stays
    // the owner.
    PKUserDBObject::setOwnerForAll(nullptr);
    fresh->setOwner("");
    fresh->setOwner(nullptr);
    EXPECT_STREQ(fresh->getOwner(), "fbA");
    EXPECT_EQ(fresh->getInt("item_neverBurn", 0), 3);
    // Records created later get the default owner.
    EXPECT_STREQ(PKUserDBObject::getObject("OrganicCount")->getOwner(), "fbA");
    // Another player: emptied and written at once.
    fresh->setInt(5, "item_instaCook");
    PKUserDBObject::setOwnerForAll("fbB");
    EXPECT_STREQ(fresh->getOwner(), "fbB");
    EXPECT_TRUE(fresh->getDictionary().entries().empty());
    // No save is called in this test, so a file that exists and is empty was written by the owner
    // change itself.
    PKPlistValue file = fileContent("ItemCount");
    EXPECT_TRUE(file.isDictionary());
    EXPECT_TRUE(file.entries().empty());
}

TEST_F(RecordStoreTest, OwnerComesBackFromTheFile)
{
    writeFile(path("GameDataRecord"), scrambled(kPlainPlist));
    // Sets the default before the record exists, so that loading has to choose between fbOther and
    // the owner in the file. The mismatch alone wipes nothing at load.
    PKUserDBObject::setOwnerForAll("fbOther");
    PKUserDBObject* r = PKUserDBObject::getObject("GameDataRecord");
    // The file's owner wins over the default; the next setOwnerForAll would wipe it.
    EXPECT_STREQ(r->getOwner(), "fb42");
    EXPECT_EQ(r->getInt("Coin", 0), 120);
}

TEST_F(RecordStoreTest, FilesHoldThePlatformsXmlPropertyList)
{
    PKUserDBObject* r = PKUserDBObject::getObject("PublicSetup");
    // The keys are set in a different order from the one expected below: the file lists them
    // sorted, from energyNum to volume, whatever the order of the calls.
    r->setBool(true, "musicState");
    r->setInt(5, "energyNum");
    r->setDouble(0.5, "volume");
    r->setString("a&b", "name");
    r->setArray(CCArray::create(CCString::create("x"), nullptr), "list");
    ASSERT_TRUE(r->saveToFile());
    std::string bytes = readFile(path("PublicSetup"));
    PKEncryptor* e = PKEncryptor::createWithData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    PKEncryptor::DataBuf* plain = e->decrypt();
    // Compares the whole text, so indentation, the escaped ampersand and the short form 0.5 are
    // all part of the format. No owner was set, and no owner entry appears.
    EXPECT_EQ(std::string(plain->getText(), (size_t)plain->getLength()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
              "<plist version=\"1.0\">\n"
              "<dict>\n"
              "\t<key>energyNum</key>\n\t<integer>5</integer>\n"
              "\t<key>list</key>\n\t<array>\n\t\t<string>x</string>\n\t</array>\n"
              "\t<key>musicState</key>\n\t<true/>\n"
              "\t<key>name</key>\n\t<string>a&amp;b</string>\n"
              "\t<key>volume</key>\n\t<real>0.5</real>\n"
              "</dict>\n"
              "</plist>\n");
}
