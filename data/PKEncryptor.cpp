/*
 * Converts whole buffers between the plain and the scrambled record form. A PKEncryptor takes its
 * bytes from memory or from a file and settles at creation which form they have; encrypt() and
 * decrypt() then either copy them or run them through scramble() into a new DataBuf. The table is
 * shared by all instances and is fetched through scrambleTable() at the moment of a conversion, so
 * a table must be set or loadable by then.
 */
#include "data/PKEncryptor.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/CCFileUtils.h"
#include "platform/settings/SettingKeys.h"
#include "platform/settings/Settings.h"

using namespace cocos2d;

namespace {

const char kHeader[] = "Created by Corvandel Co., Ltd. All rights reserved.";
static_assert(sizeof(kHeader) - 1 == PKEncryptor::kHeaderLength, "the header is 51 bytes");

// No record comes near this; a larger file is not ours and is not read into memory.
constexpr long kMaxFileSize = 64L * 1024 * 1024;

// loaded says that table holds usable bytes. triedSetting says that the setting's file was already
// attempted, whatever the result.
struct TableState {
    std::vector<unsigned char> table;
    bool loaded = false;
    bool triedSetting = false;
};

TableState& tableState()
{
    static TableState state;
    return state;
}

struct FileCloser {
    void operator()(FILE* f) const
    {
        if (f) std::fclose(f);
    }
};

// On success out holds size + 1 bytes, the last one zero, and size leaves that byte out. An empty
// file also succeeds, with size 0, so callers must decide what an empty file means. After a
// failure out and size are not meaningful.
bool readWholeFile(const std::string& path, std::vector<unsigned char>& out, long& size)
{
    std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        CCLOG("PKEncryptor: cannot open '%s'", path.c_str());
        return false;
    }
    if (std::fseek(f.get(), 0, SEEK_END) != 0 || (size = std::ftell(f.get())) < 0
        || std::fseek(f.get(), 0, SEEK_SET) != 0) {
        CCLOG("PKEncryptor: cannot size '%s'", path.c_str());
        return false;
    }
    if (size > kMaxFileSize) {
        CCLOG("PKEncryptor: '%s' is too large (%ld bytes)", path.c_str(), size);
        return false;
    }
    out.assign((size_t)size + 1, 0);
    size_t got = size ? std::fread(out.data(), 1, (size_t)size, f.get()) : 0;
    if (got != (size_t)size) {
        // A short read would hand a truncated record to the parser as if it were whole.
        CCLOG("PKEncryptor: short read of '%s' (%zu of %ld bytes)", path.c_str(), got, size);
        return false;
    }
    return true;
}

} // namespace

const char* PKEncryptor::header() { return kHeader; }

PKEncryptor::DataBuf* PKEncryptor::DataBuf::create(size_t length)
{
    auto* buf = new DataBuf();
    buf->m_bytes.assign(length + 1, 0);
    buf->m_length = length;
    buf->autorelease();
    return buf;
}

// The length is tested first, so memcmp never reads past a short input. A bare 51-byte header
// counts as plain; scrambled data has at least one content byte, because both factories refuse
// empty input.
bool PKEncryptor::detect(const unsigned char* bytes, uint64_t length)
{
    return length >= kHeaderLength + 1 && std::memcmp(bytes, kHeader, kHeaderLength) == 0;
}

PKEncryptor* PKEncryptor::createWithData(const unsigned char* bytes, uint64_t length)
{
    if (!bytes || length == 0) return nullptr;
    auto* e = new PKEncryptor();
    e->m_data.assign(bytes, bytes + length);
    e->m_data.push_back(0);
    e->m_length = length;
    e->m_encrypted = detect(bytes, length);
    e->autorelease();
    return e;
}

PKEncryptor* PKEncryptor::createWithFile(const char* path)
{
    if (!path) return nullptr;
    std::vector<unsigned char> data;
    long size = 0;
    if (!readWholeFile(path, data, size)) return nullptr;
    if (size == 0) return nullptr;
    auto* e = new PKEncryptor();
    e->m_data = std::move(data);
    e->m_length = (uint64_t)size;
    // Reads the member, because the local vector gave its bytes away in the move above.
    e->m_encrypted = detect(e->m_data.data(), e->m_length);
    e->autorelease();
    return e;
}

