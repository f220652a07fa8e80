// EXCEPT, INTERSECT, UNION and DISTINCT: columns of the set operations' own, the refusal of operand
// types that do not combine, and what each passes to its operands.

#include "SQLEngine/AETree/Relational/RelationalTestNodes.h"

#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/Relational/AEDistinct.h"
#include "SQLEngine/AETree/Relational/AEDummyTable.h"
#include "SQLEngine/AETree/Relational/AEExcept.h"
#include "SQLEngine/AETree/Relational/AEIntersect.h"
#include "SQLEngine/AETree/Relational/AEUnion.h"

#include <gtest/gtest.h>

namespace RelationalTest
{
namespace
{
    // Adds nothing to its base; it gives the tests of this file a suite name of their own.
    class AESetOperationsTest : public WithTypeSingletons
    {
    };

    // Answers DOUBLE for INTEGER with DOUBLE, under every set operation.
    class DoubleHandler : public DSIExtCoercionHandler
    {
    public:
        // The three hooks share one answer, so the same expectations hold whichever set operation
        // asks.
        TypePtr CoerceExceptType(Type in_left, Type in_right) override { return Answer(in_left, in_right); }
        TypePtr CoerceIntersectType(Type in_left, Type in_right) override { return Answer(in_left, in_right); }
        TypePtr CoerceUnionType(Type in_left, Type in_right) override { return Answer(in_left, in_right); }

    private:
        // A null answer means the handler has no opinion. The set operation then falls back on its
        // own tables, as the VARCHAR with CHAR column below shows.
        static TypePtr Answer(Type in_left, Type in_right)
        {
            // The pair is ordered: INTEGER on the left with DOUBLE on the right is answered, the
            // reverse gets null.
            if ((SQL_INTEGER == in_left->GetSqlType()) && (SQL_DOUBLE == in_right->GetSqlType()))
            {
                return Types().CreateNewSqlTypeMetadata(SQL_DOUBLE);
            }
            return TypePtr();
        }
    };

    // One way to build a set operation, so that a single test body can run over all the kinds in
    // the table below.
    struct SetOperationKind
    {
        const char* name;
        // Takes the handler by reference and both operands by value. The lambdas hide that
        // AEExcept and AEUnion want a pointer to the handler while AEIntersect wants a reference.
        std::function<AutoPtr<AESetOperation>(ICoercionHandler&, Relation, Relation, bool)> make;
    };

