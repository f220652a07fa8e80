// The node base and the operand templates: operands taken, set, replaced and destroyed, parent
// links, iteration, the walker, equivalence, validation, clones, casts, and trees as deep as the
// parser accepts on a small stack.

#include "AETreeTestNodes.h"

#include "SQLEngine/AETree/AEQTableName.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Value/AEColumnInfo.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSParser.h"
#include "common/SmallStack.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

namespace AETreeTest
{
namespace
{
    // The cast is unchecked, so the caller must know that the node is a leaf. Walk and the depth
    // tests compare the node type first; elsewhere the shape of the tree built by the test
    // guarantees it.
    int Tag(const AENode* in_node)
    {
        return static_cast<const Leaf*>(in_node)->m_tag;
    }

    // A fixed-operand double built from given operands, with its setters and takers by position.
    struct Shape
    {
        const char* name;
        size_t arity;
        // Moves the operands out of the vector, which keeps its size but is left with given-up
        // slots. A vector can therefore feed one node, and the tests fill a new one for each.
        std::function<AENode*(std::vector<Owned>&)> make;
        // The position must be below arity. Nothing checks it here: the unary entry ignores it,
        // and the last branch of the other entries takes whatever index is left over.
        std::function<void(AENode*, size_t, Owned)> set;
        std::function<Owned(AENode*, size_t)> take;
    };

    std::vector<Shape> Shapes()
    {
        return {
            {"unary", 1, [](std::vector<Owned>& o) -> AENode* { return new Unary(std::move(o[0])); },
             [](AENode* n, size_t, Owned p) { static_cast<Unary*>(n)->SetOperand(std::move(p)); },
             [](AENode* n, size_t) { return static_cast<Unary*>(n)->TakeOperand(); }},
            {"binary", 2,
             [](std::vector<Owned>& o) -> AENode* { return new Binary(std::move(o[0]), std::move(o[1])); },
             [](AENode* n, size_t i, Owned p) {
                 Binary* b = static_cast<Binary*>(n);
                 (0 == i) ? b->SetLeftOperand(std::move(p)) : b->SetRightOperand(std::move(p));
             },
             [](AENode* n, size_t i) {
                 Binary* b = static_cast<Binary*>(n);
                 return (0 == i) ? b->TakeLeftOperand() : b->TakeRightOperand();
             }},
            {"ternary", 3,
             [](std::vector<Owned>& o) -> AENode* {
                 return new Ternary(std::move(o[0]), std::move(o[1]), std::move(o[2]));
             },
             [](AENode* n, size_t i, Owned p) {
                 Ternary* t = static_cast<Ternary*>(n);
                 if (0 == i)
                     t->SetFirstOperand(std::move(p));
                 else if (1 == i)
                     t->SetSecondOperand(std::move(p));
                 else
                     t->SetThirdOperand(std::move(p));
             },
             [](AENode* n, size_t i) {
                 Ternary* t = static_cast<Ternary*>(n);
                 return (0 == i) ? t->TakeFirstOperand() : (1 == i) ? t->TakeSecondOperand() : t->TakeThirdOperand();
             }},
            {"quinary", 5,
             [](std::vector<Owned>& o) -> AENode* {
                 return new Quinary(std::move(o[0]), std::move(o[1]), std::move(o[2]), std::move(o[3]),
                                    std::move(o[4]));
             },
             [](AENode* n, size_t i, Owned p) {
                 Quinary* q = static_cast<Quinary*>(n);
                 switch (i)
                 {
                 case 0: q->SetFirstOperand(std::move(p)); break;
                 case 1: q->SetSecondOperand(std::move(p)); break;
                 case 2: q->SetThirdOperand(std::move(p)); break;
                 case 3: q->SetFourthOperand(std::move(p)); break;
                 default: q->SetFifthOperand(std::move(p)); break;
                 }
             },
             [](AENode* n, size_t i) {
                 Quinary* q = static_cast<Quinary*>(n);
                 switch (i)
                 {
                 case 0: return q->TakeFirstOperand();
                 case 1: return q->TakeSecondOperand();
                 case 2: return q->TakeThirdOperand();
                 case 3: return q->TakeFourthOperand();
                 default: return q->TakeFifthOperand();
                 }
             }},
        };
    }

