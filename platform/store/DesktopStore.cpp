/*
 * Plays a platform store on the main loop: requests are answered after a delay, and each payment
 * ends as a transaction handed to the observer. Every transaction goes through deliver, which
 * records it as unfinished and saves the ledger before telling the observer. It stays there until
 * the game calls finishTransaction, which moves a purchase to the list used for restoring. What
 * the ledger held as unfinished is sent when an observer is set.
 */
#include "platform/store/DesktopStore.h"

#include <cstdint>
#include <random>
#include <sstream>

#include "loop/MainLoop.h"
#include "platform/CCFileUtils.h"
#include "platform/shell/Shell.h"
#include "platform/store/DesktopStoreLedger.h"

namespace kitchen {

// The match is exact; an empty or unknown value counts as purchased.
DesktopStore::Outcome DesktopStore::outcomeFromSetting(const std::string& value)
{
    if (value == "failed") return Outcome::Failed;
    if (value == "deferred") return Outcome::Deferred;
    return Outcome::Purchased;
}

DesktopStore::DesktopStore(cocos2d::MainLoop& loop, std::string ledgerPath, ProductSource products, TextLookup texts,
                           Options options) :
    m_loop(loop),
    m_ledgerPath(std::move(ledgerPath)), m_products(std::move(products)), m_texts(std::move(texts)), m_options(options)
{
    loadLedger();
}

// Queued tasks and an open overlay hold their own reference to the flag, so they can still read it
// after the store is gone.
DesktopStore::~DesktopStore() { *m_alive = false; }

// Every delayed answer goes through here, so tasks may capture this freely: the flag is checked
// before the task runs.
void DesktopStore::later(double seconds, std::function<void()> task)
{
    std::shared_ptr<bool> alive = m_alive;
    m_loop.postDelayed(seconds, [alive, task = std::move(task)] {
        if (*alive) task();
    });
}

void DesktopStore::setObserver(StoreObserver* observer)
{
    m_observer = observer;
    if (!observer || m_unfinished.empty()) return;
    // Posted to the loop rather than called from within the setter. The observer is checked again
    // when the task runs, as it may have been cleared by then.
    later(0, [this] {
        if (!m_observer) return;
        std::vector<StoreTransaction> transactions;
        for (const auto& [id, transaction] : m_unfinished) transactions.push_back(transaction);
        m_observer->onTransactionsUpdated(transactions);
    });
}

void DesktopStore::requestProducts(const std::vector<std::string>& productIds)
{
    // The ids are copied because the caller's list may be gone when the answer is due. Ids the
    // source does not know are left out, so the answer can be shorter than the request or empty.
    later(m_options.answerDelay, [this, productIds] {
        std::vector<StoreProduct> products;
        for (const std::string& id : productIds) {
            if (std::optional<StoreProduct> product = m_products ? m_products(id) : std::nullopt) {
                products.push_back(*product);
            }
        }
        if (m_observer) m_observer->onProductsReceived(products);
    });
}

std::string DesktopStore::fillMessage(const std::string& pattern, const std::string& title, const std::string& price)
{
    std::string text = pattern;
    size_t from = 0;
    for (const std::string* value : {&title, &price}) {
        size_t at = text.find("%s", from);
        if (at == std::string::npos) break;
        text.replace(at, 2, *value);
        // The search goes on after the inserted text, so a "%s" inside a title is not taken for
        // the price's place. With "%s for %s" and "Gold", it resumes at 4 and finds the second at
        // 9. A pattern with fewer places leaves the remaining values out.
        from = at + value->size();
    }
    return text;
}

void DesktopStore::addPayment(const std::string& productId)
{
    std::optional<StoreProduct> product = m_products ? m_products(productId) : std::nullopt;
    // An unknown product fails without showing the overlay, but still as a transaction the game
    // has to finish.
    if (!product) {
        std::string id = nextTransactionId();
        later(m_options.answerDelay, [this, id, productId] {
            deliver({id, productId, StoreTransactionState::Failed});
        });
        return;
    }
    AlertRequest request;
    request.title = m_texts("store_confirm_title");
    request.message = fillMessage(m_texts("store_confirm_message"), product->title,
                                  formatStorePrice(product->price, product->currencyCode, product->priceLocale));
    request.cancelTitle = m_texts("store_confirm_cancel");
    request.otherTitle = m_texts("store_confirm_buy");
    // Buy is the answer in the game's Yes colour, Cancel in its No colour, as everywhere else.
    request.mainButton = 1;
    std::shared_ptr<bool> alive = m_alive;
    Shell::shared().showAlert(request, [this, alive, productId](int button) {
        // The overlay can be answered after the store is destroyed, so the flag comes before any
        // use of this.
        if (!*alive) return;
        if (button == 1) {
            confirmed(productId);
        } else {
            std::string id = nextTransactionId();
            later(m_options.answerDelay, [this, id, productId] {
                deliver({id, productId, StoreTransactionState::Failed});
            });
        }
    });
}

void DesktopStore::confirmed(const std::string& productId)
{
    std::string id = nextTransactionId();
    switch (m_options.outcome) {
    case Outcome::Failed:
        later(m_options.answerDelay, [this, id, productId] {
            deliver({id, productId, StoreTransactionState::Failed});
        });
        break;
    case Outcome::Deferred:
        later(m_options.answerDelay, [this, id, productId] {
            deliver({id, productId, StoreTransactionState::Deferred});
            // The approval reuses the id, so the Purchased state replaces the Deferred entry
            // instead of adding a second one. Its delay starts when Deferred is delivered: with
            // the default options the two arrive 0.8 and 5.8 seconds after the confirmation.
            later(m_options.approvalDelay, [this, id, productId] {
                deliver({id, productId, StoreTransactionState::Purchased});
            });
        });
        break;
    case Outcome::Purchased:
        later(m_options.answerDelay, [this, id, productId] {
            deliver({id, productId, StoreTransactionState::Purchased});
        });
        break;
    }
}

void DesktopStore::deliver(const StoreTransaction& transaction)
{
    // Recorded before the observer is told, because the observer may call finishTransaction from
    // inside the callback and the entry must be there to be found.
    m_unfinished[transaction.transactionId] = transaction;
    saveLedger();
    if (m_observer) m_observer->onTransactionsUpdated({transaction});
}

void DesktopStore::finishTransaction(const std::string& transactionId)
{
    auto found = m_unfinished.find(transactionId);
    if (found == m_unfinished.end()) return;
    // Only purchases are remembered. A finished Restored transaction adds nothing, otherwise each
    // restore would lengthen the list it is made from.
    if (found->second.state == StoreTransactionState::Purchased) m_purchased.push_back(found->second.productId);
    m_unfinished.erase(found);
    saveLedger();
}

void DesktopStore::restoreCompletedTransactions()
{
    later(m_options.answerDelay, [this] {
        for (const std::string& productId : m_purchased) {
            // Each restored product gets a fresh id, and all are delivered before the restore is
            // reported finished. With no purchases only that report is sent.
            deliver({nextTransactionId(), productId, StoreTransactionState::Restored});
        }
        if (m_observer) m_observer->onRestoreFinished(true);
    });
}

// 128 random bits: unique without the ledger, which may be lost or older than the records
// that list the transactions already credited.
std::string DesktopStore::nextTransactionId()
{
    static const char kHex[] = "0123456789abcdef";
    std::random_device device;
    std::string id = "desktop-";
    for (int word = 0; word < 4; ++word) {
        uint32_t bits = device();
        // Highest four bits first, eight digits a word, so 32 digits follow the prefix. The id
        // holds no spaces, which the ledger's text format needs.
        for (int shift = 28; shift >= 0; shift -= 4) id += kHex[(bits >> shift) & 15u];
    }
    return id;
}

void DesktopStore::loadLedger()
{
    cocos2d::CCFileUtils* files = cocos2d::CCFileUtils::sharedFileUtils();
    // With an empty path the store keeps its transactions in memory only; saveLedger skips writing
    // likewise.
    if (m_ledgerPath.empty() || !files->isFileExist(m_ledgerPath)) return;
    DesktopStoreLedger ledger = DesktopStoreLedger::fromText(files->getStringFromFile(m_ledgerPath));
    m_unfinished = std::move(ledger.unfinished);
    m_purchased = std::move(ledger.purchased);
}

void DesktopStore::saveLedger() const
{
    if (m_ledgerPath.empty()) return;
    DesktopStoreLedger ledger {m_unfinished, m_purchased};
    cocos2d::CCFileUtils::sharedFileUtils()->writeFileAtomically(m_ledgerPath, ledger.toText());
}

} // namespace kitchen
