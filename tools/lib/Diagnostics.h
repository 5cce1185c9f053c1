#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tools {

// Collects "file:line: reason" messages so a builder can report every problem of a source
// file in one run instead of stopping at the first one.
class Diagnostics {
public:
    // line 0 means the message is about the whole file.
    void error(const std::string& file, int line, const std::string& reason);
    void error(const std::string& file, const std::string& reason) { error(file, 0, reason); }

    bool ok() const { return m_messages.empty(); }
    const std::vector<std::string>& messages() const { return m_messages; }
    void print(std::ostream& out) const;
    void clear() { m_messages.clear(); }

private:
    std::vector<std::string> m_messages;
};

} // namespace tools