    // Tags count up from in_firstTag, so Leaves(3, 10) gives leaves tagged 10, 11 and 12, and a
    // position can later be told from the tag found there.
    std::vector<Owned> Leaves(size_t in_count, int in_firstTag = 0)
    {
        std::vector<Owned> leaves;
        for (size_t i = 0; i < in_count; ++i)
        {
            leaves.push_back(MakeLeaf(in_firstTag + static_cast<int>(i)));
        }
        return leaves;
    }
}

TEST(AENodeTemplatesTest, ANullOperandThrowsAndDestroysTheOperandsGiven)
{
    // The tests compare against a count taken at the start instead of zero, so nodes that live
    // outside the test do not disturb the result.
    const int before = LiveNodes::Count();
    for (const Shape& shape : Shapes())
    {
        for (size_t missing = 0; missing < shape.arity; ++missing)
        {
            std::vector<Owned> operands = Leaves(shape.arity);
            // Empties one slot and leaves the rest filled. For the ternary with missing = 1, the
            // leaves at 0 and 2 are handed over together with a null and must both be gone
            // afterwards.
            operands[missing].Clear();
            // The delete is reached only if the constructor wrongly succeeds; the node is then
            // freed, so the missing exception is reported without a leak on top of it.
            EXPECT_THROW(delete shape.make(operands), SEInvalidArgumentException) << shape.name << " " << missing;
            // Drops whatever the vector may still own before counting, so a difference can only
            // come from operands that had already been handed over.
            operands.clear();
            EXPECT_EQ(before, LiveNodes::Count()) << shape.name << " " << missing;
        }
    }
}

TEST(AENodeTemplatesTest, OperandsAreChildrenInOrderAndPointToTheirNode)
{
    for (const Shape& shape : Shapes())
    {
        // Starting at 10 keeps tag and position apart: child 0 must show 10, and the last child of
        // the quinary 14.
        std::vector<Owned> operands = Leaves(shape.arity, 10);
        AutoPtr<AENode> node(shape.make(operands));
        ASSERT_EQ(shape.arity, node->GetChildCount()) << shape.name;
        std::vector<AENode*> dependencies;
        node->GetDirectDependencies(dependencies);
        ASSERT_EQ(shape.arity, dependencies.size()) << shape.name;
        for (size_t i = 0; i < shape.arity; ++i)
        {
            EXPECT_EQ(10 + static_cast<int>(i), Tag(node->GetChild(i))) << shape.name;
            EXPECT_EQ(node.Get(), node->GetChild(i)->GetParent()) << shape.name;
            EXPECT_EQ(node->GetChild(i), dependencies[i]) << shape.name;
        }
        // The arity itself is the first index out of range. It throws, whereas an emptied position
        // within range gives null, as the next test shows.
        EXPECT_THROW(node->GetChild(shape.arity), SEInvalidArgumentException) << shape.name;
        EXPECT_EQ(nullptr, node->GetParent());
    }
}

TEST(AENodeTemplatesTest, SettersTakersAndTheirRefusals)
{
    for (const Shape& shape : Shapes())
    {
        for (size_t i = 0; i < shape.arity; ++i)
        {
            // Each position gets a fresh node, because the steps below empty and refill it.
            std::vector<Owned> operands = Leaves(shape.arity);
            AutoPtr<AENode> node(shape.make(operands));
            AENode* old = node->GetChild(i);

            // A filled position keeps its operand; the refused one is destroyed with its owner.
            EXPECT_THROW(shape.set(node.Get(), i, MakeLeaf(99)), SEInvalidOperationException) << shape.name << i;
            EXPECT_EQ(old, node->GetChild(i));
            // The position is still filled here, so both refusals could apply. The expected type
            // fixes that a null operand is reported ahead of an occupied position.
            EXPECT_THROW(shape.set(node.Get(), i, Owned()), SEInvalidArgumentException) << shape.name << i;

            // Holding the operand here keeps it alive, so the address in old stays valid for the
            // comparison and cannot be reused by the leaf tagged 42.
            Owned taken = shape.take(node.Get(), i);
            EXPECT_EQ(old, taken.Get());
            EXPECT_EQ(nullptr, taken->GetParent()) << "a taken operand is detached";
            EXPECT_EQ(nullptr, node->GetChild(i));
            EXPECT_THROW(shape.take(node.Get(), i), SEInvalidOperationException) << shape.name << i;

            // The same call that was refused on the filled position works now that it is empty: a
            // set never overwrites, so a caller must take first or use a replace.
            shape.set(node.Get(), i, MakeLeaf(42));
            EXPECT_EQ(42, Tag(node->GetChild(i)));
            EXPECT_EQ(node.Get(), node->GetChild(i)->GetParent());
        }
    }
}

TEST(AENodeTemplatesTest, ReplaceOperandHandsTheOldOneOver)
{
    // The inner block ends the life of the node and of both owners, old and second, so that the
    // count at the end covers every leaf, including the refused ones.
    const int before = LiveNodes::Count();
    {
        Unary node(MakeLeaf(1));
        Owned old = node.ReplaceOperand(MakeLeaf(2));
        EXPECT_EQ(1, Tag(old.Get()));
        EXPECT_EQ(nullptr, old->GetParent());
        EXPECT_EQ(2, Tag(node.GetOperand()));
        EXPECT_EQ(&node, node.GetOperand()->GetParent());

        EXPECT_THROW(node.ReplaceOperand(Owned()), SEInvalidArgumentException);
        EXPECT_EQ(2, Tag(node.GetOperand()));
        // With the operand moved out to second there is nothing to hand back, so the replace below
        // must throw. It must also leave the position empty instead of quietly storing the new
        // leaf.
        Owned second = node.TakeOperand();
        EXPECT_THROW(node.ReplaceOperand(MakeLeaf(3)), SEInvalidOperationException);
        EXPECT_EQ(nullptr, node.GetOperand());
    }
    EXPECT_EQ(before, LiveNodes::Count());
}

namespace
{
    // Records its calls of the one-operand slots.
    class RecordingUnary : public Unary
    {
    public:
        using Unary::Unary;
        // The name is noted before forwarding, so even a call that ends in an exception would
        // leave its trace in m_calls.
        void SetOperand(Owned in_operand) { m_calls += "Set "; Unary::SetOperand(std::move(in_operand)); }
        Owned TakeOperand() { m_calls += "Take "; return Unary::TakeOperand(); }
        std::string m_calls;
    };
}

TEST(AENodeTemplatesTest, TheOneOperandSlotsAreVirtual)
{
    const int before = LiveNodes::Count();
    {
        RecordingUnary node(MakeLeaf(1));
        // The calls must go through the base type. Called on node directly, SetOperand and
        // TakeOperand would reach the recording versions even if they merely hid the base ones.
        Unary& asBase = node;
        // ReplaceOperand is not overridden, so the recorded order shows that it is built from the
        // two slots: it takes first, because setting a filled position throws. A derived class
        // that overrides the slots thus sees replacements too.
        Owned old = asBase.ReplaceOperand(MakeLeaf(2));
        EXPECT_EQ("Take Set ", node.m_calls);
        EXPECT_EQ(1, Tag(old.Get()));
        EXPECT_EQ(2, Tag(node.GetOperand()));

        node.m_calls.clear();
        // The assignment releases leaf 1, and old then owns leaf 2. The position is empty between
        // this line and the next, as the set requires.
        old = asBase.TakeOperand();
        asBase.SetOperand(MakeLeaf(3));
        EXPECT_EQ("Take Set ", node.m_calls);
        // A null operand is refused before the old one is taken.
        node.m_calls.clear();
        EXPECT_THROW(asBase.ReplaceOperand(Owned()), SEInvalidArgumentException);
        EXPECT_EQ("", node.m_calls);
        EXPECT_EQ(3, Tag(node.GetOperand()));
    }
    EXPECT_EQ(before, LiveNodes::Count());
}

TEST(AENodeTemplatesTest, ListsAddAndReplaceElements)
{
    List list;
    EXPECT_EQ(0u, list.GetChildCount());
    // AddNode returns the index of the new element, which is the child count before the call: 0
    // for the first, 1 for the second.
    EXPECT_EQ(0u, list.AddNode(MakeLeaf(0)));
    EXPECT_EQ(1u, list.AddNode(MakeLeaf(1)));
    // The refused null must not take up a slot; the count of 2 checked next proves it.
    EXPECT_THROW(list.AddNode(Owned()), SEInvalidArgumentException);
    ASSERT_EQ(2u, list.GetChildCount());
    EXPECT_EQ(&list, list.GetChild(1)->GetParent());
    EXPECT_THROW(list.GetChild(2), SEInvalidArgumentException);

    Owned old = list.ReplaceNode(1, MakeLeaf(5));
    EXPECT_EQ(1, Tag(old.Get()));
    EXPECT_EQ(nullptr, old->GetParent());
    EXPECT_EQ(5, Tag(list.GetChild(1)));
    EXPECT_EQ(&list, list.GetChild(1)->GetParent());
    // Index 2 equals the child count. Replacing there throws instead of appending, so a list grows
    // through AddNode alone.
    EXPECT_THROW(list.ReplaceNode(2, MakeLeaf(6)), SEInvalidArgumentException);
    EXPECT_THROW(list.ReplaceNode(0, Owned()), SEInvalidArgumentException);
    EXPECT_EQ(0, Tag(list.GetChild(0)));
}

TEST(AENodeTemplatesTest, ATerminalHasNoChild)
{
    Leaf leaf(0);
    EXPECT_EQ(0u, leaf.GetChildCount());
    EXPECT_THROW(leaf.GetChild(0), SEInvalidArgumentException);
    // Without children the iterator is valid but exhausted from the start, so a loop on HasMore
    // does nothing, while calling GetNext without asking first throws.
    AENodeIterator children = leaf.GetChildren();
    EXPECT_FALSE(children.HasMore());
    EXPECT_THROW(children.GetNext(), SEInvalidOperationException);
    EXPECT_THROW(AENodeIterator(nullptr), SEInvalidArgumentException);
}

namespace
{
    // R(A(A1, A2), B), tagged 0 to 4 in pre-order.
    AutoPtr<AENode> Example()
    {
        // Only leaves are given tags. The two binary nodes take the pre-order positions 0 and 1,
        // so the leaf tagged 2 is also the node at walk index 2, which the skip cases rely on.
        Owned a(new Binary(MakeLeaf(2), MakeLeaf(3)));
        AutoPtr<AENode> root(new Binary(std::move(a), MakeLeaf(4)));
        return root;
    }

