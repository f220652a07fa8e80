#pragma once
// INSERT(string, start, length, insert): the string with length characters from a 1-based start replaced by another.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETQuaternaryFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename S>
    class ETInsertFn : public ETQuaternaryFnT<unsigned char, int, int, unsigned char>
    {
    public:
        using ETQuaternaryFnT::ETQuaternaryFnT;

        Support::talvo_wstring GetLogString() const override;

        /// A start below 1 inserts at the front and one past the end appends; a negative length
        /// deletes nothing; a result of 2^32 bytes or more raises NumberCastError.
        bool RetrieveData(Support::DataRequest& io_data) override;

    private:
        // The last result, reused from row to row.
        S m_buffer;
    };
}
}
