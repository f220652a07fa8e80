/*
 * Removes trailing units by moving an end index back over the text, then writes the remaining
 * slice; the text itself is not changed.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETRTrimFn.h"

#include "SQLEngine/ETree/Value/ScalarFunctions/ETStringText.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETTrimmedUnits.h"

namespace Talvo
{
namespace SQLEngine
{
template <typename S>
Support::talvo_wstring ETRTrimFn<S>::GetLogString() const
{
    return Support::talvo_wstring(L"ETRTrimFn");
}

template <typename S>
bool ETRTrimFn<S>::RetrieveData(Support::DataRequest& io_data)
{
    if (!RetrieveArguments(io_data))
    {
        return false;
    }
    const ETStringText<S> text(m_argData);
    const auto* units = text.Positions().Units();
    size_t begin = 0;
    size_t end = text.Positions().Length();
    // The begin < end test comes first so that an empty or wholly trimmed text never reads before
    // its first unit. With length 5 and two trailing units to trim, end stops at 3.
    while ((begin < end) && IsTrimmed<S>(units[end - 1]))
    {
        --end;
    }
    return text.WriteSlice(io_data, begin, end);
}

template class ETRTrimFn<std::string>;
template class ETRTrimFn<Support::talvo_wstring>;
}
}
