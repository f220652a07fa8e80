/*
 * Checks the static helpers of ETMaterializerUtils that the materializer uses between the algebra
 * tree (AE) and the execution tree (ET). The first group compares types, adds conversion nodes,
 * splits filters and renumbers join columns on nodes built by hand. The second group runs through
 * a started ETTalvoMaterializer and looks at the nodes it returns, such as converted argument
 * lists and the OR chain of an IN list. The push-down tests link an outer container to an inner
 * one and check which filters and sorts get through, who owns the rewritten ones, and whether
 * acceptance below is reported above.
 */
#include "../AETree/Relational/ProcedureDoubles.h"
#include "../AETree/Value/ValueTestSupport.h"
#include "../ETree/ETreeTestNodes.h"

#include "SQLEngine/AETree/AEQueryScope.h"
#include "SQLEngine/AETree/Boolean/AEAnd.h"
#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/Boolean/AEOr.h"
#include "SQLEngine/AETree/Boolean/AENullPredicate.h"
#include "SQLEngine/AETree/Relational/AECrossJoin.h"
#include "SQLEngine/AETree/Relational/AEDistinct.h"
#include "SQLEngine/AETree/Relational/AEDummyTable.h"
#include "SQLEngine/AETree/Relational/AEProcedure.h"
#include "SQLEngine/AETree/Relational/AEProject.h"
#include "SQLEngine/AETree/Relational/AESelect.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Materializer/ETPushDownContainer.h"

#include "SQLEngine/AETree/Value/AENull.h"
#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/Value/ETNull.h"
#include "SQLEngine/ETree/Value/ETValueList.h"
#include "SQLEngine/Materializer/ETMaterializerUtils.h"
#include "SQLEngine/Materializer/ETTalvoMaterializer.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ETreeTest;
using namespace AETreeTest;

namespace
{
    // An edit applied to a freshly made type; an empty one leaves the factory's defaults.
    typedef std::function<void(Support::SqlTypeMetadata&)> Change;

    Support::AutoPtr<Support::SqlTypeMetadata> TypeOf(talvo_int16 in_sqlType, const Change& in_change = Change())
    {
        Support::AutoPtr<Support::SqlTypeMetadata> type =
            Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(in_sqlType);
        // Calling an empty std::function throws, so the default and the {} entries of the tables
        // are skipped here.
        if (in_change)
        {
            in_change(*type);
        }
        return type;
    }

    Change Length(talvo_uint64 in_length)
    {
        // Captured by value, because the function returned is called after this one has ended.
        return [in_length](Support::SqlTypeMetadata& io_type) { io_type.SetLength(in_length); };
    }

    Change PrecisionScale(talvo_int16 in_precision, talvo_int16 in_scale)
    {
        return [=](Support::SqlTypeMetadata& io_type) {
            io_type.SetPrecision(in_precision);
            io_type.SetScale(in_scale);
        };
    }
}

