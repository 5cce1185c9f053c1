#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/CCObject.h"

// The scrambled form of the player's record files: a fixed 51-byte text header, then the
// content with every byte combined by exclusive-or with a cycling 816-byte table (no
// length, checksum or trailer). Reading also accepts the plain form, so a file without the
// header comes back unchanged.
//
// The table is the key of the format: it is read once from the file the setting
// "records.scramble_table" names (by default the table shipped with the resources), and
// files can only be read back with the table they were written with. Without a usable
// table, scrambling and unscrambling give null (with a log line) so nothing is overwritten
// with content that could not be read back.
//
// Works on whole in-memory buffers; the record store names and writes the files.
class PKEncryptor : public cocos2d::CCObject {
public:
    static constexpr size_t kHeaderLength = 51;
    static constexpr size_t kTableLength = 816;
    static const char* header();

    // A conversion result: the bytes, always followed by one zero byte that the length does
    // not count, so text content can be read as a C string.
    class DataBuf : public cocos2d::CCObject {
    public:
        const unsigned char* getBytes() const { return m_bytes.data(); }
        const char* getText() const { return reinterpret_cast<const char*>(m_bytes.data()); }
        uint64_t getLength() const { return m_length; }

    private:
        friend class PKEncryptor;
        DataBuf() = default;
        static DataBuf* create(size_t length);
        std::vector<unsigned char> m_bytes;
        uint64_t m_length = 0;
    };

    // A copy of the bytes; null for null bytes or a zero length. Autoreleased.
    static PKEncryptor* createWithData(const unsigned char* bytes, uint64_t length);
    // The whole file; null (with a log line) for a null path, a file that cannot be opened
    // or read completely, or an empty file. Autoreleased.
    static PKEncryptor* createWithFile(const char* path);

    // Scrambled form: a copy when the input already is scrambled (the header is never
    // doubled). Null when the table is unavailable. Autoreleased.
    DataBuf* encrypt();
    // Plain form: a copy when the input is plain. Null when the table is unavailable.
    // Autoreleased.
    DataBuf* decrypt();

    // Decided once at creation: at least 52 bytes and the first 51 equal the header.
    bool isEncrypted() const { return m_encrypted; }
    uint64_t getLength() const { return m_length; }

    // The table in use: the one set here, else the file of the setting, loaded on first
    // need. Null when none can be had.
    static const std::vector<unsigned char>* scrambleTable();
    // Installs a table (exactly 816 bytes; false otherwise and nothing changes).
    static bool setScrambleTable(const std::vector<unsigned char>& table);
    // Reads a table file (absolute, or looked up through the resource search paths).
    static bool loadScrambleTable(const std::string& path);
    // Forgets the table; the next use reads the setting's file again.
    static void resetScrambleTable();

private:
    PKEncryptor() = default;
    static bool detect(const unsigned char* bytes, uint64_t length);
    void scramble(const unsigned char* in, unsigned char* out, size_t length,
                  const std::vector<unsigned char>& table) const;

    std::vector<unsigned char> m_data; // input bytes plus one zero byte
    uint64_t m_length = 0;
    bool m_encrypted = false;
};
