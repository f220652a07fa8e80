#pragma once
// SECOND: the whole second, 0 to 59; the fraction is not included.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETTimestampPartFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETSecondFn : public ETTimestampPartFnT<ETSecondFn>
    {
    public:
        using ETTimestampPartFnT<ETSecondFn>::ETTimestampPartFnT;

        Support::talvo_wstring GetLogString() const override;

        static talvo_int32 GetPart(const Support::TDWTimestamp& in_value);
    };
}
}
