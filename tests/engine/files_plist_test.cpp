/*
 * Tests reading and writing property lists, from strings in memory and from files in a scratch
 * folder. Parsed trees are flattened by dump into one line of text, so a whole structure is
 * compared with a single string. The tests also pin ownership: some readers hand over a reference
 * the caller must release, while others return objects held by the autorelease pool. The fixture
 * starts with a fresh CCFileUtils rooted in the scratch folder and drains the pool at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/CCArray.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDictionary.h"
#include "base/CCString.h"
#include "engine/files_test_support.h"
#include "platform/CCFileUtils.h"
#include "platform/CCPlistParser.h"

using namespace cocos2d;

namespace {

// A compact text form of a parsed tree: dicts in insertion order, strings quoted, any
// other kind of object named by its type (the reader must only produce strings).
std::string dump(CCObject* o)
{
    // A null pointer fails all three casts and ends at the last line as <null>, so callers may
    // pass a failed parse straight in. Quotes inside a string are not escaped.
    if (auto* s = dynamic_cast<CCString*>(o)) return "'" + s->m_sString + "'";
    if (auto* d = dynamic_cast<CCDictionary*>(o)) {
        std::string out = "{";
        for (CCDictElement* e : d->elements()) {
            // A length above 1 means an entry already follows the opening brace. This holds even
            // after an empty key, because its colon has been added.
            if (out.size() > 1) out += ",";
            out += e->getStrKey();
            out += ":" + dump(e->getObject());
        }
        return out + "}";
    }
    if (auto* a = dynamic_cast<CCArray*>(o)) {
        std::string out = "[";
        for (CCObject* item : a->data()) {
            if (out.size() > 1) out += ",";
            out += dump(item);
        }
        return out + "]";
    }
    return o ? "<other>" : "<null>";
}

// Wraps a body in the XML declaration, doctype and plist element, so the cases can list just the
// part that matters.
std::string plist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">"
        + body + "</plist>\n";
}

std::string parsedDump(const std::string& text)
{
    CCObject* o = CCPlistParser::objectFromData(text.data(), text.size(), "test");
    std::string result = dump(o);
    // objectFromData hands over a reference. It is released after dump has copied the text out,
    // since dump walks the live tree.
    if (o) o->release();
    return result;
}

class PlistTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Purging first makes the root path below land on a new instance rather than on one left
        // by an earlier test.
        CCFileUtils::purgeFileUtils();
        CCFileUtils::sharedFileUtils()->setDefaultResourceRootPath(m_tmp.path());
    }
    void TearDown() override
    {
        CCFileUtils::purgeFileUtils();
        // Objects made with create() stay in the autorelease pool, as no main loop runs here to
        // drain it.
        CCPoolManager::sharedPoolManager()->pop();
    }
    TempDir m_tmp;
};

TEST_F(PlistTest, ReadsScalarsAsStrings)
{
    // Whitespace is trimmed or kept by element kind: an integer of ' 42 ' gives '42', base64 data
    // loses its line breaks and tabs, and a string keeps its padding. Booleans become '1' and '0',
    // and for a repeated key the last value wins.
    struct Case {
        const char* body;
        const char* expected;
    } cases[] = {
        {"<dict><key>s</key><string>text &amp; more</string></dict>", "{s:'text & more'}"},
        {"<dict><key>i</key><integer> 42 </integer><key>r</key><real>-1.5e3</real></dict>", "{i:'42',r:'-1.5e3'}"},
        {"<dict><key>t</key><true/><key>f</key><false/></dict>", "{t:'1',f:'0'}"},
        {"<dict><key>d</key><date>2014-01-02T03:04:05Z</date><key>b</key><data>\n\tAAEC\n\tAw==\n</data></dict>",
         "{d:'2014-01-02T03:04:05Z',b:'AAECAw=='}"},
        {"<dict><key>e</key><string/><key>sp</key><string>  padded  </string></dict>", "{e:'',sp:'  padded  '}"},
        {"<dict><key></key><string>empty key</string></dict>", "{:'empty key'}"},
        {"<dict><key>k</key><string>first</string><key>k</key><string>second</string></dict>", "{k:'second'}"},
        {"<dict/>", "{}"},
        {"<array><integer>1</integer><string>two</string><true/></array>", "['1','two','1']"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(parsedDump(plist(c.body)), c.expected);
    }
}

TEST_F(PlistTest, ReadsNestedContainers)
{
    // The indentation between elements must not show up in the tree. The braces inside the frame
    // string are plain text to the parser.
    std::string text = plist(R"(
        <dict>
            <key>frames</key>
            <dict>
                <key>a.png</key>
                <dict><key>frame</key><string>{{2,2},{200,80}}</string><key>rotated</key><false/></dict>
            </dict>
            <key>list</key>
            <array>
                <array><integer>1</integer><array/></array>
                <dict><key>x</key><real>0.5</real></dict>
            </array>
            <key>metadata</key>
            <dict><key>format</key><integer>2</integer></dict>
        </dict>)");
    EXPECT_EQ(parsedDump(text),
              "{frames:{a.png:{frame:'{{2,2},{200,80}}',rotated:'0'}},"
              "list:[['1',[]],{x:'0.5'}],metadata:{format:'2'}}");

    // The plist wrapper may be left out.
    EXPECT_EQ(parsedDump("<dict><key>a</key><string>b</string></dict>"), "{a:'b'}");
}

TEST_F(PlistTest, MalformedInputGivesNull)
{
    // 95 nested arrays, all properly closed, so nothing but the depth can be the reason for
    // refusing them.
    const std::string deep = [] {
        std::string s;
        for (int i = 0; i < 95; ++i) s += "<array>";
        for (int i = 0; i < 95; ++i) s += "</array>";
        return s;
    }();
    const std::string cases[] = {
        "",
        "not xml at all",
        plist("<dict><key>a</key><string>unclosed</dict>"),
        plist("<dict><key>a</key></dict>"),
        plist("<dict><string>no key</string></dict>"),
        plist("<dict><key>a</key><unknown/></dict>"),
        plist("<string>top-level scalar</string>"),
        plist(""),
        "<html><body>hello</body></html>",
        plist(deep),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 80));
        EXPECT_EQ(CCPlistParser::objectFromData(text.data(), text.size(), "test"), nullptr);
    }
    // A null buffer must be refused even when the length claims there is data.
    EXPECT_EQ(CCPlistParser::objectFromData(nullptr, 10, "test"), nullptr);

    // A valid plist of the other container kind is refused by the typed readers.
    std::string array = plist("<array/>");
    std::string dict = plist("<dict/>");
    EXPECT_EQ(CCPlistParser::dictionaryFromData(array.data(), array.size()), nullptr);
    EXPECT_EQ(CCPlistParser::arrayFromData(dict.data(), dict.size()), nullptr);
}

TEST_F(PlistTest, WriteThenReadRoundTrip)
{
    CCDictionary* inner = CCDictionary::create();
    inner->setObject(CCString::create("deep"), "level");
    CCDictionary* numbered = CCDictionary::create();
    // The cast selects the integer-key overload. Plist keys are text, so this one comes back as
    // the string key 1.
    numbered->setObject(CCString::create("one"), (intptr_t)1);
    CCArray* list = CCArray::create();
    list->addObject(CCInteger::create(-7));
    list->addObject(CCArray::create());
    list->addObject(inner);

    CCDictionary* dict = CCDictionary::create();
    dict->setObject(CCString::create("<tag> & \"quotes\" 'apos'"), "markup");
    // An XML parser normally turns a raw carriage return into a newline, and XML 1.0 does not
    // allow the character 0x01 at all, so both need special care from the writer to come back
    // unchanged.
    dict->setObject(CCString::create("line1\nline2\ttab\r\x01"), "controls");
    dict->setObject(CCString::create("  spaced  "), "spaces");
    // A value of nothing but whitespace must not be mistaken for the gap between two elements.
    dict->setObject(CCString::create(" \t\n "), "blanks");
    dict->setObject(CCString::create("Grüße ไทย 中文"), "unicode");
    dict->setObject(CCString::create(""), "empty");
    dict->setObject(CCInteger::create(42), "int");
    // The float has to be written in its short form: expected holds 0.1, not the longer digits
    // that 0.1f has as a double.
    dict->setObject(CCFloat::create(0.1f), "float");
    dict->setObject(CCDouble::create(2.5e-10), "double");
    dict->setObject(CCBool::create(true), "yes");
    dict->setObject(CCBool::create(false), "no");
    dict->setObject(list, "list");
    dict->setObject(CCDictionary::create(), "emptyDict");
    dict->setObject(numbered, "numbered");
    dict->setObject(CCString::create("key & <key>"), "odd <key> & name");

    // Types are not preserved: numbers and booleans return as strings, so CCInteger -7 is '-7' and
    // true is '1'. Entries are listed in insertion order.
    const std::string expected = "{markup:'<tag> & \"quotes\" 'apos'',controls:'line1\nline2\ttab\r\x01',"
                                 "spaces:'  spaced  ',blanks:' \t\n ',unicode:'Grüße ไทย 中文',empty:'',int:'42',float:'0.1',"
                                 "double:'2.5e-10',yes:'1',no:'0',list:['-7',[],{level:'deep'}],emptyDict:{},"
                                 "numbered:{1:'one'},odd <key> & name:'key & <key>'}";

    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    std::string text = files->writeToString(dict);
    CCDictionary* fromText = files->createCCDictionaryWithData(text.data(), text.size());
    EXPECT_EQ(dump(fromText), expected);
    // This reader gives the caller a reference, unlike createWithContentsOfFile further down,
    // whose result belongs to the pool.
    if (fromText) fromText->release();

    std::string path = m_tmp / "out/saved.plist";
    ASSERT_TRUE(files->createDirectory(m_tmp / "out"));
    ASSERT_TRUE(dict->writeToFile(path.c_str()));
    // Writing to a file must give byte for byte the same text as writing to a string.
    EXPECT_EQ(readText(path), text);
    CCDictionary* loaded = CCDictionary::createWithContentsOfFile(path.c_str());
    EXPECT_EQ(dump(loaded), expected);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->retainCount(), 1u) << "owned by the autorelease pool only";

    // Without a root object there is nothing to write, and the call reports failure.
    EXPECT_FALSE(files->writeToFile(nullptr, path));
}

TEST_F(PlistTest, OverlyDeepValuesAreLeftOutButTheFileStaysReadable)
{
    // Builds a chain of 120 dictionaries below top, each parent holding a leaf string beside its
    // child, so every level has something to lose.
    CCDictionary* top = CCDictionary::create();
    CCDictionary* current = top;
    for (int i = 0; i < 120; ++i) {
        CCDictionary* next = CCDictionary::create();
        current->setObject(next, "child");
        current->setObject(CCString::create("leaf"), "leaf");
        current = next;
    }
    std::string text = CCFileUtils::sharedFileUtils()->writeToString(top);
    CCDictionary* back = CCFileUtils::sharedFileUtils()->createCCDictionaryWithData(text.data(), text.size());
    // The reader refuses input that is too deep, so a non-null result shows that the writer cut
    // the chain within the reader's limit. The outermost leaf must survive the cut.
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->valueForKey("leaf")->m_sString, "leaf");
    back->release();
}

TEST_F(PlistTest, FileEntryPoints)
{
    // These relative names are found later because SetUp made the scratch folder the resource
    // root.
    m_tmp.write("sheets/a.plist", plist("<dict><key>k</key><string>v</string></dict>"));
    m_tmp.write("list.plist", plist("<array><string>x</string><string>y</string></array>"));
    m_tmp.write("broken.plist", plist("<dict><key>k</key>"));

    CCDictionary* dict = CCDictionary::createWithContentsOfFile("sheets/a.plist");
    EXPECT_EQ(dump(dict), "{k:'v'}");

    CCDictionary* owned = CCDictionary::createWithContentsOfFileThreadSafe("sheets/a.plist");
    ASSERT_NE(owned, nullptr);
    // The thread-safe variant returns a reference owned by the caller instead of using the
    // autorelease pool, so the test releases it by hand.
    EXPECT_EQ(owned->retainCount(), 1u);
    owned->release();

    EXPECT_EQ(dump(CCArray::createWithContentsOfFile("list.plist")), "['x','y']");
    EXPECT_EQ(CCDictionary::createWithContentsOfFile("missing.plist"), nullptr);
    EXPECT_EQ(CCDictionary::createWithContentsOfFile("broken.plist"), nullptr);
    // A valid file whose top level is the other container kind gives null, just like a missing or
    // broken one.
    EXPECT_EQ(CCDictionary::createWithContentsOfFile("list.plist"), nullptr);
    EXPECT_EQ(CCArray::createWithContentsOfFile("sheets/a.plist"), nullptr);
    EXPECT_EQ(CCArray::createWithContentsOfFile(nullptr), nullptr);
}

} // namespace
