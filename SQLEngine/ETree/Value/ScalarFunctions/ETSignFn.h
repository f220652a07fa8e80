#pragma once
// SIGN: 1, 0 or -1 as a number is above, at or below zero, in its own type.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETUnaryFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename T>
    class ETSignFn : public ETUnaryFnT<T>
    {
    public:
        using ETUnaryFnT<T>::ETUnaryFnT;

        Support::talvo_wstring GetLogString() const override;

        /// -0.0 gives 0 and NaN -1; an exact number gives scale 0.
        bool RetrieveData(Support::DataRequest& io_data) override;
    };
}
}
