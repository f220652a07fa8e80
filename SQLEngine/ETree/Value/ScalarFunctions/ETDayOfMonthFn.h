#pragma once
// DAYOFMONTH: the day of the month, 1 to 31.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETTimestampPartFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETDayOfMonthFn : public ETTimestampPartFnT<ETDayOfMonthFn>
    {
    public:
        using ETTimestampPartFnT<ETDayOfMonthFn>::ETTimestampPartFnT;

        Support::talvo_wstring GetLogString() const override;

        static talvo_int32 GetPart(const Support::TDWTimestamp& in_value);
    };
}
}
