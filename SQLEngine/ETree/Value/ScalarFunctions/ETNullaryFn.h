#pragma once
// A scalar function without arguments: nothing to open, always open.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETScalarFn.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETNullaryFn : public ETScalarFn
    {
    public:
        /// A class that fixes a value per execution (a clock, a random draw) overrides this.
        void Open() override {}

        void Close() override {}

        bool IsOpen() override { return true; }

        void Reset() override {}
    };
}
}
