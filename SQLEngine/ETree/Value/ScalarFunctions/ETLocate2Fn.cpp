/*
 * Searches by unit offset, then turns the offset found into a 1-based character position.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETLocate2Fn.h"

#include "SQLEngine/ETree/Value/ScalarFunctions/ETStringText.h"

namespace Talvo
{
namespace SQLEngine
{
template <typename S>
Support::talvo_wstring ETLocate2Fn<S>::GetLogString() const
{
    return Support::talvo_wstring(L"ETLocate2Fn");
}

template <typename S>
bool ETLocate2Fn<S>::RetrieveData(Support::DataRequest& io_data)
{
    if (!RetrieveArguments(io_data))
    {
        return false;
    }
    const ETStringText<S> find(m_firstData);
    const ETStringText<S> text(m_secondData);
    const auto& positions = text.Positions();
    talvo_int32& result = ETResultValue<talvo_int32>(io_data);
    // Answers the narrow empty search string before Find is called; the wide one goes on to Find,
    // whose npos becomes 0.
    if (std::is_same<S, std::string>::value && (0 == find.Positions().Length()))
    {
        result = (0 == positions.Length()) ? 0 : 1;
        return false;
    }
    const size_t found = text.Find(find, 0);
    // CountChars(found) is the number of characters before the match: 'c' in 'abc' has 2 before
    // it, which gives 3.
    result = (std::string::npos == found) ? 0 : static_cast<talvo_int32>(positions.CountChars(found) + 1);
    return false;
}

template class ETLocate2Fn<std::string>;
template class ETLocate2Fn<Support::talvo_wstring>;
}
}
