#pragma once

#include "platform/clients/IdentityPicker.h"

// The identity picker of a window: the in-game list (PKIdentityPickerDialog) over the
// running scene.
class PKWindowIdentityPicker : public kitchen::IdentityPicker {
public:
    void pick(const std::vector<kitchen::SocialIdentity>& identities, Choice done) override;
};
