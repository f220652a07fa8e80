#include "DSI/Core/IResult.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"
#include "Support/Exceptions/NumberCast.h"
#include "Support/Exceptions/SupportError.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/SqlData.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
IResult::IResult()
{
}

IResult::~IResult()
{
}

bool IResult::RetrieveData(
    talvo_uint16 /*in_column*/,
    SqlData* /*io_data*/,
    talvo_int64 /*in_offset*/,
    talvo_int64 /*in_maxSize*/)
{
    TALVO_ASSERT_MSG(false, "Not implemented!");
    return false;
}

talvo_int64 IResult::RetrieveData(
    talvo_uint16 in_column,
    SqlData& io_data,
    talvo_uint64 in_offset,
    talvo_int64 in_maxSize)
{
    const talvo_int64 offset = talvo_number_cast<talvo_int64>(in_offset);
    if (RetrieveData(in_column, &io_data, offset, in_maxSize))
    {
        return NO_TOTAL;
    }
    if (io_data.IsNull())
    {
        return 0;
    }
    return io_data.GetLength();
}

talvo_uint64 IResult::GetRowCount()
{
    LocalizableStringVecBuilder parameters(3);
    parameters.AddParameter("GetRowCount").AddParameter(__FILE__).AddParameter(
        NumberConverter::ConvertInt32ToWString(__LINE__));
    TALVO_THROW(InvalidOperationException(SupportError(QV_ERR_INVALID_OPR), parameters.GetParameters()));
}

bool IResult::GetRowCount(talvo_uint64& out_count)
{
    if (!HasRowCount())
    {
        return false;
    }
    const talvo_uint64 count = GetRowCount();
    if (ROW_COUNT_UNKNOWN == count)
    {
        return false;
    }
    out_count = count;
    return true;
}

const ExecutedSQLInfo& IResult::GetExecutedSQLInfo()
{
    return ExecutedSQLInfo::UNKNOWN_STATEMENT;
}
}
}
