#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace cocos2d {

// A file's bytes, read-only, mapped into memory rather than copied: only the pages that are
// read become resident, and the system can drop them again (large font files are read a few
// tables at a time). Falls back to reading the file into memory where it cannot be mapped.
class CCMappedFile {
public:
    // Null when the file cannot be opened or is empty.
    static std::shared_ptr<CCMappedFile> open(const std::string& path);
    ~CCMappedFile();
    CCMappedFile(const CCMappedFile&) = delete;
    CCMappedFile& operator=(const CCMappedFile&) = delete;

    const unsigned char* data() const { return m_data; }
    size_t size() const { return m_size; }
    bool isMapped() const { return m_mapped; }

private:
    CCMappedFile() = default;

    const unsigned char* m_data = nullptr;
    size_t m_size = 0;
    bool m_mapped = false;
    std::unique_ptr<unsigned char[]> m_copy;
};

} // namespace cocos2d
