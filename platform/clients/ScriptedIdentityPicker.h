#pragma once

#include <string>
#include <vector>

#include "platform/clients/IdentityPicker.h"

namespace kitchen {

// The picker of tests: keeps every list it was offered and answers with the identity at a
// set place in the list, or cancels (no place set, or one past the list's end). Answers at
// once, or later through answerHeld() when holding.
class ScriptedIdentityPicker : public IdentityPicker {
public:
    static constexpr int kCancel = -1;

    void choose(int place) { m_place = place; }
    void setHolding(bool holding) { m_holding = holding; }
    // The held question answered with the set choice; whether one was waiting.
    bool answerHeld();

    void pick(const std::vector<SocialIdentity>& identities, Choice done) override;

    const std::vector<std::vector<SocialIdentity>>& offered() const { return m_offered; }

private:
    void answer(const std::vector<SocialIdentity>& identities, const Choice& done) const;

    int m_place = kCancel;
    bool m_holding = false;
    Choice m_held;
    std::vector<std::vector<SocialIdentity>> m_offered;
};

} // namespace kitchen
