/*
 * Turns each reported problem into one line of text and keeps the lines in call order until they
 * are printed.
 */
#include "Diagnostics.h"

namespace tools {

void Diagnostics::error(const std::string& file, int line, const std::string& reason)
{
    std::string message = file;
    if (line > 0) message += ":" + std::to_string(line);
    message += ": " + reason;
    m_messages.push_back(std::move(message));
}

void Diagnostics::print(std::ostream& out) const
{
    for (const auto& message : m_messages) out << message << "\n";
}

} // namespace tools
