/*
 * Creates GL textures from raw pixels or decoded images, and can draw them directly. For a whole
 * image, formatForImage picks the storage format, convertPixels repacks the pixels if their layout
 * differs, and upload makes the GL texture. For an image that arrives in pieces, initForImage
 * reserves the storage and updateRows fills it. upload clears the premultiplied, opaque and mipmap
 * flags, so its callers set the real values after it succeeds. The GL name is stored with the id
 * of the context that made it, and a name of zero means there is no texture. The format switches
 * are shared by the whole program and affect images loaded later, not existing textures.
 */
#include "renderer/CCTexture2D.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/CCImage.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCShaderCache.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d {

namespace {

// The format for images with real transparency. The two opaque-image switches below apply to
// images with alpha only while this is RGBA8888; any other choice here takes precedence over them.
CCTexture2DPixelFormat g_defaultAlphaPixelFormat = kCCTexture2DPixelFormat_Default;
bool g_opaqueImagesWithoutAlpha = true;
bool g_opaqueImagesAs565 = false;

// Repacks 8-bit RGB(A) pixels into the target format. Sources without alpha count as opaque.
std::vector<unsigned char> convertPixels(const unsigned char* src, bool srcAlpha, size_t count,
                                         CCTexture2DPixelFormat format)
{
    // Source pixels are tightly packed, with no padding between rows.
    const size_t step = srcAlpha ? 4 : 3;
    std::vector<unsigned char> out;
    auto at
        = [&](size_t i, int c) -> unsigned int { return c == 3 && !srcAlpha ? 255u : (unsigned int)src[i * step + c]; };
    auto put16 = [&](size_t i, unsigned int v) {
        // GL reads the 16-bit packed formats in native byte order.
        unsigned short s = (unsigned short)v;
        // Copied as bytes because the output is a byte vector, which should not be written through
        // a short pointer.
        std::memcpy(&out[i * 2], &s, 2);
    };
    switch (format) {
    case kCCTexture2DPixelFormat_RGBA8888:
        out.resize(count * 4);
        for (size_t i = 0; i < count; ++i)
            for (int c = 0; c < 4; ++c) out[i * 4 + c] = (unsigned char)at(i, c);
        break;
    case kCCTexture2DPixelFormat_RGB888: {
        out.resize(count * 3);
        // Opaque pictures drop their alpha: the common case, kept to a plain loop.
        unsigned char* dst = out.data();
        for (size_t i = 0; i < count; ++i, dst += 3, src += step) {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
        break;
    }
    case kCCTexture2DPixelFormat_RGB565:
        out.resize(count * 2);
        // Keeps the top 5, 6 and 5 bits: (255, 128, 0) becomes 31, 32, 0 and packs to 0xFC00.
        for (size_t i = 0; i < count; ++i) put16(i, ((at(i, 0) >> 3) << 11) | ((at(i, 1) >> 2) << 5) | (at(i, 2) >> 3));
        break;
    case kCCTexture2DPixelFormat_RGBA4444:
        out.resize(count * 2);
        // Keeps the top 4 bits of each channel, red highest: (255, 128, 0, 255) packs to 0xF80F.
        for (size_t i = 0; i < count; ++i)
            put16(i, ((at(i, 0) >> 4) << 12) | ((at(i, 1) >> 4) << 8) | ((at(i, 2) >> 4) << 4) | (at(i, 3) >> 4));
        break;
    case kCCTexture2DPixelFormat_RGB5A1:
        out.resize(count * 2);
        // Alpha keeps its top bit alone, so 127 becomes fully transparent and 128 fully opaque.
        for (size_t i = 0; i < count; ++i)
            put16(i, ((at(i, 0) >> 3) << 11) | ((at(i, 1) >> 3) << 6) | ((at(i, 2) >> 3) << 1) | (at(i, 3) >> 7));
        break;
    case kCCTexture2DPixelFormat_A8:
        out.resize(count);
        // Colour is dropped. A source without alpha gives 255 throughout.
        for (size_t i = 0; i < count; ++i) out[i] = (unsigned char)at(i, 3);
        break;
    case kCCTexture2DPixelFormat_I8:
        out.resize(count);
        // The weights add up to 1000, so white stays 255; pure green gives 255 * 587 / 1000 = 149.
        // Alpha is dropped.
        for (size_t i = 0; i < count; ++i)
            out[i] = (unsigned char)((at(i, 0) * 299 + at(i, 1) * 587 + at(i, 2) * 114) / 1000);
        break;
    case kCCTexture2DPixelFormat_AI88:
        out.resize(count * 2);
        for (size_t i = 0; i < count; ++i) {
            // Luminance first, then alpha: the byte order of GL_LUMINANCE_ALPHA.
            out[i * 2] = (unsigned char)((at(i, 0) * 299 + at(i, 1) * 587 + at(i, 2) * 114) / 1000);
            out[i * 2 + 1] = (unsigned char)at(i, 3);
        }
        break;
    // The result stays empty, which callers take as a failed conversion.
    default: break;
    }
    return out;
}

// Whether 8-bit RGB(A) pixels go to a texture of that format as they are.
bool sameLayout(bool hasAlpha, CCTexture2DPixelFormat format)
{
    return hasAlpha ? format == kCCTexture2DPixelFormat_RGBA8888 : format == kCCTexture2DPixelFormat_RGB888;
}

// False for formats without an uncompressed GL layout, such as PVRTC. The format found here also
// serves as the internal format, since GLES 2 requires the two to be equal.
bool glFormatOf(CCTexture2DPixelFormat format, GLenum& glFormat, GLenum& glType)
{
    switch (format) {
    case kCCTexture2DPixelFormat_RGBA8888: glFormat = GL_RGBA, glType = GL_UNSIGNED_BYTE; return true;
    case kCCTexture2DPixelFormat_RGB888: glFormat = GL_RGB, glType = GL_UNSIGNED_BYTE; return true;
    case kCCTexture2DPixelFormat_RGB565: glFormat = GL_RGB, glType = GL_UNSIGNED_SHORT_5_6_5; return true;
    case kCCTexture2DPixelFormat_RGBA4444: glFormat = GL_RGBA, glType = GL_UNSIGNED_SHORT_4_4_4_4; return true;
    case kCCTexture2DPixelFormat_RGB5A1: glFormat = GL_RGBA, glType = GL_UNSIGNED_SHORT_5_5_5_1; return true;
    case kCCTexture2DPixelFormat_A8: glFormat = GL_ALPHA, glType = GL_UNSIGNED_BYTE; return true;
    case kCCTexture2DPixelFormat_I8: glFormat = GL_LUMINANCE, glType = GL_UNSIGNED_BYTE; return true;
    case kCCTexture2DPixelFormat_AI88: glFormat = GL_LUMINANCE_ALPHA, glType = GL_UNSIGNED_BYTE; return true;
    default: return false;
    }
}

// The largest unpack alignment that divides the row size. Rows are tightly packed, and with too
// large an alignment GL would skip padding that is not there. An RGB888 row of 5 pixels has 15
// bytes and needs 1; a row of 6 has 18 and can use 2.
GLint rowAlignment(unsigned int bytesPerRow)
{
    return bytesPerRow % 8 == 0 ? 8 : bytesPerRow % 4 == 0 ? 4 : bytesPerRow % 2 == 0 ? 2 : 1;
}

// These formats store no alpha, so sampling them yields alpha 1 whatever the source held.
bool formatIsOpaque(CCTexture2DPixelFormat format)
{
    return format == kCCTexture2DPixelFormat_RGB888 || format == kCCTexture2DPixelFormat_RGB565
        || format == kCCTexture2DPixelFormat_I8;
}

// Expects 4 bytes per pixel and stops at the first pixel whose alpha is below 255.
bool everyAlphaOpaque(const void* rgba, size_t count)
{
    const auto* p = static_cast<const unsigned char*>(rgba);
    for (size_t i = 0; i < count; ++i) {
        if (p[i * 4 + 3] != 255) return false;
    }
    return true;
}

} // namespace

CCTexture2D::CCTexture2D() = default;

CCTexture2D::~CCTexture2D()
{
    CC_SAFE_RELEASE(m_pShaderProgram);
    releaseGLTexture();
}

void CCTexture2D::releaseGLTexture()
{
    // After a context change the number names another texture, or none.
    if (m_uName && m_uContext == ccGLContextId()) ccGLDeleteTexture(m_uName);
    // Cleared in either case, since the other methods test the name to see whether there is a
    // texture.
    m_uName = 0;
}

// The text lives in this object and is overwritten by the next call.
const char* CCTexture2D::description()
{
    std::snprintf(m_description, sizeof(m_description),
                  "<CCTexture2D | Name = %u | Dimensions = %u x %u | Coordinates = (%.2f, %.2f)>", m_uName,
                  m_uPixelsWide, m_uPixelsHigh, m_fMaxS, m_fMaxT);
    return m_description;
}

int CCTexture2D::maxTextureSize()
{
    // Starts at zero so that a query that writes nothing, as without a context, makes upload
    // refuse the texture.
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

bool CCTexture2D::initWithData(const void* data, CCTexture2DPixelFormat pixelFormat, unsigned int pixelsWide,
                               unsigned int pixelsHigh, const CCSize& contentSize)
{
    if (!upload(data, pixelFormat, pixelsWide, pixelsHigh, contentSize)) return false;
    // Set after upload, which clears it. With null data, or in a format with alpha other than
    // RGBA8888, the pixels are not examined and the texture counts as not opaque, which costs some
    // blending but never draws wrongly.
    m_bOpaque = formatIsOpaque(pixelFormat)
        || (pixelFormat == kCCTexture2DPixelFormat_RGBA8888 && data
            && everyAlphaOpaque(data, (size_t)pixelsWide * pixelsHigh));
    return true;
}

// Format and size are checked before the old texture is released, so a refusal there leaves the
// object as it was. A failure after that point leaves it without a texture. Null data reserves
// storage with undefined contents.
bool CCTexture2D::upload(const void* data, CCTexture2DPixelFormat pixelFormat, unsigned int pixelsWide,
                         unsigned int pixelsHigh, const CCSize& contentSize)
{
    GLenum glFormat, glType;
    if (!glFormatOf(pixelFormat, glFormat, glType)) {
        CCLOG("CCTexture2D: unsupported pixel format %d", (int)pixelFormat);
        return false;
    }
    int maxSize = maxTextureSize();
    if (pixelsWide == 0 || pixelsHigh == 0 || maxSize <= 0 || pixelsWide > (unsigned)maxSize
        || pixelsHigh > (unsigned)maxSize) {
        CCLOG("CCTexture2D: cannot create a %u x %u texture (limit %d)", pixelsWide, pixelsHigh, maxSize);
        return false;
    }

    releaseGLTexture();
    glPixelStorei(GL_UNPACK_ALIGNMENT, rowAlignment(pixelsWide * bitsPerPixelForFormat(pixelFormat) / 8));

    glGenTextures(1, &m_uName);
    // Kept so that releaseGLTexture and initForImage can tell whether the name still belongs to
    // the current context.
    m_uContext = ccGLContextId();
    if (!m_uName) {
        CCLOG("CCTexture2D: glGenTextures failed (no GL context?)");
        return false;
    }
    ccGLBindTexture2D(m_uName);
    // GL's default minifying filter needs mipmaps, and without them the texture would be
    // incomplete. Clamping is needed in plain GLES 2 for sizes that are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // An error some earlier call left behind must not be taken for this upload's.
    while (glGetError() != GL_NO_ERROR) {}
    glTexImage2D(GL_TEXTURE_2D, 0, (GLint)glFormat, (GLsizei)pixelsWide, (GLsizei)pixelsHigh, 0, glFormat, glType,
                 data);
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        CCLOG("CCTexture2D: glTexImage2D failed (0x%x)", err);
        releaseGLTexture();
        return false;
    }

    m_tContentSize = contentSize;
    m_uPixelsWide = pixelsWide;
    m_uPixelsHigh = pixelsHigh;
    m_ePixelFormat = pixelFormat;
    // The part of the texture that holds the picture: 100 x 60 content in 128 x 64 pixels gives
    // 0.78125 and 0.9375.
    m_fMaxS = contentSize.width / (float)pixelsWide;
    m_fMaxT = contentSize.height / (float)pixelsHigh;
    m_bHasPremultipliedAlpha = false;
    m_bOpaque = false;
    m_bHasMipmaps = false;
    // drawInRect uses this program unless setShaderProgram replaces it. The call may create the
    // shared cache and compile its programs.
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture));
    return true;
}

