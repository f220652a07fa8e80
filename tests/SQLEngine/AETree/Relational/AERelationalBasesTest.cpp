// The unary and binary relational bases: operands, parent links, dependencies and the casts.

#include "SQLEngine/AETree/AETreeTestNodes.h"

#include "SQLEngine/AETree/Relational/AEBinaryRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AEDistinct.h"
#include "SQLEngine/Core/SESqlEngineException.h"

#include <gtest/gtest.h>

namespace AETreeTest
{
namespace
{
    // Operands are owned through this pointer: constructors and setters take it by value, takers
    // return it. The tests therefore note the raw node before moving it in, and check identity and
    // parent links through that.
    typedef AutoPtr<AERelationalExpr> Relation;

    // Fills in what the binary base leaves open with stubs, so that the test exercises the base's
    // handling of operands and nothing else. It shows no columns, so the column methods are not
    // tested through it.
    class BinaryRelationBase : public AEBinaryRelationalExpr
    {
    public:
        BinaryRelationBase(Relation in_left, Relation in_right)
            : AEBinaryRelationalExpr(std::move(in_left), std::move(in_right))
        {
        }
        // Leaves the copying of both operands to the base; the clone checks below depend on it.
        BinaryRelationBase(const BinaryRelationBase& in_other) : AEBinaryRelationalExpr(in_other) {}
        talvo_uint16 GetColumnCount() const override { return 0; }
        DSI::IColumn* GetColumn(talvo_uint16) override { return nullptr; }
        void SetDataNeeded(talvo_uint16, bool) override {}
    };
    // Gives the stub a node type, that of the cross join, and has its instances counted with the
    // other live nodes.
    typedef Counted<BinaryRelationBase, AE_NT_RX_CROSSJOIN> BinaryRelation;

