#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kitchen {

// One identity of the local social network, as a picker lists it.
struct SocialIdentity {
    std::string id;
    std::string name;
};

// Asks the player which of the social network's identities to log in as. A window shows
// an in-game list; tests answer from a script. The answer comes once: the chosen id, or ""
// when the player cancelled. Main thread only.
class IdentityPicker {
public:
    using Choice = std::function<void(const std::string& id)>;

    virtual ~IdentityPicker() = default;
    virtual void pick(const std::vector<SocialIdentity>& identities, Choice done) = 0;
};

} // namespace kitchen
