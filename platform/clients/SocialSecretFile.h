#pragma once

#include <optional>
#include <string>

namespace kitchen {

// The player's proof of a social identity: the secret `scripts/backend add-identity` keeps in
// <folder>/<id>.secret (one line, readable by the owner only). The local social network logs
// an identity in only with its secret. A secret is a password: it is never logged.
class SocialSecretFile {
public:
    // $XDG_CONFIG_HOME/kitchen/social, else $HOME/.config/kitchen/social ("" when neither).
    static std::string defaultFolder();
    // The secret of the identity, or nothing when the file is missing, unreadable, longer
    // than a secret can be or holds no well-formed secret (32 to 256 of A-Z a-z 0-9 _ -,
    // surrounding blanks ignored). why says what was wrong, never the content.
    static std::optional<std::string> read(const std::string& folder, const std::string& identityId,
                                           std::string* why = nullptr);
};

} // namespace kitchen
