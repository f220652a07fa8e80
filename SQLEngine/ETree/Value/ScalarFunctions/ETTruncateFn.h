#pragma once
// TRUNCATE: a number cut toward zero at a number of decimal places (negative ones left of the point), in its own type.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETBinaryFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename T>
    class ETTruncateFn : public ETBinaryFnT<T, int>
    {
    public:
        using ETBinaryFnT<T, int>::ETBinaryFnT;

        Support::talvo_wstring GetLogString() const override;

        /// An integer result outside its type raises SE_ERR_SCALAR_FN_RANGE_ERROR.
        bool RetrieveData(Support::DataRequest& io_data) override;
    };
}
}
