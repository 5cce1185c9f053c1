// Photos on the local social network: what an upload must be (a PNG or JPEG that is what
// its type says and whose every pixel decodes, at most 4 MiB and 4096x4096, a short caption,
// a web link) and who sees it (the owner and the owner's friends; anyone else cannot tell it
// exists).
#include "backend/backend_test_support.h"

#include <cstdint>

#include "platform/CCImage.h"

namespace {

using backend_test::Answer;
using backend_test::BackendTest;
using backend_test::memberText;

// Appends the lowest `width` bytes of `value`, most significant first, the order PNG and JPEG both
// use. A value of 640 with width 4 adds 00 00 02 80; with width 2 it adds 02 80. Higher bytes that
// do not fit are dropped silently.
void putBigEndian(std::string& bytes, uint32_t value, int width)
{
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) bytes += (char)((value >> shift) & 0xff);
}

// A picture's header as the service reads it, then filler: no pixels behind it.
std::string pngHeader(uint32_t width, uint32_t height, size_t filler = 64)
{
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    // The IHDR chunk's data length: 4 bytes each of width and height, plus the five single bytes
    // below.
    putBigEndian(bytes, 13, 4);
    bytes += "IHDR";
    putBigEndian(bytes, width, 4);
    putBigEndian(bytes, height, 4);
    // The explicit length matters here: built from the literal alone, the string would end at the
    // first zero byte.
    bytes += std::string("\x08\x02\x00\x00\x00", 5);
    // Fills the place of the chunk's CRC with a fixed value; it is not computed from the bytes
    // before it.
    putBigEndian(bytes, 0x12345678, 4);
    return bytes + std::string(filler, '\x55');
}

