#pragma once
// MONTHNAME: the English name of the month, "January" to "December", whatever locale the host
// process has set.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETUnaryFnT.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETMonthNameFn : public ETUnaryFnT<Support::TDWTimestamp>
    {
    public:
        using ETUnaryFnT<Support::TDWTimestamp>::ETUnaryFnT;

        Support::talvo_wstring GetLogString() const override;

        /// The name in the caller's encoding, from its offset; true while more of it remains.
        bool RetrieveData(Support::DataRequest& in_data) override;
    };
}
}