CCTexture2DPixelFormat CCTexture2D::formatForImage(bool hasAlpha, bool opaque, int bitsPerComponent)
{
    // Tested first, so RGB565 wins over RGB888 when both switches are on. It also covers images
    // that have no alpha channel.
    if (g_opaqueImagesAs565 && (!hasAlpha || opaque) && g_defaultAlphaPixelFormat == kCCTexture2DPixelFormat_RGBA8888)
        return kCCTexture2DPixelFormat_RGB565;
    // Every pixel opaque: the alpha channel says nothing, and the texture is a quarter
    // smaller without it. Drawn, it looks exactly the same.
    if (hasAlpha && opaque && g_opaqueImagesWithoutAlpha
        && g_defaultAlphaPixelFormat == kCCTexture2DPixelFormat_RGBA8888)
        return kCCTexture2DPixelFormat_RGB888;
    if (hasAlpha) return g_defaultAlphaPixelFormat;
    // No alpha channel: 8 bits per component need RGB888, while fewer fit in RGB565.
    return bitsPerComponent >= 8 ? kCCTexture2DPixelFormat_RGB888 : kCCTexture2DPixelFormat_RGB565;
}

// Reserves storage for an image whose pixels follow through updateRows. The caller vouches for
// opaque and premultiplied, as there are no pixels to inspect yet.
bool CCTexture2D::initForImage(unsigned int pixelsWide, unsigned int pixelsHigh, bool hasAlpha, bool opaque,
                               bool premultiplied, int bitsPerComponent)
{
    CCTexture2DPixelFormat format = formatForImage(hasAlpha, opaque, bitsPerComponent);
    // Storage of the same size and format in the same context is reused, and its old pixels remain
    // until rows overwrite them. A texture with mipmaps is made anew, because updateRows writes
    // the base level alone and the smaller levels would still show the old picture.
    const bool keep = m_uName && m_uContext == ccGLContextId() && m_uPixelsWide == pixelsWide
        && m_uPixelsHigh == pixelsHigh && m_ePixelFormat == format && !m_bHasMipmaps;
    if (!keep && !upload(nullptr, format, pixelsWide, pixelsHigh, CCSize((float)pixelsWide, (float)pixelsHigh)))
        return false;
    m_bHasPremultipliedAlpha = premultiplied;
    m_bOpaque = formatIsOpaque(format) || opaque;
    return true;
}

