#include "DSI/Client/FixedLenTypeHasher.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
    template <typename T>
    talvo_uint64 FixedLenTypeHasher<T>::Hash(const unsigned char* in_buffer, unsigned int in_length)
    {
        TALVO_ASSERT(!in_buffer || (in_length == sizeof(TDWTypeClass)));
        if (nullptr == in_buffer)
        {
            return m_seed;
        }
        return TDWTypeClass::Hash(in_buffer, m_seed);
    }

    template class FixedLenTypeHasher<TDWDate>;
    template class FixedLenTypeHasher<TDWTime>;
    template class FixedLenTypeHasher<TDWTimestamp>;
    template class FixedLenTypeHasher<TDWSingleFieldInterval>;
    template class FixedLenTypeHasher<TDWYearMonthInterval>;
    template class FixedLenTypeHasher<TDWDayHourInterval>;
    template class FixedLenTypeHasher<TDWDayMinuteInterval>;
    template class FixedLenTypeHasher<TDWDaySecondInterval>;
    template class FixedLenTypeHasher<TDWHourMinuteInterval>;
    template class FixedLenTypeHasher<TDWHourSecondInterval>;
    template class FixedLenTypeHasher<TDWMinuteSecondInterval>;
    template class FixedLenTypeHasher<TDWSecondInterval>;
    template class FixedLenTypeHasher<TDWGuid>;
}
}
