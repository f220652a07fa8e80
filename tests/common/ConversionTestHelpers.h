#pragma once
// Fixtures shared by the encoding-conversion tests: byte strings, wide strings from UTF-16
// literals, and checks of the ErrorException a call throws.

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace ConversionTest
{
    typedef std::vector<unsigned char> ByteVector;

    inline ByteVector Bytes(std::initializer_list<int> in_bytes)
    {
        ByteVector bytes;
        for (int b : in_bytes)
        {
            bytes.push_back(static_cast<unsigned char>(b));
        }
        return bytes;
    }

    /// A wide string holding exactly the UTF-16 code units of in_text (lone surrogates kept).
    inline Talvo::Support::talvo_wstring Wide(const std::u16string& in_text)
    {
        std::vector<unsigned char> bytes;
        for (char16_t unit : in_text)
        {
            bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
            bytes.push_back(static_cast<unsigned char>(unit >> 8));
        }
        return Talvo::Support::talvo_wstring(
            bytes.data(), static_cast<talvo_int32>(bytes.size()), Talvo::Support::ENC_UTF16_LE);
    }

    /// The code units of a wide string.
    inline std::u16string Units(const Talvo::Support::talvo_wstring& in_text)
    {
        std::u16string units;
        for (talvo_int32 i = 0; i < in_text.GetLength(); ++i)
        {
            units.push_back(static_cast<char16_t>(in_text.GetConstBuffer()[i]));
        }
        return units;
    }

    /// Runs in_call and expects an ErrorException with the given state, component and key.
    template <typename Call>
    void ExpectErrorException(
        Call in_call,
        Talvo::Support::DiagState in_state,
        talvo_int32 in_component,
        const wchar_t* in_key)
    {
        try
        {
            in_call();
            ADD_FAILURE() << "no ErrorException thrown";
        }
        catch (const Talvo::Support::ErrorException& e)
        {
            EXPECT_EQ(in_state, e.GetStateKey());
            EXPECT_EQ(in_component, e.GetComponentId());
            EXPECT_TRUE(Talvo::Support::talvo_wstring(in_key) == e.GetMessageKeyOrText())
                << e.GetMessageKeyOrText().GetAsAnsiString(Talvo::Support::ENC_UTF8);
        }
    }

    /// A buffer with guard bytes on both sides, to catch writes outside the given room.
    class GuardedBuffer
    {
    public:
        static constexpr unsigned char GUARD = 0xA5;
        static constexpr size_t GUARD_SIZE = 8;

        explicit GuardedBuffer(size_t in_size, unsigned char in_fill = 0xEE) :
            m_size(in_size),
            m_bytes(in_size + 2 * GUARD_SIZE, GUARD)
        {
            for (size_t i = 0; i < in_size; ++i)
            {
                m_bytes[GUARD_SIZE + i] = in_fill;
            }
        }

        unsigned char* Data() { return m_bytes.data() + GUARD_SIZE; }

        ByteVector Prefix(size_t in_length) const
        {
            return ByteVector(m_bytes.begin() + GUARD_SIZE, m_bytes.begin() + GUARD_SIZE + in_length);
        }

        bool GuardsIntact() const
        {
            for (size_t i = 0; i < GUARD_SIZE; ++i)
            {
                if (GUARD != m_bytes[i] || GUARD != m_bytes[GUARD_SIZE + m_size + i])
                {
                    return false;
                }
            }
            return true;
        }

    private:
        size_t m_size;
        ByteVector m_bytes;
    };
}
