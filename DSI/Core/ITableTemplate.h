#pragma once
// A data store's handle on a table being created and filled by CREATE TABLE ... AS SELECT: one
// AppendRow per row, then its cells through WriteData, then Finalize.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class SqlData;
}

namespace DSI
{
    class ITableTemplate
    {
    public:
        virtual ~ITableTemplate() {}

        /// Completes the table once every row is written.
        virtual void Finalize() = 0;

        /// Starts a new row.
        virtual void AppendRow() = 0;

        /// Writes a cell of the current row from in_offset of the value (in bytes); in_isDefault
        /// asks for the column's default. True when the value was truncated.
        virtual bool WriteData(talvo_uint16 in_column, Support::SqlData* in_data, talvo_int64 in_offset,
                               bool in_isDefault) = 0;

    protected:
        ITableTemplate() {}
    };
}
}
