#pragma once
// WEEK: the week of the year, weeks beginning on Sunday and week 1 holding 1 January (1 to 54).

#include "SQLEngine/ETree/Value/ScalarFunctions/ETTimestampPartFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETWeekFn : public ETTimestampPartFnT<ETWeekFn>
    {
    public:
        using ETTimestampPartFnT<ETWeekFn>::ETTimestampPartFnT;

        Support::talvo_wstring GetLogString() const override;

        static talvo_int32 GetPart(const Support::TDWTimestamp& in_value);
    };
}
}