    // The walk as (name, level) pairs, skipping the subtree of the node at in_skipAfter.
    std::vector<std::pair<std::string, size_t>> Walk(AENode* in_root, int in_skipAfter)
    {
        std::vector<std::pair<std::string, size_t>> seen;
        AETreeWalker walker(in_root);
        // Counts the nodes returned so far, not positions in the full tree. The two agree up to
        // the skip, and that is the only place where the index is used; -1 never matches and gives
        // the full walk.
        int index = 0;
        while (walker.HasMore())
        {
            // The level belongs to the node that GetNext is about to return, so it has to be read
            // first. Read afterwards it would describe the following node, or throw after the last
            // one.
            const size_t level = walker.GetNextLevel();
            AENode* node = walker.GetNext();
            // The type test protects the cast in Tag: both inner nodes of the example are AND
            // nodes and show as "B", and everything else is taken for a leaf.
            std::string name = (AE_NT_BX_AND == node->GetNodeType()) ? "B" : std::to_string(Tag(node));
            seen.emplace_back(name, level);
            if (index++ == in_skipAfter)
            {
                walker.SkipCurSubTree();
            }
        }
        return seen;
    }
}

TEST(AETreeWalkerTest, PreOrderWithLevelsAndSkippedSubtrees)
{
    AutoPtr<AENode> root = Example();
    typedef std::vector<std::pair<std::string, size_t>> Seen;
    // The root has level 0 and each child one more than its parent, so the leaf tagged 4, a child
    // of the root, drops back to level 1 after the two at level 2.
    const Seen all{{"B", 0}, {"B", 1}, {"2", 2}, {"3", 2}, {"4", 1}};
    struct Case
    {
        int skipAfter;
        Seen expected;
    } cases[] = {
        {-1, all},
        {0, {{"B", 0}}},                          // skipping the root ends the walk
        {1, {{"B", 0}, {"B", 1}, {"4", 1}}},      // the inner node's leaves are left out
        {2, all},                                 // after a leaf nothing changes
        {3, all},
        {4, all},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, Walk(root.Get(), c.skipAfter)) << c.skipAfter;
    }