TEST(ETMaterializerUtilsTest, TypesAreEqualForExecutionByTheirClass)
{
    InstallValueTypes();
    struct Case
    {
        const char* m_name;
        talvo_int16 m_firstType;
        Change m_first;
        talvo_int16 m_secondType;
        Change m_second;
        // Affects the character and binary rows: with it off, VARCHAR(10) equals VARCHAR(20); with
        // it on, they differ. The decimal, sign and timestamp rows differ even with it off.
        bool m_compareLength;
        bool m_isEqual;
    };
    const Case cases[] = {
        {"another type code", SQL_INTEGER, {}, SQL_BIGINT, {}, false, false},
        {"character, lengths not compared", SQL_VARCHAR, Length(10), SQL_VARCHAR, Length(20), false, true},
        {"character, lengths compared", SQL_VARCHAR, Length(10), SQL_VARCHAR, Length(20), true, false},
        {"binary, lengths compared", SQL_VARBINARY, Length(4), SQL_VARBINARY, Length(4), true, true},
        {"binary, other lengths compared", SQL_VARBINARY, Length(4), SQL_VARBINARY, Length(5), true, false},
        {"decimal of another scale", SQL_DECIMAL, PrecisionScale(10, 2), SQL_DECIMAL, PrecisionScale(10, 3), false, false},
        {"decimal of the same precision and scale", SQL_DECIMAL, PrecisionScale(10, 2), SQL_DECIMAL,
         PrecisionScale(10, 2), true, true},
        {"integers of another sign", SQL_INTEGER, {}, SQL_INTEGER,
         [](Support::SqlTypeMetadata& t) { t.SetIsUnsigned(true); }, false, false},
        {"doubles", SQL_DOUBLE, {}, SQL_DOUBLE, {}, true, true},
        {"timestamps of other fractions", SQL_TYPE_TIMESTAMP, [](Support::SqlTypeMetadata& t) { t.SetPrecision(3); },
         SQL_TYPE_TIMESTAMP, [](Support::SqlTypeMetadata& t) { t.SetPrecision(6); }, false, false},
        {"a data engine's type against the standard one", SQL_VARCHAR, {}, SQL_VARCHAR,
         [](Support::SqlTypeMetadata& t) { t.SetUserDataType(7); }, false, false},
        {"a data engine's type compares everything", SQL_VARCHAR,
         [](Support::SqlTypeMetadata& t) {
             // Both sides share user type 7, and just the lengths differ, 3 against 4. The flag is
             // off, yet the types are unequal, unlike the standard VARCHAR pair above.
             t.SetUserDataType(7);
             t.SetLength(3);
         },
         SQL_VARCHAR,
         [](Support::SqlTypeMetadata& t) {
             t.SetUserDataType(7);
             t.SetLength(4);
         },
         false, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_name);
        Support::AutoPtr<Support::SqlTypeMetadata> first = TypeOf(test.m_firstType, test.m_first);
        Support::AutoPtr<Support::SqlTypeMetadata> second = TypeOf(test.m_secondType, test.m_second);
        EXPECT_EQ(test.m_isEqual, ETMaterializerUtils::IsMetadataEqual(*first, *second, test.m_compareLength));
    }
}

TEST(ETMaterializerUtilsTest, AConversionNodeOnlyWhereTheTypesDiffer)
{
    ExecutorContextFixture fixture;
    AENull integerNull(TypeOf(SQL_INTEGER));
    Support::AutoPtr<Support::SqlTypeMetadata> integer = TypeOf(SQL_INTEGER);
    Support::AutoPtr<Support::SqlTypeMetadata> bigint = TypeOf(SQL_BIGINT);
    SharedPtr<ETValueExpr> value(new ETNull());
    // Kept to recognize the node later, since AddConversionNode may replace what value points to.
    ETValueExpr* original = value.Get();
    // INTEGER to INTEGER: the node must come back untouched, not wrapped in a conversion that does
    // nothing.
    ETMaterializerUtils::AddConversionNode(&integerNull, *integer, value, &fixture.m_statement.m_listener, false,
                                           &fixture.m_statement.m_engineConnection);
    EXPECT_EQ(original, value.Get());
    ETMaterializerUtils::AddConversionNode(&integerNull, *bigint, value, &fixture.m_statement.m_listener, false,
                                           &fixture.m_statement.m_engineConnection);
    ASSERT_EQ(ET_NT_CONVERT, value->GetNodeType());
    // The conversion wraps the old node as its child, so the value read is still the original one.
    EXPECT_EQ(original, value->GetChild(0));
}

