// Projections, selections and unions: their columns, children and dependencies, the condition's
// take and set, the union's columns of its own asked again for each copy, copies that stand on
// their own, and chains as deep as the parser allows on a small stack.

#include "SQLEngine/AETree/Relational/RelationalTestNodes.h"

#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/Relational/AEProject.h"
#include "SQLEngine/AETree/Relational/AESelect.h"
#include "SQLEngine/AETree/Relational/AETableConstructor.h"
#include "SQLEngine/AETree/Relational/AEUnion.h"
#include "SQLEngine/Parser/PSParser.h"
#include "common/SmallStack.h"

#include <gtest/gtest.h>

#include <set>

namespace RelationalTest
{
namespace
{
    // Each test builds a small tree and asks it for columns, children, dependencies and refusals.
    // Copies are tested by destroying their source first. Nodes own what they are given, so a test
    // that needs an operand or list later takes its raw pointer from the parent or before the
    // move. Several tests compare the count of live nodes before and after, and every tree must be
    // gone by the second reading.
    class AEProjectSelectUnionTest : public WithTypeSingletons
    {
    };

    // The owning pointer a selection takes its condition through; a default one is the null
    // condition that constructor and setter refuse.
    typedef AutoPtr<AEBooleanExpr> PsuCondition;

    // Makes one value per type, in order, so the list's length and types are what a projection
    // over it must show. An empty Cols gives an empty list, used for the projection without
    // columns.
    AutoPtr<AEValueList> PsuList(const Cols& in_types)
    {
        AutoPtr<AEValueList> list(new AEValueList());
        for (talvo_int16 type : in_types)
        {
            list->AddNode(SharedPtr<AEValueExpr>(new Value(type, "v")));
        }
        return list;
    }

    // A new node on each call, since the selection that receives it becomes its owner.
    PsuCondition PsuTrue()
    {
        return PsuCondition(new AEBooleanTrue());
    }

    // Answers BIGINT for every pair of union columns once switched on.
    class PsuSwitchedHandler : public DSIExtCoercionHandler
    {
    public:
        // Counts the question before answering, so calls that get no answer are counted too. While
        // switched off it returns an empty pointer, and the union then settles the type itself:
        // INTEGER in the test that uses this handler.
        TypePtr CoerceUnionType(Type, Type) override
        {
            ++m_calls;
            return m_isOn ? Types().CreateNewSqlTypeMetadata(SQL_BIGINT) : TypePtr();
        }

        // Turned on between building a union and copying it: a copy that reused the source's
        // columns would still show INTEGER, one that asks again shows BIGINT.
        bool m_isOn = false;
        int m_calls = 0;
    };

    // Walks the whole tree and collects its nodes in the walker's order. The pointers are not
    // owned and dangle once the tree is cleared.
    std::vector<AENode*> PsuPreOrder(AENode* in_root)
    {
        std::vector<AENode*> nodes;
        AETreeWalker walker(in_root);
        while (walker.HasMore())
        {
            nodes.push_back(walker.GetNext());
        }
        return nodes;
    }

    // Returns the dependencies by value, so a test can compare the full vector and thereby check
    // their order as well as their number.
    std::vector<AENode*> PsuDependencies(AENode& in_node)
    {
        std::vector<AENode*> dependencies;
        in_node.GetDirectDependencies(dependencies);
        return dependencies;
    }