    // An empty position is passed over.
    Owned taken = static_cast<Binary*>(root->GetChild(0))->TakeLeftOperand();
    EXPECT_EQ((Seen{{"B", 0}, {"B", 1}, {"3", 2}, {"4", 1}}), Walk(root.Get(), -1));
}

TEST(AETreeWalkerTest, ALeafAloneAndTheWalkersRefusals)
{
    Leaf leaf(7);
    AETreeWalker walker(&leaf);
    // Before the first GetNext there is no current node whose subtree could be skipped, so the
    // call throws instead of skipping the whole tree.
    EXPECT_THROW(walker.SkipCurSubTree(), SEInvalidOperationException);
    // Asking for the level does not advance the walk: the leaf is still returned by the next call.
    EXPECT_EQ(0u, walker.GetNextLevel());
    EXPECT_EQ(&leaf, walker.GetNext());
    EXPECT_FALSE(walker.HasMore());
    EXPECT_THROW(walker.GetNext(), SEInvalidOperationException);
    EXPECT_THROW(walker.GetNextLevel(), SEInvalidOperationException);
    EXPECT_THROW(AETreeWalker(nullptr), SEInvalidArgumentException);
}

TEST(AENodeTest, EquivalenceComparesEveryNodeAndTheShape)
{
    AutoPtr<AENode> tree = Example();
    AutoPtr<AENode> same = Example();
    EXPECT_TRUE(tree->IsEquivalent(same.Get()));

    // A leaf of another tag, an empty position, and another shape.
    static_cast<Leaf*>(same->GetChild(1))->m_tag = 9;
    EXPECT_FALSE(tree->IsEquivalent(same.Get()));
    // Puts the tag back, so that the next comparison can fail for the emptied position alone.
    static_cast<Leaf*>(same->GetChild(1))->m_tag = 4;
    Owned left = static_cast<Binary*>(same->GetChild(0))->TakeLeftOperand();
    // Compared in both directions, because the empty position is once on the side of the argument
    // and once on the side of the node asked.
    EXPECT_FALSE(tree->IsEquivalent(same.Get()));
    EXPECT_FALSE(same->IsEquivalent(tree.Get()));
    Unary unary(MakeLeaf(1));
    EXPECT_FALSE(tree->IsEquivalent(&unary));
    // Pins down that null is refused with an exception, but not which type, so a caller should not
    // depend on a particular one.
    EXPECT_THROW(tree->IsEquivalent(nullptr), std::exception);
}