TEST(ETMaterializerUtilsTest, FiltersSplitIntoTheirConjunctsLeftToRight)
{
    AEBooleanTrue* a = new AEBooleanTrue();
    AEBooleanTrue* b = new AEBooleanTrue();
    AEOr* c = new AEOr(Support::AutoPtr<AEBooleanExpr>(new AEBooleanTrue()), Support::AutoPtr<AEBooleanExpr>(new AEBooleanTrue()));
    // The shape is a AND (b AND c), with c an OR. Splitting descends into nested ANDs but stops at
    // the OR, whose two sides cannot be applied as separate filters, so three filters result. The
    // tree owns a, b and c, and the raw pointers serve to compare identity.
    AEAnd filter(Support::AutoPtr<AEBooleanExpr>(a),
                 Support::AutoPtr<AEBooleanExpr>(new AEAnd(Support::AutoPtr<AEBooleanExpr>(b), Support::AutoPtr<AEBooleanExpr>(c))));
    Support::AutoVector<IPushDownFilter> filters;
    ETMaterializerUtils::SplitFilterForPushDown(&filter, filters);
    ASSERT_EQ(3u, filters.size());
    // Each filter refers to the node inside the tree, not to a copy, so the tree has to outlive
    // the filters.
    EXPECT_EQ(a, filters[0]->GetFilter());
    EXPECT_EQ(b, filters[1]->GetFilter());
    EXPECT_EQ(c, filters[2]->GetFilter());

    // Through a projection the filters pass and the sort does not.
    ETPushDownContainer outer(nullptr);
    for (size_t i = 0; i < filters.size(); ++i)
    {
        outer.AddFilter(filters[i]);
    }
    ETPushDownSort sort({SESortSpec(0, true)}, false, false);
    outer.SetSort(&sort);
    ETPushDownContainer inner(&outer);
    Support::AutoPtr<IPushDownSort> sortHolder;
    ETMaterializerUtils::PushDownThroughProject(nullptr, &outer, &inner, sortHolder);
    // The same filter objects are handed on, so marking one below marks the one above.
    EXPECT_EQ(outer.GetFilters(), inner.GetFilters());
    EXPECT_EQ(nullptr, inner.GetSort());
    // No sort was rewritten either, so the holder for a new one stays empty.
    EXPECT_TRUE(sortHolder.IsNull());
    ETPushDownContainer untouched(nullptr);
    // A null outer container means there is nothing to push, and the inner one is left as it is.
    ETMaterializerUtils::PushDownThroughProject(nullptr, nullptr, &untouched, sortHolder);
    EXPECT_TRUE(untouched.GetFilters().empty());

    Support::AutoPtr<AEBooleanExpr> copy = ETMaterializerUtils::CloneBooleanExpr(c);
    // The clone is a separate tree with the same root type, so the copy can be changed or moved
    // without touching the original.
    EXPECT_NE(c, copy.Get());
    EXPECT_EQ(AE_NT_BX_OR, copy->GetNodeType());
}

TEST(ETMaterializerUtilsTest, AJoinConditionColumnMovesToTheJoinsRow)
{
    // The joined row is a, b, c, d, e: three columns from T1, then two from T2.
    AutoPtr<NamedColumns> first = MakeNamedColumns("T1", {"a", "b", "c"});
    AutoPtr<NamedColumns> second = MakeNamedColumns("T2", {"d", "e"});
    // Taken before Detach hands both tables to the join, which keeps them alive for the rest of
    // the test.
    NamedColumns* t1 = first.Get();
    NamedColumns* t2 = second.Get();
    ScriptedRelation scan1;
    ScriptedRelation scan2;
    ScriptedRelation join;
    t1->SetMaterializedExpr(&scan1);
    t2->SetMaterializedExpr(&scan2);
    AECrossJoin joined(AutoPtr<AERelationalExpr>(first.Detach()), AutoPtr<AERelationalExpr>(second.Detach()));

    // Set to 0 before each call, as the helper adds to it the widths of the operands it passes:
    // T1's three columns put the start of T2 at 3.
    talvo_uint16 offset = 0;
    EXPECT_TRUE(ETMaterializerUtils::GetColumnOffset(&joined, &scan2, offset));
    EXPECT_EQ(3, offset);
    offset = 0;
    // The search covers the operands below the join, and the join's own relation is not among
    // them.
    EXPECT_FALSE(ETMaterializerUtils::GetColumnOffset(&joined, &join, offset));

    SharedPtr<AEQueryScope> scope(new AEQueryScope(nullptr));
    AEColumn* ofSecond = new AEColumn(t2, 1, scope);
    // Column 2 of T1 lies under the same join and would be renumbered too if it were not passed as
    // the excluded node.
    AEColumn* excluded = new AEColumn(t1, 2, scope);
    AEValueList condition;
    condition.AddNode(SharedPtr<AEValueExpr>(ofSecond));
    condition.AddNode(SharedPtr<AEValueExpr>(excluded));
    ETMaterializerUtils::UpdateColumnReferences(&condition, excluded, &joined, &join);
    EXPECT_EQ(&join, ofSecond->GetMaterializedRelationalExpr());
    // Column 1 of T2 plus the offset 3 gives position 4 in the joined row, which is e.
    EXPECT_EQ(4, ofSecond->GetColumnNum());
    // Still unset although T1 has scan1: a column holds its own reference, and the update passed
    // this one over.
    EXPECT_EQ(nullptr, excluded->GetMaterializedRelationalExpr());
}

