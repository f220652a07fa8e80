#include "SQLEngine/ETree/Value/ScalarFunctions/ETLCaseFn.h"

#include "SQLEngine/ETree/ETSatisfyWith.h"

namespace Talvo
{
namespace SQLEngine
{
template <typename S>
Support::talvo_wstring ETLCaseFn<S>::GetLogString() const
{
    return Support::talvo_wstring(L"ETLCaseFn");
}

template <typename S>
bool ETLCaseFn<S>::RetrieveData(Support::DataRequest& io_data)
{
    if (!RetrieveArguments(io_data))
    {
        return false;
    }
    // The host's locale would make 'i' upper-case to a dotted capital on a Turkish machine.
    Support::talvo_wstring text(*m_argData.GetSqlData());
    text.ToLower(Support::talvo_wstring::LOCALE_US);
    return SatisfyWith(io_data, text);
}

template class ETLCaseFn<std::string>;
template class ETLCaseFn<Support::talvo_wstring>;
}
}
