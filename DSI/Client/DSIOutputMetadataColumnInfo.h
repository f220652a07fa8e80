#pragma once
// What each catalog output column tag stands for: name, SQL type, nullability and length.

#include "DSI/Client/DSIMetadataTableID.h"
#include "DSI/Client/DSIOutputMetadataColumnTag.h"

namespace Talvo
{
namespace Support
{
    class talvo_wstring;
}

namespace DSI
{
    /// One row of the tag table.
    struct DSIOutputMetadataColumnInfo
    {
        DSIOutputMetadataColumnTag m_tag;

        /// The ODBC 3 name, before the renaming rules; null for a tag without a column.
        const wchar_t* m_name;

        /// ODBC SQL type code.
        talvo_int16 m_sqlType;

        bool m_isUnsigned;

        bool m_isNullable;

        /// The tag the column's values are read under; its own tag but for the two
        /// user-defined-type columns that share another tag's values.
        DSIOutputMetadataColumnTag m_outputTag;

        /// The connection property that gives the length (a DSIConnPropertyKey), or -1 when
        /// the length is m_fixedSize.
        talvo_int32 m_sizeProperty;

        /// The length in characters; 0 for the numeric and other non-string columns.
        talvo_uint16 m_fixedSize;
    };

    /// The row for in_tag, or null when the tag has no output column.
    const DSIOutputMetadataColumnInfo* GetOutputMetadataColumnInfo(talvo_int32 in_tag);

    /// The column name of in_tag in a result of kind in_kind, after the renaming rules for
    /// OLE DB clients, ODBC 2 applications and JDBC clients. in_tag must have a column.
    Support::talvo_wstring GetOutputMetadataColumnName(
        DSIOutputMetadataColumnTag in_tag,
        DSIMetadataTableID in_kind,
        bool in_isOLEDB,
        bool in_isODBC3,
        bool in_isJDBC);
}
}
