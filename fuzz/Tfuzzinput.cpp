/*
 * Each piece is read in order from the shared position FAt. Bytes clamps its count to what is
 * left, so a short input gives shorter strings and zero bytes instead of failing.
 */
#include "fuzz/Tfuzzinput.h"

long long TFuzzInput::Range(long long low, long long high)
{
    if (high <= low)
        return low;
    const unsigned long long span = static_cast<unsigned long long>(high - low);
    unsigned long long value = 0;
    // One byte is read for every eight bits of the span. For Range(0, 300) the span is 300, so two
    // bytes are read and the value is taken mod 301.
    for (unsigned long long left = span; left != 0 && Remaining() > 0; left >>= 8)
        value = (value << 8) | Byte();
    return low + static_cast<long long>(value % (span + 1));
}

uint32_t TFuzzInput::Word()
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(Byte()) << (8 * i);
    return value;
}

std::string TFuzzInput::String(size_t maxLength)
{
    size_t length = Byte();
    if (maxLength > 255)
        length = length << 8 | Byte();
    // With maxLength 64, a length byte of 200 gives 200 % 65 = 5 bytes.
    return Bytes(length % (maxLength + 1));
}

std::string TFuzzInput::Bytes(size_t count)
{
    if (count > Remaining())
        count = Remaining();
    std::string bytes(reinterpret_cast<const char *>(FData + FAt), count);
    FAt += count;
    return bytes;
}

std::string TFuzzInput::Rest()
{
    return Bytes(Remaining());
}
