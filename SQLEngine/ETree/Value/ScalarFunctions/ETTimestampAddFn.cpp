/*
 * Reads the interval keyword from the first argument, then lets ETAddToTimestamp move the third by
 * the count in the second.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETTimestampAddFn.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETTimestampArithmetic.h"

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETTimestampAddFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETTimestampAddFn");
}

bool ETTimestampAddFn::RetrieveData(Support::DataRequest& in_data)
{
    if (!RetrieveArguments(in_data))
    {
        return false;
    }
    ETTimestampInterval interval = ET_TSI_DAY;
    // An unknown keyword raises before interval is used, so ET_TSI_DAY is no fallback.
    if (!m_intervalReader.Read(*m_firstData.GetSqlData(), interval))
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_FIRST_ARG_FOR_TSADD)));
    }
    *static_cast<Support::TDWTimestamp*>(in_data.GetSqlData()->GetBuffer()) =
        ETAddToTimestamp(interval, *m_secondTypeData, *m_thirdTypeData);
    // The timestamp is written whole, so no more data remains.
    return false;
}
}
}
