#pragma once
// What the engine's catalog sources share: forward-only moves and writing the numeric and NULL
// cells of catalog rows into the pipeline's buffers.

#include "DSI/Client/DSIOutputMetadataColumnTag.h"
#include "DSI/Client/IColumn.h"
#include "DSI/Core/DSIResultTypes.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <cstring>
#include <map>

namespace Talvo
{
namespace DSI
{
    class IConnection;
}
namespace Support
{
    class SqlTypeMetadata;
}
namespace SQLEngine
{
    /// The restriction text of in_tag; NULL when the request has none.
    Support::talvo_wstring DSIExtGetRestriction(
        const std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions,
        DSI::DSIOutputMetadataColumnTag in_tag);

    /// COLUMN_SIZE: the precision of a binary-radix approximate type, else the column size; -4
    /// (SQL_NO_TOTAL) when it is not defined or does not fit a signed 32-bit cell.
    bool DSIExtOutputColumnSize(const Support::SqlTypeMetadata& in_type, Support::SqlData* io_data);

    /// BUFFER_LENGTH: for character types the length times the bytes of a code point of the
    /// application's C character data, else the octet length; -4 when undefined or too large.
    bool DSIExtOutputBufferLength(DSI::IConnection& in_connection, const Support::SqlTypeMetadata& in_type,
                                  Support::SqlData* io_data);

    /// CHAR_OCTET_LENGTH: the octet length of character and binary types (-4 when too large),
    /// NULL for the others.
    bool DSIExtOutputCharOctetLength(const Support::SqlTypeMetadata& in_type, Support::SqlData* io_data);

    /// The NULLABLE code of a nullability: 0 no nulls, 1 nullable, 2 unknown.
    inline talvo_int16 DSIExtNullableCode(DSI::DSINullable in_nullable)
    {
        return (DSI::DSI_NO_NULLS == in_nullable) ? 0 : ((DSI::DSI_NULLABLE == in_nullable) ? 1 : 2);
    }

    /// DSIException "ResultSetTraverseDirNotSupported" with the direction unless it is
    /// DSI_DIR_NEXT.
    void DSIExtCheckForwardOnly(DSI::DSIDirection in_direction);

    /// Each returns false: a fixed-size value never has more to read.
    inline bool DSIExtOutputNull(Support::SqlData* io_data)
    {
        io_data->SetNull(true);
        return false;
    }

    inline bool DSIExtOutputInt16(talvo_int16 in_value, Support::SqlData* io_data)
    {
        io_data->SetNull(false);
        std::memcpy(io_data->GetBuffer(), &in_value, sizeof(in_value));
        return false;
    }

    inline bool DSIExtOutputInt32(talvo_int32 in_value, Support::SqlData* io_data)
    {
        io_data->SetNull(false);
        std::memcpy(io_data->GetBuffer(), &in_value, sizeof(in_value));
        return false;
    }

    inline bool DSIExtOutputBit(bool in_value, Support::SqlData* io_data)
    {
        io_data->SetNull(false);
        const talvo_uint8 value = in_value ? 1 : 0;
        std::memcpy(io_data->GetBuffer(), &value, sizeof(value));
        return false;
    }
}
}
