/*
 * Writes the slice from the start of the text to the offset of the requested character count.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETLeftFn.h"

#include "SQLEngine/ETree/Value/ScalarFunctions/ETStringText.h"

namespace Talvo
{
namespace SQLEngine
{
template <typename S>
Support::talvo_wstring ETLeftFn<S>::GetLogString() const
{
    return Support::talvo_wstring(L"ETLeftFn");
}

template <typename S>
bool ETLeftFn<S>::RetrieveData(Support::DataRequest& io_data)
{
    if (!RetrieveArguments(io_data))
    {
        return false;
    }
    const ETStringText<S> text(m_firstData);
    // OffsetOf converts characters to units, so a character of several units is not split; it also
    // has to map a negative count to 0.
    return text.WriteSlice(io_data, 0, text.Positions().OffsetOf(*m_secondTypeData));
}

template class ETLeftFn<std::string>;
template class ETLeftFn<Support::talvo_wstring>;
}
}