    // Overrides the slots of the three classes tested here. The inherited slots throw, so a node
    // sent to the wrong place either leaves another name or raises an exception.
    class PsuSlots : public AENodeVisitor
    {
    public:
        void VisitProject(AEProject*) override { m_slot = "VisitProject"; }
        void VisitSelect(AESelect*) override { m_slot = "VisitSelect"; }
        void VisitUnion(AEUnion*) override { m_slot = "VisitUnion"; }
        std::string m_slot;
    };
}

TEST_F(AEProjectSelectUnionTest, AProjectionsColumnsAreItsListsEntries)
{
    // Three list entries over a table of two columns: a count of 3 cannot have come from the
    // operand.
    AEProject project(MakeTable(2), PsuList(Cols{SQL_DOUBLE, SQL_CHAR, SQL_DATE}));
    AEValueList* list = project.GetProjectionList();
    EXPECT_EQ(AE_NT_RX_PROJECT, project.GetNodeType());
    EXPECT_EQ("AEProject", TextOf(project.GetLogString()));
    EXPECT_EQ(&project, list->GetParent());
    ASSERT_EQ(3, project.GetColumnCount());
    EXPECT_EQ(list->GetColumn(2), project.GetColumn(2));
    EXPECT_THROW(project.GetColumn(3), SEInvalidArgumentException);
    // The rename goes through the list and is read back through the projection, which shows that
    // the projection keeps no copy of the name.
    list->GetChild(1)->GetAsValueExpr()->SetName(Support::talvo_wstring("renamed"));
    EXPECT_EQ("renamed", NameOf(project.GetColumn(1)));

    EXPECT_EQ(2u, project.GetChildCount());
    EXPECT_EQ(project.GetOperand(), project.GetChild(0));
    EXPECT_EQ(list, project.GetChild(1));
    EXPECT_THROW(project.GetChild(2), SEInvalidArgumentException);
    // Although the projection has two children, its direct dependencies hold the list alone; a
    // selection is the other way round and names its operand.
    EXPECT_EQ((std::vector<AENode*>{list}), PsuDependencies(project));
    EXPECT_EQ(project.GetOperand()->GetIndexes(), project.GetIndexes());
    // The list's values are no columns of the operand: marking one marks nothing below (a
    // column reference marks its own relation's column; the logic scripts' ORDER BY cases).
    project.SetDataNeeded(1, true);
    EXPECT_EQ((std::vector<bool>{false, false}), AsTable(project.GetOperand()).m_needed);
    // Columns run from 0 to 2 here, and 3 is refused although marking the valid column 1 had no
    // effect on the operand.
    EXPECT_THROW(project.SetDataNeeded(3, true), SEInvalidArgumentException);

    AEProject empty(MakeTable(1), PsuList(Cols{}));
    EXPECT_EQ(0, empty.GetColumnCount());
    EXPECT_THROW(empty.GetColumn(0), SEInvalidArgumentException);
    // Held in a local so that the operand outlives the take. The projection now has no relation to
    // ask for indexes, which trips an assertion instead of raising one of the engine's exceptions.
    Relation taken = empty.TakeOperand();
    EXPECT_TRUE(FailsAssertion([&] { empty.GetIndexes(); }));

    // 65535 is the largest value a 16-bit unsigned column count can hold, so this projection sits
    // exactly at the limit.
    AutoPtr<AEValueList> wide = PsuList(Cols(65535, SQL_INTEGER));
    // The list is about to be moved into the projection; the raw pointer stays good because the
    // projection keeps that same list alive.
    AEValueList* wideList = wide.Get();
    AEProject widest(MakeTable(1), std::move(wide));
    EXPECT_EQ(65535, widest.GetColumnCount());
    // Entry 65536 is accepted by the list itself. The overflow shows up when the projection has to
    // narrow the size to its column count.
    wideList->AddNode(SharedPtr<AEValueExpr>(new Value(SQL_INTEGER, "v")));
    EXPECT_EQ("NumberCastError", KeyOf([&] { widest.GetColumnCount(); }));
}

TEST_F(AEProjectSelectUnionTest, ASelectionShowsItsOperandsVeryColumns)
{
    // The two columns differ in type, and the checks below compare pointers, so a selection that
    // made columns of its own would fail.
    AESelect select(MakeTable(Cols{SQL_INTEGER, SQL_CHAR}), PsuTrue());
    AEBooleanExpr* condition = select.GetSelectCond();
    EXPECT_EQ(AE_NT_RX_SELECT, select.GetNodeType());
    EXPECT_EQ("AESelect", TextOf(select.GetLogString()));
    EXPECT_EQ(&select, condition->GetParent());
    ASSERT_EQ(2, select.GetColumnCount());
    EXPECT_EQ(select.GetOperand()->GetColumn(1), select.GetColumn(1));
    // The operand checks the index.
    EXPECT_THROW(select.GetColumn(2), std::out_of_range);
    EXPECT_EQ(condition, select.GetChild(1));
    EXPECT_THROW(select.GetChild(2), SEInvalidArgumentException);
    // The condition is a child but not a direct dependency; the operand alone is listed.
    EXPECT_EQ((std::vector<AENode*>{select.GetOperand()}), PsuDependencies(select));
    EXPECT_EQ(select.GetOperand()->GetIndexes(), select.GetIndexes());

    // With the operand gone, both column calls must report an invalid tree instead of following a
    // null pointer. The local keeps the operand alive until the test ends.
    Relation taken = select.TakeOperand();
    EXPECT_THROW(select.GetColumnCount(), AEInvalidAetException);
    EXPECT_THROW(select.GetColumn(0), AEInvalidAetException);
}

TEST_F(AEProjectSelectUnionTest, TheConditionIsTakenAndSetInTurn)
{
    // One call on the selection, with the refusal it should raise and the state it should leave
    // behind.
    struct Step
    {
        const char* call;
        // The kind of exception, followed for an invalid operation by the operation's name; empty
        // when the call succeeds.
        const char* raised;
        bool hasConditionAfter;
    };
    // The order matters, as all steps act on one selection. It starts with a condition: take
    // empties it, a second take and a null set are refused and leave it empty, set fills it, a
    // second set is refused and leaves it filled, and the last take empties it again.
    const Step steps[] = {
        {"take", "", false}, {"take", "InvalidOperation TakeSelectCond", false}, {"set null", "InvalidArgument", false},
        {"set", "", true},   {"set", "InvalidOperation SetSelectCond", true},    {"take", "", false},
    };
    const int before = LiveNodes::Count();
    {
        AESelect select(MakeTable(1), PsuTrue());
        // Outlives the single step, so a taken condition stays alive while the next ones run. A
        // refused take throws before the assignment and leaves the earlier condition here; the
        // last take replaces it.
        PsuCondition held;
        for (const Step& step : steps)
        {
            SCOPED_TRACE(step.call);
            const std::string call = step.call;
            std::string raised;
            try
            {
                if ("take" == call)
                {
                    held = select.TakeSelectCond();
                    EXPECT_EQ(nullptr, held->GetParent());
                }
                else if ("set" == call)
                {
                    // The new condition is handed over even when the position is filled, so the
                    // refusing setter has to destroy it. The count after the block checks this.
                    select.SetSelectCond(PsuCondition(new AEBooleanTrue()));
                }
                else
                {
                    select.SetSelectCond(PsuCondition());
                }
            }
            catch (const SEInvalidOperationException& e)
            {
                // The first message parameter carries the name of the refused operation, which
                // tells a refused take from a refused set.
                raised = "InvalidOperation " + TextOf(e.GetMessageParams().at(0).GetText());
            }
            catch (const SEInvalidArgumentException&)
            {
                raised = "InvalidArgument";
            }
            EXPECT_EQ(step.raised, raised);
            EXPECT_EQ(step.hasConditionAfter, nullptr != select.GetSelectCond());
            // Taking the condition does not remove its position: there are still two children, and
            // child 1 is then null.
            EXPECT_EQ(2u, select.GetChildCount());
            EXPECT_EQ(select.GetSelectCond(), select.GetChild(1));
        }
    }
    EXPECT_EQ(before, LiveNodes::Count()) << "a refused condition is destroyed";
}

TEST_F(AEProjectSelectUnionTest, FailedConstructionsLeaveNothing)
{
    const int before = LiveNodes::Count();
    // This handler offers no type for a pair of columns, so the union's own rules decide and DATE
    // against GUID has no common type.
    DSIExtCoercionHandler silent;
    // In each of these calls at least one argument is a real node that the constructor has already
    // been given, so it must be destroyed when the constructor throws.
    EXPECT_THROW(AEProject(Relation(), PsuList(Cols{SQL_INTEGER})), SEInvalidArgumentException);
    EXPECT_THROW(AEProject(MakeTable(1), AutoPtr<AEValueList>()), SEInvalidArgumentException);
    EXPECT_THROW(AESelect(Relation(), PsuTrue()), SEInvalidArgumentException);
    EXPECT_THROW(AESelect(MakeTable(1), PsuCondition()), SEInvalidArgumentException);
    EXPECT_THROW(AEUnion(&silent, MakeTable(1), Relation(), false), SEInvalidArgumentException);
    // Both operands are valid here; the failure comes from working out the columns, after the
    // union has received its operands.
    EXPECT_EQ("IncompatibleBinaryOperandTypes",
              KeyOf([&] { AEUnion(&silent, MakeTable(Cols{SQL_DATE}), MakeTable(Cols{SQL_GUID}), false); }));
    EXPECT_EQ(before, LiveNodes::Count());
}

TEST_F(AEProjectSelectUnionTest, AUnionPassesNeedsToBothSidesAndAsksAgainForACopy)
{
    PsuSwitchedHandler handler;
    // Built with the handler switched off, so all four columns get their types without it.
    AEUnion all(&handler, MakeTable(4), MakeTable(4), true);
    EXPECT_EQ(AE_NT_RX_UNION, all.GetNodeType());
    EXPECT_EQ("AEUnion", TextOf(all.GetLogString()));
    EXPECT_EQ(&all, all.GetAsUnion());
    EXPECT_THROW(all.GetChild(2), SEInvalidArgumentException);
    EXPECT_EQ((std::vector<AENode*>{all.GetLeftOperand(), all.GetRightOperand()}), PsuDependencies(all));
    // The same index is passed to both sides: column 3 of the union is fed by column 3 of each
    // operand.
    all.SetDataNeeded(3, true);
    EXPECT_EQ((std::vector<bool>{false, false, false, true}), AsTable(all.GetLeftOperand()).m_needed);
    EXPECT_EQ((std::vector<bool>{false, false, false, true}), AsTable(all.GetRightOperand()).m_needed);
    EXPECT_EQ(SQL_INTEGER, all.GetColumn(0)->GetMetadata()->GetSqlType());

    DSI::IColumn* column = all.GetColumn(0);
    // Changing the flag must not rebuild the columns; the pointer read just before has to stay the
    // same afterwards.
    all.SetAllOptPresent(false);
    EXPECT_FALSE(all.IsAllOptPresent());
    EXPECT_EQ(column, all.GetColumn(0));

    handler.m_isOn = true;
    const int calls = handler.m_calls;
    AutoPtr<AEUnion> copy(all.Clone());
    // Four column pairs give four more questions, and they are counted before any column of the
    // copy is read, so Clone itself does the asking.
    EXPECT_EQ(calls + 4, handler.m_calls);
    EXPECT_EQ(SQL_BIGINT, copy->GetColumn(0)->GetMetadata()->GetSqlType());
    // The union was constructed with true and changed later; the copy has to carry the current
    // value.
    EXPECT_FALSE(copy->IsAllOptPresent());
}

TEST_F(AEProjectSelectUnionTest, CopiesStandOnTheirOwn)
{
    struct Case
    {
        const char* name;
        const char* slot;
        // All cases take a handler so that they share one signature, but the union alone uses it.
        std::function<Relation(ICoercionHandler&)> make;
        // True where the copy asks the handler again for its column types.
        bool recomputesColumns;
    };
    const Case cases[] = {
        {"project", "VisitProject",
         [](ICoercionHandler&) { return Relation(new AEProject(MakeTable(1), PsuList(Cols{SQL_INTEGER, SQL_CHAR}))); },
         false},
        {"select", "VisitSelect",
         [](ICoercionHandler&) {
             Relation project(new AEProject(MakeTable(1), PsuList(Cols{SQL_INTEGER, SQL_CHAR})));
             return Relation(new AESelect(std::move(project), PsuTrue()));
         },
         false},
        {"union over rows", "VisitUnion",
         [](ICoercionHandler& in_handler) {
             return Relation(new AEUnion(&in_handler, Relation(new AETableConstructor(PsuList(Cols{SQL_INTEGER}))),
                                         Relation(new AETableConstructor(PsuList(Cols{SQL_DOUBLE}))), true));
         },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int before = LiveNodes::Count();
        // Clone is given no handler, so a union must remember the one it was built with. The
        // handler is therefore declared before the source and outlives both trees.
        CountingHandler handler;
        Relation source = c.make(handler);
        // Set before cloning so that the copy's flag shows it was carried over.
        source->SetCanUseCache(true);
        const int callsToMake = handler.m_calls;
        AutoPtr<AERelationalExpr> copy(source->Clone());
        // If making the union took one call, the total after cloning is two. The other cases never
        // touch the handler, so their count stays as it was.
        EXPECT_EQ(c.recomputesColumns ? 2 * callsToMake : callsToMake, handler.m_calls);
        EXPECT_EQ(nullptr, copy->GetParent());
        EXPECT_EQ(source.Get(), copy->GetOrigin());
        EXPECT_TRUE(copy->CanUseCache());
        EXPECT_TRUE(copy->IsEquivalent(source.Get()));

        const std::vector<AENode*> sourceNodes = PsuPreOrder(source.Get());
        const std::vector<AENode*> copyNodes = PsuPreOrder(copy.Get());
        ASSERT_EQ(sourceNodes.size(), copyNodes.size());
        const std::set<AENode*> sourceSet(sourceNodes.begin(), sourceNodes.end());
        for (AENode* node : copyNodes)
        {
            // No node may belong to both trees, or clearing one would take a node away from the
            // other.
            EXPECT_EQ(0u, sourceSet.count(node));
            for (AENodeIterator children = node->GetChildren(); children.HasMore();)
            {
                EXPECT_EQ(node, children.GetNext()->GetParent());
            }
        }

        // Count and types are saved now because the source is destroyed before the copy is
        // compared with them.
        const talvo_uint16 columns = source->GetColumnCount();
        std::vector<talvo_int16> types;
        for (talvo_uint16 i = 0; i < columns; ++i)
        {
            types.push_back(source->GetColumn(i)->GetMetadata()->GetSqlType());
            EXPECT_NE(source->GetColumn(i), copy->GetColumn(i));
        }
        // From here on, a copy that still leaned on its source's nodes or columns would be using
        // destroyed ones.
        source.Clear();
        copy->Validate();
        ASSERT_EQ(columns, copy->GetColumnCount());
        for (talvo_uint16 i = 0; i < columns; ++i)
        {
            EXPECT_EQ(types[i], copy->GetColumn(i)->GetMetadata()->GetSqlType());
        }

        PsuSlots slots;
        copy->AcceptVisitor(slots);
        EXPECT_EQ(c.slot, slots.m_slot);
        // The plain visitor overrides nothing, so visiting it shows that a slot nobody handles
        // throws instead of being skipped silently.
        AENodeVisitor plain;
        EXPECT_THROW(copy->AcceptVisitor(plain), SEInvalidOperationException);
        copy.Clear();
        EXPECT_EQ(before, LiveNodes::Count());
    }
}

TEST_F(AEProjectSelectUnionTest, ChainsAtTheParsersDepth)
{
    const int before = LiveNodes::Count();
    // The chains are built, copied, compared, validated and destroyed inside the lambda. A method
    // that used one stack frame per level would run out of stack here.
    TalvoTest::OnSmallStack([] {
        // A VALUES list of rows, as the builder makes it: a left-deep chain of unions.
        DSIExtCoercionHandler silent;
        Relation rows(new Table(Cols{SQL_INTEGER, SQL_CHAR}));
        // The table ends up at the bottom left of the chain. The pointer follows it through every
        // move and is good until the chain is cleared.
        Table* first = &AsTable(rows.Get());
        // Each round puts the whole chain so far on the left of a new union and one row on the
        // right, so the depth grows by one a round.
        for (size_t i = 0; i < PS_MAX_PARSE_TREE_DEPTH; ++i)
        {
            rows = Relation(new AEUnion(&silent, std::move(rows),
                                        Relation(new AETableConstructor(PsuList(Cols{SQL_INTEGER, SQL_CHAR}))), true));
        }
        ASSERT_EQ(2, rows->GetColumnCount());
        const talvo_int16 type = rows->GetColumn(1)->GetMetadata()->GetSqlType();
        // The mark has to travel down through every union to reach the table made first.
        rows->SetDataNeeded(1, true);
        EXPECT_TRUE(first->m_needed[1]);
        AutoPtr<AERelationalExpr> copy(rows->Clone());
        EXPECT_TRUE(copy->IsEquivalent(rows.Get()));
        // Destroying the chain is part of the test too, since nested destructors would go as deep
        // as the tree.
        rows.Clear();
        copy->Validate();
        EXPECT_EQ(type, copy->GetColumn(1)->GetMetadata()->GetSqlType());
        copy->SetCanUseCache(true);
        copy.Clear();

        // Projections over selections, as nested filters and select lists make them.
        Relation nested = MakeTable(1);
        // Round 0 puts a selection over the table, round 1 a projection over that selection, and
        // so on in turn. Every level has one column, so the count at the end is 1 whichever kind
        // is on top.
        for (size_t i = 0; i < PS_MAX_PARSE_TREE_DEPTH; ++i)
        {
            nested = (0 == i % 2) ? Relation(new AESelect(std::move(nested), PsuTrue()))
                                  : Relation(new AEProject(std::move(nested), PsuList(Cols{SQL_INTEGER})));
        }
        AutoPtr<AERelationalExpr> nestedCopy(nested->Clone());
        EXPECT_TRUE(nestedCopy->IsEquivalent(nested.Get()));
        nested.Clear();
        nestedCopy->Validate();
        EXPECT_EQ(1, nestedCopy->GetColumnCount());
    });
    // The lambda's locals are gone by now, including the last copy, which was destroyed on the
    // small stack.
    EXPECT_EQ(before, LiveNodes::Count());
}
}
