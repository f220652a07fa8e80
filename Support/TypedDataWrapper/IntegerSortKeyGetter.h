/*
 * Declares paired writers and readers for integer fields of sort keys, one pair for each type. A
 * field is as wide as its type, and it must be read back with the reader of the type that wrote
 * it, since signed and unsigned fields of one width hold different bytes for the same number.
 */
#pragma once
// Big-endian integer fields for sort keys: byte-wise comparison of the keys orders the values.

#include "Tools/TalvoTypes.h"

#include <cstddef>

namespace Talvo
{
namespace Support
{
// Holds no state: every function is static and works only on the caller's value and buffer, so a
// key of several fields is built by passing the address of each field in turn.
class IntegerSortKeyGetter
{
public:
    // The writers take the value, the key buffer and the field's length (not checked).
    static void GetSortKeyFromTalvoUInt8(talvo_uint8 in_value, unsigned char* io_buffer,
                                         size_t in_length);
    // Writes two bytes; io_buffer needs no particular alignment because it is filled byte by byte.
    static void GetSortKeyFromTalvoUInt16(talvo_uint16 in_value, unsigned char* io_buffer,
                                          size_t in_length);
    static void GetSortKeyFromTalvoUInt32(talvo_uint32 in_value, unsigned char* io_buffer,
                                          size_t in_length);
    static void GetSortKeyFromTalvoUInt64(talvo_uint64 in_value, unsigned char* io_buffer,
                                          size_t in_length);
    // Takes a whole byte of the key, not a single bit.
    static void GetSortKeyFromTalvoBit(talvo_uint8 in_value, unsigned char* io_buffer,
                                       size_t in_length);

    // Signed fields are written with the sign bit flipped so that negatives sort first.
    static void GetSortKeyFromTalvoInt8(talvo_int8 in_value, unsigned char* io_buffer,
                                        size_t in_length);
    static void GetSortKeyFromTalvoInt16(talvo_int16 in_value, unsigned char* io_buffer,
                                         size_t in_length);
    static void GetSortKeyFromTalvoInt32(talvo_int32 in_value, unsigned char* io_buffer,
                                         size_t in_length);
    // Writes eight bytes. Keys of different widths do not compare with each other, so a key column
    // has to stay with one type.
    static void GetSortKeyFromTalvoInt64(talvo_int64 in_value, unsigned char* io_buffer,
                                         size_t in_length);

    // The readers take the target, the start of the field and its length, which is not checked
    // here either; the full width of the type must be readable.
    static void GetTalvoUInt8FromSortKey(talvo_uint8& out_value, const unsigned char* in_buffer,
                                         size_t in_length);
    static void GetTalvoUInt16FromSortKey(talvo_uint16& out_value, const unsigned char* in_buffer,
                                          size_t in_length);
    static void GetTalvoUInt32FromSortKey(talvo_uint32& out_value, const unsigned char* in_buffer,
                                          size_t in_length);
    // The signed readers flip the sign bit back after assembling the bytes.
    static void GetTalvoInt16FromSortKey(talvo_int16& out_value, const unsigned char* in_buffer,
                                         size_t in_length);
    static void GetTalvoInt32FromSortKey(talvo_int32& out_value, const unsigned char* in_buffer,
                                         size_t in_length);
    static void GetTalvoInt8FromSortKey(talvo_int8& out_value, const unsigned char* in_buffer,
                                        size_t in_length);
    static void GetTalvoInt64FromSortKey(talvo_int64& out_value, const unsigned char* in_buffer,
                                         size_t in_length);
    static void GetTalvoUInt64FromSortKey(talvo_uint64& out_value, const unsigned char* in_buffer,
                                          size_t in_length);
    static void GetTalvoBitFromSortKey(talvo_uint8& out_value, const unsigned char* in_buffer,
                                       size_t in_length);
};
}  // namespace Support
}  // namespace Talvo
