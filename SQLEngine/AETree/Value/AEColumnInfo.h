#pragma once
// The result of a column lookup: the named relation that owns the column and its number there.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    class AENamedRelationalExpr;

    class AEColumnInfo
    {
    public:
        AEColumnInfo() : m_namedRelationalExpr(nullptr), m_columnNumber(0) {}

        AENamedRelationalExpr* GetNamedRelationalExpr() const { return m_namedRelationalExpr; }

        void SetNamedRelationalExpr(AENamedRelationalExpr* in_relation) { m_namedRelationalExpr = in_relation; }

        talvo_uint16 GetColumnNumberInNamedRelationalExpr() const { return m_columnNumber; }

        void SetColumnNumberInNamedRelationalExpr(talvo_uint16 in_column) { m_columnNumber = in_column; }

    private:
        // Not owned.
        AENamedRelationalExpr* m_namedRelationalExpr;
        talvo_uint16 m_columnNumber;
    };
}
}
