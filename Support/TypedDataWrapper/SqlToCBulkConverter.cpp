/*
 * Holds the parts of the bulk converter that do not depend on its routine type: the two errors it
 * raises and the pass that turns a custom conversion's lengths into ODBC indicators.
 */
#include "Support/TypedDataWrapper/SqlToCBulkConverter.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"
#include "Support/Exceptions/SupportError.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

#include <sqlext.h>

namespace Talvo
{
namespace Support
{
namespace Impl
{
    void ThrowInvalidSegmentKind()
    {
        LocalizableStringVecBuilder parameters(2);
        parameters.AddParameter(__FILE__).AddParameter(NumberConverter::ConvertIntNativeToWString(__LINE__));
        TALVO_THROW(InvalidArgumentException(SupportError(QV_ERR_INVALID_ARG), parameters.GetParameters()));
    }

    void ThrowCustomKindUnsupported()
    {
        LocalizableStringVecBuilder parameters(3);
        parameters.AddParameter(L"SqlToCBulkConverter::ConvertCustom", LocalizableStringVecBuilder::NTS)
            .AddParameter(__FILE__)
            .AddParameter(NumberConverter::ConvertIntNativeToWString(__LINE__));
        TALVO_THROW(InvalidOperationException(SupportError(QV_ERR_INVALID_OPR), parameters.GetParameters()));
    }

    void RewriteCustomLengths(talvo_int64* io_lengths, talvo_int64 in_lengthStride, talvo_uint64 in_count)
    {
        // NULL_LENGTH + 1 to NULL_LENGTH + 5 are codes that pass through unchanged; the strict
        // comparison below starts at NULL_LENGTH + 6.
        constexpr talvo_int64 LAST_RESERVED = AbstractColumnSegment::NULL_LENGTH + 5;
        unsigned char* slot = reinterpret_cast<unsigned char*>(io_lengths);
        // The stride counts bytes, hence the byte pointer. Slots from in_count on are not touched.
        for (talvo_uint64 i = 0; i < in_count; ++i, slot += in_lengthStride)
        {
            talvo_int64& length = *reinterpret_cast<talvo_int64*>(slot);
            if (AbstractColumnSegment::NULL_LENGTH == length)
            {
                length = SQL_NULL_DATA;
            }
            else if (LAST_RESERVED < length && 0 > length)
            {
                // A -1 written by the custom conversion itself also lands here, so a NULL row has
                // to be marked with NULL_LENGTH to come out as SQL_NULL_DATA.
                length = SQL_NO_TOTAL;
            }
        }
    }
}
}
}
