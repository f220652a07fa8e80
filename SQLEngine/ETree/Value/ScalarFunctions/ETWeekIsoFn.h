/*
 * Passes itself to ETTimestampPartFnT as the template argument, so the base's RetrieveData reaches
 * the static GetPart without a virtual call.
 */
#pragma once
// WEEK_ISO: the ISO 8601 week of the year (1 to 53).

#include "SQLEngine/ETree/Value/ScalarFunctions/ETTimestampPartFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETWeekIsoFn : public ETTimestampPartFnT<ETWeekIsoFn>
    {
    public:
        using ETTimestampPartFnT<ETWeekIsoFn>::ETTimestampPartFnT;

        Support::talvo_wstring GetLogString() const override;

        static talvo_int32 GetPart(const Support::TDWTimestamp& in_value);
    };
}
}
