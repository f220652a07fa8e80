#pragma once
// UCASE and UPPER: the text in upper case, by the full Unicode mapping of the US locale.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETUnaryFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename S>
    class ETUCaseFn : public ETUnaryFnT<unsigned char>
    {
    public:
        using ETUnaryFnT<unsigned char>::ETUnaryFnT;

        Support::talvo_wstring GetLogString() const override;

        /// The length may change ('\u00df' gives "SS").
        bool RetrieveData(Support::DataRequest& io_data) override;
    };
}
}
