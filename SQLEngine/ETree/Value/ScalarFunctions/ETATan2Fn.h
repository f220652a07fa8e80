#pragma once
// ATAN2(y, x): the angle in radians of the point (x, y).

#include "SQLEngine/ETree/Value/ScalarFunctions/ETBinaryFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETATan2Fn : public ETBinaryFnT<double, double>
    {
    public:
        using ETBinaryFnT::ETBinaryFnT;

        Support::talvo_wstring GetLogString() const override;

        /// The origin raises SE_ERR_SCALAR_FN_DOMAIN_ERROR.
        bool RetrieveData(Support::DataRequest& io_data) override;
    };
}
}
