/*
 * Passes a non-NULL argument to ETWholeNumber and stores the outcome in the same type T, so the
 * function keeps its argument's type.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETFloorFn.h"

#include "SQLEngine/ETree/Value/ScalarFunctions/ETNumericValueTypes.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETWholeNumber.h"

namespace Talvo
{
namespace SQLEngine
{
template <typename T>
Support::talvo_wstring ETFloorFn<T>::GetLogString() const
{
    return Support::talvo_wstring(L"ETFloorFn");
}

template <typename T>
bool ETFloorFn<T>::RetrieveData(Support::DataRequest& io_data)
{
    if (!this->RetrieveArguments(io_data))
    {
        return false;
    }
    ETResultValue<T>(io_data) = ETWholeNumber(*this->m_typeData, false);
    return false;
}

#define ET_INSTANTIATE(T) template class ETFloorFn<T>;
// Expands to one instantiation per listed type, so the list decides which T can be linked.
ET_NUMERIC_VALUE_TYPES(ET_INSTANTIATE)
#undef ET_INSTANTIATE
}
}
