#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A fuzz input taken apart piece by piece: choices, numbers in a range and strings of a length the input
// itself gives. When the input runs out every piece is the smallest there is, so any bytes make a run.
class TFuzzInput
{
public:
    TFuzzInput(const uint8_t *data, size_t size) : FData(data), FSize(size) {}

    size_t Remaining() const { return FSize - FAt; }
    bool Bool() { return (Byte() & 1) != 0; }
    uint8_t Byte() { return FAt < FSize ? FData[FAt++] : 0; }
    // A number from low to high, both included, from as few bytes as the range needs.
    long long Range(long long low, long long high);
    // Four bytes, lowest first.
    uint32_t Word();
    // A string of up to maxLength bytes: a length byte (two when maxLength passes 255), then the bytes.
    std::string String(size_t maxLength);
    // Exactly count bytes, fewer when the input ends.
    std::string Bytes(size_t count);
    std::string Rest();

private:
    const uint8_t *FData;
    size_t FSize;
    size_t FAt = 0;
};
