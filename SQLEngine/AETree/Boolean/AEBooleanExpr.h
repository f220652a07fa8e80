#pragma once
// The base of every condition node: the result type and column metadata that predicates compute
// when they are made (and clones copy), the optimizer's has-been-optimized flag, the execution
// node built from it, and the casts to the boolean classes.

#include "SQLEngine/AETree/AENode.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace DSI
{
    class DSIColumnMetadata;
}

namespace SQLEngine
{
    class AEAnd;
    class AEBinaryBooleanExpr;
    class AEBooleanTrue;
    class AEComparison;
    class AEExistsPredicate;
    class AEInPredicate;
    class AELikePredicate;
    class AENot;
    class AENullPredicate;
    class AEOr;
    class AEQuantifiedComparison;
    class SEMaterializedCondition;

    class AEBooleanExpr : public AENode
    {
    public:
        ~AEBooleanExpr() override;

        AEBooleanExpr* Clone() const override = 0;

        bool IsBooleanExpr() const override { return true; }

        AEBooleanExpr* GetAsBooleanExpr() override { return this; }
        const AEBooleanExpr* GetAsBooleanExpr() const override { return this; }

        virtual bool IsBinaryBooleanExpr() const;

        /// Throws SEInvalidOperationException unless the node is an AND or an OR.
        virtual AEBinaryBooleanExpr* GetAsBinaryBooleanExpr();
        virtual const AEBinaryBooleanExpr* GetAsBinaryBooleanExpr() const;

        /// True for the predicates, false for the connectives and the constant.
        virtual bool IsPredicate() const;

        /// Takes the result type over; the one already held changes nothing.
        virtual void SetMetadata(Support::AutoPtr<Support::SqlTypeMetadata> in_metadata);

        /// The result type, kept by the node; null when none was set.
        virtual Support::SqlTypeMetadata* GetMetadata() const;

        /// Takes the result column metadata over; the one already held changes nothing.
        virtual void SetColumnMetadata(Support::AutoPtr<DSI::DSIColumnMetadata> in_columnMetadata);

        /// Kept by the node; null when none was set.
        virtual DSI::DSIColumnMetadata* GetColumnMetadata();
        virtual const DSI::DSIColumnMetadata* GetColumnMetadata() const;

        virtual void SetHasBeenOptimized(bool in_hasBeenOptimized);
        virtual bool HasBeenOptimized() const;

        /// Each throws SEInvalidOperationException naming itself unless the node is of that class.
        virtual AEAnd* GetAsAnd();
        virtual const AEAnd* GetAsAnd() const;
        virtual AEBooleanTrue* GetAsBooleanTrue();
        virtual const AEBooleanTrue* GetAsBooleanTrue() const;
        virtual AEComparison* GetAsComparison();
        virtual const AEComparison* GetAsComparison() const;
        virtual AEExistsPredicate* GetAsExistsPredicate();
        virtual const AEExistsPredicate* GetAsExistsPredicate() const;
        virtual AEInPredicate* GetAsInPredicate();
        virtual const AEInPredicate* GetAsInPredicate() const;
        virtual AELikePredicate* GetAsLikePredicate();
        virtual const AELikePredicate* GetAsLikePredicate() const;
        virtual AENot* GetAsNot();
        virtual const AENot* GetAsNot() const;
        virtual AENullPredicate* GetAsNullPredicate();
        virtual const AENullPredicate* GetAsNullPredicate() const;
        virtual AEOr* GetAsOr();
        virtual const AEOr* GetAsOr() const;
        virtual AEQuantifiedComparison* GetAsQuantifiedComparison();
        virtual const AEQuantifiedComparison* GetAsQuantifiedComparison() const;

        /// Not owned; a null one throws SEInvalidArgumentException.
        void SetMaterializedExpr(SEMaterializedCondition* in_materializedExpr);

        /// Null until the tree is materialized; a clone starts without one.
        SEMaterializedCondition* GetMaterializedExpr() const { return m_materializedExpr; }

    protected:
        AEBooleanExpr();

        /// Deep copies of the metadata and the flag; no parent and no materialized expression.
        AEBooleanExpr(const AEBooleanExpr& in_other);

    private:
        Support::AutoPtr<Support::SqlTypeMetadata> m_metadata;
        Support::AutoPtr<DSI::DSIColumnMetadata> m_columnMetadata;
        bool m_hasBeenOptimized;
        SEMaterializedCondition* m_materializedExpr;
    };
}
}
