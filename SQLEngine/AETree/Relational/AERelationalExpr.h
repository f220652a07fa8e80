#pragma once
// The base of every relational node: its columns, the columns its parent needs, column lookup by
// qualified name, the outer-join and may-use-cache flags, the casts to the relational classes, and
// the links to the rest of the engine: the column references bound to it, the execution node built
// for it and the node it was copied from.

#include "SQLEngine/AETree/AEQueryOperation.h"
#include "SQLEngine/DSIExt/DSIExtIndexMetadataList.h"

#include <unordered_map>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AEColumn;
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
    class AEProcedure;
    class AEProject;
    class AESelect;
    class AESubQuery;
    class AETable;
    class AETableConstructor;
    class AETop;
    class AEUnaryRelationalExpr;
    class AEUnion;
    class AEUnpivot;
    class SEMaterializedRelation;

    class AERelationalExpr : public AEQueryOperation
    {
    public:
        /// Tells every column reference still bound to the node that it is gone.
        ~AERelationalExpr() override;

        AERelationalExpr* Clone() const override = 0;

        /// Tells the node whether its parent reads column in_column.
        virtual void SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded) = 0;

        /// Looks a qualified column up; throws SEInvalidOperationException here.
        virtual bool FindQColumn(const AEQColumnName& in_name, bool in_unquotedCaseSensitive,
                                 bool in_quotedCaseSensitive, AEColumnInfo& out_info);

        /// Decides where cached results may be used; nothing here.
        virtual void EvaluateUseCaching();

        /// The indexes the node offers; an empty list here. Not owned by the caller.
        virtual const DSIExtIndexMetadataList* GetIndexes() const;

        /// Appends a column reference bound to this node; duplicates are kept.
        virtual void AddReferencedColumn(AEColumn* in_column);

        /// The bound column references, in registration order.
        virtual const std::vector<AEColumn*>& GetReferencedColumns() const;

        /// Removes the first entry equal to in_column; an absent one changes nothing.
        virtual void RemoveReferencedColumn(AEColumn* in_column);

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
        virtual AEProcedure* GetAsProcedure();
        virtual const AEProcedure* GetAsProcedure() const;
        virtual AEProject* GetAsProject();
        virtual const AEProject* GetAsProject() const;
        virtual AESelect* GetAsSelect();
        virtual const AESelect* GetAsSelect() const;
        virtual AESubQuery* GetAsSubQuery();
        virtual const AESubQuery* GetAsSubQuery() const;
        virtual AETable* GetAsTable();
        virtual const AETable* GetAsTable() const;
        virtual AETableConstructor* GetAsTableConstructor();
        virtual const AETableConstructor* GetAsTableConstructor() const;
        virtual AETop* GetAsTop();
        virtual const AETop* GetAsTop() const;
        virtual AEUnion* GetAsUnion();
        virtual const AEUnion* GetAsUnion() const;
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

        /// The execution node built for this one; not owned, null until the materializer sets it
        /// and again after the statement's reset.
        SEMaterializedRelation* GetMaterializedExpr() const { return m_materializedExpr; }

        void SetMaterializedExpr(SEMaterializedRelation* in_materializedExpr)
        {
            m_materializedExpr = in_materializedExpr;
        }

        /// The node this one was copied from (not that node's origin); null for a node not made by
        /// copying. Not owned.
        AERelationalExpr* GetOrigin() const { return m_origin; }

    protected:
        AERelationalExpr();

        /// Copies both flags and remembers the source; nothing materialized, no bound columns, no
        /// indexes.
        AERelationalExpr(const AERelationalExpr& in_other);

    private:
        // Nothing adds entries here: nodes that offer indexes override GetIndexes.
        DSIExtIndexMetadataList m_indexes;
        bool m_canUseCache;
        SEMaterializedRelation* m_materializedExpr;
        AERelationalExpr* m_origin;
        std::vector<AEColumn*> m_referencedColumns;
        // How often each column stands in m_referencedColumns: a column registered once is
        // looked for from the end, where the columns of a fresh copy stand.
        std::unordered_map<AEColumn*, size_t> m_referenceCounts;
        bool m_isOuterJoinExpr;
    };
}
}
