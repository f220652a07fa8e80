#pragma once
// CEILING: the least whole number not below a number, in its own type.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETUnaryFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename T>
    class ETCeilingFn : public ETUnaryFnT<T>
    {
    public:
        using ETUnaryFnT<T>::ETUnaryFnT;

        Support::talvo_wstring GetLogString() const override;

        /// Integers come back unchanged; an exact number comes back with scale 0.
        bool RetrieveData(Support::DataRequest& io_data) override;
    };
}
}
