#pragma once
// EXP: e raised to a power; no range check (a large power gives infinity).

#include "SQLEngine/ETree/Value/ScalarFunctions/ETDoubleFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETExpFn : public ETDoubleFnT<ETExpFn>
    {
    public:
        using ETDoubleFnT::ETDoubleFnT;

        Support::talvo_wstring GetLogString() const override;

        static double Compute(double x);
    };
}
}
