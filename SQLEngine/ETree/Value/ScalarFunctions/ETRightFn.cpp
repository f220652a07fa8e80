/*
 * Returns the last characters of a string by turning the requested count into a start offset and
 * writing the slice from there to the end. The work is left to ETStringText, for narrow and wide
 * text alike.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETRightFn.h"

#include "SQLEngine/ETree/Value/ScalarFunctions/ETStringText.h"

namespace Talvo
{
namespace SQLEngine
{
template <typename S>
Support::talvo_wstring ETRightFn<S>::GetLogString() const
{
    return Support::talvo_wstring(L"ETRightFn");
}

template <typename S>
bool ETRightFn<S>::RetrieveData(Support::DataRequest& io_data)
{
    if (!RetrieveArguments(io_data))
    {
        return false;
    }
    const ETStringText<S> text(m_firstData);
    const auto& positions = text.Positions();
    return text.WriteSlice(io_data, positions.OffsetFromEnd(*m_secondTypeData), positions.Length());
}

template class ETRightFn<std::string>;
template class ETRightFn<Support::talvo_wstring>;
}
}
