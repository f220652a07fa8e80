#pragma once
// REPEAT: a string n times, byte by byte.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETBinaryFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETRepeatFn : public ETBinaryFnT<unsigned char, int>
    {
    public:
        using ETBinaryFnT<unsigned char, int>::ETBinaryFnT;

        Support::talvo_wstring GetLogString() const override;

        /// A negative count gives NULL; copies only the window asked for; 2^32 bytes or more raise NumberCastError.
        bool RetrieveData(Support::DataRequest& io_data) override;
    };
}
}
