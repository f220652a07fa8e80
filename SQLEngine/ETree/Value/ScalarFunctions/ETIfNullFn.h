#pragma once
// IFNULL(value, replacement): the value unless it is NULL, else the replacement, both of the
// call's result type. The replacement is evaluated only for a NULL value.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETBinaryFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETIfNullFn : public ETBinaryFnT<unsigned char, unsigned char>
    {
    public:
        using ETBinaryFnT<unsigned char, unsigned char>::ETBinaryFnT;

        Support::talvo_wstring GetLogString() const override;

        /// The window of the caller's request of the value chosen; true while more remains.
        bool RetrieveData(Support::DataRequest& in_data) override;
    };
}
}
