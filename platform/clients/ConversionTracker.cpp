/*
 * Keeps the process-wide conversion tracker, with a default that writes reports to the log.
 * shared() creates the default on demand, and setShared() destroys the tracker it replaces, so
 * references taken earlier end there.
 */
#include "platform/clients/ConversionTracker.h"
#include "base/CCLogPriority.h"

#include "base/ccMacros.h"

namespace kitchen {

namespace {

class LocalConversionTracker : public ConversionTracker {
public:
    void enableAutomatedUsageReporting(const std::string& conversionId) override
    {
        if (conversionId.empty()) return;
        cocos2d::CCLogInfo("conversion: automated usage reporting on for %s", conversionId.c_str());
    }
    void reportConversion(const std::string& conversionId, const std::string& label, const std::string& value,
                          bool repeatable) override
    {
        // An empty id means no campaign is set up, so the report is dropped without a log line.
        if (conversionId.empty()) return;
        cocos2d::CCLogInfo("conversion: report %s label %s value %s%s", conversionId.c_str(), label.c_str(), value.c_str(),
              repeatable ? " (repeatable)" : "");
    }
};

std::unique_ptr<ConversionTracker> g_tracker;

} // namespace

ConversionTracker& ConversionTracker::shared()
{
    if (!g_tracker) g_tracker = std::make_unique<LocalConversionTracker>();
    return *g_tracker;
}

// Null empties the pointer, and the next shared() call builds a fresh local tracker.
void ConversionTracker::setShared(std::unique_ptr<ConversionTracker> tracker) { g_tracker = std::move(tracker); }

} // namespace kitchen