// Writes full-width rows from row y down, given as tightly packed 8-bit RGB or RGBA. m_bOpaque is
// not worked out again, so rows written here must agree with the opacity given to initForImage.
bool CCTexture2D::updateRows(unsigned int y, unsigned int rows, const unsigned char* pixels, bool hasAlpha)
{
    GLenum glFormat, glType;
    if (!m_uName || !pixels || y + rows > m_uPixelsHigh || !glFormatOf(m_ePixelFormat, glFormat, glType)) return false;
    if (rows == 0) return true;
    const unsigned char* data = pixels;
    std::vector<unsigned char> packed;
    if (!sameLayout(hasAlpha, m_ePixelFormat)) {
        packed = convertPixels(pixels, hasAlpha, (size_t)m_uPixelsWide * rows, m_ePixelFormat);
        if (packed.empty()) return false;
        data = packed.data();
    }
    ccGLBindTexture2D(m_uName);
    // The alignment is GL-wide state that another upload may have changed, so it is set again for
    // this row size.
    glPixelStorei(GL_UNPACK_ALIGNMENT, rowAlignment(m_uPixelsWide * bitsPerPixelForFormat(m_ePixelFormat) / 8));
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, (GLint)y, (GLsizei)m_uPixelsWide, (GLsizei)rows, glFormat, glType, data);
    return true;
}

