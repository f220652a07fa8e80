// The comparison, the null test, EXISTS and the quantified comparison: their metadata with the
// coercion handler answering or not and the SQL errors they raise, what a failed construction
// leaves, equivalence with mirrored operators, negation, clones that ask the handler nothing and
// outlive their source, and the visitor slots.

#include "PredicateTestSupport.h"

#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/Boolean/AEAnd.h"
#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/Boolean/AEExistsPredicate.h"
#include "SQLEngine/AETree/Boolean/AENullPredicate.h"
#include "SQLEngine/AETree/Boolean/AEOr.h"
#include "SQLEngine/AETree/Boolean/AEQuantifiedComparison.h"
#include "SQLEngine/Parser/PSParser.h"
#include "common/SmallStack.h"

#include <sqlext.h>

#include <memory>

namespace BooleanTest
{
namespace
{
    // Adds builders for the two comparison nodes to the shared fixture. Both pass on the fixture's
    // context, through which the coercion handler is reached, so a test sets up the handler first
    // and builds the node afterwards.
    class AEComparisonPredicatesTest : public PredicateTest
    {
    protected:
        // Builds a comparison with one value on either side. The constructor works out the
        // metadata, so this call may throw one of the SQL errors under test.
        AutoPtr<AEComparison> Compare(SEComparisonType in_op, const Typed& in_left, const Typed& in_right)
        {
            return AutoPtr<AEComparison>(new AEComparison(m_context.Get(), in_op, List({in_left}), List({in_right})));
        }

        // Builds a quantified comparison of one value against a subquery with the given columns.
        // The subquery is detached and wrapped again because the node takes its query as an
        // AERelationalExpr pointer. Like Compare, it may throw from the constructor.
        AutoPtr<AEQuantifiedComparison> Quantified(const Typed& in_left, const std::vector<Typed>& in_columns,
                                                   SEComparisonType in_op = SE_COMP_LT,
                                                   SEQuantifierType in_quantifier = SE_QUANT_ALL)
        {
            return AutoPtr<AEQuantifiedComparison>(new AEQuantifiedComparison(
                m_context.Get(), in_op, in_quantifier, List({in_left}), AutoPtr<AERelationalExpr>(SubQuery(in_columns).Detach())));
        }
    };

    // What a case expects of the result type; -1 where it is not checked.
    struct Expected
    {
        talvo_int16 type;
        int precision = -1;
        int scale = -1;
        long long length = -1;
        int leading = -1;
        // An int rather than a bool, to leave room for three states: -1 skips the check, 0 expects
        // a signed type and 1 an unsigned one.
        int isUnsigned = -1;
    };

