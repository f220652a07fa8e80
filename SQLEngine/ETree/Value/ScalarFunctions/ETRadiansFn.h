/*
 * Names itself as the template argument of ETDoubleFnT, so that the base can bind to the static
 * Compute without a virtual function.
 */
#pragma once
// RADIANS: degrees as radians.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETDoubleFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETRadiansFn : public ETDoubleFnT<ETRadiansFn>
    {
    public:
        using ETDoubleFnT::ETDoubleFnT;

        Support::talvo_wstring GetLogString() const override;

        static double Compute(double x);
    };
}
}
