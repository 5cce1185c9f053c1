// Sound bank files: refused whole or read with every sound next to the bank.
#include "FuzzSupport.h"
#include "platform/sound/SoundBankFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kitchen::sound::SoundBankFile bank;
    std::string error;
    if (!bank.parse(std::string(fuzz::text(data, size)), error)) {
        fuzz::check(bank.events().empty() && !error.empty());
        return 0;
    }
    for (const std::string& file : bank.soundFiles()) fuzz::check(file.find('/') == std::string::npos);
    return 0;
}
