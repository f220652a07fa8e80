#pragma once
// LCASE and LOWER: the text in lower case, by the full Unicode mapping of the US locale.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETUnaryFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename S>
    class ETLCaseFn : public ETUnaryFnT<unsigned char>
    {
    public:
        using ETUnaryFnT<unsigned char>::ETUnaryFnT;

        Support::talvo_wstring GetLogString() const override;

        /// The length may change.
        bool RetrieveData(Support::DataRequest& io_data) override;
    };
}
}
