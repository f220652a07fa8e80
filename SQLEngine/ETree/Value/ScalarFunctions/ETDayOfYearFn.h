#pragma once
// DAYOFYEAR: the day of the year, 1 to 366.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETTimestampPartFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETDayOfYearFn : public ETTimestampPartFnT<ETDayOfYearFn>
    {
    public:
        using ETTimestampPartFnT<ETDayOfYearFn>::ETTimestampPartFnT;

        Support::talvo_wstring GetLogString() const override;

        static talvo_int32 GetPart(const Support::TDWTimestamp& in_value);
    };
}
}
