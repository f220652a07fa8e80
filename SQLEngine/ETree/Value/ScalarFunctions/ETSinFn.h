#pragma once
// SIN: the sine of an angle in radians.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETDoubleFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETSinFn : public ETDoubleFnT<ETSinFn>
    {
    public:
        using ETDoubleFnT::ETDoubleFnT;

        Support::talvo_wstring GetLogString() const override;

        static double Compute(double x);
    };
}
}
