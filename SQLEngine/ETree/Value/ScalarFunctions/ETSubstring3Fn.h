#pragma once
// SUBSTRING(string, start, length): at most length characters from a 1-based position.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETTernaryFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename S>
    class ETSubstring3Fn : public ETTernaryFnT<unsigned char, int, int>
    {
    public:
        using ETTernaryFnT<unsigned char, int, int>::ETTernaryFnT;

        Support::talvo_wstring GetLogString() const override;

        /// A start below 1 counts as 1; a negative length gives the empty string.
        bool RetrieveData(Support::DataRequest& io_data) override;
    };
}
}