namespace
{
    class ETMaterializerUtilsMaterializingTest : public ::testing::Test, protected ExecutorContextFixture
    {
    protected:
        // The listener and the materializer context are in place before a test body runs, as the
        // helpers below materialize through this object.
        ETMaterializerUtilsMaterializingTest() : m_materializer(&m_executorContext)
        {
            m_executorContext.SetWarningListener(&m_statement.m_listener);
            m_materializer.StartMaterializerContext();
        }

        /// A list of NULLs of in_types, in order.
        static AutoPtr<AEValueList> Nulls(const std::vector<talvo_int16>& in_types)
        {
            AutoPtr<AEValueList> list(new AEValueList());
            for (talvo_int16 type : in_types)
            {
                list->AddNode(SharedPtr<AEValueExpr>(new AENull(TypeOf(type))));
            }
            return list;
        }

        /// Which items of the materialized list are conversions.
        static std::vector<bool> Converted(ETValueList& in_list)
        {
            std::vector<bool> converted;
            for (size_t i = 0; i < in_list.GetChildCount(); ++i)
            {
                converted.push_back(ET_NT_CONVERT == in_list.GetChild(i)->GetNodeType());
            }
            return converted;
        }

        ETTalvoMaterializer m_materializer;
    };
}

TEST_F(ETMaterializerUtilsMaterializingTest, ArgumentsTakeTheTypesOfTheParametersTheyArePassedTo)
{
    Support::AutoPtr<Support::SqlTypeMetadata> bigint = TypeOf(SQL_BIGINT);
    Support::AutoPtr<Support::SqlTypeMetadata> integer = TypeOf(SQL_INTEGER);
    Support::AutoPtr<Support::SqlTypeMetadata> varchar = TypeOf(SQL_VARCHAR);

    // A list of its own: item i takes type i; items past the types stay as they are.
    AutoPtr<AEValueList> plain = Nulls({SQL_INTEGER, SQL_INTEGER, SQL_INTEGER});
    AutoPtr<ETValueList> values(
        ETMaterializerUtils::MaterializeConvertedValueList(&m_materializer, plain.Get(), {bigint.Get(), integer.Get()}));
    // Item 0 goes from INTEGER to BIGINT and is converted, item 1 already has its type, and item 2
    // has no type to take.
    EXPECT_EQ((std::vector<bool>{true, false, false}), Converted(*values));

    // A procedure returning a VARCHAR, with an INTEGER and a BIGINT parameter, called without a
    // return-value placeholder: the first argument goes to the INTEGER parameter.
    const std::vector<RelationalTest::Declared> declared = {{SQL_RETURN_VALUE, 0, false, SQL_VARCHAR},
                                                            {SQL_PARAM_INPUT, 1, false, SQL_INTEGER},
                                                            {SQL_PARAM_INPUT, 2, false, SQL_BIGINT}};
    // The last argument says whether the call has a return-value placeholder; here it has none.
    AEProcedure procedure(SharedPtr<DSIExtProcedure>(new RelationalTest::DeclaredProcedure(&declared, {}, false)),
                          Nulls({SQL_INTEGER, SQL_INTEGER}), false);
    // In the order of the declarations, so index 0 belongs to the return value. Without a
    // placeholder the arguments start at index 1.
    const std::vector<const Support::SqlTypeMetadata*> parameterTypes = {varchar.Get(), integer.Get(), bigint.Get()};
    AutoPtr<ETValueList> arguments(
        ETMaterializerUtils::MaterializeConvertedValueList(&m_materializer, procedure.GetArguments(), parameterTypes));
    // Argument 0 meets INTEGER and stays, argument 1 meets BIGINT and is converted. Matched from
    // index 0, the first would have been converted to VARCHAR instead.
    EXPECT_EQ((std::vector<bool>{false, true}), Converted(*arguments));

    // A return-value placeholder for a procedure that returns nothing takes no type; the
    // arguments after it go to the parameters from the first on.
    const std::vector<RelationalTest::Declared> inputs = {{SQL_PARAM_INPUT, 0, false, SQL_INTEGER},
                                                          {SQL_PARAM_INPUT, 1, false, SQL_BIGINT}};
    AutoPtr<AEValueList> withPlaceholder = Nulls({SQL_INTEGER, SQL_INTEGER});
    // Makes three items for two parameters: the placeholder and two arguments.
    withPlaceholder->AddNode(SharedPtr<AEValueExpr>(new AENull(TypeOf(SQL_INTEGER))));
    AEProcedure placeholder(SharedPtr<DSIExtProcedure>(new RelationalTest::DeclaredProcedure(&inputs, {}, false)),
                            std::move(withPlaceholder), true);
    const std::vector<const Support::SqlTypeMetadata*> inputTypes = {integer.Get(), bigint.Get()};
    AutoPtr<ETValueList> shifted(
        ETMaterializerUtils::MaterializeConvertedValueList(&m_materializer, placeholder.GetArguments(), inputTypes));
    // Item 0 is the placeholder, item 1 meets INTEGER and item 2 meets BIGINT. Matched by plain
    // position, item 1 would have been converted and item 2 left alone.
    EXPECT_EQ((std::vector<bool>{false, false, true}), Converted(*shifted));
}

