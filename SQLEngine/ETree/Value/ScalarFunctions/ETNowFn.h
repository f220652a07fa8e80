#pragma once
// NOW: the local date and time sampled when the node was opened, with fraction 0.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETClockFn.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETNowFn : public ETClockFn
    {
    public:
        Support::talvo_wstring GetLogString() const override;

        bool RetrieveData(Support::DataRequest& in_data) override;
    };
}
}
