#pragma once
// LOCATE(find, string, start): the first occurrence at or after a 1-based character position.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETTernaryFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename S>
    class ETLocate3Fn : public ETTernaryFnT<unsigned char, unsigned char, int>
    {
    public:
        using ETTernaryFnT<unsigned char, unsigned char, int>::ETTernaryFnT;

        Support::talvo_wstring GetLogString() const override;

        /// Positions count from the start of the string.
        bool RetrieveData(Support::DataRequest& io_data) override;
    };
}
}
