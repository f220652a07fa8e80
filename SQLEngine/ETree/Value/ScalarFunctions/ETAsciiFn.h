#pragma once
// ASCII: the code of the first character, 63 ('?') above 255.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETUnaryFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename S>
    class ETAsciiFn : public ETUnaryFnT<unsigned char>
    {
    public:
        using ETUnaryFnT<unsigned char>::ETUnaryFnT;

        Support::talvo_wstring GetLogString() const override;

        /// An empty string gives NULL.
        bool RetrieveData(Support::DataRequest& io_data) override;
    };
}
}
