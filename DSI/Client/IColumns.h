#pragma once
// An ordered list of result columns.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace DSI
{
    class IColumn;

    /// The columns of a result, read by the ODBC layer; indexes are 0-based and 16-bit.
    class IColumns
    {
    public:
        virtual ~IColumns() {}

        /// The column at in_columnNum, still owned by the list or its producer.
        virtual IColumn* GetColumn(talvo_uint16 in_columnNum) const = 0;

        virtual talvo_uint16 GetColumnCount() const = 0;

        /// Logs every column with its own LogColumn.
        virtual void LogColumns(Support::ILogger* in_log) const = 0;

    protected:
        IColumns() {}

    private:
        IColumns(const IColumns&) = delete;
        IColumns& operator=(const IColumns&) = delete;
    };
}
}
