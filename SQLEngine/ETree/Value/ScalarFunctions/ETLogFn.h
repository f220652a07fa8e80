/*
 * Hands its own type to ETDoubleFnT, which lets the base name the static Compute at compile time,
 * with no virtual dispatch.
 */
#pragma once
// LOG: the natural logarithm.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETDoubleFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETLogFn : public ETDoubleFnT<ETLogFn>
    {
    public:
        using ETDoubleFnT::ETDoubleFnT;

        Support::talvo_wstring GetLogString() const override;

        static double Compute(double x);
    };
}
}
