#pragma once
// CURDATE: the local date sampled when the node was opened.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETClockFn.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETCurDateFn : public ETClockFn
    {
    public:
        Support::talvo_wstring GetLogString() const override;

        bool RetrieveData(Support::DataRequest& in_data) override;
    };
}
}
