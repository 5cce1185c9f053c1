/*
 * Checks how PKEncryptor turns plain bytes into a 51-byte text header followed by the body XORed
 * with an 816-byte table, and back again. The tests build an encryptor from bytes or from a file,
 * call encrypt or decrypt, and compare the returned DataBuf with the input or with a byte worked
 * out from the table. The table is shared by the class rather than held per object: it can be
 * loaded from a file or, after a reset, found through the shared settings. Tests that reset it
 * therefore install their own settings before scrambling again.
 */
#include "data/records_test_support.h"

#include <cstring>

#include "platform/settings/ScriptedSettings.h"
#include "platform/settings/SettingKeys.h"

using namespace records_test;

namespace {

// Passes the length explicitly because scrambled bodies may hold zero bytes, and a plain C-string
// copy would stop at the first one.
std::string bytesOf(PKEncryptor::DataBuf* buf) { return std::string(buf->getText(), (size_t)buf->getLength()); }

PKEncryptor* fromString(const std::string& s)
{
    return PKEncryptor::createWithData(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

const std::string kHeader = "Created by Corvandel Co., Ltd. All rights reserved.";

class EncryptorTest : public RecordsTest {};

} // namespace

TEST_F(EncryptorTest, ScrambleRoundTrips)
{
    // 2000 bytes run through the 816-byte table twice and 368 bytes into a third pass, so the
    // round trip also covers the wrap.
    std::string longBody(2000, '\0');
    for (size_t i = 0; i < longBody.size(); ++i) longBody[i] = (char)(i * 7 + 3);
    struct Case {
        const char* name;
        std::string input;
    };
    const Case cases[] = {
        {"one byte", "x"},
        // Exactly the header is plain: it gets a header of its own (102 bytes).
        {"header only", kHeader},
        {"52 plain bytes", std::string(52, 'a')},
        {"longer than the table", longBody},
        {"plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>"},
        {"bytes with zeros", std::string("\0\0\x01\xff", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PKEncryptor* plain = fromString(c.input);
        ASSERT_NE(plain, nullptr);
        EXPECT_FALSE(plain->isEncrypted());
        std::string scrambledBytes = bytesOf(plain->encrypt());
        // The body keeps its length and only the 51 header bytes are added, so "x" becomes 52
        // bytes.
        ASSERT_EQ(scrambledBytes.size(), c.input.size() + 51);
        EXPECT_EQ(scrambledBytes.substr(0, 51), kHeader);
        PKEncryptor* back = fromString(scrambledBytes);
        EXPECT_TRUE(back->isEncrypted());
        EXPECT_EQ(bytesOf(back->decrypt()), c.input);
        // A plain input comes back unchanged from decrypt.
        EXPECT_EQ(bytesOf(plain->decrypt()), c.input);
    }
}

TEST_F(EncryptorTest, AlreadyScrambledInputIsNeverScrambledTwice)
{
    // 52 bytes starting with the header: the smallest scrambled buffer.
    std::string input = kHeader + "Q";
    PKEncryptor* e = fromString(input);
    ASSERT_TRUE(e->isEncrypted());
    EXPECT_EQ(bytesOf(e->encrypt()), input);
    std::string plain = bytesOf(e->decrypt());
    ASSERT_EQ(plain.size(), 1u);
    // XOR is its own inverse, so the single body byte 'Q' decrypts to 'Q' ^ table[0], whether or
    // not encrypt ever produced it.
    EXPECT_EQ((unsigned char)plain[0], (unsigned char)('Q' ^ testTable()[0]));
}

TEST_F(EncryptorTest, TableCyclesEvery816Bytes)
{
    std::string body(900, 'z');
    std::string s = bytesOf(fromString(body)->encrypt());
    const std::vector<unsigned char> table = testTable();
    // The indexes sit on both sides of the wrap: 815 uses the last table byte, 816 goes back to
    // table[0], and 899 uses table[83]. The constant body means that differences in the output
    // come from the table alone.
    for (size_t i : {size_t(0), size_t(1), size_t(815), size_t(816), size_t(817), size_t(899)}) {
        SCOPED_TRACE(i);
        EXPECT_EQ((unsigned char)s[51 + i], (unsigned char)('z' ^ table[i % 816]));
    }
}

TEST_F(EncryptorTest, ResultsKeepATrailingZeroByte)
{
    PKEncryptor::DataBuf* buf = fromString("abc")->encrypt();
    // The zero lies one past getLength() and is not counted in it; callers that read getText() as
    // a C string, as below, depend on it.
    EXPECT_EQ(buf->getBytes()[buf->getLength()], 0);
    buf = fromString(bytesOf(buf))->decrypt();
    EXPECT_STREQ(buf->getText(), "abc");
}

TEST_F(EncryptorTest, CreationRefusesMissingAndEmptyInput)
{
    EXPECT_EQ(PKEncryptor::createWithData(nullptr, 4), nullptr);
    EXPECT_EQ(PKEncryptor::createWithData(reinterpret_cast<const unsigned char*>("x"), 0), nullptr);
    EXPECT_EQ(PKEncryptor::createWithFile(nullptr), nullptr);
    EXPECT_EQ(PKEncryptor::createWithFile((m_dir + "/missing").c_str()), nullptr);
    writeFile(m_dir + "/empty", "");
    EXPECT_EQ(PKEncryptor::createWithFile((m_dir + "/empty").c_str()), nullptr);
    // A folder opens but is no file.
    EXPECT_EQ(PKEncryptor::createWithFile(m_dir.c_str()), nullptr);

    std::string bytes = scrambled("hello");
    writeFile(m_dir + "/file", bytes);
    PKEncryptor* e = PKEncryptor::createWithFile((m_dir + "/file").c_str());
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isEncrypted());
    EXPECT_EQ(e->getLength(), bytes.size());
    EXPECT_EQ(bytesOf(e->decrypt()), "hello");
}

TEST_F(EncryptorTest, WithoutATableNothingIsScrambledOrUnscrambled)
{
    std::string bytes = scrambled("secret");
    // 815 bytes is one short of the required size, so the table is refused.
    EXPECT_FALSE(PKEncryptor::setScrambleTable(std::vector<unsigned char>(815, 1)));
    PKEncryptor::resetScrambleTable();
    auto settings = std::make_unique<kitchen::ScriptedSettings>();
    // After the reset the next use looks for a table through this setting, so it has to name a
    // missing file; otherwise the default could be loaded and the null checks would fail.
    settings->set(kitchen::setting::kRecordScrambleTable, m_dir + "/no-such-table.bin");
    kitchen::Settings::setShared(std::move(settings));

    EXPECT_EQ(fromString("plain")->encrypt(), nullptr);
    EXPECT_EQ(fromString(bytes)->decrypt(), nullptr);
    // Already scrambled input needs no table to be copied, nor plain input to be read.
    EXPECT_EQ(bytesOf(fromString(bytes)->encrypt()), bytes);
    EXPECT_EQ(bytesOf(fromString("plain")->decrypt()), "plain");
    kitchen::Settings::setShared(nullptr);
}

TEST_F(EncryptorTest, TableComesFromTheFileTheSettingNames)
{
    std::vector<unsigned char> table(816);
    // Descending values make the first two entries 255 and 254, so "AB" (0x41, 0x42) must give
    // 0xBE and 0xBC right after the header.
    for (size_t i = 0; i < table.size(); ++i) table[i] = (unsigned char)(255 - i % 256);
    std::string file = m_dir + "/table.bin";
    writeFile(file, std::string(table.begin(), table.end()));
    PKEncryptor::resetScrambleTable();
    auto settings = std::make_unique<kitchen::ScriptedSettings>();
    settings->set(kitchen::setting::kRecordScrambleTable, file);
    kitchen::Settings::setShared(std::move(settings));

    std::string s = bytesOf(fromString("AB")->encrypt());
    EXPECT_EQ((unsigned char)s[51], (unsigned char)('A' ^ 255));
    EXPECT_EQ((unsigned char)s[52], (unsigned char)('B' ^ 254));
    kitchen::Settings::setShared(nullptr);

    // A file of the wrong size is refused.
    writeFile(file, std::string(100, 'x'));
    EXPECT_FALSE(PKEncryptor::loadScrambleTable(file));
}

TEST_F(EncryptorTest, ShippedTableIsTheDefault)
{
    const char* resources = std::getenv("KITCHEN_RESOURCES");
    // The null test comes first because building a std::string from a null pointer is undefined.
    // Absent content fails the test here instead of skipping it.
    ASSERT_TRUE(resources && std::filesystem::exists(std::string(resources) + "/data/Records/scramble_table.bin"))
        << "no built content at KITCHEN_RESOURCES (target content)";
    const kitchen::SettingKey* key = kitchen::findSettingKey(kitchen::setting::kRecordScrambleTable);
    ASSERT_NE(key, nullptr);
    std::string shipped = std::string(resources) + "/" + key->defaultValue;
    EXPECT_EQ(std::filesystem::file_size(shipped), 816u);
    EXPECT_TRUE(PKEncryptor::loadScrambleTable(shipped));
    std::string s = bytesOf(fromString("<plist/>")->encrypt());
    EXPECT_EQ(bytesOf(fromString(s)->decrypt()), "<plist/>");
}
