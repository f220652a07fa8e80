#pragma once
// CURRENT_TIME with a precision: the local time of day.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETPreciseClockFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETCurrentTime1Fn : public ETPreciseClockFnT<Support::TDWTime>
    {
    public:
        using ETPreciseClockFnT<Support::TDWTime>::ETPreciseClockFnT;

        Support::talvo_wstring GetLogString() const override;
    };
}
}
