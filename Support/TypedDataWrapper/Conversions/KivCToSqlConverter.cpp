#include "Support/TypedDataWrapper/Conversions/KivCToSqlConverter.h"

namespace Talvo
{
namespace Support
{
namespace Impl
{
    bool IsSourceLengthOutsideBuffer(const SqlCData& in_source, talvo_int64 in_length)
    {
        // A negative length is the caller's fault (indicators are resolved before converting);
        // it is refused with an error the ODBC layer reports rather than by ending the process.
        talvo_number_cast_Impl<talvo_uint64, talvo_int64>::Check(in_length, "Convert", __FILE__, __LINE__);
        const SqlCTypeMetadata& meta = *in_source.GetMetadata();
        return !meta.IsFixedLengthType() && (meta.GetBufferLength() > 0) && (in_length > meta.GetBufferLength());
    }
}
}
}
