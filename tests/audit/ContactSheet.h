#pragma once

#include <string>
#include <vector>

#include "AuditFrame.h"

// Small copies of the gallery's screens side by side in one picture, so that a person sees
// a class and language at a glance: a grid of `columns` thumbnails `thumbWidth` pixels wide,
// in the order they were added, with a list of their names next to it.
class ContactSheet {
public:
    explicit ContactSheet(int columns = 5, int thumbWidth = 320) : m_columns(columns), m_thumbWidth(thumbWidth) {}

    void add(const std::string& name, const AuditFrame& frame);
    // Writes the PNG and, beside it, <path without .png>.txt with the names row by row.
    bool save(const std::string& path) const;
    size_t size() const { return m_thumbs.size(); }

private:
    int m_columns;
    int m_thumbWidth;
    std::vector<std::string> m_names;
    std::vector<AuditFrame> m_thumbs;
};