bool CCTexture2D::initWithImage(CCImage* image)
{
    if (!image || !image->getData()) {
        CCLOG("CCTexture2D: cannot create a texture from an empty image");
        return false;
    }
    unsigned int w = image->getWidth(), h = image->getHeight();
    bool hasAlpha = image->hasAlpha();
    CCTexture2DPixelFormat format = formatForImage(hasAlpha, image->isOpaque(), image->getBitsPerComponent());

    bool ok;
    // Pixels already in the target layout go to GL directly, without a temporary copy.
    if (sameLayout(hasAlpha, format)) {
        ok = upload(image->getData(), format, w, h, CCSize((float)w, (float)h));
    } else {
        std::vector<unsigned char> packed = convertPixels(image->getData(), hasAlpha, (size_t)w * h, format);
        ok = !packed.empty() && upload(packed.data(), format, w, h, CCSize((float)w, (float)h));
    }
    if (!ok) return false;
    // The flags follow the upload because it resets them.
    m_bHasPremultipliedAlpha = image->isPremultipliedAlpha();
    // The image found it while decoding; a format that drops alpha makes any texture opaque.
    m_bOpaque = formatIsOpaque(format) || image->isOpaque();
    return true;
}

void CCTexture2D::drawAtPoint(const CCPoint& point)
{
    // Pixel size times the used fraction gives back the content size: 128 * 0.78125 = 100.
    drawInRect(CCRect(point.x, point.y, (GLfloat)m_uPixelsWide * m_fMaxS, (GLfloat)m_uPixelsHigh * m_fMaxT));
}

