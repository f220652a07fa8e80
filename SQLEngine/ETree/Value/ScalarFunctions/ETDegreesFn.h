/*
 * Passes itself to ETDoubleFnT as the template argument, so that the base reaches Compute without
 * a virtual call.
 */
#pragma once
// DEGREES: radians as degrees.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETDoubleFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETDegreesFn : public ETDoubleFnT<ETDegreesFn>
    {
    public:
        using ETDoubleFnT::ETDoubleFnT;

        Support::talvo_wstring GetLogString() const override;

        static double Compute(double x);
    };
}
}