TEST(AENodeTest, ValidateChecksEveryNodeInPreOrder)
{
    AutoPtr<AENode> tree(new Binary(Owned(new Binary(MakeLeaf(1), MakeLeaf(2))), MakeLeaf(3)));
    Owned taken = static_cast<Binary*>(tree->GetChild(0))->TakeLeftOperand();
    // The record is a static list shared by all tests, so it has to be emptied before the call
    // under test.
    TagBase::Validated().clear();
    tree->Validate();
    // Leaf 1 was taken out, so its empty position is passed over. The binary nodes add nothing to
    // the record, which leaves tags 2 and 3 in walking order.
    EXPECT_EQ((std::vector<int>{2, 3}), TagBase::Validated());
}

TEST(AENodeTest, ACloneIsAnEquivalentTreeOfItsOwn)
{
    const int before = LiveNodes::Count();
    AutoPtr<AENode> source(new Binary(Owned(new Unary(MakeLeaf(1))), Owned(new Binary(MakeLeaf(2), MakeLeaf(3)))));
    source->SetParent(source->GetChild(0)); // any parent: the copy must not keep it
    AutoPtr<AENode> copy(source->Clone());
    EXPECT_EQ(nullptr, copy->GetParent());
    EXPECT_TRUE(copy->IsEquivalent(source.Get()));
    AETreeWalker walker(copy.Get());
    // Steps over the root, the one node of the copy whose parent is null; every node after it must
    // have one.
    walker.GetNext();
    while (walker.HasMore())
    {
        AENode* node = walker.GetNext();
        AENode* parent = node->GetParent();
        ASSERT_NE(nullptr, parent);
        bool isChild = false;
        // Looks for the node among the children of its own parent. A link still pointing into the
        // source would fail here, since the source node lists its own children and not the copied
        // ones.
        for (size_t i = 0; i < parent->GetChildCount(); ++i)
        {
            isChild = isChild || (parent->GetChild(i) == node);
        }
        EXPECT_TRUE(isChild) << "a copied child points to its copied parent";
    }
    // Removes the artificial link, which points from the root to a node of its own subtree, before
    // that subtree is destroyed.
    source->SetParent(nullptr);
    source.Clear();
    // Read after the source is gone: AddressSanitizer sees any pointer left into it.
    EXPECT_EQ(3, Tag(copy->GetChild(1)->GetChild(1)));
    copy.Clear();
    EXPECT_EQ(before, LiveNodes::Count());
}

