/*
 * Turns each analytics report into a named event with typed fields and hands it to the log through
 * write. A log exists from construction on, so reports made before start are written too, though
 * without the key that start brings.
 */
#include "online/CVAnalyticsLogClient.h"

using Field = kitchen::AnalyticsLog::Field;

namespace {

// A std::string must not be built from a null pointer, so a missing item or level is logged as
// empty text.
std::string orEmpty(const char* value) { return value ? value : ""; }

} // namespace

// m_options is declared before m_log and so is initialized first; the log must be built from the
// member, as the parameter has been moved from.
CVAnalyticsLogClient::CVAnalyticsLogClient(kitchen::AnalyticsLog::Options options) :
    m_options(std::move(options)), m_log(std::make_unique<kitchen::AnalyticsLog>(m_options))
{
}

void CVAnalyticsLogClient::start(const std::string& appKey, int, const char*)
{
    // The key is stored beside the other options, and a new log built from them replaces the
    // first. Report policy and channel are not used.
    m_options.appKey = appKey;
    m_log = std::make_unique<kitchen::AnalyticsLog>(m_options);
}

void CVAnalyticsLogClient::write(const char* event, std::vector<Field> fields) { m_log->write(event, fields); }

void CVAnalyticsLogClient::itemUse(const char* item, int amount, double price)
{
    write("use", {Field::str("item", orEmpty(item)), Field::num("amount", amount), Field::num("price", price)});
}

void CVAnalyticsLogClient::virtualPurchase(const char* item, int amount, double price)
{
    write("buy", {Field::str("item", orEmpty(item)), Field::num("amount", amount), Field::num("price", price)});
}

void CVAnalyticsLogClient::payment(double cash, int source, const char* item, int amount, double price)
{
    write("pay",
          {Field::num("cash", cash), Field::num("source", source), Field::str("item", orEmpty(item)),
           Field::num("amount", amount), Field::num("price", price)});
}

void CVAnalyticsLogClient::levelStarted(const char* level)
{
    write("startLevel", {Field::str("level", orEmpty(level))});
}

void CVAnalyticsLogClient::levelFinished(const char* level)
{
    write("finishLevel", {Field::str("level", orEmpty(level))});
}

void CVAnalyticsLogClient::levelFailed(const char* level) { write("failLevel", {Field::str("level", orEmpty(level))}); }
