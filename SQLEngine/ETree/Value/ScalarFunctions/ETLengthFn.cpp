/*
 * Counts characters in two ways: ETLengthFn first steps back over trailing blanks, while
 * ETCharLengthFn counts up to the end. Both scan in units and leave it to CountChars to turn units
 * into characters.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETLengthFn.h"

#include "SQLEngine/ETree/Value/ScalarFunctions/ETStringText.h"
#include "Support/Exceptions/NumberCast.h"

namespace Talvo
{
namespace SQLEngine
{
template <typename S>
Support::talvo_wstring ETLengthFn<S>::GetLogString() const
{
    return Support::talvo_wstring(L"ETLengthFn");
}

template <typename S>
bool ETLengthFn<S>::RetrieveData(Support::DataRequest& io_data)
{
    if (!RetrieveArguments(io_data))
    {
        return false;
    }
    const ETStringText<S> text(m_argData);
    const auto& positions = text.Positions();
    constexpr bool isWide = std::is_same<S, Support::talvo_wstring>::value;
    size_t end = positions.Length();
    // For 'ab' followed by two blanks end goes from 4 to 2, and for blanks alone it reaches 0.
    // Testing end > 0 first matters because end - 1 would wrap around at 0.
    while ((end > 0) && ((' ' == positions.Units()[end - 1]) || (isWide && ('\t' == positions.Units()[end - 1]))))
    {
        --end;
    }
    ETResultValue<talvo_int32>(io_data) = Support::talvo_number_cast<talvo_int32>(positions.CountChars(end));
    return false;
}

template <typename S>
Support::talvo_wstring ETCharLengthFn<S>::GetLogString() const
{
    return Support::talvo_wstring(L"ETCharLengthFn");
}

template <typename S>
bool ETCharLengthFn<S>::RetrieveData(Support::DataRequest& io_data)
{
    if (!RetrieveArguments(io_data))
    {
        return false;
    }
    const ETStringText<S> text(m_argData);
    const auto& positions = text.Positions();
    const size_t characters = positions.CountChars(positions.Length());
    // 'ab' followed by two blanks gives 4 here; a count beyond 32 bits raises instead of wrapping.
    ETResultValue<talvo_int32>(io_data) = Support::talvo_number_cast<talvo_int32>(characters);
    return false;
}

template class ETLengthFn<std::string>;
template class ETLengthFn<Support::talvo_wstring>;
template class ETCharLengthFn<std::string>;
template class ETCharLengthFn<Support::talvo_wstring>;
}
}
