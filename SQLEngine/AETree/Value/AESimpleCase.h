#pragma once
// CASE operand WHEN value THEN value ... [ELSE value] END. Child 0 is the CASE operand, child 1 the
// list of WHEN clauses, child 2 the ELSE value when there is one. Besides the result type, the
// node keeps for each WHEN clause the type in which the operand and the WHEN value are compared.

#include "SQLEngine/AETree/Value/AEValueExpr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AESimpleWhenClause;
    class AEValueList;
    class ICoercionHandler;

    class AESimpleCase : public AEValueExpr
    {
    public:
        /// The ELSE value may be null. A null operand, list or handler, or an empty list, fails an
        /// assertion; an entry that is not a simple WHEN clause throws SEInvalidOperationException.
        AESimpleCase(Support::SharedPtr<AEValueExpr> in_caseOperand, Support::AutoPtr<AEValueList> in_whenClauseList,
                     Support::SharedPtr<AEValueExpr> in_elseClause, ICoercionHandler* in_coercionHandler);

        ~AESimpleCase() override;

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        /// A copy of the operands, of the metadata and of the comparison types; the copied clauses
        /// point at the copy's comparison types. Nothing is worked out again.
        AESimpleCase* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_VX_SIMPLE_CASE; }

        Support::talvo_wstring GetLogString() const override;

        /// 3 with an ELSE, else 2.
        size_t GetChildCount() const override;

        /// Child 0 is null while the operand is taken out; an index past the children throws
        /// SEInvalidArgumentException.
        AENode* GetChild(size_t in_index) override;
        const AENode* GetChild(size_t in_index) const override;

        /// The CASE operand, the WHEN clause list, then the ELSE value when there is one.
        void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override;

        using AENode::UpdateMetadata;

        /// Works out the comparison types and the result type again.
        void UpdateMetadata(DSIExtDataEngineContext& in_context) override;

        AESimpleCase* GetAsSimpleCase() override { return this; }
        const AESimpleCase* GetAsSimpleCase() const override { return this; }

        /// Without an operand throws SEInvalidOperationException.
        AEValueExpr* GetCaseOperand() const;

        /// Fills the empty operand slot and works every type out again; a failure there keeps the
        /// new operand and the old result type. A null operand throws SEInvalidArgumentException,
        /// a second one SEInvalidOperationException.
        void SetCaseOperand(Support::SharedPtr<AEValueExpr> in_caseOperand);

        /// Hands the operand over, detached; the types stay. Without one throws
        /// SEInvalidOperationException.
        Support::SharedPtr<AEValueExpr> TakeCaseOperand();

        AEValueList* GetWhenClauseList() const { return m_whenClauseList.Get(); }

        bool HasElseClause() const { return !m_elseClause.IsNull(); }

        /// Without an ELSE throws SEInvalidOperationException.
        AEValueExpr* GetElseClause() const;

        /// As for the operand.
        void SetElseClause(Support::SharedPtr<AEValueExpr> in_elseClause);

        /// As for the operand.
        Support::SharedPtr<AEValueExpr> TakeElseClause();

        /// Entry i: the type in which the operand is compared with WHEN value i; owned by the node.
        const std::vector<Support::SqlTypeMetadata*>& GetComparisonMetadata() const
        {
            return m_comparisonMetadata.m_entries;
        }

        /// Entry i: the column metadata of that comparison; owned by the node.
        const std::vector<DSI::DSIColumnMetadata*>& GetComparisonColumnMetadata() const
        {
            return m_comparisonColumnMetadata.m_entries;
        }

        /// The common comparison type of all WHEN values, worked out at the first call and kept
        /// from then on; owned by the node.
        Support::SqlTypeMetadata* GetWhenClauseMetadata() const;

    private:
        /// A vector of owned objects, destroyed with it (also when a constructor fails).
        template <typename T>
        struct OwnedEntries
        {
            OwnedEntries() {}
            OwnedEntries(const OwnedEntries&) = delete;
            OwnedEntries& operator=(const OwnedEntries&) = delete;
            ~OwnedEntries()
            {
                for (T* entry : m_entries)
                {
                    delete entry;
                }
            }

            std::vector<T*> m_entries;
        };

        AESimpleCase(const AESimpleCase& in_other);

        void InitializeMetadata();

        /// Replaces entry in_index of both comparison vectors and points the clause at it.
        void ComputeComparison(size_t in_index, AEValueExpr& in_operand, AESimpleWhenClause& io_clause);

        /// Points each WHEN clause at its entry of the comparison types.
        void AttachComparisonsToClauses();

        void ResizeComparisons(size_t in_count);

        AESimpleWhenClause& ClauseAt(size_t in_index) const;

        Support::SharedPtr<AEValueExpr> m_caseOperand;
        Support::AutoPtr<AEValueList> m_whenClauseList;
        Support::SharedPtr<AEValueExpr> m_elseClause;
        // Not owned.
        ICoercionHandler* m_coercionHandler;
        // Each entry owned.
        OwnedEntries<Support::SqlTypeMetadata> m_comparisonMetadata;
        OwnedEntries<DSI::DSIColumnMetadata> m_comparisonColumnMetadata;
        mutable Support::AutoPtr<Support::SqlTypeMetadata> m_whenClauseMetadata;
    };
}
}
