/*
 * Gives ETTimestampPartFnT a static GetPart to call by name, so its signature must stay callable
 * with a timestamp and convertible to talvo_int32.
 */
#pragma once
// YEAR: the year, negative before year 1.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETTimestampPartFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETYearFn : public ETTimestampPartFnT<ETYearFn>
    {
    public:
        using ETTimestampPartFnT<ETYearFn>::ETTimestampPartFnT;

        Support::talvo_wstring GetLogString() const override;

        static talvo_int32 GetPart(const Support::TDWTimestamp& in_value);
    };
}
}
