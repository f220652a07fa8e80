#pragma once
// TIMESTAMPADD(interval, count, timestamp): the timestamp moved by count units of the interval
// keyword, with calendar carries; any NULL argument gives NULL.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETTernaryFnT.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETTimestampArithmetic.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETTimestampAddFn : public ETTernaryFnT<unsigned char, long long, Support::TDWTimestamp>
    {
    public:
        using ETTernaryFnT<unsigned char, long long, Support::TDWTimestamp>::ETTernaryFnT;

        Support::talvo_wstring GetLogString() const override;

        /// An unknown keyword raises "InvalidFirstArgForTSAddFn"; a result outside the years
        /// -9999 to 9999 "ScalarFnYearRangeError".
        bool RetrieveData(Support::DataRequest& in_data) override;

    private:
        ETTimestampIntervalReader m_intervalReader;
    };
}
}
