/*
 * Moves the start of the slice past the leading units that IsTrimmed accepts and leaves its end
 * alone, so trailing blanks stay.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETLTrimFn.h"

#include "SQLEngine/ETree/Value/ScalarFunctions/ETStringText.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETTrimmedUnits.h"

namespace Talvo
{
namespace SQLEngine
{
template <typename S>
Support::talvo_wstring ETLTrimFn<S>::GetLogString() const
{
    return Support::talvo_wstring(L"ETLTrimFn");
}

template <typename S>
bool ETLTrimFn<S>::RetrieveData(Support::DataRequest& io_data)
{
    if (!RetrieveArguments(io_data))
    {
        return false;
    }
    const ETStringText<S> text(m_argData);
    const auto* units = text.Positions().Units();
    size_t begin = 0;
    size_t end = text.Positions().Length();
    // The bound is tested first so that no unit past the text is read; with blanks alone begin
    // stops at end and the slice is empty.
    while ((begin < end) && IsTrimmed<S>(units[begin]))
    {
        ++begin;
    }
    return text.WriteSlice(io_data, begin, end);
}

template class ETLTrimFn<std::string>;
template class ETLTrimFn<Support::talvo_wstring>;
}
}
