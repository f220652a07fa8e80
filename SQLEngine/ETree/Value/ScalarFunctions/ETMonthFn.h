/*
 * Gives ETTimestampPartFnT a static GetPart to call on the derived type, so the choice of part is
 * settled at compile time, not per row.
 */
#pragma once
// MONTH: the month, 1 to 12.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETTimestampPartFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETMonthFn : public ETTimestampPartFnT<ETMonthFn>
    {
    public:
        using ETTimestampPartFnT<ETMonthFn>::ETTimestampPartFnT;

        Support::talvo_wstring GetLogString() const override;

        static talvo_int32 GetPart(const Support::TDWTimestamp& in_value);
    };
}
}
