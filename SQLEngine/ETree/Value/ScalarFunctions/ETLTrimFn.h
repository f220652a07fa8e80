#pragma once
// LTRIM: the string without its leading blanks (narrow: bytes 9 to 13 and 32; wide: blanks and tabs).

#include "SQLEngine/ETree/Value/ScalarFunctions/ETUnaryFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename S>
    class ETLTrimFn : public ETUnaryFnT<unsigned char>
    {
    public:
        using ETUnaryFnT<unsigned char>::ETUnaryFnT;

        Support::talvo_wstring GetLogString() const override;

        /// Blanks alone give the empty string.
        bool RetrieveData(Support::DataRequest& io_data) override;
    };
}
}
