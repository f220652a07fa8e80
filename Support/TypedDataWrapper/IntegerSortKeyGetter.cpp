/*
 * Turns fixed-width integers into bytes that sort like the numbers, and back. Each writer maps its
 * value to an unsigned number of the same order and puts it down most significant byte first; the
 * matching reader undoes the two steps in reverse. The wider types share two loops for the byte
 * order, while one-byte types access the buffer directly. The length arguments are unnamed and
 * unused, so the buffer must hold the full width of the type.
 */
#include "Support/TypedDataWrapper/IntegerSortKeyGetter.h"

namespace Talvo
{
namespace Support
{
namespace
{
// Fills the field from its last byte back, taking the low byte each time, so the result does not
// depend on the byte order of the machine. 300 (0x012C) in two bytes becomes 01 2C.
void WriteBigEndian(talvo_uint64 in_value, unsigned char* io_buffer, size_t in_bytes)
{
    for (size_t i = in_bytes; i > 0; --i)
    {
        io_buffer[i - 1] = static_cast<unsigned char>(in_value & 0xFF);
        in_value >>= 8;
    }
}

// Each step pushes the earlier bytes up by eight bits, so the first one ends as the most
// significant: 01 2C gives (1 << 8) | 0x2C = 300.
talvo_uint64 ReadBigEndian(const unsigned char* in_buffer, size_t in_bytes)
{
    talvo_uint64 value = 0;
    for (size_t i = 0; i < in_bytes; ++i)
    {
        value = (value << 8) | in_buffer[i];
    }
    return value;
}
}  // namespace

void IntegerSortKeyGetter::GetSortKeyFromTalvoUInt8(talvo_uint8 in_value, unsigned char* io_buffer,
                                                    size_t)
{
    io_buffer[0] = in_value;
}

// The high byte must come first for a byte-wise comparison to work: 255 is 00 FF and 256 is 01 00,
// while low byte first would put 256 before 255.
void IntegerSortKeyGetter::GetSortKeyFromTalvoUInt16(talvo_uint16 in_value,
                                                     unsigned char* io_buffer, size_t)
{
    WriteBigEndian(in_value, io_buffer, 2);
}

void IntegerSortKeyGetter::GetSortKeyFromTalvoUInt32(talvo_uint32 in_value,
                                                     unsigned char* io_buffer, size_t)
{
    WriteBigEndian(in_value, io_buffer, 4);
}

void IntegerSortKeyGetter::GetSortKeyFromTalvoInt16(talvo_int16 in_value, unsigned char* io_buffer,
                                                    size_t)
{
    // Flipping the sign bit moves the signed range onto the unsigned one in order: -32768 becomes
    // 00 00, -1 becomes 7F FF, 0 becomes 80 00 and 1 becomes 80 01.
    WriteBigEndian(static_cast<talvo_uint16>(static_cast<talvo_uint16>(in_value) ^ 0x8000u),
                   io_buffer, 2);
}

void IntegerSortKeyGetter::GetSortKeyFromTalvoInt32(talvo_int32 in_value, unsigned char* io_buffer,
                                                    size_t)
{
    // The smallest value becomes four 00 bytes and the largest four FF bytes.
    WriteBigEndian(static_cast<talvo_uint32>(in_value) ^ 0x80000000u, io_buffer, 4);
}

void IntegerSortKeyGetter::GetTalvoUInt8FromSortKey(talvo_uint8& out_value,
                                                    const unsigned char* in_buffer, size_t)
{
    out_value = in_buffer[0];
}

void IntegerSortKeyGetter::GetTalvoUInt16FromSortKey(talvo_uint16& out_value,
                                                     const unsigned char* in_buffer, size_t)
{
    out_value = static_cast<talvo_uint16>(ReadBigEndian(in_buffer, 2));
}

void IntegerSortKeyGetter::GetTalvoUInt32FromSortKey(talvo_uint32& out_value,
                                                     const unsigned char* in_buffer, size_t)
{
    out_value = static_cast<talvo_uint32>(ReadBigEndian(in_buffer, 4));
}

void IntegerSortKeyGetter::GetTalvoInt16FromSortKey(talvo_int16& out_value,
                                                    const unsigned char* in_buffer, size_t)
{
    // The same exclusive or undoes the flip: 7F FF reads as 0x7FFF, turns into 0xFFFF and so into
    // -1. Narrowing to the unsigned type first leaves just the field's 16 bits to reinterpret as
    // signed.
    out_value =
        static_cast<talvo_int16>(static_cast<talvo_uint16>(ReadBigEndian(in_buffer, 2) ^ 0x8000u));
}

void IntegerSortKeyGetter::GetTalvoInt32FromSortKey(talvo_int32& out_value,
                                                    const unsigned char* in_buffer, size_t)
{
    out_value = static_cast<talvo_int32>(
        static_cast<talvo_uint32>(ReadBigEndian(in_buffer, 4) ^ 0x80000000u));
}

void IntegerSortKeyGetter::GetSortKeyFromTalvoInt8(talvo_int8 in_value, unsigned char* io_buffer,
                                                   size_t)
{
    // One byte needs no ordering, only the flip: -128 becomes 00, -1 becomes 7F and 127 becomes
    // FF.
    io_buffer[0] = static_cast<unsigned char>(static_cast<talvo_uint8>(in_value) ^ 0x80u);
}

void IntegerSortKeyGetter::GetSortKeyFromTalvoInt64(talvo_int64 in_value, unsigned char* io_buffer,
                                                    size_t)
{
    // The mask must be the top bit of this width; the flip of a narrower type would leave
    // negatives sorting after positives.
    WriteBigEndian(static_cast<talvo_uint64>(in_value) ^ 0x8000000000000000ull, io_buffer, 8);
}

void IntegerSortKeyGetter::GetSortKeyFromTalvoUInt64(talvo_uint64 in_value,
                                                     unsigned char* io_buffer, size_t)
{
    WriteBigEndian(in_value, io_buffer, 8);
}

void IntegerSortKeyGetter::GetSortKeyFromTalvoBit(talvo_uint8 in_value, unsigned char* io_buffer,
                                                  size_t)
{
    // Stored as given, without reducing other nonzero values to 1, so the reader returns exactly
    // the byte that was written.
    io_buffer[0] = in_value;
}

void IntegerSortKeyGetter::GetTalvoInt8FromSortKey(talvo_int8& out_value,
                                                   const unsigned char* in_buffer, size_t)
{
    out_value = static_cast<talvo_int8>(static_cast<talvo_uint8>(in_buffer[0] ^ 0x80u));
}

void IntegerSortKeyGetter::GetTalvoInt64FromSortKey(talvo_int64& out_value,
                                                    const unsigned char* in_buffer, size_t)
{
    out_value = static_cast<talvo_int64>(ReadBigEndian(in_buffer, 8) ^ 0x8000000000000000ull);
}

void IntegerSortKeyGetter::GetTalvoUInt64FromSortKey(talvo_uint64& out_value,
                                                     const unsigned char* in_buffer, size_t)
{
    out_value = ReadBigEndian(in_buffer, 8);
}

void IntegerSortKeyGetter::GetTalvoBitFromSortKey(talvo_uint8& out_value,
                                                  const unsigned char* in_buffer, size_t)
{
    out_value = in_buffer[0];
}
}  // namespace Support
}  // namespace Talvo
