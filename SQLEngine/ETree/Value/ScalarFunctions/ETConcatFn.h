#pragma once
// CONCAT: two strings of one encoding, joined byte by byte.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETBinaryFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETConcatFn : public ETBinaryFnT<unsigned char, unsigned char>
    {
    public:
        using ETBinaryFnT<unsigned char, unsigned char>::ETBinaryFnT;

        Support::talvo_wstring GetLogString() const override;

        /// Copies only the window asked for; 2^32 bytes or more raise NumberCastError.
        bool RetrieveData(Support::DataRequest& io_data) override;
    };
}
}
