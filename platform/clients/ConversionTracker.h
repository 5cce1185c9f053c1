#pragma once

#include <memory>
#include <string>

namespace kitchen {

// Conversion tracking for the maker's advertising campaigns: automated usage reporting
// and one conversion report per launch.
//
// The default tracker is local: without a conversion id it does nothing; with one it
// writes each report to the log (there is no campaign service to send it to). Main thread
// only; calls never block.
class ConversionTracker {
public:
    virtual ~ConversionTracker() = default;

    virtual void enableAutomatedUsageReporting(const std::string& conversionId) = 0;
    // value: the conversion's value as text ("15.00"); a repeatable report counts every
    // time, a non-repeatable one once per installation.
    virtual void reportConversion(const std::string& conversionId, const std::string& label, const std::string& value,
                                  bool repeatable)
        = 0;

    static ConversionTracker& shared();
    // Null: back to the local tracker.
    static void setShared(std::unique_ptr<ConversionTracker> tracker);
};

} // namespace kitchen
