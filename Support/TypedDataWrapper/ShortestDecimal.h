#pragma once
// The digits of a floating value's shortest decimal text: the fewest digits that read back as
// the same value (what std::to_chars writes). A REAL or DOUBLE fitted to a decimal scale takes its
// digits from here, not from its binary expansion, which would cut 0.29 (0.28999999999999998) to
// 0.28 and 2.3 seconds to 2.2.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    struct ShortestDecimal
    {
        /// The value is 0.d1d2...dn x 10^m_pointPosition; no leading or trailing zero digit, and
        /// no digit at all for zero.
        char m_digits[17];
        int m_count;
        int m_pointPosition;
        bool m_isNegative;

        /// Of a finite value; a negative zero keeps its sign.
        static ShortestDecimal Of(double in_value);
        static ShortestDecimal Of(float in_value);

        /// The digits as one integer (at most 17 digits) and the power of ten that scales it to
        /// the magnitude.
        talvo_uint64 GetDigits() const;
        int GetExponent() const { return m_pointPosition - m_count; }

        /// The whole part (4294967295 when it has more than 9 digits) and the first
        /// in_fractionDigits fraction digits (read as the nearest of 0 and 9 when outside them)
        /// as integers; returns true when non-zero digits lie beyond them.
        bool Split(int in_fractionDigits, talvo_uint32& out_whole, talvo_uint32& out_fraction) const;
    };
}
}
