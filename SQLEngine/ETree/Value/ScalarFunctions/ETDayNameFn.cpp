#include "SQLEngine/ETree/Value/ScalarFunctions/ETDayNameFn.h"

#include "SQLEngine/ETree/ETSatisfyWith.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETScalarUtils.h"

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETDayNameFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETDayNameFn");
}

bool ETDayNameFn::RetrieveData(Support::DataRequest& in_data)
{
    // The names of the "C" locale, fixed: the host's setlocale would change their language and
    // their bytes, and could race with the formatting on another thread.
    static const Support::talvo_wstring NAMES[7] = {L"Sunday",   L"Monday", L"Tuesday", L"Wednesday",
                                                    L"Thursday", L"Friday", L"Saturday"};
    if (!RetrieveArguments(in_data))
    {
        return false;
    }
    const Support::TDWTimestamp& value = *m_typeData;
    const talvo_uint16 weekday = ETScalarUtils::CalculateDayOfWeek(value.GetYear(), value.GetMonth(), value.GetDay());
    return SatisfyWith(in_data, NAMES[weekday]);
}
}
}
