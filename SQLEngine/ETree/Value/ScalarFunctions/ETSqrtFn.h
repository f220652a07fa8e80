/*
 * The class passes itself to ETDoubleFnT, so the base can reach the static Compute without a
 * virtual call.
 */
#pragma once
// SQRT: the square root.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETDoubleFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETSqrtFn : public ETDoubleFnT<ETSqrtFn>
    {
    public:
        using ETDoubleFnT::ETDoubleFnT;

        Support::talvo_wstring GetLogString() const override;

        static double Compute(double x);
    };
}
}