TEST_F(ETMaterializerUtilsMaterializingTest, AnInListBecomesAChainOfEqualitiesJoinedByOr)
{
    // The value on the left of IN; its own type is used for the comparisons, so the results depend
    // on the values alone.
    AELiteral two(PS_LITERAL_USINT, Support::talvo_wstring("2"), false, true);
    const Support::SqlTypeMetadata& type = *two.GetMetadata();
    const DSI::DSIColumnMetadata column;
    struct Case
    {
        const char* m_name;
        std::vector<const char*> m_values; // nullptr: NULL
        ETBoolean m_result;
    };
    // Three-valued OR: 2 IN (1, NULL) is FALSE OR UNKNOWN, hence UNKNOWN; 2 IN (NULL, 2) is
    // UNKNOWN OR TRUE, hence TRUE.
    const Case cases[] = {
        {"the last one matches", {"1", "3", "2"}, ET_TRUE},
        {"none matches", {"1", "3"}, ET_FALSE},
        {"none matches, one is NULL", {"1", nullptr}, ET_UNKNOWN},
        {"one matches, another is NULL", {nullptr, "2"}, ET_TRUE},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_name);
        AEValueList list;
        for (const char* value : test.m_values)
        {
            // AENull takes over the type it is given, so each NULL gets a clone of the literal's
            // type.
            list.AddNode(nullptr == value ? SharedPtr<AEValueExpr>(new AENull(type.Clone()))
                                          : SharedPtr<AEValueExpr>(new AELiteral(PS_LITERAL_USINT, Support::talvo_wstring(value), false, true)));
        }
        AutoPtr<ETBooleanExpr> chain(ETMaterializerUtils::ChainOrComparisons(&m_materializer, &list, &two, type, column));
        // ((v = a1 OR v = a2) OR v = a3) under the predicate that reads v once: the first pair
        // is deepest.
        ASSERT_EQ(ET_NT_IN_VL_PREDICATE, chain->GetNodeType());
        ETNode* node = chain->GetChild(0);
        // n values need n - 1 ORs: for 1, 3, 2 the loop passes two ORs down their left children
        // and ends on the comparison with 1.
        for (size_t ors = 1; ors < test.m_values.size(); ++ors)
        {
            ASSERT_EQ(ET_NT_OR, node->GetNodeType());
            ASSERT_EQ(ET_NT_COMPARISON, node->GetChild(1)->GetNodeType());
            node = node->GetChild(0);
        }
        EXPECT_EQ(ET_NT_COMPARISON, node->GetNodeType());
        chain->Open();
        EXPECT_EQ(test.m_result, chain->Evaluate());
        chain->Close();
    }
    AEValueList empty;
    // An empty list has no comparison to start the chain with and is refused.
    EXPECT_THROW(ETMaterializerUtils::ChainOrComparisons(&m_materializer, &empty, &two, type, column),
                 AEInvalidAetException);
}

