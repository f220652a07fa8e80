/*
 * Searches from a given character onwards: the start is clamped, turned into a unit offset for
 * Find, and the match is turned back into a character position.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETLocate3Fn.h"

#include "SQLEngine/ETree/Value/ScalarFunctions/ETStringText.h"
#include <algorithm>

namespace Talvo
{
namespace SQLEngine
{
template <typename S>
Support::talvo_wstring ETLocate3Fn<S>::GetLogString() const
{
    return Support::talvo_wstring(L"ETLocate3Fn");
}

template <typename S>
bool ETLocate3Fn<S>::RetrieveData(Support::DataRequest& io_data)
{
    if (!RetrieveArguments(io_data))
    {
        return false;
    }
    const ETStringText<S> find(m_firstData);
    const ETStringText<S> text(m_secondData);
    const auto& positions = text.Positions();
    const long long length = static_cast<long long>(positions.CountChars());
    const long long start = *m_thirdTypeData;
    // Zero-based and kept within 0 to length: for length 5, start 3 gives 2, start 0 gives 0 and
    // start 9 gives 5, the end.
    const long long from = (start < 1) ? 0 : std::min(start, length + 1) - 1;
    talvo_int32& result = ETResultValue<talvo_int32>(io_data);
    if (std::is_same<S, std::string>::value && (0 == find.Positions().Length()))
    {
        result = (from < length) ? static_cast<talvo_int32>(from + 1) : 0;
        return false;
    }
    const size_t found = text.Find(find, positions.OffsetOf(from));
    // Counted from the front of the string, not from the start: 'a' in 'banana' from 3 is found at
    // offset 3 and gives 4.
    result = (std::string::npos == found) ? 0 : static_cast<talvo_int32>(positions.CountChars(found) + 1);
    return false;
}

template class ETLocate3Fn<std::string>;
template class ETLocate3Fn<Support::talvo_wstring>;
}
}
