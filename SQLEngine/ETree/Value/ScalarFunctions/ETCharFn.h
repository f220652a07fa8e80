#pragma once
// CHAR: the character of a code from 0 to 255 (ISO-8859-1).

#include "SQLEngine/ETree/Value/ScalarFunctions/ETUnaryFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETCharFn : public ETUnaryFnT<int>
    {
    public:
        using ETUnaryFnT<int>::ETUnaryFnT;

        Support::talvo_wstring GetLogString() const override;

        /// A code outside 0 to 255 gives NULL.
        bool RetrieveData(Support::DataRequest& io_data) override;
    };
}
}
