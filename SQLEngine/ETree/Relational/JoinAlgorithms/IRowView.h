#pragma once
// A stored join row as its cells and its info column: the 64-bit value (the hash join keeps the
// row's hash there) that later steps read instead of working it out again.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace DSI
{
    class IColumn;
}

namespace SQLEngine
{
    class IRowView
    {
    public:
        virtual ~IRowView() {}

        /// The cell's bytes and their length; null for NULL.
        virtual const void* GetColumn(talvo_uint32& out_length, talvo_uint16 in_column) = 0;

        /// The column's description, owned elsewhere.
        virtual DSI::IColumn* GetColumn(talvo_uint16 in_column) = 0;

        virtual talvo_uint64 ReadInfoColumn() = 0;

        virtual void UpdateInfoColumn(const unsigned char* in_data, talvo_int32 in_length) = 0;

        virtual void UpdateInfoColumn(talvo_uint64 in_value) = 0;

        /// Whether the info column no longer holds the value the row's cells give.
        virtual void SetIsInfoStale(bool in_isStale) = 0;

        virtual bool GetIsInfoStale() const = 0;
    };
}
}