void CCTexture2D::drawInRect(const CCRect& rect)
{
    if (!m_uName || !m_pShaderProgram) return;
    // The first row uploaded is the top of the picture and lies at v = 0, while y grows upwards,
    // so the bottom corners take m_fMaxT. Both arrays run bottom left, bottom right, top left, top
    // right, as the triangle strip needs.
    GLfloat coordinates[] = {0.f, m_fMaxT, m_fMaxS, m_fMaxT, 0.f, 0.f, m_fMaxS, 0.f};
    GLfloat vertices[] = {rect.origin.x, rect.origin.y,  rect.getMaxX(), rect.origin.y,
                          rect.origin.x, rect.getMaxY(), rect.getMaxX(), rect.getMaxY()};
    // Uniform values go to the program in use, so use() comes first.
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_TexCoords);
    ccGLBindTexture2D(m_uName);
    // The pointers are to local arrays that GL reads during glDrawArrays. This needs no buffer
    // bound to GL_ARRAY_BUFFER; otherwise GL would take them as offsets into it.
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    CC_INCREMENT_GL_DRAWS(1);
}

void CCTexture2D::setTexParameters(ccTexParams* texParams)
{
    if (texParams) setTexParameters(*texParams);
}

// Filter and wrap settings belong to the bound texture, hence the bind. A mipmap minifying filter
// needs generateMipmap first, and plain GLES 2 allows repeat wrapping just for power-of-two sizes.
void CCTexture2D::setTexParameters(const ccTexParams& p)
{
    if (!m_uName) return;
    ccGLBindTexture2D(m_uName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, (GLint)p.minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, (GLint)p.magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, (GLint)p.wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, (GLint)p.wrapT);
}

