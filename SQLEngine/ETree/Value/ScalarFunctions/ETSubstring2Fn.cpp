/*
 * Converts the 1-based start to a unit offset and writes everything from there to the end of the
 * text.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETSubstring2Fn.h"

#include "SQLEngine/ETree/Value/ScalarFunctions/ETStringText.h"

namespace Talvo
{
namespace SQLEngine
{
template <typename S>
Support::talvo_wstring ETSubstring2Fn<S>::GetLogString() const
{
    return Support::talvo_wstring(L"ETSubstring2Fn");
}

template <typename S>
bool ETSubstring2Fn<S>::RetrieveData(Support::DataRequest& io_data)
{
    if (!RetrieveArguments(io_data))
    {
        return false;
    }
    const ETStringText<S> text(m_firstData);
    const auto& positions = text.Positions();
    // Widening before the subtraction keeps the smallest int from overflowing. For "abcd" and
    // start 3, OffsetOf(2) leads to "cd".
    return text.WriteSlice(io_data, positions.OffsetOf(static_cast<long long>(*m_secondTypeData) - 1),
                           positions.Length());
}

template class ETSubstring2Fn<std::string>;
template class ETSubstring2Fn<Support::talvo_wstring>;
}
}
