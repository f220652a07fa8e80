#pragma once
// MOD: the remainder of a division. Integers and exact numbers take the sign of the dividend, floating numbers that of the divisor.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETBinaryFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename T>
    class ETModFn : public ETBinaryFnT<T, T>
    {
    public:
        using ETBinaryFnT<T, T>::ETBinaryFnT;

        Support::talvo_wstring GetLogString() const override;

        /// A zero divisor raises SE_ERR_DIVISION_BY_ZERO.
        bool RetrieveData(Support::DataRequest& io_data) override;
    };
}
}
