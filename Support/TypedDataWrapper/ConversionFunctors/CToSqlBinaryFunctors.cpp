#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlBinaryFunctors.h"

#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

#include <cstddef>

namespace Talvo
{
namespace Support
{
namespace Impl
{
    void PostWrongImageLength(IConversionListener& in_listener)
    {
        in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
    }
}

    // The image sizes of the builder table are the values' own sizes.
    static_assert(sizeof(TDWExactNumericType) == 68, "NUMERIC image");
    static_assert(sizeof(TDWDate) == 6, "DATE image");
    static_assert(sizeof(TDWTime) == 12, "TIME value");
    static_assert(sizeof(TDWTimestamp) == 16, "TIMESTAMP image");
    static_assert(sizeof(TDWGuid) == 20, "GUID image");
    static_assert(sizeof(TDWSingleFieldInterval) == 8, "single-field interval image");
    static_assert(sizeof(TDWYearMonthInterval) == 12 && sizeof(TDWDayHourInterval) == 12 && sizeof(TDWHourMinuteInterval) == 12, "two-field interval images");
    static_assert(sizeof(TDWSecondInterval) == 12, "SECOND interval image");
    static_assert(sizeof(TDWDayMinuteInterval) == 16 && sizeof(TDWMinuteSecondInterval) == 16, "16-byte interval images");
    static_assert(sizeof(TDWHourSecondInterval) == 20, "HOUR TO SECOND image");
    static_assert(sizeof(TDWDaySecondInterval) == 24, "DAY TO SECOND image");

    void CToSqlBinaryPackedTimeFunctor::operator()(
        const void* in_source, talvo_int64 in_sourceLength, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
    {
        io_targetLength = TARGET_LENGTH;
        if (PACKED_TIME_SIZE != in_sourceLength)
        {
            Impl::PostWrongImageLength(in_listener);
            return;
        }
        const unsigned char* source = static_cast<const unsigned char*>(in_source);
        unsigned char* target = static_cast<unsigned char*>(in_target);
        std::memcpy(target, source, 6);
        std::memcpy(target + 8, source + 6, 4);
    }

    CToSqlBinaryBytesFunctor::CToSqlBinaryBytesFunctor(const SqlCTypeMetadata&, const SqlTypeMetadata& in_sqlMetadata, IConversionFlagsSource*) :
        m_maxLength(in_sqlMetadata.GetColumnSize())
    {
        if (in_sqlMetadata.IsAnyCharacterType())
        {
            const talvo_uint64 width = static_cast<talvo_uint64>(ConversionBufferFill::UnitWidth(in_sqlMetadata.GetEncoding()));
            m_maxLength = (m_maxLength > (~0ULL / width)) ? 0 : m_maxLength * width;
        }
    }

    void CToSqlBinaryBytesFunctor::operator()(
        const void* in_source, talvo_int64 in_sourceLength, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
    {
        if (in_sourceLength > io_targetLength)
        {
            in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION_ERR());
            return;
        }
        if (in_sourceLength > 0)
        {
            std::memcpy(in_target, in_source, static_cast<size_t>(in_sourceLength));
        }
        io_targetLength = in_sourceLength;
    }
}
}
