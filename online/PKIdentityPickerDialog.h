#pragma once

#include <string>
#include <vector>

#include "core/PKBaseDialog.h"
#include "platform/clients/IdentityPicker.h"

class PKButtonLayer;

// The window's identity picker: a small board listing the local social network's
// identities by name, a page at a time (a "more" button turns the pages), and a close
// button. A tap on a name logs in as that identity; the close button and the back key
// cancel. It stands above every other dialog, the connect dialog included, and answers
// exactly once: the chosen id, or "" when cancelled or taken off the screen unanswered.
class PKIdentityPickerDialog : public PKBaseDialog {
public:
    static constexpr int kTouchPriority = -200;
    static constexpr int kZOrder = 20000;
    static constexpr int kPerPage = 6;
    static constexpr int kTagClose = 1;
    static constexpr int kTagMore = 2;
    // Identity buttons carry kTagFirstIdentity + their place on the page.
    static constexpr int kTagFirstIdentity = 100;
    static constexpr int kTagTitle = 10;

    // Null when init fails; the caller adds it (PKIdentityPickerDialog::open does).
    static PKIdentityPickerDialog* create(const std::vector<kitchen::SocialIdentity>& identities,
                                          kitchen::IdentityPicker::Choice done);
    // Created over the running scene; without one the answer is a cancel, at once.
    static PKIdentityPickerDialog* open(const std::vector<kitchen::SocialIdentity>& identities,
                                        kitchen::IdentityPicker::Choice done);

    void onShowFinished() override {}
    void onHideFinished() override;
    // Every way out; the back key lands here too. Once.
    void hideToTop() override;
    void onButton(cocos2d::CCObject* sender);

    int getPage() const { return m_page; }
    int getPageCount() const;
    PKButtonLayer* getButtons() const { return m_pButtons; }

private:
    PKIdentityPickerDialog(const std::vector<kitchen::SocialIdentity>& identities,
                           kitchen::IdentityPicker::Choice done);
    ~PKIdentityPickerDialog() override;
    bool init();
    void showPage(int page);
    void answer(const std::string& id);

    std::vector<kitchen::SocialIdentity> m_identities;
    kitchen::IdentityPicker::Choice m_done;
    std::string m_chosen;
    int m_page = 0;
    cocos2d::CCSize m_boardSize;
    PKButtonLayer* m_pButtons = nullptr;
    bool m_bClosing = false;
};
