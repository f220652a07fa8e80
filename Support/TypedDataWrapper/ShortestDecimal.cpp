#include "Support/TypedDataWrapper/ShortestDecimal.h"

#include "Support/Exceptions/AssertHelpers.h"

#include <charconv>
#include <cmath>

namespace Talvo
{
namespace Support
{
namespace
{
    /// Reads "[-]d[.ddd]e(+|-)dd[d]", the scientific form std::to_chars gives without a precision.
    ShortestDecimal FromScientific(const char* in_text, const char* in_end)
    {
        ShortestDecimal out;
        out.m_count = 0;
        out.m_pointPosition = 0;
        out.m_isNegative = ('-' == *in_text);
        const char* pos = in_text + (out.m_isNegative ? 1 : 0);
        for (; (pos < in_end) && ('e' != *pos); ++pos)
        {
            if (('.' != *pos) && ((0 != out.m_count) || ('0' != *pos)) && (out.m_count < static_cast<int>(sizeof(out.m_digits))))
            {
                out.m_digits[out.m_count++] = *pos;
            }
        }
        while ((out.m_count > 0) && ('0' == out.m_digits[out.m_count - 1]))
        {
            --out.m_count;
        }
        if (0 == out.m_count)
        {
            return out;
        }
        TALVO_ASSERT(pos + 2 < in_end);
        const bool negativeExponent = ('-' == pos[1]);
        int exponent = 0;
        for (pos += 2; pos < in_end; ++pos)
        {
            exponent = exponent * 10 + (*pos - '0');
        }
        out.m_pointPosition = (negativeExponent ? -exponent : exponent) + 1;
        return out;
    }

    template <typename T>
    ShortestDecimal ShortestOf(T in_value)
    {
        TALVO_ASSERT(std::isfinite(in_value));
        char text[32];
        const std::to_chars_result result = std::to_chars(text, text + sizeof(text), in_value, std::chars_format::scientific);
        TALVO_ASSERT(std::errc() == result.ec);
        return FromScientific(text, result.ptr);
    }
}

    ShortestDecimal ShortestDecimal::Of(double in_value)
    {
        return ShortestOf(in_value);
    }

    ShortestDecimal ShortestDecimal::Of(float in_value)
    {
        return ShortestOf(in_value);
    }

    talvo_uint64 ShortestDecimal::GetDigits() const
    {
        talvo_uint64 digits = 0;
        for (int i = 0; i < m_count; ++i)
        {
            digits = digits * 10 + static_cast<talvo_uint64>(m_digits[i] - '0');
        }
        return digits;
    }

    bool ShortestDecimal::Split(int in_fractionDigits, talvo_uint32& out_whole, talvo_uint32& out_fraction) const
    {
        const int fractionDigits = (in_fractionDigits < 0) ? 0 : ((in_fractionDigits > 9) ? 9 : in_fractionDigits);
        const auto digitAt = [this](int in_index) -> talvo_uint32 {
            return ((in_index >= 0) && (in_index < m_count)) ? static_cast<talvo_uint32>(m_digits[in_index] - '0') : 0;
        };
        // Ten digits or more pass every leading field's limit.
        out_whole = (m_pointPosition > 9) ? 0xFFFFFFFFu : 0;
        for (int i = 0; (m_pointPosition <= 9) && (i < m_pointPosition); ++i)
        {
            out_whole = out_whole * 10 + digitAt(i);
        }
        out_fraction = 0;
        for (int i = 0; i < fractionDigits; ++i)
        {
            out_fraction = out_fraction * 10 + digitAt(m_pointPosition + i);
        }
        // The last digit is never zero: digits are lost exactly when it lies beyond the kept ones.
        return m_count > m_pointPosition + fractionDigits;
    }
}
}
