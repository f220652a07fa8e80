/*
 * Passes the class itself to ETDoubleFnT as template argument, so the base can reach the static
 * Compute without a virtual call.
 */
#pragma once
// LOG10: the base-10 logarithm.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETDoubleFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETLog10Fn : public ETDoubleFnT<ETLog10Fn>
    {
    public:
        using ETDoubleFnT::ETDoubleFnT;

        Support::talvo_wstring GetLogString() const override;

        static double Compute(double x);
    };
}
}
