#pragma once
// LOCATE(find, string): the 1-based character position of the first occurrence, or 0.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETBinaryFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename S>
    class ETLocate2Fn : public ETBinaryFnT<unsigned char, unsigned char>
    {
    public:
        using ETBinaryFnT<unsigned char, unsigned char>::ETBinaryFnT;

        Support::talvo_wstring GetLogString() const override;

        /// An empty string to find gives 1 in the narrow form (0 in an empty string) and 0 in the wide form.
        bool RetrieveData(Support::DataRequest& io_data) override;
    };
}
}