TEST(AENodeTest, AFailedCloneDestroysTheCopiesMade)
{
    const int before = LiveNodes::Count();
    {
        List source;
        source.AddNode(Owned(new Binary(MakeLeaf(1), MakeLeaf(2))));
        // The leaf tagged -1 is the one whose copy throws std::bad_alloc. It stands between a full
        // subtree and another leaf, so copies already exist when it fails, whether the elements
        // are copied from the front or from the back.
        source.AddNode(Owned(new Unary(MakeLeaf(-1))));
        source.AddNode(MakeLeaf(3));
        EXPECT_THROW(delete source.Clone(), std::bad_alloc);
    }
    EXPECT_EQ(before, LiveNodes::Count());
}

namespace
{
    // Records, once its copy is complete, the tag of its copied operand.
    class FinishingBase : public AEUnaryExprT<AENode, AENode, Owned>
    {
    public:
        explicit FinishingBase(Owned in_operand) : AEUnaryExprT(std::move(in_operand)) {}
        FinishingBase(const FinishingBase& in_other) : AEUnaryExprT(in_other)
        {
            // The work is handed over as a callback instead of being done here, because the
            // operand's own copy need not be complete while this constructor runs. The callback
            // captures this, so the copy must still be at the same address when it is called.
            AEAfterClone([this] {
                AENode* operand = GetOperand();
                // An operand that is itself a NOT node has no tag to read, so -2 stands for it;
                // passing it to Tag would be an invalid cast.
                Finished().push_back((AE_NT_BX_NOT == operand->GetNodeType()) ? -2 : Tag(operand));
            });
        }

        static std::vector<int>& Finished()
        {
            // One list serves all instances, since each copy is a new object. Tests clear it
            // before each clone they look at.
            static std::vector<int> finished;
            return finished;
        }
    };
    typedef Counted<FinishingBase, AE_NT_BX_NOT> Finishing;
}

