// CASE nodes: the result type from the branches, the comparison types of a simple CASE, take and
// set sequences, WHEN clauses, copies, the visitor.

#include "FunctionTestSupport.h"

#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/TypedLiteral.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AENull.h"
#include "SQLEngine/AETree/Value/AESearchedCase.h"
#include "SQLEngine/AETree/Value/AESearchedWhenClause.h"
#include "SQLEngine/AETree/Value/AESimpleCase.h"
#include "SQLEngine/AETree/Value/AESimpleWhenClause.h"

// Inside the helpers' namespace, so the folder's other files, compiled in one unit with this
// one, cannot make a helper's name ambiguous.
namespace FunctionTest
{
namespace
{

/// One branch value: the NULL keyword of a type, a character literal or a value.
struct CaseValue
{
    // A sqlType of 0 marks an absent value, which MakeElse turns into a null pointer.
    TypeSpec type;
    // VALUE is the default, so a bare type such as {kInteger} describes an ordinary value. The
    // other two kinds have to be named, because they build a different node class.
    enum Kind
    {
        VALUE,
        NULL_KEYWORD,
        CHAR_LITERAL
    } kind = VALUE;
    // Becomes the column name of a value or a character literal. The NULL keyword node is built
    // from its type alone, so the name has no effect there.
    const char* name = "v";
};

// Stands for "no ELSE" in the builders, and fills the value field of steps that use no value. It
// must not reach MakeCaseValue, which does not check for the 0 type.
const CaseValue kNone{{0}};

// Builds a new node on each call, so two uses of the same description give two separate nodes with
// separate parent links.
SharedPtr<AEValueExpr> MakeCaseValue(const CaseValue& in_value)
{
    switch (in_value.kind)
    {
        case CaseValue::NULL_KEYWORD:
            return SharedPtr<AEValueExpr>(new AENull(MakeType(in_value.type)));
        case CaseValue::CHAR_LITERAL:
        {
            // The literal takes over this column metadata, so it is moved in and must not be used
            // here afterwards. The literal's text is "a" whatever the name is.
            AutoPtr<DSIColumnMetadata> column(new DSIColumnMetadata());
            column->m_name = talvo_wstring(in_value.name);
            return SharedPtr<AEValueExpr>(
                new TypedLiteral(PS_LITERAL_CHARSTR, talvo_wstring("a"), MakeType(in_value.type), std::move(column)));
        }
        // Leaves the switch for the return below it, so the function ends in a return for a kind
        // without a case too.
        case CaseValue::VALUE:
            break;
    }
    return Val(in_value.type, in_value.name);
}

// Tells an absent ELSE from a present one by the type number alone: kNone gives a null pointer,
// which the CASE constructors accept as "no ELSE clause".
SharedPtr<AEValueExpr> MakeElse(const CaseValue& in_value)
{
    return (0 == in_value.type.sqlType) ? SharedPtr<AEValueExpr>() : MakeCaseValue(in_value);
}

// Each condition is a plain TRUE, since these tests look at the THEN and ELSE types and not at the
// conditions. The node is given the handler's address, so callers keep the handler alive longer
// than the node.
AutoPtr<AESearchedCase> Searched(ICoercionHandler& in_handler, const std::vector<CaseValue>& in_thens,
                                 const CaseValue& in_else = kNone)
{
    AutoPtr<AEValueList> clauses(new AEValueList());
    for (const CaseValue& then : in_thens)
    {
        clauses->AddNode(SharedPtr<AEValueExpr>(
            new AESearchedWhenClause(AutoPtr<AEBooleanExpr>(new AEBooleanTrue()), MakeCaseValue(then))));
    }
    return AutoPtr<AESearchedCase>(new AESearchedCase(std::move(clauses), MakeElse(in_else), &in_handler));
}

/// WHEN value i THEN value i.
AutoPtr<AESimpleCase> Simple(ICoercionHandler& in_handler, const CaseValue& in_operand,
                             const std::vector<CaseValue>& in_whens, const std::vector<CaseValue>& in_thens,
                             const CaseValue& in_else = kNone)
{
    // The loop runs over in_whens and reads in_thens at the same index, so in_thens must be at
    // least as long. A longer in_thens would have its tail ignored.
    AutoPtr<AEValueList> clauses(new AEValueList());
    for (size_t i = 0; i < in_whens.size(); ++i)
    {
        clauses->AddNode(SharedPtr<AEValueExpr>(new AESimpleWhenClause(MakeCaseValue(in_whens[i]), MakeCaseValue(in_thens[i]))));
    }
    return AutoPtr<AESimpleCase>(
        new AESimpleCase(MakeCaseValue(in_operand), std::move(clauses), MakeElse(in_else), &in_handler));
}

// Gives the clause at an index as its own class. The cast relies on the list holding value
// expressions; a clause of another class is then refused by GetAsSimpleWhenClause, which raises an
// error.
AESimpleWhenClause& ClauseOf(const AESimpleCase& in_case, size_t in_index)
{
    return *static_cast<AEValueExpr*>(in_case.GetWhenClauseList()->GetChild(in_index))->GetAsSimpleWhenClause();
}

// Makes a type comparable as short text: DECIMAL with precision 5 and scale 2 gives "3(5,2)",
// while INTEGER gives just "4". Precision and scale are left out for types that are not exact
// numerics.
std::string TypeText(const SqlTypeMetadata* in_type)
{
    std::string text = std::to_string(in_type->GetSqlType());
    if (in_type->IsExactNumericType())
    {
        text += "(" + std::to_string(in_type->GetPrecision()) + "," + std::to_string(in_type->GetScale()) + ")";
    }
    return text;
}

// Googletest makes a new fixture object for each test, so the handler's counters start afresh in
// each one and the exact call counts checked below do not depend on test order.
class AECaseTest : public FunctionNodeTest
{
protected:
    CountingHandler m_handler;
};

const TypeSpec kInteger{SQL_INTEGER};
const TypeSpec kDecimal{SQL_DECIMAL, 5, 2};

// Checks that searched and simple CASEs derive the same result type from the same branches. Each
// row runs once per form and expects either a type or an error.
TEST_F(AECaseTest, BranchSetsGiveTheType)
{
    struct Case
    {
        const char* trace;
        std::vector<CaseValue> thens;
        CaseValue elseValue;
        // 0 lets the built-in rules decide. Any other type number is what the handler answers, as
        // in the row where SQL_BIGINT replaces the decimal that an integer and a decimal would
        // give.
        talvo_int16 handlerAnswer;
        std::string type; // or the error
        const char* name; // of the column the type came from, when one branch decides
    };
    // Two NULL keywords told apart by their types.
    const CaseValue nullChar{{SQL_WCHAR}, CaseValue::NULL_KEYWORD};
    // The types differ so that the result shows which NULL won: "-8" is the type of nullChar,
    // whereas nullOther would print as "12".
    const CaseValue nullOther{{SQL_VARCHAR}, CaseValue::NULL_KEYWORD};
    // For INTEGER with DECIMAL(5,2) the expected union is 3(12,2): ten digits before the point for
    // the integer plus two after it. The rows with a single deciding branch also name that branch,
    // to show that the column came along with the type.
    const Case cases[] = {
        {"WHEN c THEN NULL ELSE 1", {nullChar}, {kInteger, CaseValue::VALUE, "one"}, 0, "4", "one"},
        {"WHEN c THEN NULL", {nullChar}, kNone, 0, "-8", nullptr},
        {"WHEN c THEN NULL ELSE NULL: the first NULL", {nullChar}, nullOther, 0, "-8", nullptr},
        {"THEN NULL THEN x: the NULL left out", {nullOther, {kDecimal, CaseValue::VALUE, "x"}}, kNone, 0, "3(5,2)", "x"},
        {"an integer and a decimal as in a UNION", {{kInteger}, {kDecimal}}, kNone, 0, "3(12,2)", nullptr},
        {"the ELSE joins the branches", {{kInteger}}, {kDecimal}, 0, "3(12,2)", nullptr},
        {"the handler's union type", {{kInteger}, {kDecimal}}, kNone, SQL_BIGINT, "-5", nullptr},
        {"an integer and a date", {{kInteger}}, {{SQL_TYPE_DATE}}, 0,
         "IncompatibleBinaryOperandTypes SQL_INTEGER SQL_TYPE_DATE union", nullptr},
    };
    for (const Case& c : cases)
    {
        for (bool simple : {false, true})
        {
            SCOPED_TRACE(std::string(c.trace) + (simple ? " (simple)" : " (searched)"));
            // A handler per run keeps one row's answer out of the next. It is declared before the
            // node, so it is destroyed after the node that was given its address.
            CountingHandler handler;
            handler.m_answer = c.handlerAnswer;
            AutoPtr<AEValueExpr> node;
            // One WHEN value per THEN value, as Simple needs. They have the operand's own type, so
            // the comparisons cannot be the cause of an expected error.
            const std::vector<CaseValue> whens(c.thens.size(), CaseValue{kInteger});
            // The node is built inside the lambda because a refused CASE raises its error from the
            // constructor. An empty string means that nothing was raised.
            const std::string error = Raised([&] {
                // Detach gives up ownership to a pointer of the base class, which also gives both
                // arms of the conditional the same type.
                node = simple ? AutoPtr<AEValueExpr>(Simple(handler, {kInteger}, whens, c.thens, c.elseValue).Detach())
                              : AutoPtr<AEValueExpr>(Searched(handler, c.thens, c.elseValue).Detach());
            });
            // After an error the node is still empty, so the checks below must be skipped. If an
            // expected error does not come, the type comparison after this block fails instead,
            // since a type's text cannot equal the error's.
            if (!error.empty())
            {
                EXPECT_EQ(c.type, error);
                continue;
            }
            EXPECT_EQ(c.type, TypeText(node->GetMetadata()));
            EXPECT_TRUE(node->IsUnnamed());
            if (nullptr != c.name)
            {
                EXPECT_EQ(c.name, NameOf(node.Get()));
            }
            // The flags stay off whatever the branches hold.
            EXPECT_FALSE(node->HasDynamicParameter());
            // This includes the rows whose branches are all NULL keywords: the CASE still does not
            // report itself as always null.
            EXPECT_FALSE(node->IsAlwaysNull());
        }
    }
}

// Runs a sequence of steps on one node. Each step starts from the state the previous one left,
// refused steps included, so the order of the steps matters.
TEST_F(AECaseTest, TakeAndSetSequences)
{
    struct Step
    {
        const char* operation; // "take else", "set else", "take operand", "set operand", "update"
        // Read by "set else" and "set operand" only; the other steps pass kNone.
        CaseValue value;
        std::string result; // the type afterwards, or the error
        // A searched CASE has its list plus an ELSE if present, so 1 or 2. A simple CASE has
        // operand and list plus an ELSE, so 2 or 3, and its operand slot still counts when the
        // operand has been taken.
        size_t children;
    };
    struct Case
    {
        const char* trace;
        bool simple;
        CaseValue elseValue;
        std::vector<Step> steps;
        // By default the one branch is a NULL keyword, so an ELSE that is set decides the type
        // alone: "-8" before, "4" after an integer ELSE.
        CaseValue then = {{SQL_WCHAR}, CaseValue::NULL_KEYWORD};
    };
    // Taking an ELSE does not work out the type again: in the first row it stays "4" although only
    // the NULL branch is left. In the second, a date ELSE raises the error but remains attached,
    // so the count is 2 and the type is still "4". In the last, a new operand of type DOUBLE
    // leaves the result at "-8", because the operand takes no part in the result type.
    const Case cases[] = {
        {"an ELSE set later joins the branches",
         false,
         kNone,
         {{"set else", {kInteger}, "4", 2},
          {"set else", {kInteger}, "InvalidOperation SetElseClause", 2},
          {"take else", kNone, "4", 1},
          {"take else", kNone, "InvalidOperation TakeElseClause", 1},
          {"get else", kNone, "InvalidOperation GetElseClause", 1},
          {"set null else", kNone, "InvalidArgument", 1}}},
        {"a refused ELSE stays, with the old type",
         false,
         kNone,
         {{"set else", {kInteger}, "4", 2},
          {"take else", kNone, "4", 1},
          {"set else", {{SQL_TYPE_DATE}}, "IncompatibleBinaryOperandTypes SQL_INTEGER SQL_TYPE_DATE union", 2},
          {"get else", kNone, "4", 2}},
         {kInteger}},
        {"the simple CASE's ELSE",
         true,
         {kDecimal},
         {{"take else", kNone, "3(5,2)", 2}, {"set else", {kInteger}, "4", 3}}},
        {"a new operand of another type",
         true,
         kNone,
         {{"take operand", kNone, "-8", 2},
          {"get operand", kNone, "InvalidOperation GetCaseOperand", 2},
          {"take operand", kNone, "InvalidOperation TakeCaseOperand", 2},
          {"update", kNone, "InvalidOperation GetCaseOperand", 2},
          {"set operand", {{SQL_DOUBLE}}, "-8", 2},
          {"set operand", {{SQL_DOUBLE}}, "InvalidOperation SetCaseOperand", 2},
          {"set null operand", kNone, "InvalidArgument", 2}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.trace);
        // The cast gives both arms of the conditional the type AEValueExpr*. The node then owns
        // whichever CASE was detached.
        AutoPtr<AEValueExpr> node(c.simple ? static_cast<AEValueExpr*>(
                                                 Simple(m_handler, {kInteger}, {{kInteger}}, {c.then}, c.elseValue).Detach())
                                           : Searched(m_handler, {c.then}, c.elseValue).Detach());
        // Exactly one of the two pointers is set for a row. The operand and update steps use the
        // simple one without a check, so they belong in rows marked simple.
        AESimpleCase* simple = c.simple ? node->GetAsSimpleCase() : nullptr;
        AESearchedCase* searched = c.simple ? nullptr : node->GetAsSearchedCase();
        for (const Step& step : c.steps)
        {
            SCOPED_TRACE(step.operation);
            const std::string operation = step.operation;
            // Declared outside the lambda so that the value outlives the call and its parent link
            // can be examined afterwards.
            SharedPtr<AEValueExpr> taken;
            const std::string error = Raised([&] {
                if ("set else" == operation)
                {
                    simple ? simple->SetElseClause(MakeCaseValue(step.value)) : searched->SetElseClause(MakeCaseValue(step.value));
                }
                else if ("set null else" == operation)
                {
                    simple ? simple->SetElseClause(SharedPtr<AEValueExpr>()) : searched->SetElseClause(SharedPtr<AEValueExpr>());
                }
                else if ("take else" == operation)
                {
                    taken = simple ? simple->TakeElseClause() : searched->TakeElseClause();
                }
                else if ("get else" == operation)
                {
                    simple ? simple->GetElseClause() : searched->GetElseClause();
                }
                else if ("take operand" == operation)
                {
                    taken = simple->TakeCaseOperand();
                }
                else if ("get operand" == operation)
                {
                    simple->GetCaseOperand();
                }
                else if ("set operand" == operation)
                {
                    simple->SetCaseOperand(MakeCaseValue(step.value));
                }
                else if ("set null operand" == operation)
                {
                    simple->SetCaseOperand(SharedPtr<AEValueExpr>());
                }
                else if ("update" == operation)
                {
                    // With the operand taken, this raises the error of GetCaseOperand, and the
                    // child count is unchanged.
                    simple->UpdateMetadata(*m_context);
                }
            });
            // The error text takes precedence over the type, so a step expecting a type also fails
            // when anything was raised.
            EXPECT_EQ(step.result, error.empty() ? TypeText(node->GetMetadata()) : error);
            EXPECT_EQ(step.children, node->GetChildCount());
            // A value that has been taken must no longer point at the CASE, or it could not be
            // placed under another parent cleanly.
            if (!taken.IsNull())
            {
                EXPECT_EQ(nullptr, taken->GetParent());
            }
        }
        // Applies to a simple CASE that ends with its operand in place and no ELSE, which is how
        // the operand sequence ends. Each row has one WHEN clause, so index 0 covers them.
        if (nullptr != simple && simple->GetChildCount() == 2 && nullptr != simple->GetChild(0))
        {
            // Whatever happened, each clause points at the CASE's own entry.
            EXPECT_EQ(simple->GetComparisonMetadata()[0], ClauseOf(*simple, 0).GetComparisonMetadata());
        }
    }
}

// Fixes the index of each child: list then ELSE for a searched CASE, operand, list, then ELSE for
// a simple one.
TEST_F(AECaseTest, ChildrenInOrder)
{
    AutoPtr<AESearchedCase> searched = Searched(m_handler, {{kInteger}}, {kInteger});
    EXPECT_EQ(searched->GetWhenClauseList(), searched->GetChild(0));
    EXPECT_EQ(searched->GetElseClause(), searched->GetChild(1));
    EXPECT_EQ(searched.Get(), searched->GetChild(1)->GetParent());
    // The upper bound depends on the ELSE: 2 while it is there, 1 once it is taken. The same
    // assertion therefore refuses index 2 here and index 1 further down.
    EXPECT_EQ("Assertion in_index < (m_elseClause.IsNull() ? 1u : 2u)", Raised([&] { searched->GetChild(2); }));
    std::vector<AENode*> dependencies;
    searched->GetDirectDependencies(dependencies);
    EXPECT_EQ((std::vector<AENode*>{searched->GetWhenClauseList(), searched->GetElseClause()}), dependencies);
    searched->TakeElseClause();
    EXPECT_EQ("Assertion in_index < (m_elseClause.IsNull() ? 1u : 2u)", Raised([&] { searched->GetChild(1); }));

    AutoPtr<AESimpleCase> simple = Simple(m_handler, {kInteger}, {{kInteger}}, {{kInteger}});
    EXPECT_EQ(simple->GetCaseOperand(), simple->GetChild(0));
    EXPECT_EQ(simple->GetWhenClauseList(), simple->GetChild(1));
    // The simple CASE reports a bad index as an invalid argument, where the searched one raises an
    // assertion.
    EXPECT_EQ("InvalidArgument", Raised([&] { simple->GetChild(2); }));
    // The vector still holds the searched CASE's children at this point.
    dependencies.clear();
    simple->GetDirectDependencies(dependencies);
    EXPECT_EQ((std::vector<AENode*>{simple->GetCaseOperand(), simple->GetWhenClauseList()}), dependencies);
    simple->SetElseClause(MakeCaseValue({kInteger}));
    EXPECT_EQ(simple->GetElseClause(), simple->GetChild(2));
    EXPECT_EQ("InvalidArgument", Raised([&] { simple->GetChild(3); }));
    // The operand's slot stays when it is taken: child 0 becomes null, and the list keeps index 1
    // instead of moving up.
    SharedPtr<AEValueExpr> operand = simple->TakeCaseOperand();
    EXPECT_EQ(nullptr, simple->GetChild(0));
    simple->SetCaseOperand(operand);
}

// Checks each refused constructor call for its error and for nodes left behind.
TEST_F(AECaseTest, RefusedShapes)
{
    struct Case
    {
        const char* trace;
        // Wrapped in a function so that the construction happens inside Raised and not while the
        // table is being set up.
        std::function<void()> make;
        const char* error;
    };
    CountingHandler& handler = m_handler;
    // Several rows break more than one rule, so they also fix the order of the checks. The rows
    // without a handler pass an empty list as well, yet the handler's assertion is the one raised,
    // so the number of WHEN clauses is looked at later. An ELSE does not make up for missing WHEN
    // clauses in a simple CASE.
    const Case cases[] = {
        {"a searched CASE without a list",
         [&] { AESearchedCase bad(AutoPtr<AEValueList>(), SharedPtr<AEValueExpr>(), &handler); },
         "Assertion !in_whenClauseList.IsNull()"},
        {"a searched CASE without a handler",
         [&] { AESearchedCase bad(AutoPtr<AEValueList>(new AEValueList()), MakeCaseValue({kInteger}), nullptr); },
         "Assertion in_coercionHandler"},
        {"a searched CASE with neither WHEN nor ELSE",
         [&] { AESearchedCase bad(AutoPtr<AEValueList>(new AEValueList()), SharedPtr<AEValueExpr>(), &handler); },
         "Assertion numWhenClauses > 0"},
        {"a simple CASE without an operand",
         [&] { AESimpleCase bad(SharedPtr<AEValueExpr>(), AutoPtr<AEValueList>(new AEValueList()), SharedPtr<AEValueExpr>(), &handler); },
         "Assertion !in_caseOperand.IsNull()"},
        {"a simple CASE without a list",
         [&] { AESimpleCase bad(MakeCaseValue({kInteger}), AutoPtr<AEValueList>(), SharedPtr<AEValueExpr>(), &handler); },
         "Assertion !in_whenClauseList.IsNull()"},
        {"a simple CASE without a handler",
         [&] { AESimpleCase bad(MakeCaseValue({kInteger}), AutoPtr<AEValueList>(new AEValueList()), SharedPtr<AEValueExpr>(), nullptr); },
         "Assertion in_coercionHandler"},
        {"a simple CASE without WHEN clauses",
         [&] { AESimpleCase bad(MakeCaseValue({kInteger}), AutoPtr<AEValueList>(new AEValueList()), MakeCaseValue({kInteger}), &handler); },
         "Assertion numWhenClauses > 0"},
        {"a simple CASE over a searched clause",
         [&] {
             AutoPtr<AEValueList> clauses(new AEValueList());
             clauses->AddNode(SharedPtr<AEValueExpr>(
                 new AESearchedWhenClause(AutoPtr<AEBooleanExpr>(new AEBooleanTrue()), MakeCaseValue({kInteger}))));
             AESimpleCase bad(MakeCaseValue({kInteger}), std::move(clauses), SharedPtr<AEValueExpr>(), &handler);
         },
         "InvalidOperation GetAsSimpleWhenClause"},
        {"a WHEN value that cannot be compared with the operand",
         [&] { Simple(handler, {kInteger}, {{{SQL_BINARY}}}, {{kInteger}}); },
         "CompareBinaryTypesNotSupported"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.trace);
        // Counted anew for each row, so a node that is not released is reported under the row that
        // caused it. The constructor throws after receiving its arguments, and all of them must
        // still be freed.
        const int before = LiveNodes::Count();
        EXPECT_EQ(c.error, Raised(c.make));
        EXPECT_EQ(before, LiveNodes::Count());
    }
}

// A refused CASE leaves no parent link on the values it was given, so values shared elsewhere
// do not point at the node that was never made.
TEST_F(AECaseTest, ARefusedCaseUnlinksItsSharedValues)
{
    struct Case
    {
        const char* trace;
        bool simple;
        // Used in two roles: the type of the WHEN value in a simple row, but of the THEN value in
        // a searched one.
        TypeSpec when;
        TypeSpec elseType;
        const char* error;
    };
    // In the ELSE rows an integer THEN meets a date, which have no common type. In the last row
    // THEN and ELSE are both integers, so the binary WHEN value against the integer operand is the
    // sole cause of the error.
    const Case cases[] = {
        {"searched, ELSE of no common type", false, kInteger, {SQL_TYPE_DATE},
         "IncompatibleBinaryOperandTypes SQL_INTEGER SQL_TYPE_DATE union"},
        {"simple, ELSE of no common type", true, kInteger, {SQL_TYPE_DATE},
         "IncompatibleBinaryOperandTypes SQL_INTEGER SQL_TYPE_DATE union"},
        {"simple, WHEN value not comparable with the operand", true, {SQL_BINARY}, kInteger,
         "CompareBinaryTypesNotSupported"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.trace);
        // Made for searched rows too, where it is passed to no CASE and its parent is null anyway.
        SharedPtr<AEValueExpr> operand = MakeCaseValue({kInteger});
        SharedPtr<AEValueExpr> elseValue = MakeCaseValue({c.elseType});
        AutoPtr<AEValueList> clauses(new AEValueList());
        if (c.simple)
        {
            clauses->AddNode(SharedPtr<AEValueExpr>(new AESimpleWhenClause(MakeCaseValue({c.when}), MakeCaseValue({kInteger}))));
        }
        else
        {
            clauses->AddNode(SharedPtr<AEValueExpr>(
                new AESearchedWhenClause(AutoPtr<AEBooleanExpr>(new AEBooleanTrue()), MakeCaseValue({c.when}))));
        }
        EXPECT_EQ(c.error, Raised([&] {
                      if (c.simple)
                      {
                          // The operand and the ELSE are passed as shared pointers that this test
                          // also holds, so both outlive the failed construction and can be
                          // inspected. The list is moved in and is not used again.
                          AESimpleCase bad(operand, std::move(clauses), elseValue, &m_handler);
                      }
                      else
                      {
                          AESearchedCase bad(std::move(clauses), elseValue, &m_handler);
                      }
                  }));
        EXPECT_EQ(nullptr, operand->GetParent());
        EXPECT_EQ(nullptr, elseValue->GetParent());
    }
}

// Each WHEN value gets its own comparison type with the operand, held by the CASE and pointed at
// by the clause.
TEST_F(AECaseTest, ComparisonTypesOfTheWhenClauses)
{
    // CASE 1 WHEN NULL THEN 'a' WHEN 2.5 THEN 'b' WHEN x THEN 'c'
    AutoPtr<AESimpleCase> node =
        Simple(m_handler, {kInteger, CaseValue::VALUE, "operand"},
               {{{SQL_WCHAR}, CaseValue::NULL_KEYWORD}, {kDecimal}, {{SQL_DOUBLE}}},
               {{{SQL_CHAR}}, {{SQL_CHAR}}, {{SQL_CHAR}}});
    const std::vector<SqlTypeMetadata*>& types = node->GetComparisonMetadata();
    // An assertion that ends the test, because the lines below index three entries.
    ASSERT_EQ(3u, types.size());
    ASSERT_EQ(3u, node->GetComparisonColumnMetadata().size());
    // Against NULL: a copy of the operand's type.
    EXPECT_EQ("4", TypeText(types[0]));
    EXPECT_NE(node->GetCaseOperand()->GetMetadata(), types[0]);
    // The integer operand meets DECIMAL(5,2) and then DOUBLE, and the comparison takes the other
    // side's kind of type in both cases.
    EXPECT_EQ(SQL_DECIMAL, types[1]->GetSqlType());
    EXPECT_EQ(SQL_DOUBLE, types[2]->GetSqlType());
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(types[i], ClauseOf(*node, i).GetComparisonMetadata());
        // The comparison's column starts from the operand's.
        EXPECT_EQ("operand", TextOf(node->GetComparisonColumnMetadata()[i]->m_name));
    }
    // One per WHEN clause, the NULL keyword included.
    EXPECT_EQ(3, m_handler.m_comparisons);
    // Three comparison columns and two merges of the branch columns.
    EXPECT_EQ(5, m_handler.m_columns);

    // The handler's answers come first, and it may adjust each comparison's column.
    CountingHandler answering;
    answering.m_answer = SQL_BIGINT;
    // Makes the handler label the comparison's column "handled", which is checked below.
    answering.m_mark = true;
    AutoPtr<AESimpleCase> handled = Simple(answering, {kInteger}, {{kDecimal}}, {{kInteger}});
    EXPECT_EQ(SQL_BIGINT, handled->GetComparisonMetadata()[0]->GetSqlType());
    EXPECT_EQ("handled", TextOf(handled->GetComparisonColumnMetadata()[0]->m_label));

    // A clause that no CASE holds has no comparison type.
    AESimpleWhenClause loose(MakeCaseValue({kInteger}), MakeCaseValue({kInteger}));
    EXPECT_EQ("InvalidOperation GetComparisonMetadata", Raised([&] { loose.GetComparisonMetadata(); }));

    // A new operand gives every clause a new comparison type.
    const SqlTypeMetadata* old = types[1];
    // The operand has to be taken first: setting one while another is in place raises an error.
    node->TakeCaseOperand();
    node->SetCaseOperand(MakeCaseValue({{SQL_DOUBLE}}));
    EXPECT_NE(old, node->GetComparisonMetadata()[1]);
    // Clause 0 compares with NULL and so follows the operand: it was INTEGER and is DOUBLE now.
    EXPECT_EQ(SQL_DOUBLE, node->GetComparisonMetadata()[0]->GetSqlType());
    // The clause must be pointed at the new entry as well, or it would keep the address of the one
    // that was replaced.
    EXPECT_EQ(node->GetComparisonMetadata()[1], ClauseOf(*node, 1).GetComparisonMetadata());
}

TEST_F(AECaseTest, TheCommonTypeOfTheWhenValuesIsWorkedOutOnce)
{
    struct Case
    {
        const char* trace;
        std::vector<CaseValue> whens;
        std::string type;
    };
    // WHEN values 1 and 2.5 combine by comparison rules to 3(10,2), the larger precision and the
    // larger scale, and not to the 3(12,2) that branches of the same types give. A character
    // literal yields to an integer in either order, and two literals stay CHAR.
    const Case cases[] = {
        {"1 and 2.5: as they are compared", {{kInteger}, {kDecimal}}, "3(10,2)"},
        {"'a' and 1: the literal takes the other side's type", {{{SQL_CHAR}, CaseValue::CHAR_LITERAL}, {kInteger}}, "4"},
        {"1 and 'a'", {{kInteger}, {{SQL_CHAR}, CaseValue::CHAR_LITERAL}}, "4"},
        {"two literals", {{{SQL_CHAR}, CaseValue::CHAR_LITERAL}, {{SQL_CHAR}, CaseValue::CHAR_LITERAL}}, "1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.trace);
        AutoPtr<AESimpleCase> node = Simple(m_handler, {kInteger}, c.whens, std::vector<CaseValue>(c.whens.size(), {kInteger}));
        SqlTypeMetadata* common = node->GetWhenClauseMetadata();
        EXPECT_EQ(c.type, TypeText(common));
        // The same address, not just an equal type, shows that the second call returns the stored
        // result.
        EXPECT_EQ(common, node->GetWhenClauseMetadata());
        // The common type depends on the WHEN values alone, so it survives a change of operand,
        // unlike the comparison types, which are replaced.
        node->TakeCaseOperand();
        node->SetCaseOperand(MakeCaseValue({{SQL_DOUBLE}}));
        EXPECT_EQ(common, node->GetWhenClauseMetadata());
    }
}

// Both kinds of WHEN clause hand out the THEN value's metadata itself, not a copy, so the
// addresses are compared.
TEST_F(AECaseTest, AWhenClauseHasTheTypeOfItsThenValue)
{
    AutoPtr<DSIColumnMetadata> column(new DSIColumnMetadata());
    SharedPtr<AEValueExpr> then = Val(kDecimal, "then");
    AESearchedWhenClause searched(AutoPtr<AEBooleanExpr>(new AEBooleanTrue()), then);
    AESimpleWhenClause simple(MakeCaseValue({kInteger}), then);
    // The vector holds plain pointers to the two local clauses and owns neither.
    for (AEValueExpr* clause : std::vector<AEValueExpr*>{&searched, &simple})
    {
        EXPECT_EQ(then->GetMetadata(), clause->GetMetadata());
        EXPECT_EQ(then->GetColumnMetadata(), clause->GetColumnMetadata());
        // The same answers must come through the column interface, which the clause also
        // implements.
        const DSI::IColumn* asColumn = clause;
        EXPECT_EQ("then", NameOf(asColumn));
        EXPECT_EQ(then->GetMetadata(), asColumn->GetMetadata());
        std::vector<AENode*> dependencies;
        clause->GetDirectDependencies(dependencies);
        // The clause has two children but names only the THEN value as a direct dependency; the
        // condition or WHEN value is left out.
        EXPECT_EQ((std::vector<AENode*>{then.Get()}), dependencies);
        EXPECT_EQ(2u, clause->GetChildCount());
        EXPECT_EQ("InvalidArgument", Raised([&] { clause->GetChild(2); }));
    }
    // The right operand is the THEN value. Without it the clause has nothing to take its metadata
    // from, so both getters raise an error instead of returning null.
    simple.TakeRightOperand();
    EXPECT_EQ("InvalidOperation GetMetadata", Raised([&] { simple.GetMetadata(); }));
    EXPECT_EQ("InvalidOperation GetColumnMetadata", Raised([&] { simple.GetColumnMetadata(); }));
    EXPECT_EQ("InvalidArgument", Raised([&] { AESimpleWhenClause bad(SharedPtr<AEValueExpr>(), then); }));
    EXPECT_EQ("InvalidArgument",
              Raised([&] { AESearchedWhenClause bad(AutoPtr<AEBooleanExpr>(), then); }));
}

TEST_F(AECaseTest, ClonesCopyTheirMetadataAndPointAtTheirOwnComparisons)
{
    AutoPtr<AESimpleCase> simple =
        Simple(m_handler, {kInteger, CaseValue::VALUE, "operand"}, {{kInteger}, {kDecimal}}, {{kInteger}, {kDecimal}},
               {kInteger});
    simple->SetName(talvo_wstring("alias"));
    // Asked for before cloning, so the copy is made from a CASE whose common WHEN type has already
    // been worked out.
    SqlTypeMetadata* common = simple->GetWhenClauseMetadata();
    AutoPtr<AESearchedCase> searched = Searched(m_handler, {{kInteger}, {kDecimal}}, {kInteger});
    searched->SetName(talvo_wstring("other"));
    // Taken after all types are settled. The count must be the same after cloning: a clone copies
    // its metadata and does not consult the handler again.
    const int calls = m_handler.Calls();

    AutoPtr<AEValueExpr> simpleCopy(simple->Clone());
    AutoPtr<AEValueExpr> searchedCopy(searched->Clone());
    EXPECT_EQ(calls, m_handler.Calls());
    EXPECT_TRUE(simpleCopy->IsEquivalent(simple.Get()));
    EXPECT_TRUE(searchedCopy->IsEquivalent(searched.Get()));
    EXPECT_EQ(nullptr, simpleCopy->GetParent());
    EXPECT_EQ(nullptr, searchedCopy->GetParent());

    // Points into simpleCopy, which remains the owner.
    AESimpleCase* copy = simpleCopy->GetAsSimpleCase();
    const std::vector<SqlTypeMetadata*>& types = copy->GetComparisonMetadata();
    ASSERT_EQ(2u, types.size());
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_NE(simple->GetComparisonMetadata()[i], types[i]);
        EXPECT_NE(simple->GetComparisonColumnMetadata()[i], copy->GetComparisonColumnMetadata()[i]);
        // A copied clause must point at the copy's entry. The original's entry would be left
        // dangling once the original is cleared below.
        EXPECT_EQ(types[i], ClauseOf(*copy, i).GetComparisonMetadata());
        // A clause's parent is the list, and the list's parent is the CASE.
        EXPECT_EQ(copy->GetWhenClauseList(), ClauseOf(*copy, i).GetParent());
    }
    EXPECT_NE(common, copy->GetWhenClauseMetadata());
    EXPECT_EQ(copy, copy->GetCaseOperand()->GetParent());
    EXPECT_EQ(copy, copy->GetElseClause()->GetParent());
    EXPECT_EQ(copy, copy->GetWhenClauseList()->GetParent());

    // From here on the originals are gone, so the checks that follow show that the copies stand on
    // their own. Comparisons with the original's addresses have to come before this point.
    simple.Clear();
    searched.Clear();
    EXPECT_EQ("alias", NameOf(copy));
    EXPECT_EQ("3(12,2)", TypeText(copy->GetMetadata()));
    // Integer operand against the integer WHEN value of clause 0.
    EXPECT_EQ("4", TypeText(ClauseOf(*copy, 0).GetComparisonMetadata()));
    EXPECT_EQ("3(10,2)", TypeText(copy->GetWhenClauseMetadata()));
    EXPECT_EQ("operand", TextOf(copy->GetComparisonColumnMetadata()[1]->m_name));
    EXPECT_EQ("other", NameOf(searchedCopy.Get()));
    EXPECT_EQ("3(12,2)", TypeText(searchedCopy->GetMetadata()));
    copy->Validate();
    searchedCopy->Validate();

    // A clause copied alone has no comparison type until a CASE gives it one.
    AutoPtr<AEValueExpr> clause(ClauseOf(*copy, 0).Clone());
    EXPECT_EQ("InvalidOperation GetComparisonMetadata",
              Raised([&] { clause->GetAsSimpleWhenClause()->GetComparisonMetadata(); }));
}

/// Records which slot each node reached.
class CaseSlotRecorder : public AENodeVisitor
{
public:
    void VisitSearchedCase(AESearchedCase*) override { m_slots.push_back("SearchedCase"); }
    void VisitSearchedWhenClause(AESearchedWhenClause*) override { m_slots.push_back("SearchedWhenClause"); }
    void VisitSimpleCase(AESimpleCase*) override { m_slots.push_back("SimpleCase"); }
    void VisitSimpleWhenClause(AESimpleWhenClause*) override { m_slots.push_back("SimpleWhenClause"); }

