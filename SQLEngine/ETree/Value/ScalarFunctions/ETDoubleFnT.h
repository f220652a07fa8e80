#pragma once
// A function of one double giving a double: FnT supplies static double Compute(double), which
// raises its domain errors.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETUnaryFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename FnT>
    class ETDoubleFnT : public ETUnaryFnT<double>
    {
    public:
        using ETUnaryFnT::ETUnaryFnT;

        bool RetrieveData(Support::DataRequest& io_data) override
        {
            if (RetrieveArguments(io_data))
            {
                ETResultValue<double>(io_data) = FnT::Compute(*m_typeData);
            }
            return false;
        }
    };
}
}
