#pragma once
// POWER: a double base raised to an int or double exponent.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETBinaryFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename T>
    class ETPowerFn : public ETBinaryFnT<double, T>
    {
    public:
        using ETBinaryFnT<double, T>::ETBinaryFnT;

        Support::talvo_wstring GetLogString() const override;

        /// A domain fault raises SE_ERR_SCALAR_FN_DOMAIN_ERROR, positive infinity SE_ERR_SCALAR_FN_RANGE_ERROR; negative infinity and NaN are answered.
        bool RetrieveData(Support::DataRequest& io_data) override;
    };
}
}
