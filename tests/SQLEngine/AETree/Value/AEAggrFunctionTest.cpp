// Aggregate nodes: the result type of each aggregate over each kind of operand, or its refusal;
// the column description, equality, logs, copies, validation, COUNT(*) and a data store's
// aggregate.

#include "FunctionTestSupport.h"

#include "SQLEngine/AETree/Value/AEAggrFunction.h"
#include "SQLEngine/AETree/Value/AECountStarAggrFunction.h"
#include "SQLEngine/AETree/Value/AECustomAggregateFn.h"
#include "SQLEngine/AETree/Value/AENegate.h"
#include "SQLEngine/AETree/Value/AERename.h"
#include "SQLEngine/Core/SEUtils.h"

// Inside the helpers' namespace, so the folder's other files, compiled in one unit with this
// one, cannot make a helper's name ambiguous.
namespace FunctionTest
{
namespace
{

// Checks the aggregate nodes by building them over typed operands and comparing the outcome as
// text. A result type is rendered by the function below and a refusal by its error with
// parameters, so one table of cases can hold both. Operands come from Val or from a priced column
// with full naming, and a counting handler stands in for a coercion handler that may decide the
// type first. Later tests change, remove or release an operand after construction to show which
// properties belong to the node itself and which are still read from its operand.
std::string AggregateTypeText(const SqlTypeMetadata* in_type)
{
    std::string text = std::to_string(in_type->GetSqlType());
    // Precision and scale appear only for exact numerics, so DECIMAL(10,2) reads "3(10,2)" while a
    // double is plain "8".
    if (in_type->IsExactNumericType())
    {
        text += "(" + std::to_string(in_type->GetPrecision()) + "," + std::to_string(in_type->GetScale()) + ")";
    }
    if (in_type->IsCharacterOrBinaryType())
    {
        text += "[" + std::to_string(in_type->GetLength()) + "]";
    }
    // Only unsigned integers are marked. COUNT therefore reads "-5 unsigned", whereas the signed
    // result of COUNT(*) reads "-5".
    if (in_type->IsIntegerType() && in_type->IsUnsigned())
    {
        text += " unsigned";
    }
    return text;
}

// The defaults give an ALL aggregate without a handler, typed by the engine's own rules. The
// operand name matters only to tests that compare or copy operands, since equivalence sees it.
AutoPtr<AEAggrFunction> Aggregate(SEAggrFunctionID in_id, const TypeSpec& in_operand,
                                  ICoercionHandler* in_handler = nullptr, SESetQuantifier in_quantifier = SE_SQ_ALL,
                                  const char* in_name = "v")
{
    return AutoPtr<AEAggrFunction>(new AEAggrFunction(in_id, in_quantifier, Val(in_operand, in_name), in_handler));
}

class AEAggrFunctionTest : public FunctionNodeTest
{
};

/// A named DECIMAL(10,2) column "price" of c.s.t, labelled "Price", with base names.
SharedPtr<AEValueExpr> PriceColumn()
{
    SharedPtr<AEValueExpr> operand = Val({SQL_DECIMAL, 10, 2}, "price");
    // This is the operand's own description, not a copy, so the assignments below change what an
    // aggregate built over it will find.
    DSIColumnMetadata* source = operand->GetColumnMetadata();
    source->m_label = talvo_wstring("Price");
    source->m_tableName = talvo_wstring("t");
    source->m_schemaName = talvo_wstring("s");
    source->m_catalogName = talvo_wstring("c");
    source->m_baseColumnName = talvo_wstring("price_base");
    source->m_baseTableName = talvo_wstring("t_base");
    source->m_unnamed = false;
    return operand;
}

TEST_F(AEAggrFunctionTest, AggregateByOperandType)
{
    struct Case
    {
        SEAggrFunctionID id;
        TypeSpec operand;
        std::string result; // or the error with its parameters
    };
    // A refusal reads as the error, the operand's type and the function, for example
    // "InvalidOperandTypeForSetFn SQL_GUID SUM".
    const std::string refused = "InvalidOperandTypeForSetFn ";
    // The AVG rows over decimals add 11 to precision and scale, within limits of 134 and 37.
    // DECIMAL(10,2) gives (21,13); DECIMAL(130,5) has room for only 4 more digits and gives
    // (134,9); for (38,37) the scale stays at 37. SUM goes straight to precision 134 and keeps the
    // scale. The deviation and variance rows use precision 38 and raise the scale by 11, again up
    // to 37, so (10,2) gives (38,13) and (38,30) gives (38,37).
    const Case cases[] = {
        {SE_FUNCT_COUNT, {SQL_VARCHAR, -1, -1, 20}, "-5 unsigned"},
        {SE_FUNCT_COUNT, {SQL_LONGVARBINARY}, "-5 unsigned"},
        {SE_FUNCT_COUNT, {SQL_GUID}, "-5 unsigned"},
        {SE_FUNCT_MAX, {SQL_LONGVARBINARY}, refused + "SQL_LONGVARBINARY MAX"},
        {SE_FUNCT_MIN, {SQL_LONGVARBINARY}, refused + "SQL_LONGVARBINARY MIN"},
        // Binary values have no order for MIN and MAX, of any length.
        {SE_FUNCT_MAX, {SQL_BINARY, -1, -1, 4}, refused + "SQL_BINARY MAX"},
        {SE_FUNCT_MIN, {SQL_VARBINARY, -1, -1, 4}, refused + "SQL_VARBINARY MIN"},
        {SE_FUNCT_MIN, {SQL_VARCHAR, -1, -1, 20}, "12[20]"},
        {SE_FUNCT_MAX, {SQL_DECIMAL, 10, 2}, "3(10,2)"},
        {SE_FUNCT_AVG, {SQL_DECIMAL, 10, 2}, "3(21,13)"},
        {SE_FUNCT_AVG, {SQL_DECIMAL, 130, 5}, "3(134,9)"},
        {SE_FUNCT_AVG, {SQL_DECIMAL, 123, 30}, "3(134,37)"},
        {SE_FUNCT_AVG, {SQL_DECIMAL, 38, 37}, "3(49,37)"},
        {SE_FUNCT_AVG, {SQL_NUMERIC, 5, 0}, "3(16,11)"},
        {SE_FUNCT_SUM, {SQL_DECIMAL, 10, 2}, "3(134,2)"},
        {SE_FUNCT_SUM, {SQL_INTEGER}, "8"},
        {SE_FUNCT_SUM, {SQL_BIGINT, -1, -1, -1, true}, "8"},
        {SE_FUNCT_SUM, {SQL_BIT}, "8"},
        {SE_FUNCT_AVG, {SQL_REAL}, "8"},
        {SE_FUNCT_SUM, {SQL_INTERVAL_DAY}, std::to_string(SQL_INTERVAL_DAY)},
        {SE_FUNCT_AVG, {SQL_INTERVAL_YEAR_TO_MONTH}, std::to_string(SQL_INTERVAL_YEAR_TO_MONTH)},
        {SE_FUNCT_SUM, {SQL_GUID}, refused + "SQL_GUID SUM"},
        {SE_FUNCT_AVG, {SQL_VARCHAR}, refused + "SQL_VARCHAR AVG"},
        {SE_FUNCT_SUM, {SQL_WCHAR}, refused + "SQL_WCHAR SUM"},
        {SE_FUNCT_AVG, {SQL_BINARY}, refused + "SQL_BINARY AVG"},
        {SE_FUNCT_SUM, {SQL_TYPE_DATE}, refused + "SQL_TYPE_DATE SUM"},
        {SE_FUNCT_AVG, {SQL_TYPE_TIMESTAMP}, refused + "SQL_TYPE_TIMESTAMP AVG"},
        {SE_FUNCT_STDDEV, {SQL_SMALLINT}, "8"},
        {SE_FUNCT_STDDEV, {SQL_DECIMAL, 38, 30}, "3(38,37)"},
        {SE_FUNCT_VAR, {SQL_DECIMAL, 10, 2}, "3(38,13)"},
        {SE_FUNCT_VAR_POP, {SQL_NUMERIC, 5, 0}, "3(38,11)"},
        {SE_FUNCT_STDDEV_POP, {SQL_DOUBLE}, "8"},
        {SE_FUNCT_VAR, {SQL_BIT}, "8"},
        {SE_FUNCT_STDDEV, {SQL_INTERVAL_DAY}, refused + "SQL_INTERVAL_DAY STDDEV"},
        {SE_FUNCT_VAR, {SQL_VARCHAR}, refused + "SQL_VARCHAR VAR"},
        {SE_FUNCT_STDDEV_POP, {SQL_TYPE_DATE}, refused + "SQL_TYPE_DATE STDDEV_POP"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(TextOf(SEGetStringForAggrFn(c.id)) + " over " + std::to_string(c.operand.sqlType));
        const int before = LiveNodes::Count();
        AutoPtr<AEAggrFunction> node;
        // The assignment happens only if construction succeeds, so after a refusal the node
        // pointer is still empty and the error text is set.
        const std::string error = Raised([&] { node = Aggregate(c.id, c.operand); });
        // The metadata is read only when there was no error; otherwise the node is null and the
        // error itself is compared.
        EXPECT_EQ(c.result, error.empty() ? AggregateTypeText(node->GetMetadata()) : error);
        if (node.IsNull())
        {
            // A refused construction has to release the operand it was given, which nothing else
            // holds here.
            EXPECT_EQ(before, LiveNodes::Count());
            continue;
        }
        // A copy of the operand's type is a new object.
        EXPECT_NE(node->GetOperand()->GetMetadata(), node->GetMetadata());
    }
}

TEST_F(AEAggrFunctionTest, RefusedConstructions)
{
    struct Case
    {
        const char* trace;
        // A plain integer, because the cases include values that name no aggregate; the cast to
        // the enum is left to the constructor call.
        talvo_int32 id;
        bool hasOperand;
        const char* error;
    };
    // Identifier 2 lies inside the range but belongs to COUNT(*), which has a class of its own.
    // The last case breaks both rules at once and shows by its error that the identifier is
    // checked before the operand.
    const Case cases[] = {
        {"COUNT(*)'s identifier", 2, true, "InvalidArgument"},
        {"past VAR_POP", 10, true, "InvalidArgument"},
        {"a negative identifier", -1, true, "InvalidArgument"},
        {"no operand", SE_FUNCT_SUM, false, "InvalidOperation InitializeMetadata"},
        {"no operand for COUNT either", SE_FUNCT_COUNT, false, "InvalidOperation InitializeMetadata"},
        {"the identifier is looked at first", 2, false, "InvalidArgument"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.trace);
        const int before = LiveNodes::Count();
        EXPECT_EQ(c.error, Raised([&] {
                      AEAggrFunction node(static_cast<SEAggrFunctionID>(c.id), SE_SQ_ALL,
                                          c.hasOperand ? Val({SQL_INTEGER}) : SharedPtr<AEValueExpr>(), nullptr);
                  }));
        // Covers the operand too: it is made for the call, so a count above the starting value
        // would mean the failed constructor kept it alive.
        EXPECT_EQ(before, LiveNodes::Count());
    }
}

// A refused aggregate leaves no parent link on its operand, which may be shared elsewhere.
TEST_F(AEAggrFunctionTest, ARefusedAggregateUnlinksItsOperand)
{
    // Each case builds its node as a local inside the function, so the exception leaves the
    // constructor and no node survives to be asked.
    struct Case
    {
        const char* trace;
        std::function<void(SharedPtr<AEValueExpr>)> make;
        const char* error;
    };
    const Case cases[] = {
        {"SUM over a character string",
         [](SharedPtr<AEValueExpr> in_op) { AEAggrFunction bad(SE_FUNCT_SUM, SE_SQ_ALL, in_op, nullptr); },
         "InvalidOperandTypeForSetFn SQL_VARCHAR SUM"},
        {"a data store's aggregate without a function",
         [](SharedPtr<AEValueExpr> in_op) { AECustomAggregateFn bad(SharedPtr<DSIExtAggregateFunction>(), in_op); },
         "InvalidArgument"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.trace);
        // One VARCHAR operand type suits both cases: SUM refuses the type itself, while the data
        // store's aggregate fails on its missing function.
        SharedPtr<AEValueExpr> operand = Val({SQL_VARCHAR});
        EXPECT_EQ(c.error, Raised([&] { c.make(operand); }));
        // The test still holds the operand, so a parent link left by the failed constructor would
        // point at an object that no longer exists. The destructor of a class does not run when
        // its own constructor throws, so the link has to be undone on the way out.
        EXPECT_EQ(nullptr, operand->GetParent());
    }
}

TEST_F(AEAggrFunctionTest, TheColumnDescriptionComesFromTheOperand)
{
    SharedPtr<AEValueExpr> operand = PriceColumn();
    DSIColumnMetadata* source = operand->GetColumnMetadata();

    // The result is a new, unnamed column: name, table, schema and catalog are null, while the
    // label and the base names carry over from the operand.
    AEAggrFunction sum(SE_FUNCT_SUM, SE_SQ_ALL, operand, nullptr);
    const DSIColumnMetadata* result = sum.GetColumnMetadata();
    EXPECT_NE(source, result);
    EXPECT_TRUE(result->m_unnamed);
    EXPECT_EQ("<null>", TextOf(result->m_name));
    EXPECT_EQ("<null>", TextOf(result->m_tableName));
    EXPECT_EQ("<null>", TextOf(result->m_schemaName));
    EXPECT_EQ("<null>", TextOf(result->m_catalogName));
    EXPECT_EQ("Price", TextOf(result->m_label));
    EXPECT_EQ("price_base", TextOf(result->m_baseColumnName));
    EXPECT_EQ("t_base", TextOf(result->m_baseTableName));
    // The column interface must hand out the same description object as the node, or a change made
    // through one would not show through the other.
    EXPECT_EQ(result, static_cast<const DSI::IColumn&>(sum).GetColumnMetadata());

    // The handler's type comes first; it may adjust the column.
    CountingHandler handler;
    handler.m_answer = SQL_NUMERIC;
    handler.m_mark = true;
    // The handler answers NUMERIC where the engine's rule for AVG would give a DECIMAL, so the
    // type shows who decided. It also rewrites the label, which shows that it received the column
    // that the node then keeps.
    AEAggrFunction handled(SE_FUNCT_AVG, SE_SQ_DISTINCT, operand, &handler);
    EXPECT_EQ(SQL_NUMERIC, handled.GetMetadata()->GetSqlType());
    EXPECT_EQ("handled", TextOf(handled.GetColumnMetadata()->m_label));
    EXPECT_EQ(1, handler.m_aggregates);
    EXPECT_EQ(1, handler.m_columns);
    // Without an answer the engine's rules decide, and the handler still sees the column.
    handler.m_answer = 0;
    AEAggrFunction ruled(SE_FUNCT_AVG, SE_SQ_ALL, operand, &handler);
    // The engine's rule for AVG applied to DECIMAL(10,2): 10 + 11 and 2 + 11.
    EXPECT_EQ("3(21,13)", AggregateTypeText(ruled.GetMetadata()));
    // The counter runs on from the first node, so 2 means one column call for each of the two
    // aggregates.
    EXPECT_EQ(2, handler.m_columns);
}

TEST_F(AEAggrFunctionTest, EqualityAndLogs)
{
    AutoPtr<AEAggrFunction> sumA = Aggregate(SE_FUNCT_SUM, {SQL_INTEGER}, nullptr, SE_SQ_ALL, "a");
    AutoPtr<AEAggrFunction> sumB = Aggregate(SE_FUNCT_SUM, {SQL_INTEGER}, nullptr, SE_SQ_ALL, "b");
    AutoPtr<AEAggrFunction> sumDistinct = Aggregate(SE_FUNCT_SUM, {SQL_INTEGER}, nullptr, SE_SQ_DISTINCT, "a");
    AutoPtr<AEAggrFunction> avg = Aggregate(SE_FUNCT_AVG, {SQL_INTEGER}, nullptr, SE_SQ_ALL, "a");
    // Equality compares function and quantifier and ignores the operand, so SUM over a equals SUM
    // over b. Equivalence also compares the operands, so it holds only for the same name.
    EXPECT_TRUE(sumA->IsEqual(sumB.Get()));
    EXPECT_FALSE(sumA->IsEquivalent(sumB.Get()));
    EXPECT_TRUE(sumA->IsEquivalent(Aggregate(SE_FUNCT_SUM, {SQL_INTEGER}, nullptr, SE_SQ_ALL, "a").Get()));
    EXPECT_FALSE(sumA->IsEqual(sumDistinct.Get()));
    EXPECT_FALSE(sumA->IsEqual(avg.Get()));
    AECountStarAggrFunction star;
    // Checked in both directions, since each class has its own comparison and either could accept
    // the other by mistake.
    EXPECT_FALSE(sumA->IsEqual(&star));
    EXPECT_TRUE(star.IsEqual(AutoPtr<AECountStarAggrFunction>(new AECountStarAggrFunction()).Get()));
    EXPECT_FALSE(star.IsEqual(sumA.Get()));
    EXPECT_EQ("Assertion in_another", Raised([&] { sumA->IsEqual(nullptr); }));

    EXPECT_EQ("AEAggrFunction: SUM DISTINCT", TextOf(sumDistinct->GetLogString()));
    EXPECT_EQ("AEAggrFunction: AVG ALL", TextOf(avg->GetLogString()));
    EXPECT_EQ("AECountStarAggrFunction", TextOf(star.GetLogString()));
    // The constructor accepts a quantifier outside the enum. It is only noticed when the log text
    // needs a word for it, and then as an assertion.
    AutoPtr<AEAggrFunction> odd = Aggregate(SE_FUNCT_COUNT, {SQL_INTEGER}, nullptr, static_cast<SESetQuantifier>(7));
    EXPECT_EQ("Assertion Invalid enum value 7", Raised([&] { odd->GetLogString(); }));
}

TEST_F(AEAggrFunctionTest, CopiesKeepTheTypeTheyWereBuiltWith)
{
    CountingHandler handler;
    SharedPtr<AEValueExpr> operand = Val({SQL_DECIMAL, 10, 2}, "x");
    AutoPtr<AEAggrFunction> source(new AEAggrFunction(SE_FUNCT_AVG, SE_SQ_DISTINCT, operand, &handler));
    // Changes the operand after the node fixed its type. A copy that worked out its type again
    // would start from DOUBLE and could not arrive at DECIMAL(21,13).
    static_cast<Typed&>(*operand).Retype({SQL_DOUBLE});
    // Remembered here so that the check below counts only calls made by copying.
    const int calls = handler.Calls();
    AutoPtr<AEValueExpr> copy(source->Clone());
    // Releases the test's pointer and then the source, so from here on the copy has to live on its
    // own operand and its own metadata.
    operand.Reset();
    source.Clear();
    // Copying must not consult the handler again, as its answer could differ from the one the
    // source was built with.
    EXPECT_EQ(calls, handler.Calls());
    AEAggrFunction* aggregate = copy->GetAsAggrFunction();
    EXPECT_EQ(nullptr, copy->GetParent());
    // The copied operand links to the copy. A link to the source would dangle, because the source
    // is already destroyed.
    EXPECT_EQ(copy.Get(), aggregate->GetOperand()->GetParent());
    EXPECT_EQ("3(21,13)", AggregateTypeText(aggregate->GetMetadata()));
    EXPECT_EQ(SE_FUNCT_AVG, aggregate->GetFunctionID());
    EXPECT_EQ(SE_SQ_DISTINCT, aggregate->GetSetQuantifier());
    EXPECT_EQ("AEAggrFunction: AVG DISTINCT", TextOf(aggregate->GetLogString()));
    EXPECT_EQ("x", NameOf(aggregate->GetOperand()));

    AECountStarAggrFunction star;
    AutoPtr<AEValueExpr> starCopy(star.Clone());
    EXPECT_EQ("-5", AggregateTypeText(starCopy->GetMetadata()));
    // Each COUNT(*) node owns its type object, so the copy does not depend on the lifetime of the
    // original.
    EXPECT_NE(star.GetMetadata(), starCopy->GetMetadata());
    EXPECT_EQ(0u, starCopy->GetChildCount());
    // COUNT(*) has no operand, so even index 0 is out of range and is refused instead of giving
    // null.
    EXPECT_EQ("InvalidArgument", Raised([&] { starCopy->GetChild(0); }));
}

TEST_F(AEAggrFunctionTest, ValidationOfTheOperandInTheTree)
{
    AutoPtr<AEAggrFunction> max = Aggregate(SE_FUNCT_MAX, {SQL_VARCHAR});
    max->Validate();
    // Takes the operand out and leaves the node incomplete. The pointer is kept because the next
    // check reads the length from it.
    SharedPtr<AEValueExpr> old = max->TakeOperand();
    // The result type stays the node's own while the operand is out.
    EXPECT_EQ("12[" + std::to_string(old->GetMetadata()->GetLength()) + "]", AggregateTypeText(max->GetMetadata()));
    EXPECT_EQ("InvalidAET", Raised([&] { max->Validate(); }));
    // Setting an operand does not check its type. The refusal comes only from Validate, with the
    // same error that construction would give.
    max->SetOperand(Val({SQL_LONGVARBINARY}));
    EXPECT_EQ("InvalidOperandTypeForSetFn SQL_LONGVARBINARY MAX", Raised([&] { max->Validate(); }));
    // The failed validation and the new operand leave the result type as it was built.
    EXPECT_EQ(SQL_VARCHAR, max->GetMetadata()->GetSqlType());
    // ReplaceOperand swaps a filled slot, where SetOperand above filled an empty one. MAX accepts
    // INTEGER, so the tree is valid again and Validate returns without an exception.
    max->ReplaceOperand(Val({SQL_INTEGER}));
    max->Validate();
}

TEST_F(AEAggrFunctionTest, ADataStoresAggregate)
{
    SharedPtr<TestAggregateFunction> function(new TestAggregateFunction("myAgg", SE_SQ_DISTINCT, {SQL_DOUBLE}));
    AECustomAggregateFn node(function, Val({SQL_SMALLINT}, "x"));
    EXPECT_EQ("myAgg", TextOf(node.GetAggrFnName()));
    EXPECT_EQ("AECustomAggregateFn: myAgg DISTINCT", TextOf(node.GetLogString()));
    EXPECT_EQ("8", AggregateTypeText(node.GetMetadata()));
    // The node keeps a copy of the function's output type, so an update to the node does not write
    // into the function.
    EXPECT_NE(function->GetOutputMetadata(), node.GetMetadata());
    EXPECT_EQ(function.Get(), node.GetDSICustomAggrFunction().Get());
    EXPECT_EQ(1u, node.GetChildCount());

    const SqlTypeMetadata* before = node.GetMetadata();
    // The function is told the operand's type, here SMALLINT, and may answer with a new result
    // type. It has none to give this time, so the node keeps the very same metadata object.
    node.UpdateMetadata(*m_context);
    EXPECT_EQ((std::vector<talvo_int16>{SQL_SMALLINT}), function->m_update.m_told);
    EXPECT_FALSE(function->m_update.m_toldFirstCall);
    EXPECT_EQ(before, node.GetMetadata());
    // With an answer waiting, the next update replaces the type: DOUBLE becomes BIGINT. The
    // pointer saved above is not used after this.
    function->m_update.m_next = {SQL_BIGINT};
    node.UpdateMetadata(*m_context);
    EXPECT_EQ("-5", AggregateTypeText(node.GetMetadata()));

    SharedPtr<TestAggregateFunction> all(new TestAggregateFunction("myAgg", SE_SQ_ALL, {SQL_DOUBLE}));
    SharedPtr<TestAggregateFunction> upper(new TestAggregateFunction("MYAGG", SE_SQ_DISTINCT, {SQL_DOUBLE}));
    // Shares only name and quantifier with the first function, and its output type differs. That
    // is enough for equality, while another quantifier or "MYAGG" in capitals is not.
    SharedPtr<TestAggregateFunction> same(new TestAggregateFunction("myAgg", SE_SQ_DISTINCT, {SQL_INTEGER}));
    EXPECT_TRUE(node.IsEqual(AutoPtr<AECustomAggregateFn>(new AECustomAggregateFn(same, Val({SQL_INTEGER}))).Get()));
    EXPECT_FALSE(node.IsEqual(AutoPtr<AECustomAggregateFn>(new AECustomAggregateFn(all, Val({SQL_INTEGER}))).Get()));
    EXPECT_FALSE(node.IsEqual(AutoPtr<AECustomAggregateFn>(new AECustomAggregateFn(upper, Val({SQL_INTEGER}))).Get()));
    EXPECT_FALSE(node.IsEqual(Aggregate(SE_FUNCT_COUNT, {SQL_INTEGER}).Get()));
    EXPECT_EQ("Assertion in_another", Raised([&] { node.IsEqual(nullptr); }));

    AutoPtr<AEValueExpr> copy(node.Clone());
    // The copy shares the function object with its source instead of duplicating it.
    EXPECT_EQ(function.Get(), copy->GetAsCustomAggregateFn()->GetDSICustomAggrFunction().Get());
    // The copy has the updated BIGINT, not the DOUBLE the function was created with.
    EXPECT_EQ("-5", AggregateTypeText(copy->GetMetadata()));
    EXPECT_EQ("x", NameOf(copy->GetAsCustomAggregateFn()->GetOperand()));

    EXPECT_EQ("InvalidArgument",
              Raised([&] { AECustomAggregateFn none(SharedPtr<DSIExtAggregateFunction>(), Val({SQL_INTEGER})); }));
    // A missing operand is refused just like a missing function, and with the same error.
    EXPECT_EQ("InvalidArgument", Raised([&] { AECustomAggregateFn none(function, SharedPtr<AEValueExpr>()); }));
}

// Every unary node answers the name queries from its own column metadata, the flags from its
// operand; only a rename answers under its alias.
TEST_F(AEAggrFunctionTest, UnaryNodesAnswerNamesFromTheirOwnColumn)
{
    // The strings distinguish a null text, shown as "<null>", from an empty one, because the nodes
    // differ in which of the two they report.
    struct Case
    {
        const char* what;
        std::function<AEUnaryValueExpr*(SharedPtr<AEValueExpr>)> make;
        const char* name;
        const char* label;
        const char* table;
        bool unnamed;
    };
    SharedPtr<TestAggregateFunction> function(new TestAggregateFunction("myAgg", SE_SQ_ALL, {SQL_DOUBLE}));
    // The aggregate passes on the operand's label but reports null for name and table. The custom
    // aggregate and the negation start from a blank description, so not even the label gets
    // through. The rename is the only one that counts as named, and it keeps the operand's table
    // t.
    const std::vector<Case> cases = {
        {"custom aggregate", [&](SharedPtr<AEValueExpr> in_op) { return new AECustomAggregateFn(function, in_op); }, "",
         "<null>", "", true},
        {"aggregate", [](SharedPtr<AEValueExpr> in_op) { return new AEAggrFunction(SE_FUNCT_MAX, SE_SQ_ALL, in_op, nullptr); },
         "<null>", "Price", "<null>", true},
        {"negation", [](SharedPtr<AEValueExpr> in_op) { return new AENegate(in_op); }, "", "<null>", "", true},
        {"rename", [](SharedPtr<AEValueExpr> in_op) { return new AERename(in_op, talvo_wstring("a")); }, "a", "a", "t",
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new operand for each case, since the node is renamed below and a change that leaked
        // into a shared operand would spoil the next case.
        SharedPtr<AEValueExpr> operand = PriceColumn();
        // Set on the operand before the node is built, to give the nullability check below a known
        // value to look for.
        operand->GetColumnMetadata()->m_nullable = DSI::DSI_NO_NULLS;
        AutoPtr<AEUnaryValueExpr> node(c.make(operand));
        // Queries go through the column interface, the view a reader of result columns has, and
        // not through the node's own methods.
        const DSI::IColumn& column = *node;
        talvo_wstring text;
        column.GetName(text);
        EXPECT_EQ(c.name, TextOf(text));
        column.GetLabel(text);
        EXPECT_EQ(c.label, TextOf(text));
        column.GetTableName(text);
        EXPECT_EQ(c.table, TextOf(text));
        EXPECT_EQ(c.unnamed, column.IsUnnamed());
        EXPECT_EQ(DSI::DSI_NO_NULLS, column.IsNullable()) << "the flags stay the operand's";

        // A name the optimizer gives shows (a rename only accepts its own SetName).
        if (AE_NT_VX_RENAME != node->GetNodeType())
        {
            // The new name has to be visible both through the column interface and through the
            // node itself, so both are asked.
            node->SetName(talvo_wstring("n"));
            column.GetName(text);
            EXPECT_EQ("n", TextOf(text));
            node->GetName(text);
            EXPECT_EQ("n", TextOf(text));
        }
        // The operand still has its old name, which shows that SetName wrote to the node's own
        // description.
        EXPECT_EQ("price", NameOf(operand.Get()));
    }
}

/// Records which slot each node reached.
class AggregateSlotRecorder : public AENodeVisitor
{
public:
    // Only the three aggregate slots are overridden. A node sent to another slot would end in the
    // base visitor's default, which throws, and would not be recorded.
    void VisitAggrFunction(AEAggrFunction*) override { m_slots.push_back("AggrFunction"); }
    void VisitCountStarAggrFunction(AECountStarAggrFunction*) override { m_slots.push_back("CountStarAggrFunction"); }
    void VisitCustomAggregateFn(AECustomAggregateFn*) override { m_slots.push_back("CustomAggregateFn"); }

    std::vector<std::string> m_slots;
};

TEST_F(AEAggrFunctionTest, EachClassReachesItsSlot)
{
    SharedPtr<TestAggregateFunction> function(new TestAggregateFunction("f", SE_SQ_ALL, {SQL_DOUBLE}));
    AutoPtr<AEAggrFunction> aggregate = Aggregate(SE_FUNCT_COUNT, {SQL_INTEGER});
    AECountStarAggrFunction star;
    AECustomAggregateFn custom(function, Val({SQL_INTEGER}));
    AggregateSlotRecorder recorder;
    aggregate->AcceptVisitor(recorder);
    star.AcceptVisitor(recorder);
    custom.AcceptVisitor(recorder);
    EXPECT_EQ((std::vector<std::string>{"AggrFunction", "CountStarAggrFunction", "CustomAggregateFn"}), recorder.m_slots);
    // A visitor without overrides sends each of the three slots to DefaultVisit, which refuses the
    // node instead of passing over it silently.
    AENodeVisitor base;
    EXPECT_EQ("InvalidOperation DefaultVisit", Raised([&] { aggregate->AcceptVisitor(base); }));
    EXPECT_EQ("InvalidOperation DefaultVisit", Raised([&] { star.AcceptVisitor(base); }));
    EXPECT_EQ("InvalidOperation DefaultVisit", Raised([&] { custom.AcceptVisitor(base); }));
    // COUNT(*) is a class beside AEAggrFunction and not a kind of it, so code that handles
    // aggregates has to ask for both casts.
    EXPECT_EQ("InvalidOperation GetAsAggrFunction", Raised([&] { star.GetAsAggrFunction(); }));
    EXPECT_EQ(&star, star.GetAsCountStarAggrFunction());
}
}
}
