#pragma once
// SUBSTRING(string, start): the characters from a 1-based position to the end.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETBinaryFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename S>
    class ETSubstring2Fn : public ETBinaryFnT<unsigned char, int>
    {
    public:
        using ETBinaryFnT<unsigned char, int>::ETBinaryFnT;

        Support::talvo_wstring GetLogString() const override;

        /// A start below 1 counts as 1; past the end it gives the empty string.
        bool RetrieveData(Support::DataRequest& io_data) override;
    };
}
}
