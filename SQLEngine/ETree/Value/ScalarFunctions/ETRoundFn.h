#pragma once
// ROUND: a number rounded to a number of decimal places (negative ones left of the point), in its own type.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETBinaryFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename T>
    class ETRoundFn : public ETBinaryFnT<T, int>
    {
    public:
        using ETBinaryFnT<T, int>::ETBinaryFnT;

        Support::talvo_wstring GetLogString() const override;

        /// Binary numbers halve toward positive infinity, exact ones away from zero.
        bool RetrieveData(Support::DataRequest& io_data) override;
    };
}
}