// Byte i is combined with table[i % 816], so byte 816 uses table[0] again. Exclusive-or undoes
// itself, which lets the same loop serve both directions, provided both start at table[0] on the
// first content byte after the header.
void PKEncryptor::scramble(const unsigned char* in, unsigned char* out, size_t length,
                           const std::vector<unsigned char>& table) const
{
    size_t k = 0;
    for (size_t i = 0; i < length; ++i) {
        out[i] = in[i] ^ table[k];
        if (++k == kTableLength) k = 0;
    }
}

PKEncryptor::DataBuf* PKEncryptor::encrypt()
{
    if (m_encrypted) {
        DataBuf* buf = DataBuf::create(m_length);
        std::memcpy(buf->m_bytes.data(), m_data.data(), m_length);
        return buf;
    }
    const std::vector<unsigned char>* table = scrambleTable();
    if (!table) return nullptr;
    // The header goes in front unscrambled, since detect() compares it as plain text: 100 content
    // bytes give 151.
    DataBuf* buf = DataBuf::create(m_length + kHeaderLength);
    std::memcpy(buf->m_bytes.data(), kHeader, kHeaderLength);
    scramble(m_data.data(), buf->m_bytes.data() + kHeaderLength, m_length, *table);
    return buf;
}

PKEncryptor::DataBuf* PKEncryptor::decrypt()
{
    if (!m_encrypted) {
        DataBuf* buf = DataBuf::create(m_length);
        std::memcpy(buf->m_bytes.data(), m_data.data(), m_length);
        return buf;
    }
    const std::vector<unsigned char>* table = scrambleTable();
    if (!table) return nullptr;
    // Cannot underflow: m_encrypted implies at least 52 bytes. 151 bytes give back 100.
    size_t length = m_length - kHeaderLength;
    DataBuf* buf = DataBuf::create(length);
    scramble(m_data.data() + kHeaderLength, buf->m_bytes.data(), length, *table);
    return buf;
}

// The pointer refers to the shared state, so a later setScrambleTable() or resetScrambleTable()
// changes what it shows. Use it at once and don't keep it.
const std::vector<unsigned char>* PKEncryptor::scrambleTable()
{
    TableState& state = tableState();
    if (!state.loaded && !state.triedSetting) {
        // Marked before the attempt, so a missing or wrong file is tried and logged once, not at
        // each conversion. A table installed later by setScrambleTable() is still used.
        state.triedSetting = true;
        std::string path = kitchen::Settings::shared().get(kitchen::setting::kRecordScrambleTable);
        if (!loadScrambleTable(path)) {
            CCLOG("PKEncryptor: no scramble table (setting %s = '%s'); records cannot be read or written "
                  "in scrambled form",
                  kitchen::setting::kRecordScrambleTable, path.c_str());
        }
    }
    return state.loaded ? &state.table : nullptr;
}

bool PKEncryptor::setScrambleTable(const std::vector<unsigned char>& table)
{
    if (table.size() != kTableLength) {
        CCLOG("PKEncryptor: a scramble table has %zu bytes, not %zu", table.size(), kTableLength);
        return false;
    }
    TableState& state = tableState();
    state.table = table;
    state.loaded = true;
    return true;
}

bool PKEncryptor::loadScrambleTable(const std::string& path)
{
    if (path.empty()) return false;
    std::string full = path;
    if (path[0] != '/') full = CCFileUtils::sharedFileUtils()->fullPathForFilename(path);
    std::vector<unsigned char> data;
    long size = 0;
    if (!readWholeFile(full, data, size)) return false;
    // Drops the extra zero byte of readWholeFile(); with it an 816-byte table would count 817 and
    // be refused.
    data.resize((size_t)size);
    return setScrambleTable(data);
}

void PKEncryptor::resetScrambleTable()
{
    TableState& state = tableState();
    state.table.clear();
    state.loaded = false;
    // Cleared as well, or scrambleTable() would not read the setting's file again.
    state.triedSetting = false;
}
