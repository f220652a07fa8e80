#pragma once
// The base of the clock functions without a precision: the local time is read once per Open, so
// every row of one execution sees the same date and time.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETNullaryFn.h"

#include <ctime>

namespace Talvo
{
namespace SQLEngine
{
    class ETClockFn : public ETNullaryFn
    {
    public:
        /// Samples the clock.
        void Open() override;

    protected:
        ETClockFn() : m_time() {}

        /// The local time sampled by the last Open.
        std::tm m_time;
    };
}
}
