/*
 * Answers an identity question from a preset place in the offered list, at once or when the held
 * callback is released.
 */
#include "platform/clients/ScriptedIdentityPicker.h"

#include <utility>

namespace kitchen {

void ScriptedIdentityPicker::pick(const std::vector<SocialIdentity>& identities, Choice done)
{
    m_offered.push_back(identities);
    if (m_holding) {
        m_held = std::move(done);
        return;
    }
    answer(identities, done);
}

bool ScriptedIdentityPicker::answerHeld()
{
    if (!m_held) return false;
    Choice done = std::move(m_held);
    // Cleared before answering, so a pick made inside the callback can be held in turn.
    m_held = nullptr;
    answer(m_offered.back(), done);
    return true;
}

void ScriptedIdentityPicker::answer(const std::vector<SocialIdentity>& identities, const Choice& done) const
{
    // With two identities, places 0 and 1 give an id; -1 or 2 gives "".
    bool listed = m_place >= 0 && m_place < static_cast<int>(identities.size());
    done(listed ? identities[m_place].id : "");
}

} // namespace kitchen
