#pragma once

#include <GLES2/gl2.h>

#include "base/CCGeometry.h"
#include "base/CCObject.h"
#include "base/ccTypes.h"

namespace cocos2d {

class CCImage;
class CCGLProgram;

typedef enum {
    kCCTexture2DPixelFormat_RGBA8888,
    kCCTexture2DPixelFormat_RGB888,
    kCCTexture2DPixelFormat_RGB565,
    kCCTexture2DPixelFormat_A8,
    kCCTexture2DPixelFormat_I8,
    kCCTexture2DPixelFormat_AI88,
    kCCTexture2DPixelFormat_RGBA4444,
    kCCTexture2DPixelFormat_RGB5A1,
    kCCTexture2DPixelFormat_PVRTC4,
    kCCTexture2DPixelFormat_PVRTC2,
    kCCTexture2DPixelFormat_Default = kCCTexture2DPixelFormat_RGBA8888,
} CCTexture2DPixelFormat;

// A GL texture made from an image or raw pixels. Sizes need not be powers of two, so the
// texture is exactly the image's size and maxS/maxT are 1. Rows are uploaded top-down:
// t = 0 is the top of the image. Images with alpha are converted to the default alpha
// pixel format (RGBA8888 unless changed), images without alpha, and images whose every pixel
// is opaque while the default is RGBA8888, to RGB888.
class CCTexture2D : public CCObject {
public:
    CCTexture2D();
    ~CCTexture2D() override;

    const char* description();

    // data may be null (contents undefined, e.g. for render targets). Data rows are
    // tightly packed in the given format.
    bool initWithData(const void* data, CCTexture2DPixelFormat pixelFormat, unsigned int pixelsWide,
                      unsigned int pixelsHigh, const CCSize& contentSize);
    bool initWithImage(CCImage* uiImage);
    // The format initWithImage stores such an image in.
    static CCTexture2DPixelFormat formatForImage(bool hasAlpha, bool opaque, int bitsPerComponent);
    // Storage for such an image, in the format initWithImage would choose, its rows to come
    // through updateRows: a large picture can be uploaded a band of rows at a time. A texture
    // that has storage of that size and format keeps it (no new allocation; rows not updated
    // keep what they held).
    bool initForImage(unsigned int pixelsWide, unsigned int pixelsHigh, bool hasAlpha, bool opaque, bool premultiplied,
                      int bitsPerComponent);
    // Rows [y, y + rows) from 8-bit RGB or RGBA pixels (rows tightly packed, top-down),
    // converted to the texture's format.
    bool updateRows(unsigned int y, unsigned int rows, const unsigned char* pixels, bool hasAlpha);

    // Draws the texture with its own program at the current model-view transform.
    void drawAtPoint(const CCPoint& point);
    void drawInRect(const CCRect& rect);

    void setTexParameters(ccTexParams* texParams);
    void setTexParameters(const ccTexParams& texParams);
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    void generateMipmap();

    const char* stringForFormat();
    unsigned int bitsPerPixelForFormat();
    unsigned int bitsPerPixelForFormat(CCTexture2DPixelFormat format);
    static void setDefaultAlphaPixelFormat(CCTexture2DPixelFormat format);
    static CCTexture2DPixelFormat defaultAlphaPixelFormat();
    // Whether images with an alpha channel but every pixel opaque are stored as RGB888 (on by
    // default); off for comparisons.
    static void setOpaqueImagesWithoutAlpha(bool on);
    // Whether opaque images are stored as RGB565 (off by default); for comparisons.
    static void setOpaqueImagesAs565(bool on);
    static bool opaqueImagesAs565();
    static bool opaqueImagesWithoutAlpha();
    static void PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied) {}

    const CCSize& getContentSizeInPixels() { return m_tContentSize; }
    CCSize getContentSize() { return m_tContentSize; }
    bool hasPremultipliedAlpha() { return m_bHasPremultipliedAlpha; }
    // For producers whose pixels are premultiplied by construction (text, render targets).
    void setHasPremultipliedAlpha(bool premultiplied) { m_bHasPremultipliedAlpha = premultiplied; }
    // Every texel fully opaque, as found at load (formats without alpha always are); such a
    // texture drawn at full opacity needs no blending.
    bool isOpaque() const { return m_bOpaque; }
    bool hasMipmaps() { return m_bHasMipmaps; }
    CCTexture2DPixelFormat getPixelFormat() { return m_ePixelFormat; }
    unsigned int getPixelsWide() { return m_uPixelsWide; }
    unsigned int getPixelsHigh() { return m_uPixelsHigh; }
    GLuint getName() { return m_uName; }
    GLfloat getMaxS() { return m_fMaxS; }
    void setMaxS(GLfloat maxS) { m_fMaxS = maxS; }
    GLfloat getMaxT() { return m_fMaxT; }
    void setMaxT(GLfloat maxT) { m_fMaxT = maxT; }
    CCGLProgram* getShaderProgram() { return m_pShaderProgram; }
    void setShaderProgram(CCGLProgram* program);

    // Largest side the GL implementation accepts (0 without a context).
    static int maxTextureSize();

private:
    // initWithData without finding out whether the texels are opaque.
    bool upload(const void* data, CCTexture2DPixelFormat pixelFormat, unsigned int pixelsWide, unsigned int pixelsHigh,
                const CCSize& contentSize);
    void releaseGLTexture();

    CCTexture2DPixelFormat m_ePixelFormat = kCCTexture2DPixelFormat_Default;
    unsigned int m_uPixelsWide = 0;
    unsigned int m_uPixelsHigh = 0;
    GLuint m_uName = 0;
    unsigned int m_uContext = 0; // ccGLContextId() of the context m_uName is from
    GLfloat m_fMaxS = 0.f;
    GLfloat m_fMaxT = 0.f;
    CCSize m_tContentSize;
    bool m_bHasPremultipliedAlpha = false;
    bool m_bOpaque = false;
    bool m_bHasMipmaps = false;
    CCGLProgram* m_pShaderProgram = nullptr;
    char m_description[160] = {0};
};

} // namespace cocos2d