// Start marker, JFIF segment and one baseline frame header carrying the size, then filler and the
// end marker. There is no scan, so nothing can be decoded from it.
std::string jpegHeader(uint16_t width, uint16_t height)
{
    std::string bytes("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
    bytes += std::string("\xff\xc0\x00\x11\x08", 5);
    // A JPEG frame header stores height before width, the reverse of PNG's IHDR.
    putBigEndian(bytes, height, 2);
    putBigEndian(bytes, width, 2);
    bytes += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    return bytes + std::string(40, '\x33') + "\xff\xd9";
}

// A whole picture of that size as the game writes one (CCImage), PNG or JPEG by `extension`:
// bands of colour, which compress as screenshots do.
std::string picture(const std::string& dir, int width, int height, const std::string& extension)
{
    // Starting every byte at 255 leaves blue and alpha full; the loop sets only red and green. The
    // 4096x4096 picture takes 64 MiB here.
    std::vector<unsigned char> rgba((size_t)width * height * 4, 255);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        // Four bytes per pixel, so i / 4 is the pixel's index and dividing by the width gives its
        // row. Every pixel in a row gets the same colour: row 2 has red 6 and green 50. The casts
        // wrap large rows around at 256.
        size_t row = i / 4 / (size_t)width;
        rgba[i] = (unsigned char)(row * 3);
        rgba[i + 1] = (unsigned char)(row * 5 + 40);
    }
    cocos2d::CCImage image;
    std::string path = dir + "/picture-" + std::to_string(width) + "x" + std::to_string(height) + "." + extension;
    // The file is written only if the image took the pixels. A failure is recorded but does not
    // stop the test, which goes on with whatever the read below finds.
    EXPECT_TRUE(image.initWithRawData(rgba.data(), (int)rgba.size(), width, height) && image.saveToFile(path.c_str()));
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class SocialPhotos : public BackendTest {
protected:
    // `query` is appended to the path as it stands, so its values must already be percent-encoded.
    // An empty one sends neither caption nor link.
    Answer upload(const std::string& token, const std::string& type, const std::string& bytes,
                  const std::string& query = "?caption=Level%2012%20done&link=https%3A%2F%2Fexample.invalid%2Fkitchen")
    {
        return backend_test::socialCall(backend(), "POST", "/me/photos" + query, token, bytes, type);
    }
    Answer get(const std::string& token, const std::string& path)
    {
        return backend_test::socialCall(backend(), "GET", path, token);
    }
};

TEST_F(SocialPhotos, OnlyPicturesOfTheirDeclaredTypeAndSizeAreTaken)
{
    backend_test::Player a = newPlayer();
    std::string png = picture(m_dir, 640, 480, "png");
    std::string jpeg = picture(m_dir, 300, 200, "jpg");
    // The 33 bytes of header on top of the filler push this just past 4 MiB, while the 64x64 size
    // it declares stays small, so only the byte count is out of bounds.
    std::string bigPng = pngHeader(64, 64, 4 * 1024 * 1024); // header and filler over 4 MiB
    // The oversized cases have no real pixels yet expect 413, not 400, so size has to be judged
    // before the pixels are decoded. The cut header stops after 20 bytes, just behind the width.
    const struct {
        const char* what;
        std::string token, type, bytes, query;
        int status;
    } cases[] = {
        {"png", a.token, "image/png", png, "", 201},
        {"jpeg", a.token, "image/jpeg", jpeg, "", 201},
        {"largest", a.token, "image/png", picture(m_dir, 4096, 4096, "png"), "", 201},
        {"png header without pixels", a.token, "image/png", pngHeader(640, 480), "", 400},
        {"jpeg header without pixels", a.token, "image/jpeg", jpegHeader(300, 200), "", 400},
        {"png cut in its pixels", a.token, "image/png", png.substr(0, png.size() / 2), "", 400},
        {"no token", "", "image/png", png, "", 401},
        {"bad token", "nope", "image/png", png, "", 401},
        {"png called jpeg", a.token, "image/jpeg", png, "", 400},
        {"jpeg called png", a.token, "image/png", jpeg, "", 400},
        {"gif", a.token, "image/gif", "GIF89a" + std::string(40, '\0'), "", 400},
        {"text", a.token, "text/plain", "hello", "", 400},
        {"empty", a.token, "image/png", "", "", 400},
        {"cut header", a.token, "image/png", png.substr(0, 20), "", 400},
        {"zero width", a.token, "image/png", pngHeader(0, 10), "", 400},
        {"jpeg without frame", a.token, "image/jpeg", std::string("\xff\xd8\xff\xd9", 4), "", 400},
        {"too wide", a.token, "image/png", pngHeader(4097, 10), "", 413},
        {"too tall", a.token, "image/jpeg", jpegHeader(10, 5000), "", 413},
        {"too many bytes", a.token, "image/png", bigPng, "", 413},
        {"long caption", a.token, "image/png", png, "?caption=" + std::string(501, 'c'), 400},
        {"longest caption", a.token, "image/png", png, "?caption=" + std::string(500, 'c'), 201},
        {"two captions", a.token, "image/png", png, "?caption=a&caption=b", 400},
        {"script link", a.token, "image/png", png, "?link=javascript%3Aalert(1)", 400},
        {"ftp link", a.token, "image/png", png, "?link=ftp%3A%2F%2Fexample.invalid%2Fx", 400},
        {"long link", a.token, "image/png", png, "?link=https%3A%2F%2Fexample.invalid%2F" + std::string(290, 'l'), 400},
    };
    for (const auto& c : cases) {
        Answer answer = upload(c.token, c.type, c.bytes, c.query);
        EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.body;
        if (c.status != 201) {
            EXPECT_TRUE(answer.json.HasMember("error")) << c.what << ": " << answer.body;
            EXPECT_FALSE(answer.json.HasMember("id")) << c.what;
        }
    }
    Answer mine = get(a.token, "/me/photos");
    ASSERT_TRUE(mine.json["data"].IsArray());
    // The plain PNG, the JPEG, the largest picture and the longest caption. The first and last
    // send the same bytes, and both count: a repeated upload is a new photo.
    EXPECT_EQ(mine.json["data"].Size(), 4u); // only the four taken
}

TEST_F(SocialPhotos, TheOwnerAndFriendsSeeAPhotoAndNobodyElseLearnsOfIt)
{
    backend_test::Player owner = newPlayer(), friendOf = newPlayer(), stranger = newPlayer();
    ASSERT_TRUE(backend_test::addFriendship(backend(), owner.socialId, friendOf.socialId));
    std::string png = picture(m_dir, 320, 200, "png");
    // The caption is percent-encoded UTF-8 with a two-byte and a four-byte character; the list
    // below must return exactly those bytes.
    Answer first = upload(owner.token, "image/png", png, "?caption=Caf%C3%A9%20%F0%9F%8D%B0");
    Answer second = upload(owner.token, "image/jpeg", picture(m_dir, 300, 200, "jpg"), "");
    ASSERT_EQ(first.status, 201) << first.body;
    ASSERT_EQ(second.status, 201) << second.body;
    std::string id = memberText(first.json, "id");
    EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << id;
    EXPECT_EQ(memberText(first.json, "url"), "/social/photos/" + id);
    EXPECT_EQ(first.json["width"].GetInt(), 320);
    EXPECT_EQ(first.json["height"].GetInt(), 200);

    for (const backend_test::Player* viewer : {&owner, &friendOf}) {
        Answer photo = get(viewer->token, "/photos/" + id);
        EXPECT_EQ(photo.status, 200);
        EXPECT_EQ(photo.body, png) << "the bytes come back as sent";
    }
    Answer hidden = get(stranger.token, "/photos/" + id);
    Answer missing = get(stranger.token, "/photos/999999999999");
    EXPECT_EQ(hidden.status, 404);
    // Comparing whole bodies also means the error text may not repeat the id that was asked for.
    EXPECT_EQ(hidden.body, missing.body) << "a stranger cannot tell a hidden photo from a missing one";
    EXPECT_EQ(get("", "/photos/" + id).status, 401);
    // The encoded slash decodes to "../" before a real id, which must not lead the owner to the
    // photo.
    EXPECT_EQ(get(owner.token, "/photos/..%2F" + id).status, 404);
    // Starts with a digit but is not all digits; a lenient number parser would take it for 1 or
    // 1000.
    EXPECT_EQ(get(owner.token, "/photos/1e3").status, 404);

    Answer list = get(owner.token, "/me/photos");
    ASSERT_TRUE(list.json["data"].IsArray());
    ASSERT_EQ(list.json["data"].Size(), 2u);
    const rapidjson::Value& newest = list.json["data"][0];
    const rapidjson::Value& older = list.json["data"][1];
    EXPECT_EQ(memberText(newest, "id"), memberText(second.json, "id")) << "newest first";
    EXPECT_EQ(memberText(older, "id"), id);
    EXPECT_EQ(memberText(older, "caption"), "Caf\xc3\xa9 \xf0\x9f\x8d\xb0");
    EXPECT_EQ(memberText(older, "link"), "");
    // The size of the file as uploaded, not of its decoded pixels.
    EXPECT_EQ(older["bytes"].GetInt(), (int)png.size());
    EXPECT_EQ(older["width"].GetInt(), 320);
    // Only the length, 24 characters, is compared, since the time itself differs on each run.
    EXPECT_EQ(memberText(older, "created_time").size(), std::string("2026-01-02T03:04:05+0000").size());
    // This friend has uploaded nothing, so the list is empty even though the owner's photo opened
    // for them above.
    EXPECT_EQ(get(friendOf.token, "/me/photos").json["data"].Size(), 0u) << "a friend's list holds their own";
}

} // namespace
