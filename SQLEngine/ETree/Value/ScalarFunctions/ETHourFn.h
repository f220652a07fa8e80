/*
 * Gives the base template a static GetPart that works on a timestamp; the class itself adds no
 * state.
 */
#pragma once
// HOUR: the hour, 0 to 23.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETTimestampPartFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETHourFn : public ETTimestampPartFnT<ETHourFn>
    {
    public:
        using ETTimestampPartFnT<ETHourFn>::ETTimestampPartFnT;

        Support::talvo_wstring GetLogString() const override;

        static talvo_int32 GetPart(const Support::TDWTimestamp& in_value);
    };
}
}
