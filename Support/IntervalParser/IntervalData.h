#pragma once
// What the interval literal parser reports about a literal.

#include "Support/PlatformAbstraction/span.h"
#include "Tools/TalvoTypes.h"

#include <optional>

namespace Talvo
{
namespace Support
{
/// The interval type named by a literal's qualifier.
enum IntervalType : talvo_int32
{
    /// No qualifier read, or a start and end field that do not form a type.
    INTERVAL_TYPE_NONE = -1,
    INTERVAL_TYPE_MONTH = 0,
    INTERVAL_TYPE_YEAR = 1,
    INTERVAL_TYPE_YEAR_TO_MONTH = 2,
    INTERVAL_TYPE_DAY = 3,
    INTERVAL_TYPE_HOUR = 4,
    INTERVAL_TYPE_MINUTE = 5,
    INTERVAL_TYPE_SECOND = 6,
    INTERVAL_TYPE_DAY_TO_HOUR = 7,
    INTERVAL_TYPE_DAY_TO_MINUTE = 8,
    INTERVAL_TYPE_DAY_TO_SECOND = 9,
    INTERVAL_TYPE_HOUR_TO_MINUTE = 10,
    INTERVAL_TYPE_HOUR_TO_SECOND = 11,
    INTERVAL_TYPE_MINUTE_TO_SECOND = 12
};

struct IntervalData
{
    IntervalType m_type = INTERVAL_TYPE_NONE;

    /// The text between the quotes as written (a doubled quote stays doubled). It points into
    /// the parser's copy of the input and lives until that parser parses again or goes away.
    std::optional<talvo_thirdparty_zrk::span<const char>> m_string;

    /// A '-' stood before the quoted string.
    bool m_isNegative = false;

    talvo_int32 m_leadingPrecision = 2;
    talvo_int16 m_fractionalPrecision = 6;
    bool m_leadingPrecisionSpecified = false;
    bool m_fractionalPrecisionSpecified = false;
};
}  // namespace Support
}  // namespace Talvo
