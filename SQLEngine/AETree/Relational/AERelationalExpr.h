#pragma once
// The base of every relational node: its columns, the columns its parent needs, column lookup by
// qualified name, the outer-join and may-use-cache flags and the casts to the relational classes.

#include "SQLEngine/AETree/AEQueryOperation.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEColumnInfo;
    class AEQColumnName;
    class AEAggregate;
    class AEBinaryRelationalExpr;
    class AECrossJoin;
    class AEDistinct;
    class AEDummyTable;
    class AEExcept;
    class AEInsertionTable;
    class AEIntersect;
    class AEJoin;
    class AENamedRelationalExpr;
    class AENativeRelationalExpr;
    class AEPivot;
    class AEUnaryRelationalExpr;
    class AEUnpivot;

    class AERelationalExpr : public AEQueryOperation
    {
    public:
        AERelationalExpr* Clone() const override = 0;

        /// Tells the node whether its parent reads column in_column.
        virtual void SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded) = 0;

        /// Looks a qualified column up; throws SEInvalidOperationException here.
        virtual bool FindQColumn(const AEQColumnName& in_name, bool in_unquotedCaseSensitive,
                                 bool in_quotedCaseSensitive, AEColumnInfo& out_info);

        /// Decides where cached results may be used; nothing here.
        virtual void EvaluateUseCaching();

        virtual bool IsNamed() const;
        virtual bool IsUnaryRelationalExpr() const;
        virtual bool IsBinaryRelationalExpr() const;

        /// Each throws SEInvalidOperationException unless the node is of that class.
        virtual AEAggregate* GetAsAggregate();
        virtual const AEAggregate* GetAsAggregate() const;
        virtual AEBinaryRelationalExpr* GetAsBinaryRelationalExpr();
        virtual const AEBinaryRelationalExpr* GetAsBinaryRelationalExpr() const;
        virtual AECrossJoin* GetAsCrossJoin();
        virtual const AECrossJoin* GetAsCrossJoin() const;
        virtual AEDistinct* GetAsDistinct();
        virtual const AEDistinct* GetAsDistinct() const;
        virtual AEDummyTable* GetAsDummyTable();
        virtual const AEDummyTable* GetAsDummyTable() const;
        virtual AEExcept* GetAsExcept();
        virtual const AEExcept* GetAsExcept() const;
        virtual AEIntersect* GetAsIntersect();
        virtual const AEIntersect* GetAsIntersect() const;
        virtual AEJoin* GetAsJoin();
        virtual const AEJoin* GetAsJoin() const;
        virtual AEInsertionTable* GetAsInsertionTable();
        virtual const AEInsertionTable* GetAsInsertionTable() const;
        virtual AENamedRelationalExpr* GetAsNamedRelationalExpr();
        virtual const AENamedRelationalExpr* GetAsNamedRelationalExpr() const;
        virtual AENativeRelationalExpr* GetAsNativeRelationalExpr();
        virtual const AENativeRelationalExpr* GetAsNativeRelationalExpr() const;
        virtual AEPivot* GetAsPivot();
        virtual const AEPivot* GetAsPivot() const;
        virtual AEUnaryRelationalExpr* GetAsUnaryRelationalExpr();
        virtual const AEUnaryRelationalExpr* GetAsUnaryRelationalExpr() const;
        virtual AEUnpivot* GetAsUnpivot();
        virtual const AEUnpivot* GetAsUnpivot() const;

        bool IsRelationalExpr() const override { return true; }

        AERelationalExpr* GetAsRelationalExpr() override { return this; }
        const AERelationalExpr* GetAsRelationalExpr() const override { return this; }

        void SetIsOuterJoinExpr(bool in_isOuterJoinExpr) { m_isOuterJoinExpr = in_isOuterJoinExpr; }

        bool IsOuterJoinExpr() const { return m_isOuterJoinExpr; }

        /// Sets the flag on this node and on every relational node reached through relational
        /// children, without recursion.
        void SetCanUseCache(bool in_canUseCache);

        bool CanUseCache() const { return m_canUseCache; }

    protected:
        AERelationalExpr() : m_isOuterJoinExpr(false), m_canUseCache(false) {}

        AERelationalExpr(const AERelationalExpr& in_other)
            : AEQueryOperation(in_other),
              m_isOuterJoinExpr(in_other.m_isOuterJoinExpr),
              m_canUseCache(in_other.m_canUseCache)
        {
        }

    private:
        bool m_isOuterJoinExpr;
        bool m_canUseCache;
    };
}
}
