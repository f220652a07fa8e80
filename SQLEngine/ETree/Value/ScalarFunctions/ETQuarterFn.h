#pragma once
// QUARTER: 1 for January to March up to 4 for October to December.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETTimestampPartFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETQuarterFn : public ETTimestampPartFnT<ETQuarterFn>
    {
    public:
        using ETTimestampPartFnT<ETQuarterFn>::ETTimestampPartFnT;

        Support::talvo_wstring GetLogString() const override;

        static talvo_int32 GetPart(const Support::TDWTimestamp& in_value);
    };
}
}
