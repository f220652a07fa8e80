#include "SQLEngine/ETree/Value/ScalarFunctions/ETUCaseFn.h"

#include "SQLEngine/ETree/ETSatisfyWith.h"

namespace Talvo
{
namespace SQLEngine
{
template <typename S>
Support::talvo_wstring ETUCaseFn<S>::GetLogString() const
{
    return Support::talvo_wstring(L"ETUCaseFn");
}

template <typename S>
bool ETUCaseFn<S>::RetrieveData(Support::DataRequest& io_data)
{
    if (!RetrieveArguments(io_data))
    {
        return false;
    }
    // The host's locale would make 'i' upper-case to a dotted capital on a Turkish machine.
    Support::talvo_wstring text(*m_argData.GetSqlData());
    text.ToUpper(Support::talvo_wstring::LOCALE_US);
    return SatisfyWith(io_data, text);
}

template class ETUCaseFn<std::string>;
template class ETUCaseFn<Support::talvo_wstring>;
}
}
