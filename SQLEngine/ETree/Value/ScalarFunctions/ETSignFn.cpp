/*
 * Compares the argument with zero and writes 1, 0 or -1 straight into the result buffer as a T.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETSignFn.h"

#include "SQLEngine/ETree/Value/ScalarFunctions/ETNumericValueTypes.h"

namespace Talvo
{
namespace SQLEngine
{
template <typename T>
Support::talvo_wstring ETSignFn<T>::GetLogString() const
{
    return Support::talvo_wstring(L"ETSignFn");
}

template <typename T>
bool ETSignFn<T>::RetrieveData(Support::DataRequest& io_data)
{
    if (!this->RetrieveArguments(io_data))
    {
        return false;
    }
    const T& value = *this->m_typeData;
    // NaN fails both comparisons and so falls through to -1; -0.0 equals 0.
    const int sign = (value > 0) ? 1 : ((value == 0) ? 0 : -1);
    ETResultValue<T>(io_data) = static_cast<T>(sign);
    return false;
}

// The members are defined in this file, so a type needs its instantiation here to link.
#define ET_INSTANTIATE(T) template class ETSignFn<T>;
ET_SIGNED_VALUE_TYPES(ET_INSTANTIATE)
#undef ET_INSTANTIATE
}
}
