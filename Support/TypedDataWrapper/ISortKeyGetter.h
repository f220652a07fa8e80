#pragma once
// Sort-key getters: a value turned into bytes whose plain byte order is the value order, and
// back. The static helpers give variable-length keys a null-free encoding: 7 bits per byte with the
// top bit set, so an encoded key holds no zero byte and still compares byte-wise in the same order.

#include <cstddef>

namespace Talvo
{
namespace Support
{
class SqlData;

/// Yes-or-no properties of a getter's keys; a getter answers each of the two values.
enum SortKeyProperties : int
{
    SORT_KEY_PROPERTY_0 = 0,
    SORT_KEY_PROPERTY_1 = 1
};

class ISortKeyGetter
{
public:
    virtual ~ISortKeyGetter() {}

    /// Writes the key of the value into out_key (in_keyCapacity bytes); returns the key bytes
    /// written.
    virtual size_t GetSortKey(const void* in_value, size_t in_valueLength, void* out_key,
                              size_t in_keyCapacity) = 0;

    /// Number of bytes the key of the value needs.
    virtual size_t GetSortKeyLength(const void* in_value, size_t in_valueLength) = 0;

    /// Answers a yes-or-no property of this getter's keys.
    virtual bool GetSortKeyProperty(SortKeyProperties in_property) = 0;

    /// Rebuilds the value from its key into out_data, from byte in_offset on and at most
    /// in_maxLength bytes; true when more of the value remains.
    virtual bool RetrieveData(const void* in_key, size_t in_keyLength, SqlData& out_data,
                              long in_offset, long in_maxLength) = 0;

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

protected:
    ISortKeyGetter() {}

private:
    ISortKeyGetter(const ISortKeyGetter&) = delete;
    ISortKeyGetter& operator=(const ISortKeyGetter&) = delete;
};
}  // namespace Support
}  // namespace Talvo
