/*
 * Converts the ledger to and from its line-based text, one record a line. Fields are separated by
 * whitespace and written without quoting, so transaction and product ids must hold none.
 */
#include "platform/store/DesktopStoreLedger.h"

#include <sstream>

namespace kitchen {

DesktopStoreLedger DesktopStoreLedger::fromText(const std::string& text)
{
    DesktopStoreLedger ledger;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "open") {
            StoreTransaction transaction;
            int state = 0;
            fields >> transaction.transactionId >> state >> transaction.productId;
            // A missing or non-numeric field fails the stream and drops the line. The range is
            // checked before the cast, so no number outside it becomes a state.
            if (fields && state >= 1 && state <= 4) {
                transaction.state = static_cast<StoreTransactionState>(state);
                // If an id appears twice, the later line wins.
                ledger.unfinished[transaction.transactionId] = transaction;
            }
        } else if (kind == "bought") {
            std::string productId;
            if (fields >> productId) ledger.purchased.push_back(productId);
        }
    }
    return ledger;
}

std::string DesktopStoreLedger::toText() const
{
    std::ostringstream out;
    for (const auto& [id, transaction] : unfinished) {
        out << "open " << id << " " << static_cast<int>(transaction.state) << " " << transaction.productId << "\n";
    }
    for (const std::string& productId : purchased) out << "bought " << productId << "\n";
    return out.str();
}

} // namespace kitchen
