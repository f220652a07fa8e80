#pragma once
// Null-free encoding of variable-length sort keys: 7 bits per byte with the top bit set, so an
// encoded key holds no zero byte and still compares byte-wise in the same order.

#include <cstddef>

namespace Talvo
{
namespace Support
{
class ISortKeyGetter
{
public:
    /// ceil(8 * in_length / 7).
    static size_t GetEncodeNullsBufferLength(const unsigned char* in_variableSortKeyBuffer,
                                             size_t in_length);

    /// Writes the encoding and returns the number of bytes written.
    static size_t EncodeNulls(const unsigned char* in_variableSortKeyBuffer, size_t in_length,
                              unsigned char* out_nonNullSortKeyBuffer,
                              size_t in_nonNullSortKeyBufferLength);

    /// floor(7 * length / 8).
    static size_t GetDecodeNullsBufferLength(const unsigned char* in_nonNullSortKeyBuffer,
                                             size_t in_length);

    /// Reverses EncodeNulls and returns the number of bytes written; leftover bits that are not
    /// zero throw ErrorException "InvalidArgument".
    static size_t DecodeNulls(const unsigned char* in_nonNullSortKeyBuffer,
                              size_t in_nonNullSortKeyBufferLength,
                              unsigned char* out_variableSortKeyBuffer, size_t in_length);
};
}  // namespace Support
}  // namespace Talvo
