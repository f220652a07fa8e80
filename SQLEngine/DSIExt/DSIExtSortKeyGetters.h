/*
 * Converts values to sort keys and back behind one interface: GetSortKeyLength gives the size to
 * reserve, GetSortKey fills it, and RetrieveData rebuilds the value in an SqlData. Neither
 * template keeps state; all choices are template arguments, so a key must be read back with the
 * same arguments that wrote it. The reported length does not depend on the value, and RetrieveData
 * marks its result as not null.
 */
#pragma once
// The two families of sort-key getters: integers (and bits) through the big-endian key
// functions, and the typed value records through their own key writers and key constructors.

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/ISortKeyGetter.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <cstring>

namespace Talvo
{
namespace SQLEngine
{
    /// Answers true for both key properties; any other value fails an assertion.
    inline bool AnswerSortKeyProperty(Support::SortKeyProperties in_property)
    {
        TALVO_ASSERT_MSG((Support::SORT_KEY_PROPERTY_0 == in_property) || (Support::SORT_KEY_PROPERTY_1 == in_property),
                         "Invalid enum value %lld", static_cast<long long>(in_property));
        return true;
    }

    // The length arguments are ignored, so the value, key and SqlData buffers must each have
    // sizeof(T) bytes, 4 for a 32-bit T.
    template <typename T, void (*ENCODE)(T, unsigned char*, size_t), void (*DECODE)(T&, const unsigned char*, size_t)>
    class IntegerTypeSortKeyGetter : public Support::ISortKeyGetter
    {
    public:
        size_t GetSortKey(const void* in_value, size_t, void* out_key, size_t) override
        {
            T value;
            // Copied bytewise, since in_value comes as an untyped pointer that need not be aligned
            // for T.
            std::memcpy(&value, in_value, sizeof(T));
            ENCODE(value, static_cast<unsigned char*>(out_key), sizeof(T));
            return sizeof(T);
        }

        size_t GetSortKeyLength(const void*, size_t) override { return sizeof(T); }

        bool GetSortKeyProperty(Support::SortKeyProperties in_property) override { return AnswerSortKeyProperty(in_property); }

        bool RetrieveData(const void* in_key, size_t, Support::SqlData& out_data, long, long) override
        {
            T value;
            DECODE(value, static_cast<const unsigned char*>(in_key), sizeof(T));
            std::memcpy(out_data.GetBuffer(), &value, sizeof(T));
            out_data.SetNull(false);
            return false;
        }
    };

    // KEY_LENGTH only answers GetSortKeyLength; writing and reading hand the caller's length on to
    // T's own functions.
    template <typename T, size_t KEY_LENGTH>
    class FixedLenTypeSortKeyGetter : public Support::ISortKeyGetter
    {
    public:
        size_t GetSortKey(const void* in_value, size_t, void* out_key, size_t in_keyLength) override
        {
            return static_cast<const T*>(in_value)->GetSortKey(static_cast<unsigned char*>(out_key), in_keyLength);
        }

        size_t GetSortKeyLength(const void*, size_t) override { return KEY_LENGTH; }

        bool GetSortKeyProperty(Support::SortKeyProperties in_property) override { return AnswerSortKeyProperty(in_property); }

        /// Passes on the key constructor's validation errors.
        bool RetrieveData(const void* in_key, size_t in_keyLength, Support::SqlData& out_data, long, long) override
        {
            *static_cast<T*>(out_data.GetBuffer()) = T(static_cast<const unsigned char*>(in_key), in_keyLength, true);
            // Reached only if the key constructor did not throw; on an error the old value and the
            // null flag stay as they were.
            out_data.SetNull(false);
            return false;
        }
    };
}
}
