#pragma once

#include <memory>
#include <string>

#include "base/CCObject.h"

namespace cocos2d {

class CCTexture2D;

// Loads an image file into a texture a band of rows at a time, so that no frame carries a
// whole large picture: each step sends the next band's decode to the texture cache's loader
// thread and uploads the rows decoded before, into storage made once. Complete, the texture
// enters the texture cache under the file's key, as addImage would have made it (same format,
// same opacity); finish() completes it at once, on the calling thread. Main thread only.
class CCTextureBandLoader : public CCObject {
public:
    static constexpr int kPixelsPerBand = 64 * 1024;

    // path: as for addImage. A picture the cache holds already is complete at once. A band
    // is about pixelsPerBand pixels (whole rows, at least one). storage: a texture nothing
    // else uses any more (not in the cache), taken to load into; its GL storage is kept when
    // the picture has its size and format, which spares a large allocation.
    static CCTextureBandLoader* create(const char* path, int pixelsPerBand = kPixelsPerBand,
                                       CCTexture2D* storage = nullptr);
    ~CCTextureBandLoader() override;

    // Up to `bands` bands of each kind; true once the texture is complete (or the file
    // failed to load).
    bool step(int bands = 1);
    // Completes now, after a band the loader thread may be on: the texture, or null when the
    // file cannot be loaded.
    CCTexture2D* finish();
    bool isDone() const { return m_done; }
    // The cached texture once complete; null before and for a file that failed.
    CCTexture2D* getTexture() const { return m_done ? m_texture : nullptr; }
    // How many single-band steps are left at most, for callers that pace the work.
    int getStepsLeft() const;
    const std::string& getPath() const { return m_path; }

private:
    struct Decoding;

    CCTextureBandLoader() = default;
    void queueBands(int bands);
    bool uploadRows(int decodedRows, int upTo);
    void complete();
    int rowsPerBand(int width) const;

    std::string m_path;
    int m_pixelsPerBand = kPixelsPerBand;
    std::shared_ptr<Decoding> m_decoding;
    CCTexture2D* m_texture = nullptr; // retained
    bool m_hasStorage = false;        // m_texture has been made ready for this picture
    bool m_assumedOpaque = true;      // its format took every pixel for opaque
    int m_uploadedRows = 0;
    bool m_done = false;
};

} // namespace cocos2d
