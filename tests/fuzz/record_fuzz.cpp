// A player record as read from disk (scrambled or plain property list). What reads back
// is written again exactly as it was read: saving never changes a record.
#include <vector>

#include "FuzzSupport.h"
#include "data/PKEncryptor.h"
#include "data/PKPlistValue.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Any table works; the shipped one is content.
    std::vector<unsigned char> table(PKEncryptor::kTableLength);
    for (size_t i = 0; i < table.size(); ++i) table[i] = (unsigned char)(i * 131 + 7);
    PKEncryptor::setScrambleTable(table);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PKEncryptor* file = PKEncryptor::createWithData(data, size);
    PKEncryptor::DataBuf* plain = file ? file->decrypt() : nullptr;
    PKPlistValue value;
    if (plain && PKPlistValue::parseXml(plain->getText(), (size_t)plain->getLength(), value)) {
        std::string saved = value.toXml();
        PKPlistValue reread;
        fuzz::check(PKPlistValue::parseXml(saved.data(), saved.size(), reread));
        fuzz::check(reread.toXml() == saved);
    }
    fuzz::drainAutoreleased();
    return 0;
}