void CCTexture2D::setAntiAliasTexParameters()
{
    if (!m_uName) return;
    ccGLBindTexture2D(m_uName);
    // A mipmap filter on a texture without levels would make it incomplete, so the choice follows
    // m_bHasMipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_bHasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void CCTexture2D::setAliasTexParameters()
{
    if (!m_uName) return;
    ccGLBindTexture2D(m_uName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_bHasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Does not change the filter: the levels come into use once a mipmap filter is set, for example by
// calling setAntiAliasTexParameters afterwards. Later changes to the base level do not reach the
// smaller ones.
void CCTexture2D::generateMipmap()
{
    if (!m_uName) return;
    ccGLBindTexture2D(m_uName);
    glGenerateMipmap(GL_TEXTURE_2D);
    m_bHasMipmaps = true;
}

const char* CCTexture2D::stringForFormat()
{
    switch (m_ePixelFormat) {
    case kCCTexture2DPixelFormat_RGBA8888: return "RGBA8888";
    case kCCTexture2DPixelFormat_RGB888: return "RGB888";
    case kCCTexture2DPixelFormat_RGB565: return "RGB565";
    case kCCTexture2DPixelFormat_RGBA4444: return "RGBA4444";
    case kCCTexture2DPixelFormat_RGB5A1: return "RGB5A1";
    case kCCTexture2DPixelFormat_AI88: return "AI88";
    case kCCTexture2DPixelFormat_A8: return "A8";
    case kCCTexture2DPixelFormat_I8: return "I8";
    case kCCTexture2DPixelFormat_PVRTC4: return "PVRTC4";
    case kCCTexture2DPixelFormat_PVRTC2: return "PVRTC2";
    }
    return "unknown";
}

unsigned int CCTexture2D::bitsPerPixelForFormat() { return bitsPerPixelForFormat(m_ePixelFormat); }

// Zero for an unknown format. upload and updateRows divide the row total by 8 to get bytes, after
// glFormatOf has ruled out the PVRTC formats.
unsigned int CCTexture2D::bitsPerPixelForFormat(CCTexture2DPixelFormat format)
{
    switch (format) {
    case kCCTexture2DPixelFormat_RGBA8888: return 32;
    case kCCTexture2DPixelFormat_RGB888: return 24;
    case kCCTexture2DPixelFormat_RGB565:
    case kCCTexture2DPixelFormat_RGBA4444:
    case kCCTexture2DPixelFormat_RGB5A1:
    case kCCTexture2DPixelFormat_AI88: return 16;
    case kCCTexture2DPixelFormat_A8:
    case kCCTexture2DPixelFormat_I8: return 8;
    case kCCTexture2DPixelFormat_PVRTC4: return 4;
    case kCCTexture2DPixelFormat_PVRTC2: return 2;
    }
    return 0;
}

// Read when an image's format is chosen; textures already made keep theirs.
void CCTexture2D::setDefaultAlphaPixelFormat(CCTexture2DPixelFormat format) { g_defaultAlphaPixelFormat = format; }

CCTexture2DPixelFormat CCTexture2D::defaultAlphaPixelFormat() { return g_defaultAlphaPixelFormat; }

void CCTexture2D::setOpaqueImagesWithoutAlpha(bool on) { g_opaqueImagesWithoutAlpha = on; }

void CCTexture2D::setOpaqueImagesAs565(bool on) { g_opaqueImagesAs565 = on; }

bool CCTexture2D::opaqueImagesAs565() { return g_opaqueImagesAs565; }

bool CCTexture2D::opaqueImagesWithoutAlpha() { return g_opaqueImagesWithoutAlpha; }

void CCTexture2D::setShaderProgram(CCGLProgram* program)
{
    // Retained before the old one is released, so setting the same program again cannot free it.
    // Null is allowed and makes drawInRect draw nothing.
    CC_SAFE_RETAIN(program);
    CC_SAFE_RELEASE(m_pShaderProgram);
    m_pShaderProgram = program;
}

} // namespace cocos2d
