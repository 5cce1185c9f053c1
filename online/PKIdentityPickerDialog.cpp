/*
 * Shows a board of identity names, six to a page, and passes the tapped identity's id to a
 * callback. open puts the dialog on the running scene, init builds the board and the first page,
 * and onButton either turns the page or records m_chosen and starts the slide out. The answer goes
 * out from onHideFinished, once the board is gone. answer empties the callback before calling it,
 * so the cancel in the destructor reaches only a callback that is still waiting.
 */
#include "online/PKIdentityPickerDialog.h"

#include <algorithm>
#include <utility>

#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "director/CCDirector.h"
#include "extensions/CCScale9Sprite.h"
#include "label/CCLabelTTF.h"
#include "nodes/CCScene.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// Design coordinates around the content node (the screen's centre).
const CCSize kBoardSize(600, 500);
// Room kept free at each end of the title for the close button near the board's corner.
const float kPickerCloseClearance = 70.f;
// Centres of the two columns and three rows: x is -135 or 135, y is 90, -5 or -100. Six places
// match kPerPage, so a larger page would run into the "more" button.
const float kColumnX = 135.f;
const float kFirstRowY = 90.f;
const float kRowStep = 95.f;
// Names read at the smallest screen class on buttons stretched to hold them (the two columns
// keep clear of each other and of the board's rim); longer names shrink to their button.
const float kNameSize = 30.f;
const float kNameButtonWidth = 250.f;
// Long names widen their button up to this (the columns 10 apart).
const float kWidestNameButton = 2 * kColumnX - 10.f;

} // namespace

PKIdentityPickerDialog::PKIdentityPickerDialog(const std::vector<kitchen::SocialIdentity>& identities,
                                               kitchen::IdentityPicker::Choice done) :
    PKBaseDialog(nullptr),
    m_identities(identities), m_done(std::move(done))
{
}

// Covers a dialog that is destroyed without its hide having finished. After a normal answer m_done
// is already empty and this does nothing.
PKIdentityPickerDialog::~PKIdentityPickerDialog() { answer(""); }

PKIdentityPickerDialog* PKIdentityPickerDialog::create(const std::vector<kitchen::SocialIdentity>& identities,
                                                       kitchen::IdentityPicker::Choice done)
{
    auto* dialog = new PKIdentityPickerDialog(identities, std::move(done));
    if (dialog->init()) {
        dialog->autorelease();
        return dialog;
    }
    // Unanswered: the destructor cancels.
    delete dialog;
    return nullptr;
}

PKIdentityPickerDialog* PKIdentityPickerDialog::open(const std::vector<kitchen::SocialIdentity>& identities,
                                                     kitchen::IdentityPicker::Choice done)
{
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    if (!scene) {
        CCLOG("picker: no scene to show the identities on");
        if (done) done("");
        return nullptr;
    }
    // The callback moves into the dialog here, so from now on only the dialog may answer. When
    // create returns null its destructor has already cancelled; calling done again would be a
    // second answer.
    PKIdentityPickerDialog* dialog = create(identities, std::move(done));
    if (dialog) scene->addChild(dialog, kZOrder);
    return dialog;
}

bool PKIdentityPickerDialog::init()
{
    // In cocos2d-x a lower priority number gets touches earlier, so -200 comes before dialogs that
    // use 0.
    if (!initDialog(kTouchPriority)) return false;
    CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    CCNode* content = CCNode::create();
    content->setPosition(ccp(visible.width / 2, visible.height / 2));
    addChild(content, 1);
    setContentNode(content);
    if (CCScale9Sprite* board = CCScale9Sprite::createWithSpriteFrameName("dialogBoard6.png")) {
        board->setPreferredSize(kBoardSize);
        content->addChild(board);
    }
    // On the plain cream board (no ribbon): slate, clear of the close button in the corner.
    CCLabelTTF* title = PKLabelFactory::createHeaderLabel(getLocalizedString("sns_pick_title"), 48);
    // Leaves 600 - 2 * 70 = 460 for the title, so it stays centred and still clears the close
    // button.
    PKLabelFit::setTitleOnBoard(title, kBoardSize, kBoardSize.width - 2 * kPickerCloseClearance);
    content->addChild(title, 1, kTagTitle);
    m_pButtons = PKButtonLayer::create(kTouchPriority, true);
    if (!m_pButtons) return false;
    content->addChild(m_pButtons, 2);
    showPage(0);
    showFromTop();
    return true;
}

