/*
 * Turns a timestamp's month number into a name from a fixed table and hands that text to
 * SatisfyWith, whose answer tells the caller whether more of it remains.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETMonthNameFn.h"

#include "SQLEngine/ETree/ETSatisfyWith.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETMonthNameFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETMonthNameFn");
}

bool ETMonthNameFn::RetrieveData(Support::DataRequest& in_data)
{
    // The names of the "C" locale, fixed, as DAYNAME's are.
    static const Support::talvo_wstring NAMES[12] = {L"January", L"February", L"March",     L"April",
                                                     L"May",     L"June",     L"July",      L"August",
                                                     L"September", L"October", L"November", L"December"};
    if (!RetrieveArguments(in_data))
    {
        return false;
    }
    const talvo_uint16 month = m_typeData->GetMonth();
    // Guards the table index below: month 1 reads entry 0 and month 12 entry 11, while 0 or 13
    // would fall outside the 12 names.
    TALVO_ASSERT((month >= 1) && (month <= 12));
    return SatisfyWith(in_data, NAMES[month - 1]);
}
}
}
