// The desktop store's ledger (Documents/DesktopStore.txt): unfinished transactions and
// purchases, read at every start. What reads back is written again as it was read.
#include "FuzzSupport.h"
#include "platform/store/DesktopStoreLedger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kitchen::DesktopStoreLedger ledger = kitchen::DesktopStoreLedger::fromText(std::string(fuzz::text(data, size)));
    std::string saved = ledger.toText();
    kitchen::DesktopStoreLedger reread = kitchen::DesktopStoreLedger::fromText(saved);
    fuzz::check(reread.toText() == saved);
    fuzz::check(reread.unfinished.size() == ledger.unfinished.size());
    fuzz::check(reread.purchased == ledger.purchased);
    return 0;
}
