/*
 * Turns start and length into two character positions, and those into the unit offsets of the
 * slice to write.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETSubstring3Fn.h"

#include "SQLEngine/ETree/Value/ScalarFunctions/ETStringText.h"
#include <algorithm>

namespace Talvo
{
namespace SQLEngine
{
template <typename S>
Support::talvo_wstring ETSubstring3Fn<S>::GetLogString() const
{
    return Support::talvo_wstring(L"ETSubstring3Fn");
}

template <typename S>
bool ETSubstring3Fn<S>::RetrieveData(Support::DataRequest& io_data)
{
    if (!RetrieveArguments(io_data))
    {
        return false;
    }
    const ETStringText<S> text(m_firstData);
    const auto& positions = text.Positions();
    // Start and length are clamped separately, so start -2 with length 3 still gives the first
    // three characters.
    const long long first = std::max(static_cast<long long>(*m_secondTypeData) - 1, 0LL);
    const long long count = std::max(static_cast<long long>(*m_thirdTypeData), 0LL);
    // The sum is a long long and cannot overflow. For "abcdef", 2, 3 the offsets are 1 and 4:
    // "bcd".
    return text.WriteSlice(io_data, positions.OffsetOf(first), positions.OffsetOf(first + count));
}

template class ETSubstring3Fn<std::string>;
template class ETSubstring3Fn<Support::talvo_wstring>;
}
}
