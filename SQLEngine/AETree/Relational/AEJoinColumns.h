#pragma once
// The columns of a join or cross join: the left operand's, numbered from 0, then the right's.
// They are counted once, when the join is made, as node metadata is, so a chain of joins of any
// length is made in linear time. An operand put in place of another must have as many columns:
// each use checks the count against the operands' own. Nested joins are walked through without
// recursion.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace DSI
{
    class IColumn;
}

namespace SQLEngine
{
    class AEBinaryRelationalExpr;
    class AEColumnInfo;
    class AEQColumnName;
    class AERelationalExpr;

    /// A missing operand throws AEInvalidAetException.
    class AEJoinColumns
    {
    public:
        /// Counts both operands' columns; a sum above 65535 throws "NumberCastError", as such a
        /// join could not number its columns.
        explicit AEJoinColumns(const AEBinaryRelationalExpr& in_join);

        /// A count that no longer equals the operands' own (an operand was replaced with one of
        /// another width) throws AEInvalidAetException.
        talvo_uint16 GetColumnCount(const AEBinaryRelationalExpr& in_join) const;

        /// Past the count throws SEInvalidArgumentException.
        DSI::IColumn* GetColumn(AEBinaryRelationalExpr& in_join, talvo_uint16 in_column) const;

        /// A left column goes to the left operand, any other to the right one, renumbered.
        static void SetDataNeeded(AEBinaryRelationalExpr& in_join, talvo_uint16 in_column, bool in_isNeeded);

        /// Asks both operands. A name both know raises SE_ERR_NON_UNIQUE_COL_REF with the
        /// qualified name; an empty column part throws SEInvalidArgumentException.
        static bool FindQColumn(AEBinaryRelationalExpr& in_join, const AEQColumnName& in_name,
                                bool in_unquotedCaseSensitive, bool in_quotedCaseSensitive, AEColumnInfo& out_info);

    private:
        /// The operand's column count; a join's as it counted it, so no join below is walked.
        static unsigned long CountOf(const AERelationalExpr& in_operand);

        talvo_uint16 m_count;
    };
}
}