    // Checks the type and those properties the case has filled in. The ASSERT leaves this helper
    // alone, not the calling test, so a null type is reported here without being dereferenced.
    void ExpectType(const Expected& in_expected, const SqlTypeMetadata* in_type)
    {
        ASSERT_NE(nullptr, in_type);
        EXPECT_EQ(in_expected.type, in_type->GetSqlType());
        // Zero is a real expectation and is checked: {SQL_DECIMAL, 38, 0} asks for scale 0, while
        // a left-out scale stays -1 and is skipped.
        if (0 <= in_expected.precision) EXPECT_EQ(in_expected.precision, in_type->GetPrecision());
        if (0 <= in_expected.scale) EXPECT_EQ(in_expected.scale, in_type->GetScale());
        // The expected length is signed to have room for -1. It is cast once it is known not to be
        // negative, which keeps the comparison unsigned on both sides.
        if (0 <= in_expected.length) EXPECT_EQ(static_cast<talvo_uint64>(in_expected.length), in_type->GetLength());
        if (0 <= in_expected.leading) EXPECT_EQ(in_expected.leading, in_type->GetIntervalPrecision());
        if (0 <= in_expected.isUnsigned) EXPECT_EQ(1 == in_expected.isUnsigned, in_type->IsUnsigned());
    }
}

TEST_F(AEComparisonPredicatesTest, ComparisonMetadataAndErrors)
{
    const struct Case
    {
        const char* what;
        Typed left;
        Typed right;
        talvo_int16 answer; // the handler's type, 0 for none
        // The key of the expected error, or an empty string when the construction should succeed.
        // The loop uses it to choose between the two kinds of check.
        const char* error;
        // Precision and scale are each the larger of the two sides: DECIMAL 10,2 against 5,4 gives
        // 10,4. Error cases carry {0} here, which is not looked at because the loop moves on
        // before ExpectType.
        Expected expected;
    } cases[] = {
        {"a character literal takes the column's type", {SQL_VARCHAR, 5, -1, -1, -1, false, true}, {SQL_INTEGER}, 0, "",
         {SQL_INTEGER}},
        {"the column's type on the left as well", {SQL_INTEGER}, {SQL_VARCHAR, 5, -1, -1, -1, false, true}, 0, "",
         {SQL_INTEGER}},
        {"decimals widen", {SQL_DECIMAL, -1, 10, 2}, {SQL_DECIMAL, -1, 5, 4}, 0, "", {SQL_DECIMAL, 10, 4}},
        {"texts take the longer length", {SQL_VARCHAR, 20}, {SQL_VARCHAR, 30}, 0, "", {SQL_VARCHAR, -1, -1, 30}},
        {"the handler's type is used unchanged", {SQL_INTEGER}, {SQL_INTEGER}, SQL_DOUBLE, "", {SQL_DOUBLE}},
        {"binary on the left", {SQL_BINARY, 4}, {SQL_BINARY, 4}, 0, "CompareBinaryTypesNotSupported", {0}},
        {"binary on the right", {SQL_VARCHAR, 4}, {SQL_VARBINARY, 4}, 0, "CompareBinaryTypesNotSupported", {0}},
        {"no common type", {SQL_INTERVAL_DAY}, {SQL_INTEGER}, 0, "IncompatibleBinaryOperandTypes", {0}},
        {"two explicit collations", {SQL_VARCHAR, 5, -1, -1, -1, false, false, "a"},
         {SQL_VARCHAR, 5, -1, -1, -1, false, false, "b"}, 0, "IncompatibleCollations", {0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The handler outlives a single case, so its answer and its call counter are set anew each
        // time.
        Handler().m_answer = c.answer;
        Handler().m_calls = 0;
        const int before = LiveNodes::Count();
        AutoPtr<AEComparison> node;
        // The node is assigned inside the lambda, so it stays empty when the constructor throws
        // and is available for the checks below when it does not.
        EXPECT_EQ(c.error, KeyOf([&] { node = Compare(SE_COMP_EQ, c.left, c.right); }));
        if (*c.error)
        {
            // The operand lists had already been handed over when the constructor threw. They must
            // have been freed, which brings the count back to where it was.
            EXPECT_EQ(before, LiveNodes::Count());
            continue;
        }
        ExpectType(c.expected, node->GetMetadata());
        ASSERT_NE(nullptr, node->GetColumnMetadata());
        // Asked for the type, then for the column.
        EXPECT_EQ(2, Handler().m_calls);
    }
}

TEST_F(AEComparisonPredicatesTest, AnOperandWithoutATypeIsRefused)
{
    const int before = LiveNodes::Count();
    // The untyped operand is tried on the left and then on the right, since a check of one side
    // would miss the other.
    EXPECT_THROW(AEComparison(m_context.Get(), SE_COMP_EQ, UntypedList(), List({{SQL_INTEGER}})), SEInvalidOperationException);
    EXPECT_THROW(AEComparison(m_context.Get(), SE_COMP_EQ, List({{SQL_INTEGER}}), UntypedList()), SEInvalidOperationException);
    // Here the subquery is handed over as well, and the count below shows that it is released
    // together with the untyped list.
    EXPECT_THROW(AEQuantifiedComparison(m_context.Get(), SE_COMP_EQ, SE_QUANT_ANY, UntypedList(),
                                        AutoPtr<AERelationalExpr>(SubQuery({{SQL_INTEGER}}).Detach())),
                 SEInvalidOperationException);
    EXPECT_EQ(before, LiveNodes::Count());
}

TEST_F(AEComparisonPredicatesTest, ComparisonColumnMetadataMergesBothSidesAndTheHandlerHasTheLastWord)
{
    Typed left{SQL_VARCHAR, 5, -1, -1, -1, false, false, "a", "left"};
    Typed right{SQL_VARCHAR, 5, -1, -1, -1, false, false, nullptr, "right"};
    AutoPtr<AEValueList> leftList = List({left});
    // The two sides get different nullability, so the merged value shows that one nullable side is
    // enough.
    leftList->GetChild(0)->GetAsValueExpr()->GetColumnMetadata()->m_nullable = DSI::DSI_NO_NULLS;
    // The second column on the right is an INTEGER. It must leave no trace in the result, whose
    // type is expected to be VARCHAR.
    AutoPtr<AEValueList> rightList = List({right, {SQL_INTEGER}});
    rightList->GetChild(0)->GetAsValueExpr()->GetColumnMetadata()->m_nullable = DSI::DSI_NULLABLE;
    // Makes the handler mark the column metadata it is given. The label "handled" checked below
    // proves that it saw the merged result and that its change was kept.
    Handler().m_markColumns = true;
    AEComparison node(m_context.Get(), SE_COMP_LT, std::move(leftList), std::move(rightList));
    const DSIColumnMetadata* column = node.GetColumnMetadata();
    ASSERT_NE(nullptr, column);
    // The left side's names, the explicit collation, nullable as either side.
    EXPECT_EQ("left", column->m_name.GetAsAnsiString(Support::ENC_UTF8));
    EXPECT_EQ(1, column->m_collatingCoercibility);
    EXPECT_EQ("a", column->m_collation->GetCollationName().GetAsAnsiString(Support::ENC_UTF8));
    EXPECT_EQ(DSI::DSI_NULLABLE, column->m_nullable);
    EXPECT_EQ("handled", column->m_label.GetAsAnsiString(Support::ENC_UTF8));
    // A row-value comparison takes its type from the first pair alone.
    EXPECT_EQ(SQL_VARCHAR, node.GetMetadata()->GetSqlType());
}

TEST_F(AEComparisonPredicatesTest, NegationMirrorsAndEquivalence)
{
    const struct
    {
        SEComparisonType op;
        const char* name;
        // The operators form three pairs, EQ with NE, GT with LE and GE with LT, so negating twice
        // has to lead back to the start.
        SEComparisonType negation;
    } ops[] = {{SE_COMP_EQ, "EQ", SE_COMP_NE}, {SE_COMP_NE, "NE", SE_COMP_EQ}, {SE_COMP_GT, "GT", SE_COMP_LE},
               {SE_COMP_GE, "GE", SE_COMP_LT}, {SE_COMP_LT, "LT", SE_COMP_GE}, {SE_COMP_LE, "LE", SE_COMP_GT}};
    const Typed a{SQL_INTEGER, -1, -1, -1, -1, false, false, nullptr, "a"};
    const Typed b{SQL_INTEGER, -1, -1, -1, -1, false, false, nullptr, "b"};
    for (const auto& o : ops)
    {
        SCOPED_TRACE(o.name);
        AutoPtr<AEComparison> node = Compare(o.op, a, b);
        EXPECT_EQ(std::string("AEComparison: ") + o.name, node->GetLogString().GetAsAnsiString(Support::ENC_UTF8));
        // Kept as a string before the first Negate, because negation may change the operator but
        // must leave the type as it was.
        const std::string typeBefore = node->GetMetadata()->GetTypeName().GetAsAnsiString(Support::ENC_UTF8);
        node->Negate();
        EXPECT_EQ(o.negation, node->GetComparisonOp());
        node->Negate();
        EXPECT_EQ(o.op, node->GetComparisonOp());
        EXPECT_EQ(typeBefore, node->GetMetadata()->GetTypeName().GetAsAnsiString(Support::ENC_UTF8));
    }

    // The constructor accepts an operator outside the six in the table. The methods that have to
    // map the operator to something, its negation or its name, are the ones that throw.
    AutoPtr<AEComparison> outside = Compare(static_cast<SEComparisonType>(6), a, b);
    EXPECT_THROW(outside->Negate(), SEInvalidArgumentException);
    EXPECT_THROW(outside->GetLogString(), SEInvalidArgumentException);

    const struct
    {
        const char* what;
        SEComparisonType op1;
        bool crossed; // the second comparison's operands changed places
        SEComparisonType op2;
        // Swapping the operands must be matched by mirroring the operator: a < b equals b > a but
        // not b < a. EQ and NE are their own mirrors, so they survive the swap unchanged.
        bool equivalent;
    } pairs[] = {
        {"a < b, b > a", SE_COMP_LT, true, SE_COMP_GT, true},
        {"a < b, b < a", SE_COMP_LT, true, SE_COMP_LT, false},
        {"a = b, b = a", SE_COMP_EQ, true, SE_COMP_EQ, true},
        {"a <> b, b <> a", SE_COMP_NE, true, SE_COMP_NE, true},
        {"a >= b, b <= a", SE_COMP_GE, true, SE_COMP_LE, true},
        {"a < b, a < b", SE_COMP_LT, false, SE_COMP_LT, true},
        {"a < b, a > b", SE_COMP_LT, false, SE_COMP_GT, false},
    };
    for (const auto& p : pairs)
    {
        SCOPED_TRACE(p.what);
        AutoPtr<AEComparison> first = Compare(p.op1, a, b);
        AutoPtr<AEComparison> second = p.crossed ? Compare(p.op2, b, a) : Compare(p.op2, a, b);
        EXPECT_EQ(p.equivalent, first->IsEquivalent(second.Get()));
        // Asked from both ends, since equivalence must not depend on which node is the one being
        // called.
        EXPECT_EQ(p.equivalent, second->IsEquivalent(first.Get()));
    }

    // Inside a larger condition a comparison matches only its plain form.
    auto under = [&](SEComparisonType in_op) {
        // Puts a comparison of a and b under an AND with a fixed second condition, so the operator
        // is the one thing that varies between two calls.
        return AutoPtr<AEAnd>(new AEAnd(AutoPtr<AEBooleanExpr>(Compare(in_op, a, b).Detach()), MakeCondition(1)));
    };
    EXPECT_TRUE(under(SE_COMP_LT)->IsEquivalent(under(SE_COMP_LT).Get()));
    EXPECT_FALSE(under(SE_COMP_LT)->IsEquivalent(under(SE_COMP_GT).Get()));

    AutoPtr<AEQuantifiedComparison> quantified = Quantified(a, {b}, SE_COMP_EQ);
    // Operator and left value are the same, yet a plain and a quantified comparison are different
    // kinds of node and must not match, whichever of them is asked.
    EXPECT_FALSE(Compare(SE_COMP_EQ, a, b)->IsEquivalent(quantified.Get()));
    EXPECT_FALSE(quantified->IsEquivalent(Compare(SE_COMP_EQ, a, b).Get()));
}

TEST_F(AEComparisonPredicatesTest, NullPredicateTakesTheTestedValuesType)
{
    // Two values are tested, and the predicate reports the type of the first one.
    AENullPredicate node(List({{SQL_DECIMAL, -1, 12, 3}, {SQL_INTEGER}}));
    EXPECT_TRUE(node.IsPredicate());
    EXPECT_EQ(AE_NT_BX_NULL, node.GetNodeType());
    EXPECT_EQ("AENullPredicate", node.GetLogString().GetAsAnsiString(Support::ENC_UTF8));
    const SqlTypeMetadata* tested = node.GetOperand()->GetChild(0)->GetAsValueExpr()->GetMetadata();
    // The same pointer, not an equal type: the predicate hands out its operand's metadata and has
    // none of its own.
    EXPECT_EQ(tested, node.GetMetadata());
    // Setting a type from outside has no effect on the answer, which still comes from the operand.
    node.SetMetadata(Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_BIT));
    EXPECT_EQ(tested, node.GetMetadata());
    EXPECT_EQ(12, node.GetMetadata()->GetPrecision());

    AutoPtr<AEValueList> values = node.TakeOperand();
    // Without an operand there is no type to report, and the answer is null rather than an
    // exception. Callers must be ready for that between TakeOperand and SetOperand.
    EXPECT_EQ(nullptr, node.GetMetadata());
    node.SetOperand(List({{SQL_BIT}}));
    // The new operand's type shows at once, because it is looked up when asked for and not
    // remembered from construction.
    EXPECT_EQ(SQL_BIT, node.GetMetadata()->GetSqlType());
    EXPECT_THROW(AENullPredicate{AutoPtr<AEValueList>()}, SEInvalidArgumentException);
}

TEST_F(AEComparisonPredicatesTest, ExistsHoldsItsSubquery)
{
    AutoPtr<AESubQuery> subquery = SubQuery({{SQL_INTEGER}});
    // The raw address is kept before ownership moves into the predicate, so the node can be
    // recognised later as child and as replaced operand.
    AESubQuery* query = subquery.Get();
    AEExistsPredicate node{AutoPtr<AERelationalExpr>(subquery.Detach())};
    EXPECT_TRUE(node.IsPredicate());
    EXPECT_EQ(AE_NT_BX_EXISTS, node.GetNodeType());
    EXPECT_EQ("AEExistsPredicate", node.GetLogString().GetAsAnsiString(Support::ENC_UTF8));
    EXPECT_EQ(query, node.GetChild(0));
    EXPECT_EQ(&node, query->GetParent());
    // EXISTS has no type metadata even with its operand in place, unlike the other predicates
    // here. Code that walks over conditions has to expect null.
    EXPECT_EQ(nullptr, node.GetMetadata());
    // The old operand comes back to the caller, who now owns it. Its parent link is cleared, and
    // the new operand's link points to the predicate.
    AutoPtr<AERelationalExpr> old = node.ReplaceOperand(AutoPtr<AERelationalExpr>(SubQuery({{SQL_BIT}}).Detach()));
    EXPECT_EQ(query, old.Get());
    EXPECT_EQ(nullptr, old->GetParent());
    EXPECT_EQ(&node, node.GetOperand()->GetParent());
    EXPECT_THROW(AEExistsPredicate{AutoPtr<AERelationalExpr>()}, SEInvalidArgumentException);
}

TEST_F(AEComparisonPredicatesTest, QuantifiedComparisonMetadataAndErrors)
{
    const struct Case
    {
        const char* what;
        Typed left;
        // The columns of the subquery. The type is folded over them in this order, starting from
        // the left value.
        std::vector<Typed> columns;
        // A type from the handler is not fitted to the operands: with 10,2 against 6,5 the answer
        // DECIMAL keeps its own 38,0, whereas without an answer a like case gives 10,5.
        talvo_int16 answer;
        const char* error;
        // Against TIMESTAMP columns of precision 3 and 6 the INTEGER on the left adds nothing, so
        // the expected precision is 6.
        Expected expected;
        // Compared with the name the handler saw on the right-hand side. With the columns "small"
        // and "big" it has to be "big", the last one.
        const char* rightName; // the column whose metadata was merged
    } cases[] = {
        {"a character literal takes the column's type", {SQL_VARCHAR, 3, -1, -1, -1, false, true}, {{SQL_INTEGER}}, 0,
         "", {SQL_INTEGER}, "v"},
        {"decimals widen over the column", {SQL_DECIMAL, -1, 10, 2}, {{SQL_DECIMAL, -1, 6, 5}}, 0, "",
         {SQL_DECIMAL, 10, 5}, "v"},
        // The running type follows precedence, the sign is the and of both, the lookup reads the
        // last column.
        {"SMALLINT and BIGINT columns", {SQL_INTEGER, -1, -1, -1, -1, true},
         {{SQL_SMALLINT, -1, -1, -1, -1, true, false, nullptr, "small"},
          {SQL_BIGINT, -1, -1, -1, -1, false, false, nullptr, "big"}},
         0, "", {SQL_BIGINT, -1, -1, -1, -1, 0}, "big"},
        {"both unsigned", {SQL_INTEGER, -1, -1, -1, -1, true},
         {{SQL_SMALLINT, -1, -1, -1, -1, true, false, nullptr, "small"},
          {SQL_BIGINT, -1, -1, -1, -1, true, false, nullptr, "big"}},
         0, "", {SQL_BIGINT, -1, -1, -1, -1, 1}, "big"},
        {"the longest text", {SQL_VARCHAR, 5}, {{SQL_VARCHAR, 30, -1, -1, -1, false, false, nullptr, "w"}}, 0, "",
         {SQL_VARCHAR, -1, -1, 30}, "w"},
        {"the handler's type unchanged", {SQL_DECIMAL, -1, 10, 2}, {{SQL_DECIMAL, -1, 6, 5}}, SQL_DECIMAL, "",
         {SQL_DECIMAL, 38, 0}, "v"},
        // A number's digits are no seconds precision.
        {"a number against TIMESTAMP columns", {SQL_INTEGER}, {{SQL_TYPE_TIMESTAMP, -1, 3}, {SQL_TYPE_TIMESTAMP, -1, 6}},
         0, "", {SQL_TYPE_TIMESTAMP, 6}, "v"},
        {"a binary value", {SQL_BINARY, 4}, {{SQL_INTEGER}}, 0, "CompareBinaryTypesNotSupported", {0}, ""},
        // Precedence would hide the binary column behind the character one.
        {"a binary column after a text one", {SQL_VARCHAR, 4}, {{SQL_VARCHAR, 4}, {SQL_VARBINARY, 4}}, 0,
         "CompareBinaryTypesNotSupported", {0}, ""},
        {"no common type", {SQL_INTERVAL_DAY}, {{SQL_INTEGER}}, 0, "IncompatibleBinaryOperandTypes", {0}, ""},
        {"two explicit collations", {SQL_VARCHAR, 5, -1, -1, -1, false, false, "a"},
         {{SQL_VARCHAR, 5, -1, -1, -1, false, false, "b"}}, 0, "IncompatibleCollations", {0}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Handler().m_answer = c.answer;
        const int before = LiveNodes::Count();
        AutoPtr<AEQuantifiedComparison> node;
        EXPECT_EQ(c.error, KeyOf([&] { node = Quantified(c.left, c.columns); }));
        if (*c.error)
        {
            // A failure may come after some columns have already been folded. The left list and
            // the subquery must be gone all the same.
            EXPECT_EQ(before, LiveNodes::Count());
            continue;
        }
        ExpectType(c.expected, node->GetMetadata());
        // The merged column metadata keeps the name of the left value, whatever the subquery's
        // columns are called.
        EXPECT_EQ("v", node->GetColumnMetadata()->m_name.GetAsAnsiString(Support::ENC_UTF8));
        EXPECT_EQ(c.rightName, Handler().m_rightName);
    }
    Handler().m_answer = 0;

    const int before = LiveNodes::Count();
    try
    {
        // A subquery without columns leaves nothing to compare with. This is reported as an
        // invalid tree, not as one of the SQL errors above.
        Quantified({SQL_INTEGER}, {});
        // ADD_FAILURE lets the test go on, so the node count below is checked in this case too.
        ADD_FAILURE() << "a query without columns was taken";
    }
    catch (const AEInvalidAetException&)
    {
    }
    EXPECT_EQ(before, LiveNodes::Count());
}

TEST_F(AEComparisonPredicatesTest, QuantifiedComparisonFoldsPrecisionAndScaleOverEveryColumn)
{
    // The two largest values come from different columns: precision is the largest of 8, 12 and 5,
    // and scale the largest of 1, 2 and 4. Looking at one column alone would give a wrong pair.
    AutoPtr<AEQuantifiedComparison> node =
        Quantified({SQL_DECIMAL, -1, 8, 1}, {{SQL_DECIMAL, -1, 12, 2}, {SQL_DECIMAL, -1, 5, 4}}, SE_COMP_GE, SE_QUANT_ANY);
    EXPECT_EQ(SE_COMP_GE, node->GetComparisonOp());
    EXPECT_EQ(SE_QUANT_ANY, node->GetQuantifierType());
    EXPECT_EQ("AEQuantifiedComparison: GE", node->GetLogString().GetAsAnsiString(Support::ENC_UTF8));
    EXPECT_EQ(12, node->ComputeCoercedPrecision(SQL_DECIMAL));
    EXPECT_EQ(4, node->ComputeCoercedScale(SQL_DECIMAL, 12));
    // The scale is limited by the precision passed in: the fold gives 4, but with a precision of 3
    // the result is 3.
    EXPECT_EQ(3, node->ComputeCoercedScale(SQL_DECIMAL, 3));
    EXPECT_EQ(12, node->GetMetadata()->GetPrecision());
    EXPECT_EQ(4, node->GetMetadata()->GetScale());

    // Operator and quantifier tell quantified comparisons apart.
    const Typed a{SQL_INTEGER, -1, -1, -1, -1, false, false, nullptr, "a"};
    EXPECT_TRUE(Quantified(a, {a}, SE_COMP_LT, SE_QUANT_ALL)->IsEquivalent(Quantified(a, {a}, SE_COMP_LT, SE_QUANT_ALL).Get()));
    // Compared with the equivalent pair above, this one changes the quantifier alone, and the next
    // one the operator alone.
    EXPECT_FALSE(Quantified(a, {a}, SE_COMP_LT, SE_QUANT_ALL)->IsEquivalent(Quantified(a, {a}, SE_COMP_LT, SE_QUANT_ANY).Get()));
    EXPECT_FALSE(Quantified(a, {a}, SE_COMP_LT, SE_QUANT_ALL)->IsEquivalent(Quantified(a, {a}, SE_COMP_GT, SE_QUANT_ALL).Get()));
}

TEST_F(AEComparisonPredicatesTest, ClonesCopyTheMetadataAskNothingAndOutliveTheirSource)
{
    // The lengths 7 and 9 and the explicit collation on one side give the merged metadata values
    // that a clone has to carry over.
    const Typed left{SQL_VARCHAR, 7, -1, -1, -1, false, false, "a", "l"};
    const Typed right{SQL_VARCHAR, 9, -1, -1, -1, false, false, nullptr, "r"};
    // Factories instead of finished nodes, so that the loop owns each source and can destroy it
    // while the copy lives on.
    std::vector<std::function<AEBooleanExpr*()>> makers = {
        [&] { return Compare(SE_COMP_LE, left, right).Detach(); },
        [&] { return Quantified(left, {right, {SQL_CHAR, 12}}, SE_COMP_NE, SE_QUANT_ANY).Detach(); },
        [&] { return new AENullPredicate(List({left})); },
        [&] { return new AEExistsPredicate(AutoPtr<AERelationalExpr>(SubQuery({right}).Detach())); },
    };
    for (const auto& make : makers)
    {
        std::unique_ptr<AEBooleanExpr> source(make());
        SCOPED_TRACE(source->GetLogString().GetAsAnsiString(Support::ENC_UTF8));
        // Set by hand so that the check on the copy shows the flag being carried over by Clone.
        source->SetHasBeenOptimized(true);
        // Building the source has already called the handler. The counter is cleared here so that
        // it counts calls made by Clone alone.
        Handler().m_calls = 0;
        std::unique_ptr<AEBooleanExpr> copy(source->Clone());
        EXPECT_EQ(0, Handler().m_calls);
        EXPECT_EQ(nullptr, copy->GetParent());
        EXPECT_TRUE(copy->IsEquivalent(source.get()));
        EXPECT_TRUE(copy->HasBeenOptimized());
        for (size_t i = 0; i < copy->GetChildCount(); ++i)
        {
            EXPECT_EQ(copy.get(), copy->GetChild(i)->GetParent());
            // The children must be new nodes; a shared child would be left dangling or be freed
            // twice once the source is gone.
            EXPECT_NE(source->GetChild(i), copy->GetChild(i));
        }
        const SqlTypeMetadata* sourceType = source->GetMetadata();
        const bool typed = (nullptr != sourceType);
        // What is needed later is copied out as plain values, because sourceType and the column
        // metadata belong to the source and die with it. EXISTS has no type, hence the test for
        // null.
        const std::string typeName = typed ? sourceType->GetTypeName().GetAsAnsiString(Support::ENC_UTF8) : "";
        const talvo_uint64 length = typed ? sourceType->GetLength() : 0;
        const bool hasColumn = (nullptr != source->GetColumnMetadata());
        const int coercibility = hasColumn ? source->GetColumnMetadata()->m_collatingCoercibility : -1;
        // From here on the copy stands alone. A pointer it still held into the source would now be
        // dangling when Validate and the checks below use it.
        source.reset();
        copy->Validate();
        // Asserted before the metadata is used: copy and source must agree on whether there is a
        // type at all, otherwise the next block could dereference null.
        ASSERT_EQ(typed, nullptr != copy->GetMetadata());
        if (typed)
        {
            EXPECT_EQ(typeName, copy->GetMetadata()->GetTypeName().GetAsAnsiString(Support::ENC_UTF8));
            EXPECT_EQ(length, copy->GetMetadata()->GetLength());
        }
        ASSERT_EQ(hasColumn, nullptr != copy->GetColumnMetadata());
        if (hasColumn)
        {
            EXPECT_EQ(coercibility, copy->GetColumnMetadata()->m_collatingCoercibility);
        }
    }
}

TEST_F(AEComparisonPredicatesTest, EveryClassReachesItsOwnSlotAndCast)
{
    const Typed a{SQL_INTEGER};
    // The first member of each pair is the name SlotRecorder stores for that class. It also
    // selects the cast to try further down.
    std::vector<std::pair<std::string, std::shared_ptr<AEBooleanExpr>>> nodes = {
        {"Comparison", std::shared_ptr<AEBooleanExpr>(Compare(SE_COMP_EQ, a, a).Detach())},
        {"NullPredicate", std::make_shared<AENullPredicate>(List({a}))},
        {"ExistsPredicate", std::make_shared<AEExistsPredicate>(AutoPtr<AERelationalExpr>(SubQuery({a}).Detach()))},
        {"QuantifiedComparison", std::shared_ptr<AEBooleanExpr>(Quantified(a, {a}).Detach())},
    };
    for (auto& entry : nodes)
    {
        SCOPED_TRACE(entry.first);
        SlotRecorder recorder;
        entry.second->AcceptVisitor(recorder);
        EXPECT_EQ(entry.first, recorder.m_slot);
        AENodeVisitor plain;
        // OperationOf yields the name of the operation that was refused, which shows that the
        // visit got as far as DefaultVisit and was stopped there.
        EXPECT_EQ("DefaultVisit", OperationOf([&] { entry.second->AcceptVisitor(plain); }));
        EXPECT_TRUE(entry.second->IsPredicate());
        EXPECT_FALSE(entry.second->IsBinaryBooleanExpr());
        const AEBooleanExpr& node = *entry.second;
        // The casts return different pointer types, so they are brought to const void* to fit one
        // conditional expression. Comparing addresses shows that a cast returns the node itself.
        const void* own = ("Comparison" == entry.first)        ? static_cast<const void*>(node.GetAsComparison())
                          : ("NullPredicate" == entry.first)   ? static_cast<const void*>(node.GetAsNullPredicate())
                          : ("ExistsPredicate" == entry.first) ? static_cast<const void*>(node.GetAsExistsPredicate())
                                                               : static_cast<const void*>(node.GetAsQuantifiedComparison());
        EXPECT_EQ(static_cast<const void*>(entry.second.get()), own);
        // A cast to a kind that none of the four nodes has must throw and name the cast that was
        // asked for.
        EXPECT_EQ("GetAsLikePredicate", OperationOf([&] { node.GetAsLikePredicate(); }));
    }
}
}

namespace BooleanTest
{
// Checks that cloning, comparing, validating and destroying a long OR chain work on a small stack,
// and that a difference at its far end is still noticed.
TEST_F(AEComparisonPredicatesTest, AnOrChainOfComparisonsAtTheParsersDepthOnASmallStack)
{
    // Taken outside the lambda, so that source, copy and their operands are destroyed before the
    // count is compared again.
    const int before = LiveNodes::Count();
    TalvoTest::OnSmallStack([this] {
        const Typed x{SQL_INTEGER, -1, -1, -1, -1, false, false, nullptr, "x"};
        const Typed one{SQL_INTEGER, -1, -1, -1, -1, false, false, nullptr, "one"};
        AutoPtr<AEBooleanExpr> chain(Compare(SE_COMP_EQ, x, one).Detach());
        for (size_t i = 0; i < PS_MAX_PARSE_TREE_DEPTH; ++i)
        {
            // The operators alternate, LT for even and GE for odd steps, so neighbouring
            // comparisons differ and a mix-up of levels would not go unnoticed.
            AutoPtr<AEBooleanExpr> next(Compare((0 == i % 2) ? SE_COMP_LT : SE_COMP_GE, x, one).Detach());
            // The chain so far becomes the left operand, so the tree grows to the left: as many
            // ORs as the loop has steps, with the EQ comparison at the very bottom.
            chain = AutoPtr<AEBooleanExpr>(new AEOr(std::move(chain), std::move(next)));
        }
        Handler().m_calls = 0;
        AutoPtr<AEBooleanExpr> copy(chain->Clone());
        EXPECT_EQ(0, Handler().m_calls);
        EXPECT_TRUE(copy->IsEquivalent(chain.Get()));
        copy->Validate();
        // One operator changed deep down tells the trees apart.
        AEBooleanExpr* bottom = chain.Get();
        // Follows the left operands down to the first node that is not an OR, which is the EQ
        // comparison the chain began with.
        while (AE_NT_BX_OR == bottom->GetNodeType())
        {
            bottom = bottom->GetAsOr()->GetLeftOperand();
        }
        // EQ becomes NE in the source alone. The copy keeps EQ, so the comparison has to get to
        // the bottom of both trees to find the difference.
        bottom->GetAsComparison()->Negate();
        EXPECT_FALSE(copy->IsEquivalent(chain.Get()));
        // The source is released first, so the type read next must belong to the copy. It is that
        // of the topmost right operand, an INTEGER comparison.
        chain.Clear();
        EXPECT_EQ(SQL_INTEGER, copy->GetAsOr()->GetRightOperand()->GetMetadata()->GetSqlType());
    });
    EXPECT_EQ(before, LiveNodes::Count());
}
}