namespace
{
    // SELECT b, a FROM T, below whatever in_above builds over it, under a subquery; m_table is T.
    struct SubqueryOverProject
    {
        // in_above receives the projection and returns the tree to put under the subquery; the
        // default puts the projection there directly.
        explicit SubqueryOverProject(const std::function<AutoPtr<AERelationalExpr>(AutoPtr<AERelationalExpr>)>& in_above =
                                         [](AutoPtr<AERelationalExpr> in_project) { return in_project; })
        {
            AutoPtr<NamedColumns> table = MakeNamedColumns("T", {"a", "b"});
            // Saved before Detach; the finished subquery owns the table, so the pointer is valid
            // as long as m_subquery is.
            m_table = table.Get();
            AutoPtr<AEValueList> projection(new AEValueList());
            // The projection swaps the columns on purpose: column 0 of the subquery is column 1 of
            // T. A rewrite that changed the relation and kept the number would then be noticed.
            projection->AddNode(SharedPtr<AEValueExpr>(new AEColumn(m_table, 1)));
            projection->AddNode(SharedPtr<AEValueExpr>(new AEColumn(m_table, 0)));
            AutoPtr<AERelationalExpr> project(new AEProject(AutoPtr<AERelationalExpr>(table.Detach()), std::move(projection)));
            m_subquery.Attach(new AESubQuery(in_above(std::move(project))));
        }

        /// sq.column IS NULL, owned by the caller.
        AutoPtr<AEBooleanExpr> IsNull(talvo_uint16 in_column)
        {
            // The predicate takes a value list, so the column is two levels down: predicate, list,
            // column. The tests walk GetChild(0) twice to reach it.
            AutoPtr<AEValueList> operand(new AEValueList());
            operand->AddNode(SharedPtr<AEValueExpr>(new AEColumn(m_subquery.Get(), in_column)));
            return AutoPtr<AEBooleanExpr>(new AENullPredicate(std::move(operand)));
        }

        NamedColumns* m_table = nullptr;
        AutoPtr<AESubQuery> m_subquery;
    };
}

