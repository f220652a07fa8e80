#pragma once
// The base of every algebra-tree node: the parent link, the children, validation, equivalence and
// the casts to the node families.

#include "SQLEngine/AETree/AENodeType.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <cstddef>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AEBooleanExpr;
    class AENodeIterator;
    class AENodeVisitor;
    class AEQueryOperation;
    class AERelationalExpr;
    class AESetClause;
    class AESetClauseList;
    class AEStatement;
    class AEUnpivotGroupDefinition;
    class AEValueExpr;
    class AEValueList;
    class AEWithClause;
    class DSIExtDataEngineContext;

    class AENode
    {
    public:
        virtual ~AENode();

        /// Calls the visit operation of the node's own class.
        virtual void AcceptVisitor(AENodeVisitor& in_visitor) = 0;

        /// A deep copy without a parent, owned by the caller. Trees of any depth are copied
        /// without deep recursion: a copy receives its operands before the outermost Clone returns.
        virtual AENode* Clone() const = 0;

        virtual AENodeType GetNodeType() const = 0;

        virtual Support::talvo_wstring GetLogString() const = 0;

        virtual size_t GetChildCount() const = 0;

        /// An index not below GetChildCount throws SEInvalidArgumentException.
        virtual AENode* GetChild(size_t in_index) = 0;
        virtual const AENode* GetChild(size_t in_index) const = 0;

        /// Runs ValidateNode on every node of the subtree, in pre-order, without recursion.
        virtual void Validate();

        /// Structural equality: IsEqual on each pair of nodes and equal child counts, over the
        /// whole subtree, without recursion. The two operands of a commutative node may also
        /// match crossed.
        virtual bool IsEquivalent(const AENode* in_another) const;

        virtual bool IsBooleanExpr() const;
        virtual bool IsQueryOperation() const;
        virtual bool IsRelationalExpr() const;
        virtual bool IsStatement() const;
        virtual bool IsValueExpr() const;

        /// Each throws SEInvalidOperationException unless the class is of that family.
        virtual AEBooleanExpr* GetAsBooleanExpr();
        virtual const AEBooleanExpr* GetAsBooleanExpr() const;
        virtual AEQueryOperation* GetAsQueryOperation();
        virtual const AEQueryOperation* GetAsQueryOperation() const;
        virtual AERelationalExpr* GetAsRelationalExpr();
        virtual const AERelationalExpr* GetAsRelationalExpr() const;
        virtual AESetClause* GetAsSetClause();
        virtual const AESetClause* GetAsSetClause() const;
        virtual AESetClauseList* GetAsSetClauseList();
        virtual const AESetClauseList* GetAsSetClauseList() const;
        virtual AEStatement* GetAsStatement();
        virtual const AEStatement* GetAsStatement() const;
        virtual AEUnpivotGroupDefinition* GetAsUnpivotGroupDefinition();
        virtual const AEUnpivotGroupDefinition* GetAsUnpivotGroupDefinition() const;
        virtual AEValueExpr* GetAsValueExpr();
        virtual const AEValueExpr* GetAsValueExpr() const;
        virtual AEValueList* GetAsValueList();
        virtual const AEValueList* GetAsValueList() const;
        virtual AEWithClause* GetAsWithClause();
        virtual const AEWithClause* GetAsWithClause() const;

        /// Appends the nodes the result is computed from directly; nothing here.
        virtual void GetDirectDependencies(std::vector<AENode*>& out_dependencies);

        /// Calls the reference form and answers true.
        virtual bool UpdateMetadata(DSIExtDataEngineContext* in_context);

        /// Recomputes the node's metadata after its operands changed; nothing here.
        virtual void UpdateMetadata(DSIExtDataEngineContext& in_context);

        /// Equality of the node itself, children aside: the same node type here.
        virtual bool IsEqual(const AENode* in_another) const;

        AENode* GetParent() const { return m_parent; }

        void SetParent(AENode* in_parent) { m_parent = in_parent; }

        AENodeIterator GetChildren();

    protected:
        AENode() : m_parent(nullptr) {}

        /// A copy starts without a parent.
        AENode(const AENode&) : m_parent(nullptr) {}

        /// The node's own checks, children aside; nothing here.
        virtual void ValidateNode();

        /// Whether the node's two children may be swapped without changing its value; false here.
        virtual bool IsCommutative() const;

    private:
        AENode& operator=(const AENode&) = delete;

        // Not owned; null for a root or a node not yet attached.
        AENode* m_parent;
    };

    /// Iterates the direct children of one node; the child count is read once.
    class AENodeIterator
    {
    public:
        /// A null node throws SEInvalidArgumentException.
        explicit AENodeIterator(AENode* in_node);

        bool HasMore() const { return m_nextIndex < m_childCount; }

        /// The next child (null where a position is empty); past the end throws
        /// SEInvalidOperationException.
        AENode* GetNext();

    private:
        size_t m_childCount;
        size_t m_nextIndex;
        AENode* m_parent;
    };
}
}
