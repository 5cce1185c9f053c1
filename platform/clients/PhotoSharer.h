#pragma once

#include <string>

namespace kitchen {

// A social client that can post a picture as a photo. Its answer is the client listener's
// onShared with photo true, on the main thread, later than the call.
class PhotoSharer {
public:
    // picture: the encoded bytes of contentType ("image/png" or "image/jpeg"); link: the
    // game's http(s) address the photo carries.
    virtual void sharePhoto(const std::string& picture, const std::string& contentType, const std::string& caption,
                            const std::string& link)
        = 0;

protected:
    ~PhotoSharer() = default;
};

} // namespace kitchen
