#include "SQLEngine/ETree/Value/ScalarFunctions/ETCeilingFn.h"

#include "SQLEngine/ETree/Value/ScalarFunctions/ETNumericValueTypes.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETWholeNumber.h"

namespace Talvo
{
namespace SQLEngine
{
template <typename T>
Support::talvo_wstring ETCeilingFn<T>::GetLogString() const
{
    return Support::talvo_wstring(L"ETCeilingFn");
}

template <typename T>
bool ETCeilingFn<T>::RetrieveData(Support::DataRequest& io_data)
{
    if (!this->RetrieveArguments(io_data))
    {
        return false;
    }
    ETResultValue<T>(io_data) = ETWholeNumber(*this->m_typeData, true);
    return false;
}

#define ET_INSTANTIATE(T) template class ETCeilingFn<T>;
ET_NUMERIC_VALUE_TYPES(ET_INSTANTIATE)
#undef ET_INSTANTIATE
}
}