    // Filled in visiting order, so one comparison checks both the slots and the sequence.
    std::vector<std::string> m_slots;
};

TEST_F(AECaseTest, EachClassReachesItsSlot)
{
    AutoPtr<AESearchedCase> searched = Searched(m_handler, {{kInteger}});
    AutoPtr<AESimpleCase> simple = Simple(m_handler, {kInteger}, {{kInteger}}, {{kInteger}});
    CaseSlotRecorder recorder;
    // Accepting a visitor reaches this node alone: four calls leave exactly four entries, so the
    // clauses have to be visited by hand.
    searched->AcceptVisitor(recorder);
    searched->GetWhenClauseList()->GetChild(0)->AcceptVisitor(recorder);
    simple->AcceptVisitor(recorder);
    simple->GetWhenClauseList()->GetChild(0)->AcceptVisitor(recorder);
    EXPECT_EQ((std::vector<std::string>{"SearchedCase", "SearchedWhenClause", "SimpleCase", "SimpleWhenClause"}),
              recorder.m_slots);
    // The base visitor's slots raise an error, so a visitor has to override the slot of each node
    // class it will meet.
    AENodeVisitor base;
    EXPECT_EQ("InvalidOperation DefaultVisit", Raised([&] { searched->AcceptVisitor(base); }));
    EXPECT_EQ("InvalidOperation DefaultVisit", Raised([&] { simple->GetWhenClauseList()->GetChild(0)->AcceptVisitor(base); }));
    EXPECT_EQ("AESearchedCase", TextOf(searched->GetLogString()));
    EXPECT_EQ("AESimpleCase", TextOf(simple->GetLogString()));
    EXPECT_EQ("AESimpleWhenClause", TextOf(simple->GetWhenClauseList()->GetChild(0)->GetLogString()));
    EXPECT_EQ("AESearchedWhenClause", TextOf(searched->GetWhenClauseList()->GetChild(0)->GetLogString()));
}
}
}