TEST(AENodeTest, WorkAfterACloneSeesTheCopiedOperandsChildrenFirst)
{
    // The outer node holds an inner node, which holds leaf 5. The inner copy therefore records 5
    // and the outer one -2.
    Finishing tree(Owned(new Finishing(MakeLeaf(5))));
    FinishingBase::Finished().clear();
    AutoPtr<AENode> copy(tree.Clone());
    // The inner copy finishes first; the outer one sees it in place.
    EXPECT_EQ((std::vector<int>{5, -2}), FinishingBase::Finished());
    FinishingBase::Finished().clear();
    // Cloning the inner node by itself records a single 5: the deferred work belongs to the copies
    // of this clone and does not reach up to the outer node.
    AutoPtr<AENode> leafCopy(tree.GetOperand()->Clone());
    EXPECT_EQ((std::vector<int>{5}), FinishingBase::Finished());
}

TEST(AENodeTest, CastsOutsideTheFamilyThrow)
{
    Leaf leaf(0);
    EXPECT_FALSE(leaf.IsBooleanExpr() || leaf.IsQueryOperation() || leaf.IsRelationalExpr() || leaf.IsStatement() ||
                 leaf.IsValueExpr());
    // The const reference selects the const overloads of the casts, so both forms are covered
    // across these checks.
    const AENode& constLeaf = leaf;
    EXPECT_THROW(leaf.GetAsBooleanExpr(), SEInvalidOperationException);
    EXPECT_THROW(constLeaf.GetAsRelationalExpr(), SEInvalidOperationException);
    EXPECT_THROW(leaf.GetAsValueExpr(), SEInvalidOperationException);
    EXPECT_THROW(leaf.GetAsValueList(), SEInvalidOperationException);
    EXPECT_THROW(constLeaf.GetAsWithClause(), SEInvalidOperationException);

    Table table(Cols{SQL_INTEGER});
    EXPECT_TRUE(table.IsRelationalExpr() && table.IsQueryOperation());
    EXPECT_EQ(&table, table.GetAsRelationalExpr());
    EXPECT_EQ(&table, table.GetAsQueryOperation());
    EXPECT_THROW(table.GetAsJoin(), SEInvalidOperationException);
    EXPECT_THROW(table.GetAsSort(), SEInvalidOperationException);
    EXPECT_FALSE(table.IsNamed() || table.IsUnaryRelationalExpr() || table.IsBinaryRelationalExpr());
    AEColumnInfo* noInfo = nullptr;
    EXPECT_THROW(table.FindQColumn(AEQColumnName(), false, false, *noInfo), SEInvalidOperationException);
}

TEST(AERelationalExprTest, FlagsAndTheCacheFlagThroughRelationalChildren)
{
    // Five relations: a table beside a pair of two tables. Their columns are INTEGER, CHAR and BIT
    // from left to right.
    Pair pair(AutoPtr<AERelationalExpr>(new Table(Cols{SQL_INTEGER})),
              AutoPtr<AERelationalExpr>(new Pair(AutoPtr<AERelationalExpr>(new Table(Cols{SQL_CHAR})),
                                                 AutoPtr<AERelationalExpr>(new Table(Cols{SQL_BIT})))));
    EXPECT_FALSE(pair.IsOuterJoinExpr());
    pair.SetIsOuterJoinExpr(true);
    EXPECT_TRUE(pair.IsOuterJoinExpr());
    EXPECT_FALSE(pair.CanUseCache());
    pair.SetCanUseCache(true);
    AETreeWalker walker(&pair);
    while (walker.HasMore())
    {
        // The conversion to a relational expression throws for any other kind of node, so the loop
        // also relies on every child being a relation. The flag was set on the outer pair only and
        // must have reached all five.
        EXPECT_TRUE(walker.GetNext()->GetAsRelationalExpr()->CanUseCache());
    }
    AutoPtr<AERelationalExpr> copy(pair.Clone());
    EXPECT_TRUE(copy->IsOuterJoinExpr());
    EXPECT_TRUE(copy->CanUseCache());
    EXPECT_EQ(3, copy->GetColumnCount());
    // A pair numbers the columns of its left side first and continues with the right side, so
    // index 2 is the BIT column of the innermost right table.
    EXPECT_EQ(SQL_BIT, copy->GetColumn(2)->GetMetadata()->GetSqlType());
}

