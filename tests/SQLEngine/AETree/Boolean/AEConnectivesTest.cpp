// The boolean base and the connectives: casts and class tests, operands at construction and
// through the one-operand setters, the base's metadata ownership and copies, the materialized
// expression, the visitor slots, and AND, OR and NOT chains as deep as the parser accepts on a
// small stack.

#include "BooleanTestNodes.h"

#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Boolean/AEAnd.h"
#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/Boolean/AENot.h"
#include "SQLEngine/AETree/Boolean/AEOr.h"
#include "SQLEngine/Parser/PSParser.h"
#include "common/SmallStack.h"

#include "DSI/Client/DSIColumnMetadata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace BooleanTest
{
namespace
{
    // An empty Cond() serves below as the null operand. A filled one owns its node until std::move
    // hands it to a constructor or setter.
    typedef AutoPtr<AEBooleanExpr> Cond;

    // Every cast of the boolean base, by the name it throws with.
    const std::vector<std::pair<std::string, std::function<const void*(AEBooleanExpr&)>>>& Casts()
    {
        // Built on the first call and then returned by reference. Each lambda narrows its result
        // to const void* so that casts with different return types share one signature; comparing
        // such a pointer with the node itself holds only while the derived class and its
        // AEBooleanExpr base start at the same address.
        static const std::vector<std::pair<std::string, std::function<const void*(AEBooleanExpr&)>>> casts = {
            {"GetAsAnd", [](AEBooleanExpr& n) -> const void* { return n.GetAsAnd(); }},
            {"GetAsBooleanTrue", [](AEBooleanExpr& n) -> const void* { return n.GetAsBooleanTrue(); }},
            {"GetAsComparison", [](AEBooleanExpr& n) -> const void* { return n.GetAsComparison(); }},
            {"GetAsExistsPredicate", [](AEBooleanExpr& n) -> const void* { return n.GetAsExistsPredicate(); }},
            {"GetAsInPredicate", [](AEBooleanExpr& n) -> const void* { return n.GetAsInPredicate(); }},
            {"GetAsLikePredicate", [](AEBooleanExpr& n) -> const void* { return n.GetAsLikePredicate(); }},
            {"GetAsNot", [](AEBooleanExpr& n) -> const void* { return n.GetAsNot(); }},
            {"GetAsNullPredicate", [](AEBooleanExpr& n) -> const void* { return n.GetAsNullPredicate(); }},
            {"GetAsOr", [](AEBooleanExpr& n) -> const void* { return n.GetAsOr(); }},
            {"GetAsQuantifiedComparison",
             [](AEBooleanExpr& n) -> const void* { return n.GetAsQuantifiedComparison(); }},
            {"GetAsBinaryBooleanExpr", [](AEBooleanExpr& n) -> const void* { return n.GetAsBinaryBooleanExpr(); }},
        };
        return casts;
    }

    // The same through the const forms.
    const void* ConstCast(const AEBooleanExpr& in_node, const std::string& in_name)
    {
        // A name that none of these four tests matches falls through to GetAsBinaryBooleanExpr. A
        // case in ClassTestsAndCasts that lists another cast as its own needs a branch here first,
        // or it would be compared with the wrong const form.
        if ("GetAsAnd" == in_name) return in_node.GetAsAnd();
        if ("GetAsOr" == in_name) return in_node.GetAsOr();
        if ("GetAsNot" == in_name) return in_node.GetAsNot();
        if ("GetAsBooleanTrue" == in_name) return in_node.GetAsBooleanTrue();
        return in_node.GetAsBinaryBooleanExpr();
    }

    // A result type whose destruction is counted.
    class CountedType : public Support::SqlTypeMetadata
    {
    public:
        // The base is copied from a temporary the factory makes. That temporary lives until the
        // base initializer ends, and it is no CountedType, so its own destruction is not counted.
        explicit CountedType(int* io_destroyed)
            : SqlTypeMetadata(*Types().CreateNewSqlTypeMetadata(SQL_INTEGER)), m_destroyed(io_destroyed)
        {
        }
        ~CountedType() override { ++*m_destroyed; }

    private:
        // Not owned. The counter has to be declared outside the scope of the node that holds this
        // type, because the destructor still writes through it.
        int* m_destroyed;
    };
}

// Each connective is held against the whole cast table: the casts named as its own must return the
// node itself, the rest must throw under their own names. For AND that makes two casts that
// succeed and nine that are refused.
TEST(AEConnectivesTest, ClassTestsAndCasts)
{
    const struct Case
    {
        const char* what;
        // A factory and not a node, so that a node exists only during its own iteration, where a
        // unique_ptr owns it.
        std::function<AEBooleanExpr*()> make;
        AENodeType type;
        const char* log;
        size_t children;
        bool binary;
        std::vector<std::string> ownCasts;
    } cases[] = {
        {"and", [] { return new AEAnd(MakeCondition(1), MakeCondition(2)); }, AE_NT_BX_AND, "AEAnd", 2, true,
         {"GetAsAnd", "GetAsBinaryBooleanExpr"}},
        {"or", [] { return new AEOr(MakeCondition(1), MakeCondition(2)); }, AE_NT_BX_OR, "AEOr", 2, true,
         {"GetAsOr", "GetAsBinaryBooleanExpr"}},
        {"not", [] { return new AENot(MakeCondition(1)); }, AE_NT_BX_NOT, "AENot", 1, false, {"GetAsNot"}},
        {"true", [] { return new AEBooleanTrue(); }, AE_NT_BX_BOOLEAN_TRUE, "AEBooleanTrue", 0, false,
         {"GetAsBooleanTrue"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<AEBooleanExpr> node(c.make());
        EXPECT_EQ(c.type, node->GetNodeType());
        EXPECT_EQ(c.log, node->GetLogString().GetAsAnsiString(Support::ENC_UTF8));
        EXPECT_EQ(c.children, node->GetChildCount());
        // The child count is the first index past the end: 2 for AND and OR, 1 for NOT, and 0 for
        // AEBooleanTrue, which has no valid index at all.
        EXPECT_THROW(node->GetChild(c.children), SEInvalidArgumentException);
        EXPECT_EQ(c.binary, node->IsBinaryBooleanExpr());
        EXPECT_FALSE(node->IsPredicate());
        EXPECT_TRUE(node->IsBooleanExpr());
        EXPECT_EQ(node.get(), node->GetAsBooleanExpr());
        EXPECT_THROW(node->GetAsValueExpr(), SEInvalidOperationException);
        // A fresh node carries no metadata, no optimized flag and no materialized expression. The
        // clone test further down relies on this when it reads null from an operand that was never
        // given any.
        EXPECT_EQ(nullptr, node->GetMetadata());
        EXPECT_EQ(nullptr, node->GetColumnMetadata());
        EXPECT_FALSE(node->HasBeenOptimized());
        EXPECT_EQ(nullptr, node->GetMaterializedExpr());
        for (const auto& cast : Casts())
        {
            const bool own = std::find(c.ownCasts.begin(), c.ownCasts.end(), cast.first) != c.ownCasts.end();
            if (own)
            {
                EXPECT_EQ(static_cast<const void*>(node.get()), cast.second(*node)) << cast.first;
                EXPECT_EQ(static_cast<const void*>(node.get()), ConstCast(*node, cast.first)) << cast.first;
            }
            else
            {
                EXPECT_EQ(cast.first, OperationOf([&] { cast.second(*node); }));
            }
        }
        std::vector<AENode*> dependencies;
        node->GetDirectDependencies(dependencies);
        // An ASSERT, because the loop below indexes dependencies by child number and would read
        // past the end if fewer had come back.
        ASSERT_EQ(c.children, dependencies.size());
        for (size_t i = 0; i < c.children; ++i)
        {
            // Dependencies have to come in child order, and each child has to point back to the
            // node that took it.
            EXPECT_EQ(node->GetChild(i), dependencies[i]);
            EXPECT_EQ(node.get(), node->GetChild(i)->GetParent());
        }
    }
}

TEST(AEConnectivesTest, ANullOperandDestroysTheOthersGiven)
{
    // The count is compared with its value at the start and not with zero, so nodes alive
    // elsewhere do not disturb it. The null stands on the right for AND and on the left for OR, so
    // the surviving operand is once the first argument and once the second.
    const int before = LiveNodes::Count();
    EXPECT_THROW(AEAnd(MakeCondition(1), Cond()), SEInvalidArgumentException);
    EXPECT_THROW(AEOr(Cond(), MakeCondition(2)), SEInvalidArgumentException);
    // Braces are needed here: AENot(Cond()) as a statement would be read as the declaration of a
    // function named Cond that returns an AENot, and nothing would be constructed.
    EXPECT_THROW(AENot{Cond()}, SEInvalidArgumentException);
    EXPECT_EQ(before, LiveNodes::Count());
}

TEST(AEConnectivesTest, NotTakesSetsAndReplacesItsOperand)
{
    AENot node(MakeCondition(1));
    Condition* first = static_cast<Condition*>(node.GetOperand());
    // SetOperand fills an empty slot only. With an operand in place it throws under its own name,
    // and the next line checks that the first operand is still there.
    EXPECT_EQ("SetOperand", OperationOf([&] { node.SetOperand(MakeCondition(9)); }));
    EXPECT_EQ(first, node.GetOperand());

    Cond replacement = MakeCondition(2);
    // The raw pointer is read before the move below, since afterwards the operand has to be
    // recognised inside the node by its address.
    AEBooleanExpr* second = replacement.Get();
    Cond old = node.ReplaceOperand(std::move(replacement));
    EXPECT_EQ(first, old.Get());
    // The operand handed back must have lost its parent link, as the caller now owns it and it may
    // outlive this node.
    EXPECT_EQ(nullptr, old->GetParent());
    EXPECT_EQ(second, node.GetOperand());
    EXPECT_EQ(&node, second->GetParent());

    Cond taken = node.TakeOperand();
    EXPECT_EQ(second, taken.Get());
    // Once taken, the operand leaves a slot that reads as null at index 0, where an index past the
    // end would throw.
    EXPECT_EQ(nullptr, node.GetChild(0));
    EXPECT_EQ("TakeOperand", OperationOf([&] { node.TakeOperand(); }));
    // ReplaceOperand takes through TakeOperand, which names itself.
    EXPECT_EQ("TakeOperand", OperationOf([&] { node.ReplaceOperand(MakeCondition(3)); }));
    // The slot is empty at this point, so the refusal comes from the null argument and not from an
    // operand already in place.
    EXPECT_THROW(node.SetOperand(Cond()), SEInvalidArgumentException);
    node.SetOperand(std::move(taken));
    EXPECT_EQ(second, node.GetOperand());
    EXPECT_EQ(&node, second->GetParent());
}

TEST(AEConnectivesTest, MetadataIsOwnedOnceAndReplacedOnce)
{
    // Declared outside the block so that it can still be read after the node and its last type are
    // gone.
    int destroyed = 0;
    {
        Condition node(1);
        CountedType* first = new CountedType(&destroyed);
        node.SetMetadata(AutoPtr<Support::SqlTypeMetadata>(first));
        // The pointer it holds already: nothing changes, nothing is destroyed.
        node.SetMetadata(AutoPtr<Support::SqlTypeMetadata>(first));
        EXPECT_EQ(first, node.GetMetadata());
        // For the length of the second call the node and the argument both hold the same raw
        // pointer. Had either deleted it, the count would already be 1.
        EXPECT_EQ(0, destroyed);

        CountedType* second = new CountedType(&destroyed);
        node.SetMetadata(AutoPtr<Support::SqlTypeMetadata>(second));
        // Replacing the first type with a different one destroys it at once, and exactly once.
        EXPECT_EQ(1, destroyed);
        EXPECT_EQ(second, node.GetMetadata());

        DSI::DSIColumnMetadata* column = new DSI::DSIColumnMetadata();
        node.SetColumnMetadata(AutoPtr<DSI::DSIColumnMetadata>(column));
        // The column metadata has no counter, so the check here is that handing in the held
        // pointer again leaves that same pointer in place, through the const getter as well.
        node.SetColumnMetadata(AutoPtr<DSI::DSIColumnMetadata>(column));
        EXPECT_EQ(column, node.GetColumnMetadata());
        EXPECT_EQ(column, static_cast<const Condition&>(node).GetColumnMetadata());
    }
    // One from the replacement and one from the node's own destruction: the second type went with
    // its owner.
    EXPECT_EQ(2, destroyed);
}

TEST(AEConnectivesTest, AClonedConditionCopiesMetadataAndFlagButNotTheMaterializedExpr)
{
    AutoPtr<AEBooleanExpr> leaf = MakeCondition(7);
    AutoPtr<Support::SqlTypeMetadata> type = Types().CreateNewSqlTypeMetadata(SQL_VARCHAR);
    type->SetLength(42);
    leaf->SetMetadata(std::move(type));
    AutoPtr<DSI::DSIColumnMetadata> column(new DSI::DSIColumnMetadata());
    column->m_name = Support::talvo_wstring("c");
    column->m_collatingCoercibility = 1;
    leaf->SetColumnMetadata(std::move(column));
    leaf->SetHasBeenOptimized(true);
    // Only the address of this integer is used. The test stores it, compares it and never reads a
    // condition through it, so no executable condition has to be built.
    int somewhere = 0;
    SEMaterializedCondition* executable = reinterpret_cast<SEMaterializedCondition*>(&somewhere);
    leaf->SetMaterializedExpr(executable);
    // A null is refused, and the pointer set before stays, as the next line checks.
    EXPECT_THROW(leaf->SetMaterializedExpr(nullptr), SEInvalidArgumentException);
    EXPECT_EQ(executable, leaf->GetMaterializedExpr());

    std::unique_ptr<AEAnd> tree(new AEAnd(std::move(leaf), MakeCondition(8)));
    // The flag is set on the root as well as on the leaf, so the copy is checked at both levels.
    tree->SetHasBeenOptimized(true);
    std::unique_ptr<AEAnd> copy(tree->Clone());
    EXPECT_EQ(nullptr, copy->GetParent());
    EXPECT_TRUE(copy->IsEquivalent(tree.get()));
    EXPECT_TRUE(copy->HasBeenOptimized());
    const AEBooleanExpr* source = tree->GetLeftOperand();
    const AEBooleanExpr* copied = copy->GetLeftOperand();
    EXPECT_EQ(copy.get(), copied->GetParent());
    EXPECT_TRUE(copied->HasBeenOptimized());
    EXPECT_EQ(nullptr, copied->GetMaterializedExpr());
    // The source tree is destroyed before the copy's metadata is read. Types or columns merely
    // shared with the source would be gone by now, so the reads below succeed only on what the
    // copy owns itself.
    tree.reset();
    ASSERT_NE(source, copied);
    ASSERT_NE(nullptr, copied->GetMetadata());
    EXPECT_EQ(SQL_VARCHAR, copied->GetMetadata()->GetSqlType());
    EXPECT_EQ(42u, copied->GetMetadata()->GetLength());
    ASSERT_NE(nullptr, copied->GetColumnMetadata());
    EXPECT_EQ("c", copied->GetColumnMetadata()->m_name.GetAsAnsiString(Support::ENC_UTF8));
    EXPECT_EQ(1, copied->GetColumnMetadata()->m_collatingCoercibility);
    // The right operand was never given a type, and cloning must leave it without one.
    EXPECT_EQ(nullptr, copy->GetRightOperand()->GetMetadata());
}

namespace
{
    class CommonTreatment : public AENodeVisitor
    {
    public:
        // Overriding this one method is enough to receive each of the four connectives, since a
        // slot that is not overridden passes its node on to DefaultVisit.
        void DefaultVisit(AENode* in_node) override { m_seen = in_node; }

        AENode* m_seen = nullptr;
    };
}

TEST(AEConnectivesTest, EveryClassReachesItsOwnSlot)
{
    // The elements are copied out of the initializer list, which a unique_ptr would not allow;
    // hence shared_ptr.
    std::vector<std::pair<std::string, std::shared_ptr<AENode>>> nodes = {
        {"And", std::make_shared<AEAnd>(MakeCondition(1), MakeCondition(2))},
        {"Or", std::make_shared<AEOr>(MakeCondition(1), MakeCondition(2))},
        {"Not", std::make_shared<AENot>(MakeCondition(1))},
        {"BooleanTrue", std::make_shared<AEBooleanTrue>()},
    };
    for (auto& entry : nodes)
    {
        // Three visitors look at the same dispatch: the recorder names the slot that was reached,
        // the plain visitor shows that an untreated slot ends in a DefaultVisit that throws, and
        // CommonTreatment shows that an overridden DefaultVisit gets the node itself.
        SlotRecorder recorder;
        entry.second->AcceptVisitor(recorder);
        EXPECT_EQ(entry.first, recorder.m_slot);
        AENodeVisitor plain;
        EXPECT_EQ("DefaultVisit", OperationOf([&] { entry.second->AcceptVisitor(plain); })) << entry.first;
        CommonTreatment common;
        entry.second->AcceptVisitor(common);
        EXPECT_EQ(entry.second.get(), common.m_seen) << entry.first;
    }
}

namespace
{
    constexpr size_t DEPTH = PS_MAX_PARSE_TREE_DEPTH;

    // a AND b AND ... as the parser leaves it (left-deep); the mixed chain nests to the right
    // with a NOT every third level.
    enum class Chain
    {
        AND,
        OR,
        NOT,
        MIXED
    };

    Cond DeepCondition(Chain in_kind)
    {
        // The bottom leaf has tag -1, which no turn of the loop uses, as those tags start at 0.
        // Each turn puts one connective on top, so this leaf ends up DEPTH levels below the root.
        Cond chain = MakeCondition(-1);
        for (size_t i = 0; i < DEPTH; ++i)
        {
            const int tag = static_cast<int>(i);
            switch (in_kind)
            {
                case Chain::AND: chain = Cond(new AEAnd(std::move(chain), MakeCondition(tag))); break;
                case Chain::OR: chain = Cond(new AEOr(std::move(chain), MakeCondition(tag))); break;
                case Chain::NOT: chain = Cond(new AENot(std::move(chain))); break;
                default:
                    // For i = 0, 1, 2, 3 this gives NOT(-1), then OR(1, ...), OR(2, ...) and NOT
                    // again. The growing chain is the right operand here, while the AND and OR
                    // chains grow on the left, so both directions reach full depth.
                    chain = (0 == i % 3) ? Cond(new AENot(std::move(chain)))
                                         : Cond(new AEOr(MakeCondition(tag), std::move(chain)));
                    break;
            }
        }
        return chain;
    }
}

TEST(AEConnectivesTest, ChainsAtTheParsersDepthOnASmallStack)
{
    const int before = LiveNodes::Count();
    for (Chain kind : {Chain::AND, Chain::OR, Chain::NOT, Chain::MIXED})
    {
        SCOPED_TRACE(static_cast<int>(kind));
        // Building, cloning, comparing, validating, walking and destroying run inside the lambda.
        // Any of them that called itself once per level would have to fit DEPTH frames into the
        // small stack.
        TalvoTest::OnSmallStack([kind] {
            Cond tree = DeepCondition(kind);
            AutoPtr<AEBooleanExpr> copy(tree->Clone());
            EXPECT_TRUE(copy->IsEquivalent(tree.Get()));
            EXPECT_TRUE(tree->IsEquivalent(copy.Get()));
            copy->Validate();
            // The original goes before the walk, so the copy is walked with no help from it, and a
            // deep tree is also destroyed explicitly on the small stack.
            tree.Clear();
            size_t nodes = 0;
            size_t deepest = 0;
            AETreeWalker walker(copy.Get());
            while (walker.HasMore())
            {
                // The level belongs to the node still to come, so it has to be read before GetNext
                // moves on.
                deepest = std::max(deepest, walker.GetNextLevel());
                AENode* node = walker.GetNext();
                ++nodes;
                if (nullptr != node->GetParent())
                {
                    EXPECT_NE(nullptr, node->GetParent()->GetAsBooleanExpr());
                }
            }
            // The root is at level 0, so the bottom leaf is at DEPTH.
            EXPECT_EQ(DEPTH, deepest);
            // A lower bound, because the kinds differ in size: a NOT chain has DEPTH + 1 nodes,
            // while an AND chain has DEPTH connectives and DEPTH + 1 leaves.
            EXPECT_LE(DEPTH + 1, nodes);
        });
    }
    EXPECT_EQ(before, LiveNodes::Count());
}

TEST(AEConnectivesTest, DeepChainsThatDifferAtTheBottomAreNotEquivalent)
{
    TalvoTest::OnSmallStack([] {
        Cond tree = DeepCondition(Chain::AND);
        Cond other = DeepCondition(Chain::AND);
        AEBooleanExpr* bottom = other.Get();
        // The AND chain grows on the left, so following left operands passes each connective and
        // stops at the leaf with tag -1.
        while (AE_NT_BX_AND == bottom->GetNodeType())
        {
            bottom = bottom->GetAsAnd()->GetLeftOperand();
        }
        // Only the deepest leaf now differs, -2 against -1. A comparison that stopped early, or
        // looked only at the upper levels, would still call the two trees equivalent.
        static_cast<Condition*>(bottom)->m_tag = -2;
        EXPECT_FALSE(tree->IsEquivalent(other.Get()));
    });
}
}
