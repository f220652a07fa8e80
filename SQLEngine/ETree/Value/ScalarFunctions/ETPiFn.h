#pragma once
// PI: the ratio of a circle's circumference to its diameter.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETNullaryFn.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETPiFn : public ETNullaryFn
    {
    public:
        Support::talvo_wstring GetLogString() const override;

        bool RetrieveData(Support::DataRequest& io_data) override;
    };
}
}
