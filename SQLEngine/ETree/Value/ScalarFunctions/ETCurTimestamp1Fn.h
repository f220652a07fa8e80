#pragma once
// CURRENT_TIMESTAMP with a precision: the local date and time.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETPreciseClockFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETCurTimestamp1Fn : public ETPreciseClockFnT<Support::TDWTimestamp>
    {
    public:
        using ETPreciseClockFnT<Support::TDWTimestamp>::ETPreciseClockFnT;

        Support::talvo_wstring GetLogString() const override;
    };
}
}
