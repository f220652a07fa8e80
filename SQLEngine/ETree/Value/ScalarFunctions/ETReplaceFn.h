#pragma once
// REPLACE: every occurrence of a string, left to right and without overlapping, replaced.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETTernaryFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename S>
    class ETReplaceFn : public ETTernaryFnT<unsigned char, unsigned char, unsigned char>
    {
    public:
        using ETTernaryFnT<unsigned char, unsigned char, unsigned char>::ETTernaryFnT;

        Support::talvo_wstring GetLogString() const override;

        /// An empty string to find leaves the text; a narrow result of 2^32 bytes or more raises NumberCastError.
        bool RetrieveData(Support::DataRequest& io_data) override;
    };
}
}
