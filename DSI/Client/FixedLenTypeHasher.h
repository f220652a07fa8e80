#pragma once
// Hashers of the fixed-size value classes (dates, times, intervals, GUIDs).

#include "DSI/Client/DSIBinaryHasher.h"

namespace Talvo
{
namespace Support
{
    class TDWDate;
    class TDWTime;
    class TDWTimestamp;
    class TDWSingleFieldInterval;
    class TDWYearMonthInterval;
    class TDWDayHourInterval;
    class TDWDayMinuteInterval;
    class TDWDaySecondInterval;
    class TDWHourMinuteInterval;
    class TDWHourSecondInterval;
    class TDWMinuteSecondInterval;
    class TDWSecondInterval;
    class TDWGuid;
}

namespace DSI
{
    /// Hashes a stored value of T with T's own hash, which digests a fixed prefix of the value
    /// (a time's fraction, for one, is left out); a null value hashes to the seed.
    template <typename T>
    class FixedLenTypeHasher : public DSIBinaryHasher
    {
    public:
        typedef T TDWTypeClass;

        /// in_buffer must be null or hold exactly one T (assertion).
        talvo_uint64 Hash(const unsigned char* in_buffer, unsigned int in_length) override;
    };

    extern template class FixedLenTypeHasher<Support::TDWDate>;
    extern template class FixedLenTypeHasher<Support::TDWTime>;
    extern template class FixedLenTypeHasher<Support::TDWTimestamp>;
    extern template class FixedLenTypeHasher<Support::TDWSingleFieldInterval>;
    extern template class FixedLenTypeHasher<Support::TDWYearMonthInterval>;
    extern template class FixedLenTypeHasher<Support::TDWDayHourInterval>;
    extern template class FixedLenTypeHasher<Support::TDWDayMinuteInterval>;
    extern template class FixedLenTypeHasher<Support::TDWDaySecondInterval>;
    extern template class FixedLenTypeHasher<Support::TDWHourMinuteInterval>;
    extern template class FixedLenTypeHasher<Support::TDWHourSecondInterval>;
    extern template class FixedLenTypeHasher<Support::TDWMinuteSecondInterval>;
    extern template class FixedLenTypeHasher<Support::TDWSecondInterval>;
    extern template class FixedLenTypeHasher<Support::TDWGuid>;
}
}