    const SetOperationKind SET_OPERATION_KINDS[] = {
        {"except",
         [](ICoercionHandler& in_handler, Relation in_left, Relation in_right, bool in_isAll) {
             return AutoPtr<AESetOperation>(
                 new AEExcept(&in_handler, std::move(in_left), std::move(in_right), in_isAll));
         }},
        {"intersect",
         [](ICoercionHandler& in_handler, Relation in_left, Relation in_right, bool in_isAll) {
             return AutoPtr<AESetOperation>(
                 new AEIntersect(in_handler, std::move(in_left), std::move(in_right), in_isAll));
         }},
        {"union",
         [](ICoercionHandler& in_handler, Relation in_left, Relation in_right, bool in_isAll) {
             return AutoPtr<AESetOperation>(new AEUnion(&in_handler, std::move(in_left), std::move(in_right), in_isAll));
         }},
    };
}

TEST_F(AESetOperationsTest, ColumnsOfTheirOwn)
{
    for (const SetOperationKind& kind : SET_OPERATION_KINDS)
    {
        SCOPED_TRACE(kind.name);
        DoubleHandler handler;
        // Column 0 pairs INTEGER with DOUBLE, which the handler answers. Column 1 pairs VARCHAR
        // with CHAR, which it does not, so VARCHAR comes from the tables.
        AutoPtr<AESetOperation> node =
            kind.make(handler, MakeTable(Cols{SQL_INTEGER, SQL_VARCHAR}), MakeTable(Cols{SQL_DOUBLE, SQL_CHAR}), true);
        EXPECT_TRUE(node->IsAllOptPresent());
        ASSERT_EQ(2, node->GetColumnCount());
        EXPECT_EQ(SQL_DOUBLE, node->GetColumn(0)->GetMetadata()->GetSqlType());
        EXPECT_EQ(SQL_VARCHAR, node->GetColumn(1)->GetMetadata()->GetSqlType());
        // The column is a new object and not the left operand's: its type may differ from that of
        // either operand, as DOUBLE over INTEGER does here.
        EXPECT_NE(node->GetLeftOperand()->GetColumn(0), node->GetColumn(0));
        // Two columns give the indexes 0 and 1, so 2 is the first one refused.
        EXPECT_THROW(node->GetColumn(2), SEInvalidArgumentException);

        // Without the handler's answer the tables give the pair's type too.
        DSIExtCoercionHandler silent;
        AutoPtr<AESetOperation> plain =
            kind.make(silent, MakeTable(Cols{SQL_INTEGER}), MakeTable(Cols{SQL_DOUBLE}), false);
        EXPECT_EQ(SQL_DOUBLE, plain->GetColumn(0)->GetMetadata()->GetSqlType());
        // The two nodes differ in the ALL flag and also in their operands' columns.
        EXPECT_FALSE(plain->IsEquivalent(node.Get()));

        // The two calls go to different columns, and each has to reach the same position in both
        // operands. That leaves column 0 needed and column 1 not.
        node->SetDataNeeded(1, false);
        node->SetDataNeeded(0, true);
        EXPECT_EQ((std::vector<bool>{true, false}), AsTable(node->GetLeftOperand()).m_needed);
        EXPECT_EQ((std::vector<bool>{true, false}), AsTable(node->GetRightOperand()).m_needed);
        EXPECT_TRUE(node->IsBinaryRelationalExpr());
    }
}

TEST_F(AESetOperationsTest, OperandTypesThatDoNotCombine)
{
    for (const SetOperationKind& kind : SET_OPERATION_KINDS)
    {
        SCOPED_TRACE(kind.name);
        DSIExtCoercionHandler silent;
        // Taken before anything is built, so an operand that outlives the failed construction
        // shows up as a higher count.
        const int before = LiveNodes::Count();
        // INTEGER with GUID has no common type: the handler is silent and the tables have no
        // answer either.
        EXPECT_EQ("IncompatibleBinaryOperandTypes",
                  KeyOf([&] { kind.make(silent, MakeTable(Cols{SQL_INTEGER}), MakeTable(Cols{SQL_GUID}), false); }));
        // The left operand is null while the right one is a real table, which has to be destroyed
        // when the constructor throws.
        EXPECT_THROW(kind.make(silent, Relation(), MakeTable(1), false), SEInvalidArgumentException);
        EXPECT_EQ(before, LiveNodes::Count()) << "both operands are destroyed";
    }
    try
    {
        // Stands outside the loop because AEIntersect takes a reference and cannot be given a null
        // handler this way. The refusal is an assertion, which arrives as a std::runtime_error
        // naming the member.
        AEExcept(nullptr, MakeTable(1), MakeTable(1), false);
        ADD_FAILURE() << "no handler was taken";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("m_coercionHandler"));
    }
}

TEST_F(AESetOperationsTest, CastsAndNames)
{
    DSIExtCoercionHandler silent;
    AEExcept except(&silent, MakeTable(1), MakeTable(1), false);
    AEIntersect intersect(silent, MakeTable(1), MakeTable(1), false);
    EXPECT_EQ(&except, except.GetAsExcept());
    EXPECT_EQ(&intersect, intersect.GetAsIntersect());
    // A cast to the wrong class throws and does not return null, so callers have to know the class
    // before they ask.
    EXPECT_THROW(except.GetAsIntersect(), SEInvalidOperationException);
    EXPECT_THROW(intersect.GetAsExcept(), SEInvalidOperationException);
    EXPECT_EQ(Support::talvo_wstring("AEExcept"), except.GetLogString());
    EXPECT_EQ(Support::talvo_wstring("AEIntersect"), intersect.GetLogString());
    // Both nodes have operands of the same shape and the same ALL flag, so the class is what tells
    // them apart.
    EXPECT_FALSE(except.IsEquivalent(&intersect));
}

