#pragma once
// Checks of the errors the typed value classes raise: key, SQLSTATE-fixing state and parameters.

#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/LocalizableString.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace TDWTest
{
inline std::string Narrow(const Talvo::Support::talvo_wstring& in_text)
{
    return in_text.GetAsAnsiString(Talvo::Support::ENC_UTF8);
}

/// Runs in_action and checks that it throws an ErrorException (or a subclass E) with the key and,
/// when given, exactly these parameters.
template <typename E = Talvo::Support::ErrorException, typename F>
void ExpectError(F&& in_action, const std::string& in_key,
                 const std::vector<std::string>* in_params = nullptr)
{
    try
    {
        in_action();
        ADD_FAILURE() << "expected an error with key " << in_key;
    }
    catch (const E& e)
    {
        EXPECT_EQ(in_key, Narrow(e.GetMessageKeyOrText()));
        if (nullptr != in_params)
        {
            std::vector<std::string> actual;
            for (const auto& parameter : e.GetMessageParams())
            {
                actual.push_back(Narrow(parameter.GetText()));
            }
            EXPECT_EQ(*in_params, actual) << "parameters of " << in_key;
        }
    }
}

template <typename E = Talvo::Support::ErrorException, typename F>
void ExpectError(F&& in_action, const std::string& in_key,
                 const std::vector<std::string>& in_params)
{
    ExpectError<E>(in_action, in_key, &in_params);
}

/// True when the byte-wise order of two keys matches in_expectedLess / equality.
inline int CompareKeys(const unsigned char* in_left, const unsigned char* in_right,
                       size_t in_length)
{
    const int result = std::memcmp(in_left, in_right, in_length);
    return (result < 0) ? -1 : ((result > 0) ? 1 : 0);
}
}  // namespace TDWTest

namespace TDWTest
{
/// For texts given in ascending value order: every text prints back as given, sort keys compare
/// byte-wise like the values, keys decode to equal values, and hashes agree exactly for equal
/// values.
template <typename T, typename Parse, typename Print>
void CheckOrderedValues(const std::vector<std::string>& in_ordered, Parse in_parse, Print in_print)
{
    for (size_t i = 0; i < in_ordered.size(); ++i)
    {
        const T left = in_parse(in_ordered[i]);
        EXPECT_EQ(in_ordered[i], in_print(left));
        unsigned char leftKey[T::SORTKEY_LENGTH + 1];
        leftKey[T::SORTKEY_LENGTH] = 0xAA;
        EXPECT_EQ(T::SORTKEY_LENGTH, left.GetSortKey(leftKey, T::SORTKEY_LENGTH));
        EXPECT_EQ(0xAA, leftKey[T::SORTKEY_LENGTH]) << "guard byte after the key";
        EXPECT_TRUE(left == T(leftKey, T::SORTKEY_LENGTH, true))
            << "decoded key of " << in_ordered[i];
        for (size_t j = 0; j < in_ordered.size(); ++j)
        {
            SCOPED_TRACE(in_ordered[i] + " vs " + in_ordered[j]);
            const T right = in_parse(in_ordered[j]);
            unsigned char rightKey[T::SORTKEY_LENGTH];
            right.GetSortKey(rightKey, T::SORTKEY_LENGTH);
            const int expected = (i < j) ? -1 : ((i > j) ? 1 : 0);
            EXPECT_EQ(expected, CompareKeys(leftKey, rightKey, T::SORTKEY_LENGTH));
            EXPECT_EQ(i < j, left < right);
            EXPECT_EQ(i <= j, left <= right);
            EXPECT_EQ(i > j, left > right);
            EXPECT_EQ(i == j, left == right);
            EXPECT_EQ(i != j, left != right);
            EXPECT_EQ(i == j, T::Hash(&left, 11) == T::Hash(&right, 11));
        }
    }
}

inline std::string HexKey(const unsigned char* in_key, size_t in_length)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < in_length; ++i)
    {
        text += digits[in_key[i] >> 4];
        text += digits[in_key[i] & 0xF];
    }
    return text;
}
}  // namespace TDWTest