namespace
{
    // A left-deep chain: each level's left operand is the level below, its right a leaf.
    AutoPtr<AENode> DeepChain(size_t in_depth, int in_bottomTag)
    {
        // A depth of 0 returns this leaf alone. A depth of 2 gives Binary(Binary(bottom, 0), 1),
        // so there are as many binary nodes as levels and one leaf more.
        Owned chain = MakeLeaf(in_bottomTag);
        for (size_t i = 0; i < in_depth; ++i)
        {
            chain = Owned(new Binary(std::move(chain), MakeLeaf(static_cast<int>(i))));
        }
        return chain;
    }

    constexpr size_t DEPTH = PS_MAX_PARSE_TREE_DEPTH;
}

TEST(AENodeDepthTest, CloneCompareValidateAndDestroyAtTheParsersDepth)
{
    const int before = LiveNodes::Count();
    // The tree, its copy and their destruction all stay inside the callback, so that every pass
    // runs on the small stack. A pass that recursed once per level would need stack in proportion
    // to DEPTH.
    TalvoTest::OnSmallStack([] {
        AutoPtr<AENode> tree = DeepChain(DEPTH, 100000);
        AutoPtr<AENode> copy(tree->Clone());
        EXPECT_TRUE(copy->IsEquivalent(tree.Get()));
        TagBase::Validated().clear();
        copy->Validate();
        // One leaf on the right of each level plus the bottom leaf. The bottom one comes first
        // because pre-order follows the left operands all the way down.
        EXPECT_EQ(DEPTH + 1, TagBase::Validated().size());
        EXPECT_EQ(100000, TagBase::Validated().front());
        tree.Clear();
        // Goes down in a loop, so the check itself does not depend on the stack, and counts the
        // levels to show that the copy lost none.
        AENode* node = copy.Get();
        size_t depth = 0;
        while (AE_NT_BX_AND == node->GetNodeType())
        {
            node = node->GetChild(0);
            ++depth;
        }
        EXPECT_EQ(DEPTH, depth);
        EXPECT_EQ(100000, Tag(node));
    });
    EXPECT_EQ(before, LiveNodes::Count());
}

TEST(AENodeDepthTest, AFailedCloneAtTheBottomOfADeepTreeLeavesNothing)
{
    const int before = LiveNodes::Count();
    TalvoTest::OnSmallStack([] {
        // The failing leaf is at the very bottom, so the copies made by then have to be released
        // on the small stack as well.
        AutoPtr<AENode> tree = DeepChain(DEPTH, -1);
        EXPECT_THROW(delete tree->Clone(), std::bad_alloc);
    });
    EXPECT_EQ(before, LiveNodes::Count());
}

TEST(AENodeDepthTest, ALeftDeepChainOfRelationsAtTheParsersDepth)
{
    const int before = LiveNodes::Count();
    TalvoTest::OnSmallStack([] {
        AutoPtr<AERelationalExpr> joins(new Table(Cols{SQL_INTEGER}));
        for (size_t i = 0; i < DEPTH; ++i)
        {
            // The added tables have no columns, so the column count stays at the 1 of the first
            // table however long the chain becomes.
            joins = AutoPtr<AERelationalExpr>(new Pair(std::move(joins), AutoPtr<AERelationalExpr>(new Table(Cols{}))));
        }
        joins->SetCanUseCache(true);
        AutoPtr<AERelationalExpr> copy(joins->Clone());
        EXPECT_TRUE(copy->IsEquivalent(joins.Get()));
        copy->Validate();
        // With the source gone, the column count and the cache flag below can only be answered by
        // the copy.
        joins.Clear();
        EXPECT_EQ(1, copy->GetColumnCount());
        EXPECT_TRUE(copy->CanUseCache());
    });
    EXPECT_EQ(before, LiveNodes::Count());
}
}