    // Different column counts make the relations easy to tell apart, as when an operand is
    // replaced by another.
    Relation MakeRelation(size_t in_columns)
    {
        return Relation(new Table(Cols(in_columns, SQL_INTEGER)));
    }
}

TEST(AERelationalBasesTest, BinaryBaseOperandsAndCasts)
{
    const int before = LiveNodes::Count();
    {
        Relation left = MakeRelation(1);
        Relation right = MakeRelation(2);
        // After the move the local owners are empty, so the nodes have to be noted here.
        AERelationalExpr* leftNode = left.Get();
        AERelationalExpr* rightNode = right.Get();
        BinaryRelation node(std::move(left), std::move(right));
        EXPECT_TRUE(node.IsBinaryRelationalExpr());
        EXPECT_FALSE(node.IsUnaryRelationalExpr());
        EXPECT_EQ(&node, node.GetAsBinaryRelationalExpr());
        // The const reference picks the const overload of the cast, which must lead to the same
        // node.
        EXPECT_EQ(&node, static_cast<const BinaryRelation&>(node).GetAsBinaryRelationalExpr());
        ASSERT_EQ(2u, node.GetChildCount());
        EXPECT_EQ(leftNode, node.GetChild(0));
        EXPECT_EQ(rightNode, node.GetChild(1));
        EXPECT_EQ(&node, leftNode->GetParent());
        EXPECT_EQ(&node, rightNode->GetParent());
        std::vector<AENode*> dependencies;
        node.GetDirectDependencies(dependencies);
        EXPECT_EQ((std::vector<AENode*>{leftNode, rightNode}), dependencies);
        EXPECT_THROW(node.GetChild(2), SEInvalidArgumentException);

        // A filled position refuses a setter; a taken operand comes back detached.
        EXPECT_THROW(node.SetLeftOperand(MakeRelation(3)), SEInvalidOperationException);
        // The refused setter must leave the old left operand where it was.
        EXPECT_EQ(leftNode, node.GetLeftOperand());
        Relation taken = node.TakeRightOperand();
        EXPECT_EQ(nullptr, taken->GetParent());
        // The position stays and holds null; it is not closed up, so the left operand remains
        // child 0.
        EXPECT_EQ(nullptr, node.GetChild(1));
        EXPECT_THROW(node.TakeRightOperand(), SEInvalidOperationException);
        // The position is empty at this moment, so the refusal is due to the null argument and not
        // to a filled place.
        EXPECT_THROW(node.SetRightOperand(Relation()), SEInvalidArgumentException);
        // Putting the operand back has to restore the parent link that taking it had cleared.
        node.SetRightOperand(std::move(taken));
        EXPECT_EQ(&node, rightNode->GetParent());

        AutoPtr<AERelationalExpr> copy(node.Clone());
        EXPECT_TRUE(copy->IsEquivalent(&node));
        EXPECT_EQ(nullptr, copy->GetParent());
        // The copied operand must point to the copy as its parent; a link copied as it stood would
        // lead to the source.
        EXPECT_EQ(copy.Get(), copy->GetChild(0)->GetParent());
        EXPECT_NE(leftNode, copy->GetChild(0));
    }
    EXPECT_EQ(before, LiveNodes::Count());

    // A null operand: the other one is destroyed too.
    EXPECT_THROW(BinaryRelation(MakeRelation(1), Relation()), SEInvalidArgumentException);
    // The mirrored case: whichever side is null, the valid operand has already been handed over
    // and must not be left alive.
    EXPECT_THROW(BinaryRelation(Relation(), MakeRelation(1)), SEInvalidArgumentException);
    EXPECT_EQ(before, LiveNodes::Count());
}

TEST(AERelationalBasesTest, UnaryBaseOperandAndCasts)
{
    const int before = LiveNodes::Count();
    {
        Relation operand = MakeRelation(3);
        AERelationalExpr* operandNode = operand.Get();
        // A real class stands for the unary base here. It has a single operand and shows that
        // operand's columns, which the column count after the replacement relies on.
        AEDistinct node(std::move(operand));
        EXPECT_TRUE(node.IsUnaryRelationalExpr());
        EXPECT_FALSE(node.IsBinaryRelationalExpr());
        EXPECT_EQ(&node, node.GetAsUnaryRelationalExpr());
        EXPECT_EQ(&node, static_cast<const AEDistinct&>(node).GetAsUnaryRelationalExpr());
        // A cast to the wrong base throws; it does not return null, so callers ask the Is methods
        // first when unsure.
        EXPECT_THROW(node.GetAsBinaryRelationalExpr(), SEInvalidOperationException);
        ASSERT_EQ(1u, node.GetChildCount());
        EXPECT_EQ(operandNode, node.GetChild(0));
        EXPECT_EQ(&node, operandNode->GetParent());
        EXPECT_THROW(node.GetChild(1), SEInvalidArgumentException);
        std::vector<AENode*> dependencies;
        node.GetDirectDependencies(dependencies);
        EXPECT_EQ((std::vector<AENode*>{operandNode}), dependencies);

        // Operations named in their refusals; ReplaceOperand hands the old operand back detached.
        try
        {
            node.SetOperand(MakeRelation(1));
            // Reached when the setter does not throw. It records a failure and lets the test go
            // on, which EXPECT_THROW cannot replace here because the exception's parameter is
            // examined.
            ADD_FAILURE() << "a filled position was set";
        }
        catch (const SEInvalidOperationException& e)
        {
            EXPECT_EQ("SetOperand", e.GetMessageParams().at(0).GetText().GetAsAnsiString(Support::ENC_UTF8));
        }
        // Replacing works on a filled position, unlike setting. The count goes from 3 to 2 because
        // the columns come from the new operand.
        Relation old = node.ReplaceOperand(MakeRelation(2));
        EXPECT_EQ(operandNode, old.Get());
        EXPECT_EQ(nullptr, old->GetParent());
        EXPECT_EQ(2, node.GetColumnCount());
        // Takes the two-column relation out, so the position is empty for the second take and for
        // the null setter.
        Relation taken = node.TakeOperand();
        try
        {
            node.TakeOperand();
            ADD_FAILURE() << "an empty position was taken";
        }
        catch (const SEInvalidOperationException& e)
        {
            EXPECT_EQ("TakeOperand", e.GetMessageParams().at(0).GetText().GetAsAnsiString(Support::ENC_UTF8));
        }
        EXPECT_THROW(node.SetOperand(Relation()), SEInvalidArgumentException);
        // The first operand, detached since the replacement, goes back in and must get its parent
        // link again.
        node.SetOperand(std::move(old));
        EXPECT_EQ(&node, operandNode->GetParent());
    }
    // The node, its operand and the relation still held by the local have all left scope, and the
    // relation refused by the setter must be gone as well.
    EXPECT_EQ(before, LiveNodes::Count());
}
}