TEST_F(ETMaterializerUtilsMaterializingTest, FiltersOnASubqueryAreRewrittenInItsProjectionsTerms)
{
    AEQuery statement{AutoPtr<AEQueryOperation>(new AEDummyTable())};
    // Names the statement the materializer is working on while the filters are rewritten. It is a
    // local object, so the context is reset at the end, before the statement goes away.
    m_executorContext.SetCurrentlyMaterializingStatement(&statement);
    typedef std::function<AutoPtr<AERelationalExpr>(AutoPtr<AERelationalExpr>)> Above;
    struct Case
    {
        const char* m_name;
        Above m_above;
    };
    const Case cases[] = {
        {"right over the projection", [](AutoPtr<AERelationalExpr> p) { return p; }},
        {"through a DISTINCT", [](AutoPtr<AERelationalExpr> p) { return AutoPtr<AERelationalExpr>(new AEDistinct(std::move(p))); }},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_name);
        SubqueryOverProject tree(test.m_above);
        AutoPtr<AEBooleanExpr> onSubquery = tree.IsNull(0);
        // Refers to no column of the subquery, so it needs no rewriting and should pass as the
        // same object.
        AEBooleanTrue elsewhere;
        ETPushDownFilter first(onSubquery.Get());
        ETPushDownFilter second(&elsewhere);
        ETPushDownContainer outer(nullptr);
        outer.AddFilter(&first);
        outer.AddFilter(&second);
        ETPushDownSort sort({SESortSpec(0, true)}, false, false);
        outer.SetSort(&sort);

        ETPushDownContainer inner(&outer);
        // Owns the rewritten filters that inner merely points to, so it has to stay alive while
        // inner is in use.
        Support::AutoVector<IPushDownFilter> owned;
        ETMaterializerUtils::PushDownThroughSubquery(&m_materializer, tree.m_subquery.Get(), &outer, &inner, owned);
        ASSERT_EQ(2u, inner.GetFilters().size());
        // Two filters arrive but one is new: the filter on sq.0 is replaced by a rewritten one,
        // and the constant filter is passed on itself.
        ASSERT_EQ(1u, owned.size());
        EXPECT_EQ(owned[0], inner.GetFilters()[0]);
        EXPECT_EQ(&second, inner.GetFilters()[1]);
        // The sort goes down as the same object, unlike in the push-down through a plain
        // projection.
        EXPECT_EQ(&sort, inner.GetSort());

        // sq.0 IS NULL reads T.b below the subquery; the filter above is left as it was.
        AEBooleanExpr* rewritten = inner.GetFilters()[0]->GetFilter();
        ASSERT_NE(onSubquery.Get(), rewritten);
        AENode* column = rewritten->GetChild(0)->GetChild(0);
        ASSERT_EQ(AE_NT_VX_COLUMN, column->GetNodeType());
        EXPECT_EQ(tree.m_table, static_cast<AEColumn*>(column)->GetNamedRelationalExpr());
        // Column 0 of the subquery became column 1 of T, following the swapped projection.
        EXPECT_EQ(1, static_cast<AEColumn*>(column)->GetColumnNum());
        EXPECT_EQ(tree.m_subquery.Get(), static_cast<AEColumn*>(onSubquery->GetChild(0)->GetChild(0))->GetNamedRelationalExpr());

        // Taken over below, it is taken over above.
        inner.GetFilters()[0]->SetIsPushedDown();
        EXPECT_TRUE(first.WasPushedDown());
        EXPECT_FALSE(second.WasPushedDown());
    }
    m_executorContext.SetCurrentlyMaterializingStatement(nullptr);
}

TEST_F(ETMaterializerUtilsMaterializingTest, OnlyAProjectionTakesFiltersAndSomeOperandsRefuse)
{
    ETPushDownContainer outer(nullptr);
    // A constant filter, with no column that would need rewriting; whether it passes depends on
    // the operand below the subquery alone.
    AEBooleanTrue filter;
    ETPushDownFilter pushed(&filter);
    outer.AddFilter(&pushed);
    ETPushDownSort sort({SESortSpec(0, true)}, false, false);
    outer.SetSort(&sort);
    Support::AutoVector<IPushDownFilter> owned;

    // Straight over a table: the sort passes, no filter does.
    AESubQuery overTable(AutoPtr<AERelationalExpr>(MakeNamedColumns("T", {"a"}).Detach()));
    ETPushDownContainer belowTable(&outer);
    ETMaterializerUtils::PushDownThroughSubquery(&m_materializer, &overTable, &outer, &belowTable, owned);
    // Even a filter without columns is held back here, since there is no projection to express it
    // in.
    EXPECT_TRUE(belowTable.GetFilters().empty());
    EXPECT_EQ(&sort, belowTable.GetSort());

    // No container above: nothing at all.
    ETPushDownContainer untouched(nullptr);
    ETMaterializerUtils::PushDownThroughSubquery(&m_materializer, &overTable, nullptr, &untouched, owned);
    EXPECT_EQ(nullptr, untouched.GetSort());

    // A selection cannot be seen through.
    AESubQuery overSelect(AutoPtr<AERelationalExpr>(new AESelect(AutoPtr<AERelationalExpr>(MakeNamedColumns("T", {"a"}).Detach()),
                                                                 AutoPtr<AEBooleanExpr>(new AEBooleanTrue()))));
    ETPushDownContainer belowSelect(&outer);
    // The helper refuses a selection by raising an error rather than quietly pushing nothing;
    // RefusedOperation returns the operation that the error names.
    EXPECT_EQ("PushDownThroughSubquery", RefusedOperation([&] {
                  ETMaterializerUtils::PushDownThroughSubquery(&m_materializer, &overSelect, &outer, &belowSelect, owned);
              }));
    // None of the three calls rewrote a filter, the refused one included.
    EXPECT_TRUE(owned.empty());
}
