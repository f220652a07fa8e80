#pragma once
// Decisions the statement makes for its states and executions: which attributes are cursor
// attributes, and who gathers data-at-execution pieces.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class SqlCTypeMetadata;
    class SqlTypeMetadata;
}
namespace ODBC
{
    namespace StatementHooks
    {
        /// True for the six cursor attributes (sensitivity, scrollable, type, concurrency,
        /// simulate cursor, use bookmarks), which cannot change once a cursor is described.
        bool IsSpecialAttrToSetOnStmt(talvo_int32 in_attribute);

        /// True when this layer gathers and converts a parameter's data-at-execution pieces
        /// itself; false when both the C side (the SQL type standing in for SQL_C_DEFAULT) and
        /// the SQL side are character, wide-character or binary, and the pieces go to the data
        /// store as they come.
        bool ShouldKivHandlePushedParamsFor(const Support::SqlTypeMetadata& in_ipdType,
                                            const Support::SqlCTypeMetadata& in_apdCType);
    }
}
}
