#pragma once
// ASIN: the arc sine in radians.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETDoubleFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETASinFn : public ETDoubleFnT<ETASinFn>
    {
    public:
        using ETDoubleFnT::ETDoubleFnT;

        Support::talvo_wstring GetLogString() const override;

        static double Compute(double x);
    };
}
}
