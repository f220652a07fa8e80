#pragma once
// DAYOFWEEK: the day of the week, 1 for Sunday to 7 for Saturday.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETTimestampPartFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETDayOfWeekFn : public ETTimestampPartFnT<ETDayOfWeekFn>
    {
    public:
        using ETTimestampPartFnT<ETDayOfWeekFn>::ETTimestampPartFnT;

        Support::talvo_wstring GetLogString() const override;

        static talvo_int32 GetPart(const Support::TDWTimestamp& in_value);
    };
}
}
