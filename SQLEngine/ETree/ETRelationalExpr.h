#pragma once
// The execution-tree relational operator: algebra nodes keep only pointers to it, and a column
// reference asks a materialized join for its output columns.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace DSI
{
    class IColumn;
}

namespace SQLEngine
{
    /// The execution node types that an algebra node tells apart.
    enum ETNodeType : talvo_int32
    {
        ET_NT_CONDITIONED_JOIN = 50,
        ET_NT_CROSS_JOIN = 52,
        ET_NT_FULL_OUTER_JOIN = 55,
        ET_NT_INNER_JOIN = 62,
        ET_NT_LEFT_OUTER_JOIN = 64,
        ET_NT_RIGHT_OUTER_JOIN = 68
    };

    class ETRelationalExpr
    {
    public:
        virtual ~ETRelationalExpr() {}

        virtual ETNodeType GetNodeType() const = 0;

        /// Output column in_column; not owned by the caller.
        virtual DSI::IColumn* GetColumn(talvo_uint16 in_column) = 0;
    };
}
}
