#pragma once
// ABS: the magnitude of a number, in its own type.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETUnaryFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename T>
    class ETAbsFn : public ETUnaryFnT<T>
    {
    public:
        using ETUnaryFnT<T>::ETUnaryFnT;

        Support::talvo_wstring GetLogString() const override;

        /// The smallest signed integer has no magnitude in its type: SE_ERR_NEGATE_MIN_SIGNED_INTEGER_ERROR.
        bool RetrieveData(Support::DataRequest& io_data) override;
    };
}
}