TEST_F(AESetOperationsTest, DistinctShowsItsOperandsColumns)
{
    AEDistinct distinct(MakeTable(4));
    ASSERT_EQ(4, distinct.GetColumnCount());
    // Unlike the set operations above, DISTINCT hands out its operand's own column object.
    EXPECT_EQ(distinct.GetOperand()->GetColumn(3), distinct.GetColumn(3));
    // The operand checks the range.
    EXPECT_ANY_THROW(distinct.GetColumn(4));
    distinct.SetDataNeeded(2, true);
    EXPECT_TRUE(AsTable(distinct.GetOperand()).m_needed[2]);
    EXPECT_EQ(&distinct, distinct.GetAsDistinct());
    EXPECT_EQ(Support::talvo_wstring("AEDistinct"), distinct.GetLogString());
    // Taking the operand leaves the node without one. From here on, column questions must report
    // an invalid tree and not follow a null pointer.
    Relation taken = distinct.TakeOperand();
    EXPECT_THROW(distinct.GetColumnCount(), AEInvalidAetException);
    EXPECT_THROW(distinct.GetColumn(0), AEInvalidAetException);
    // The braces matter: with parentheses the statement would declare a function called Relation,
    // and nothing would be constructed or thrown.
    EXPECT_THROW(AEDistinct{Relation()}, SEInvalidArgumentException);
}

TEST_F(AESetOperationsTest, TheDummyTableHasNothing)
{
    AEDummyTable dummy;
    EXPECT_EQ(0, dummy.GetColumnCount());
    EXPECT_EQ(0u, dummy.GetChildCount());
    EXPECT_THROW(dummy.GetChild(0), SEInvalidArgumentException);
    // The table has no column 0, yet the notice is accepted without an exception.
    dummy.SetDataNeeded(0, true);
    // Filled beforehand, so an empty result shows that the call cleared the string and did not
    // just leave it alone.
    Support::talvo_wstring name(L"stale");
    dummy.GetCatalogName(name);
    EXPECT_EQ(0, name.GetLength());
    name = Support::talvo_wstring(L"stale");
    dummy.GetSchemaName(name);
    EXPECT_EQ(0, name.GetLength());
    name = Support::talvo_wstring(L"stale");
    dummy.GetTableName(name);
    EXPECT_EQ(0, name.GetLength());
    try
    {
        // Asking for a base column is an assertion, not an engine exception, so the test looks for
        // its text.
        dummy.GetBaseColumn(0);
        ADD_FAILURE() << "a column of the dummy table was given";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("Should never be called"));
    }
    EXPECT_TRUE(dummy.IsNamed());
    EXPECT_EQ(&dummy, dummy.GetAsDummyTable());
    EXPECT_EQ(&dummy, dummy.GetAsNamedRelationalExpr());
    EXPECT_EQ(Support::talvo_wstring("AEDummyTable"), dummy.GetLogString());

    // Two dummy tables are equal; a dummy table and a table are not.
    AEDummyTable other;
    // Given no columns, so that the difference from the dummy table cannot come down to the column
    // count.
    Table table(Cols{});
    EXPECT_TRUE(dummy.IsEqual(&other));
    EXPECT_TRUE(dummy.IsEquivalent(&other));
    EXPECT_FALSE(dummy.IsEqual(&table));
    EXPECT_FALSE(table.IsEquivalent(&dummy));
}
}
