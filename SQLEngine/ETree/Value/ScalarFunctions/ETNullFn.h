#pragma once
// The NULL function: NULL of the call's result type, on every row.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETNullaryFn.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETNullFn : public ETNullaryFn
    {
    public:
        Support::talvo_wstring GetLogString() const override;

        bool RetrieveData(Support::DataRequest& in_data) override;
    };
}
}
