/*
 * Opens the in-game identity list and moves the caller's callback into it.
 */
#include "online/PKWindowIdentityPicker.h"

#include <utility>

#include "online/PKIdentityPickerDialog.h"

void PKWindowIdentityPicker::pick(const std::vector<kitchen::SocialIdentity>& identities, Choice done)
{
    PKIdentityPickerDialog::open(identities, std::move(done));
}