int PKIdentityPickerDialog::getPageCount() const
{
    // Rounds up: 6 identities give 11 / 6 = 1 page, 7 give 12 / 6 = 2. The floor of 1 covers an
    // empty list and keeps the modulo in onButton from dividing by zero.
    return std::max(1, (static_cast<int>(m_identities.size()) + kPerPage - 1) / kPerPage);
}

void PKIdentityPickerDialog::showPage(int page)
{
    m_page = page;
    // Clears the close button along with the names, which is why every page builds its own again.
    m_pButtons->removeAllChildren();
    if (PKButtonImage* close
        = PKButtonImage::create("closeBtn.png", this, menu_selector(PKIdentityPickerDialog::onButton))) {
        close->setPosition(ccp(kBoardSize.width / 2 - 20, kBoardSize.height / 2 - 20));
        m_pButtons->addChild(close, 0, kTagClose);
    }
    int first = page * kPerPage;
    // The last page holds the remainder: with 8 identities, page 1 starts at 6 and shows 2.
    int count = std::min(kPerPage, static_cast<int>(m_identities.size()) - first);
    for (int i = 0; i < count; ++i) {
        CCScale9Sprite* face = CCScale9Sprite::createWithSpriteFrameName("btnBlue_n.png");
        // A button that cannot be made leaves a gap. The others keep their place and tag, since
        // both come from i and not from the number of buttons added.
        if (!face) continue;
        CCLabelTTF* name = PKLabelFactory::createButtonLabel(m_identities[first + i].name.c_str(), kNameSize);
        const CCSize least(kNameButtonWidth, face->getContentSize().height);
        face->setPreferredSize(
            CCSize(std::min(kWidestNameButton, PKLabelFit::faceWidthFor(name, least)), least.height));
        PKButtonImage* button
            = PKButtonImage::createFromArmature(face, this, menu_selector(PKIdentityPickerDialog::onButton));
        if (!button) continue;
        button->setLabelNode(name, 1.f);
        // Even places go left, odd ones right, two to a row: place 3 lands at x 135, y 90 - 95 =
        // -5.
        button->setPosition(ccp(i % 2 == 0 ? -kColumnX : kColumnX, kFirstRowY - (i / 2) * kRowStep));
        m_pButtons->addChild(button, 0, kTagFirstIdentity + i);
    }
    if (getPageCount() > 1) {
        PKButtonImage* more
            = PKButtonImage::create("dialogBtn5.png", this, menu_selector(PKIdentityPickerDialog::onButton));
        if (more) {
            more->setLabelNode(PKLabelFactory::createButtonLabel(getLocalizedString("sns_pick_more"), 30), 1.f);
            // Works out to 90 - 285 + 5 = -190, centred below the last row at -100.
            more->setPosition(ccp(0, kFirstRowY - 3 * kRowStep + 5));
            m_pButtons->addChild(more, 0, kTagMore);
        }
    }
}

void PKIdentityPickerDialog::onButton(CCObject* sender)
{
    auto* button = dynamic_cast<CCNode*>(sender);
    if (!button || m_bClosing) return;
    int tag = button->getTag();
    if (tag == kTagMore) {
        // Wraps from the last page to the first: with 3 pages, page 2 leads to 3 % 3 = 0.
        showPage((m_page + 1) % getPageCount());
        return;
    }
    // Turns the place on the page into one in the whole list: tag 102 on page 1 gives 6 + 102 -
    // 100 = 8. The tag test below is needed as well, because on a far page the close button's
    // small tag could also come out as a valid index.
    int place = m_page * kPerPage + tag - kTagFirstIdentity;
    if (tag >= kTagFirstIdentity && place < static_cast<int>(m_identities.size())) m_chosen = m_identities[place].id;
    // The close button and the back key leave no choice: a cancel.
    hideToTop();
}

void PKIdentityPickerDialog::hideToTop()
{
    if (m_bClosing) return;
    // Set before the slide starts, so a second tap or the back key during it can neither change
    // m_chosen nor start another hide.
    m_bClosing = true;
    m_pButtons->setEnabled(false);
    PKBaseDialog::hideToTop();
}

void PKIdentityPickerDialog::onHideFinished()
{
    // Leaving the parent may drop the last reference, and the destructor would then cancel before
    // the choice is delivered. The extra reference holds the dialog until answer has run.
    retain();
    removeFromParent();
    answer(m_chosen);
    release();
}

void PKIdentityPickerDialog::answer(const std::string& id)
{
    if (!m_done) return;
    kitchen::IdentityPicker::Choice done = std::move(m_done);
    // Moving from the callback need not leave it empty, and the test above relies on that.
    // Clearing it before the call also means a callback that leads back here finds nothing to
    // answer.
    m_done = nullptr;
    done(id);
}
