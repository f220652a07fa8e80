#pragma once
// TIMESTAMPDIFF(interval, start, end): the whole units of the interval keyword from start to end,
// truncated toward zero, as a BIGINT; any NULL argument gives NULL.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETTernaryFnT.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETTimestampArithmetic.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETTimestampDiffFn : public ETTernaryFnT<unsigned char, Support::TDWTimestamp, Support::TDWTimestamp>
    {
    public:
        using ETTernaryFnT<unsigned char, Support::TDWTimestamp, Support::TDWTimestamp>::ETTernaryFnT;

        Support::talvo_wstring GetLogString() const override;

        /// An unknown keyword raises "InvalidFirstArgForTSDiffFn"; nanoseconds beyond 64 bits
        /// "ScalarFnRangeError".
        bool RetrieveData(Support::DataRequest& in_data) override;

    private:
        ETTimestampIntervalReader m_intervalReader;
    };
}
}
