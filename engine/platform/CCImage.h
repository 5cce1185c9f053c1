#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/CCObject.h"

namespace cocos2d {

// A decoded bitmap: 8 bits per component, RGBA8888 when it has alpha, RGB888 otherwise,
// rows top-down. PNGs with alpha are premultiplied on load (as the engine always did);
// WebP and raw data keep straight alpha. Decoders: PNG (any colour type and bit depth),
// JPEG (grey, RGB, CMYK) and WebP. Bad or missing input logs one line and returns false.
class CCImage : public CCObject {
public:
    typedef enum {
        kFmtJpg = 0,
        kFmtPng,
        kFmtTiff,
        kFmtWebp,
        kFmtRawData,
        kFmtUnKnown,
    } EImageFormat;

    // Plain decoded pixels; what worker threads produce (no CCObject involved).
    struct Pixels {
        std::vector<unsigned char> data;
        int width = 0;
        int height = 0;
        bool hasAlpha = false;
        bool premultiplied = false;
        // Every pixel fully opaque (always without alpha); found while decoding.
        bool opaque = false;
        int bitsPerComponent = 8;
    };

    // Decodes one image file a band of rows at a time, each band on whichever thread asks
    // (one at a time), to the pixels decodeFile gives: a picture's decode can be spread over
    // frames. Non-interlaced PNGs go band by band; other files decode whole with the first
    // band. Rows below getDecodedRows() are final and may be read while later rows decode.
    class RowDecoder {
    public:
        explicit RowDecoder(std::string fullPath);
        ~RowDecoder();
        RowDecoder(const RowDecoder&) = delete;
        RowDecoder& operator=(const RowDecoder&) = delete;

        // Decodes up to `rows` more rows (the first call also reads the file and its header);
        // false once decoding has failed.
        bool decodeRows(int rows);
        bool isDone() const { return m_done; }
        bool hasFailed() const { return m_failed; }
        int getDecodedRows() const { return m_decodedRows; }
        // Size, channels and flags, known after the first band (`opaque` once done); the
        // pixels are at getRows().
        const Pixels& getPixels() const { return m_pixels; }
        // The rows, top-down, as in Pixels::data: a buffer made once, with the header, and
        // kept when decoding fails later; null before the header.
        const unsigned char* getRows() const { return m_rows ? m_rows.get() : m_pixels.data.data(); }
        // Whether every row decoded so far is opaque.
        bool areDecodedRowsOpaque() const { return m_rowsOpaque; }
        const std::string& getPath() const { return m_path; }

    private:
        struct Png;
        bool start();
        void fail();
        size_t rowBytes() const { return (size_t)m_pixels.width * (m_pixels.hasAlpha ? 4 : 3); }

        std::string m_path;
        std::unique_ptr<Png> m_png;
        Pixels m_pixels;                         // no data when decoded band by band
        std::unique_ptr<unsigned char[]> m_rows; // the band by band decode's rows
        int m_decodedRows = 0;
        bool m_started = false;
        bool m_done = false;
        bool m_failed = false;
        bool m_rowsOpaque = true;
    };

    CCImage();
    ~CCImage() override;

    // Relative names resolve through CCFileUtils. The format is only
    // a hint: the content's signature decides.
    bool initWithImageFile(const char* strPath, EImageFormat imageType = kFmtPng);
    // Full path only, no shared state touched: safe on a worker thread.
    bool initWithImageFileThreadSafe(const char* fullpath, EImageFormat imageType = kFmtPng);
    // Encoded bytes (format sniffed when kFmtUnKnown), or with kFmtRawData RGBA8888 pixels of
    // nWidth x nHeight.
    bool initWithImageData(void* pData, int nDataLen, EImageFormat eFmt = kFmtUnKnown, int nWidth = 0, int nHeight = 0,
                           int nBitsPerComponent = 8);
    // RGBA8888 pixels, rows top-down; len must cover width * height * 4 bytes.
    bool initWithRawData(const unsigned char* data, int len, int width, int height, int bitsPerComponent = 8,
                         bool premultiplied = false);
    bool initWithPixels(Pixels&& pixels);

    unsigned char* getData() { return m_pixels.data.empty() ? nullptr : m_pixels.data.data(); }
    // Bytes of pixel data.
    int getDataLen() const { return (int)m_pixels.data.size(); }
    unsigned short getWidth() const { return (unsigned short)m_pixels.width; }
    unsigned short getHeight() const { return (unsigned short)m_pixels.height; }
    bool hasAlpha() const { return m_pixels.hasAlpha; }
    bool isOpaque() const { return m_pixels.opaque; }
    bool isPremultipliedAlpha() const { return m_pixels.premultiplied; }
    bool hasPremultipliedAlpha() const { return m_pixels.premultiplied; }
    int getBitsPerComponent() const { return m_pixels.bitsPerComponent; }

    // PNG for .png, JPEG for .jpg/.jpeg (no alpha). isToRGB drops the alpha channel.
    // Written to a temporary file and renamed into place.
    bool saveToFile(const char* pszFilePath, bool bIsToRGB = true);
    // PNGs compressed for speed rather than size (screenshots taken by the hundred).
    void setFastPngCompression(bool fast) { m_fastPng = fast; }

    // Decoders used by the init functions and by the texture cache's worker thread.
    static bool decodeFile(const std::string& fullPath, Pixels& out);
    static bool decodeData(const unsigned char* data, size_t len, Pixels& out, const char* what = "data");
    static EImageFormat detectFormat(const unsigned char* data, size_t len);

private:
    Pixels m_pixels;
    bool m_fastPng = false;
};

} // namespace cocos2d
