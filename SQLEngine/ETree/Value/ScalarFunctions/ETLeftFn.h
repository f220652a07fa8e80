#pragma once
// LEFT: the first n characters.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETBinaryFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename S>
    class ETLeftFn : public ETBinaryFnT<unsigned char, int>
    {
    public:
        using ETBinaryFnT<unsigned char, int>::ETBinaryFnT;

        Support::talvo_wstring GetLogString() const override;

        /// A negative count gives the empty string.
        bool RetrieveData(Support::DataRequest& io_data) override;
    };
}
}
