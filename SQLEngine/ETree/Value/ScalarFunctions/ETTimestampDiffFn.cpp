/*
 * Fetches the three arguments, has the cached reader turn the keyword into a unit, and writes
 * ETTimestampDifference's count into the result buffer as 64 bits.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETTimestampDiffFn.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETTimestampArithmetic.h"

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETTimestampDiffFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETTimestampDiffFn");
}

bool ETTimestampDiffFn::RetrieveData(Support::DataRequest& in_data)
{
    // Without a full set of arguments the result buffer is not written here.
    if (!RetrieveArguments(in_data))
    {
        return false;
    }
    ETTimestampInterval interval = ET_TSI_DAY;
    // The interval is valid only when Read returns true.
    if (!m_intervalReader.Read(*m_firstData.GetSqlData(), interval))
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_FIRST_ARG_FOR_TSDIFF)));
    }
    *static_cast<long long*>(in_data.GetSqlData()->GetBuffer()) =
        ETTimestampDifference(interval, *m_secondTypeData, *m_thirdTypeData);
    return false;
}
}
}
