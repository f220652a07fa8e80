// The procedure node over procedures of the test's own: declarations and calls against the error
// rows, the argument list's slot, the result's columns, the expected types, and copies.

#include "ProcedureDoubles.h"
#include "RelationalTestSupport.h"

#include "SQLEngine/AETree/ParameterTestSupport.h"
#include "SQLEngine/AETree/Relational/AEProcedure.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace AEProcedureTestScope
{
using namespace RelationalTest;

namespace
{
    /// Kinds of argument written in a call.
    enum ArgumentKind
    {
        MARKER,         // a parameter marker
        DEFAULT_MARKER, // a parameter marker that asks for the default
        LITERAL         // any other expression
    };

    // Markers are numbered from 1 in the order written, and literals do not use up a number:
    // {MARKER, LITERAL, MARKER} gives parameters 1 and 2 around the literal.
    AutoPtr<AEValueList> Arguments(const std::vector<ArgumentKind>& in_arguments)
    {
        AutoPtr<AEValueList> list(new AEValueList());
        talvo_uint16 index = 1;
        for (ArgumentKind kind : in_arguments)
        {
            list->AddNode((LITERAL == kind) ? SharedPtr<AEValueExpr>(new LeafValue(SQL_INTEGER, "v"))
                                            : SharedPtr<AEValueExpr>(TalvoTest::NewParameter(index++, DEFAULT_MARKER == kind)));
        }
        return list;
    }

    // A null in_declared is a procedure that lists no parameters at all, which is distinct from a
    // pointer to an empty list. The result defaults to a single row set.
    SharedPtr<DSIExtProcedure> MakeProcedure(const std::vector<Declared>* in_declared,
                                             const std::vector<ResultKind>& in_results = {ROWS})
    {
        return SharedPtr<DSIExtProcedure>(new DeclaredProcedure(in_declared, in_results, true));
    }

    // Reads the reference count by adding a reference and returning what Release reports, so the
    // count ends where it began. The caller's own pointer is included: 1 means that nobody else
    // holds the procedure.
    size_t ProcedureReferences(const DSIExtProcedure* in_procedure)
    {
        in_procedure->Retain();
        return in_procedure->Release();
    }

    // In these lists each entry gives the kind and the number of a parameter, then optionally
    // whether it has a default and its SQL type.
    const std::vector<Declared> NONE_DECLARED = {};
    const std::vector<Declared> RETURNS_AND_TWO_INPUTS = {
        {SQL_RETURN_VALUE, 0}, {SQL_PARAM_INPUT, 1}, {SQL_PARAM_INPUT, 2}};
    const std::vector<Declared> OUTPUT_THEN_INPUT = {{SQL_PARAM_OUTPUT, 0}, {SQL_PARAM_INPUT, 1}};
    const std::vector<Declared> INPUT_THEN_OUTPUT = {{SQL_PARAM_INPUT, 0}, {SQL_PARAM_OUTPUT, 1}};
    const std::vector<Declared> ONE_INPUT = {{SQL_PARAM_INPUT, 0}};
    const std::vector<Declared> ONE_INPUT_WITH_DEFAULT = {{SQL_PARAM_INPUT, 0, true}};
}

class AEProcedureTest : public RelationalNodeTest
{
};

// Each row builds a node from a declaration and a call and compares the error text, where empty
// means accepted. The checks run in the constructor, so a faulty declaration is refused just as a
// faulty call is.
TEST_F(AEProcedureTest, DeclarationsAndCallsAgainstTheErrorRows)
{
    struct Case
    {
        const char* name;
        const std::vector<Declared>* declared; // null: the procedure lists no parameters
        // Whether the first argument stands for the return value. If the procedure declares none,
        // that argument is skipped and parameter 0 binds argument 1. If it declares one but there
        // is no placeholder, the return value stays unbound and parameter 1 binds argument 0.
        bool placeholder;
        std::vector<ArgumentKind> arguments;
        std::string raised;
        // Most rows leave this out and get one row set. The last ones set it, since a procedure
        // must have exactly one result, be it rows or a row count.
        std::vector<ResultKind> results = {ROWS};
    };
    // Faulty declarations, one fault each. Parameter numbers must be distinct and without gaps, a
    // return value must have number 0, outputs and return values may not have a default, and the
    // SQL type may not be 0.
    const std::vector<Declared> twiceOne = {{SQL_PARAM_INPUT, 1}, {SQL_PARAM_INPUT, 1}};
    const std::vector<Declared> gap = {{SQL_PARAM_INPUT, 0}, {SQL_PARAM_INPUT, 2}};
    const std::vector<Declared> returnsSecond = {{SQL_PARAM_INPUT, 0}, {SQL_RETURN_VALUE, 1}};
    const std::vector<Declared> outputWithDefault = {{SQL_PARAM_INPUT, 0}, {SQL_PARAM_OUTPUT, 1, true}};
    const std::vector<Declared> returnWithDefault = {{SQL_RETURN_VALUE, 0, true}};
    const std::vector<Declared> untyped = {{SQL_PARAM_INPUT, 0, false, 0}};
    // The numbers in the messages count differently. InvalidOutputParameter gives the argument's
    // position from 0: with a skipped placeholder, output 0 is bound to argument 1 and reported as
    // 1. DefaultSpecForNonDefaultParam counts from 1 and includes the placeholder, so the second
    // argument is 2. InvalidNumberProcedureParameters gives the expected count, then the given
    // one, both without the return value: two inputs and one literal yield "p 2 1".
    const Case cases[] = {
        {"no parameters, no arguments", nullptr, false, {}, ""},
        {"an empty declaration, no arguments", &NONE_DECLARED, false, {}, ""},
        {"return value bound to the placeholder", &RETURNS_AND_TWO_INPUTS, true, {MARKER, LITERAL, LITERAL}, ""},
        {"return value bound to a literal", &RETURNS_AND_TWO_INPUTS, true, {LITERAL, LITERAL, LITERAL},
         "InvalidOutputParameter 0"},
        {"return value without placeholder", &RETURNS_AND_TWO_INPUTS, false, {LITERAL, LITERAL}, ""},
        {"return value without placeholder, one argument short", &RETURNS_AND_TWO_INPUTS, false, {LITERAL},
         "InvalidNumberProcedureParameters p 2 1"},
        {"placeholder skipped: parameter 0 binds argument 1", &OUTPUT_THEN_INPUT, true, {LITERAL, MARKER, LITERAL},
         ""},
        {"placeholder skipped, the output bound to a literal", &OUTPUT_THEN_INPUT, true, {MARKER, LITERAL, MARKER},
         "InvalidOutputParameter 1"},
        {"an output bound to a literal", &INPUT_THEN_OUTPUT, false, {LITERAL, LITERAL}, "InvalidOutputParameter 1"},
        {"an output bound to a marker", &INPUT_THEN_OUTPUT, false, {LITERAL, MARKER}, ""},
        {"one argument too many", &ONE_INPUT, false, {LITERAL, LITERAL}, "InvalidNumberProcedureParameters p 1 2"},
        {"arguments for a procedure without parameters", nullptr, false, {LITERAL},
         "InvalidNumberProcedureParameters p 0 1"},
        {"the default asked where none is declared", &ONE_INPUT, false, {DEFAULT_MARKER},
         "DefaultSpecForNonDefaultParam 1"},
        {"the default asked, after a skipped placeholder", &ONE_INPUT, true, {LITERAL, DEFAULT_MARKER},
         "DefaultSpecForNonDefaultParam 2"},
        {"the default asked where one is declared", &ONE_INPUT_WITH_DEFAULT, false, {DEFAULT_MARKER}, ""},
        {"two parameters numbered 1", &twiceOne, false, {LITERAL, LITERAL}, "DuplicateParameterIndex 1"},
        {"parameters numbered 0 and 2", &gap, false, {LITERAL, LITERAL}, "InvalidParameterIndex 2"},
        {"a return value numbered 1", &returnsSecond, false, {LITERAL}, "InvalidReturnValueIndex"},
        {"an output with a default", &outputWithDefault, false, {LITERAL, MARKER}, "InvalidDefaultParam 1"},
        {"a return value with a default", &returnWithDefault, true, {MARKER}, "InvalidDefaultParam 0"},
        {"a parameter without SQL type", &untyped, false, {LITERAL}, "Assertion"},
        {"no result", nullptr, false, {}, "InvalidNumberStoredProcedureResults", {}},
        {"two results", nullptr, false, {}, "InvalidNumberStoredProcedureResults", {ROWS, ROW_COUNT}},
        {"one row count", nullptr, false, {}, "", {ROW_COUNT}},
    };
    const int before = LiveNodes::Count();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SharedPtr<DSIExtProcedure> procedure = MakeProcedure(c.declared, c.results);
        // The node is local to the lambda. An accepted node is thus destroyed before the reference
        // count is read, and the same count of 1 holds for accepted and refused rows.
        EXPECT_EQ(c.raised, Raised([&] { AEProcedure node(procedure, Arguments(c.arguments), c.placeholder); }));
        EXPECT_EQ(1u, ProcedureReferences(procedure.Get())) << "a refused node keeps no reference";
    }
    EXPECT_EQ(before, LiveNodes::Count()) << "a refused node destroys its arguments";
}

TEST_F(AEProcedureTest, CountsDoNotWrapAtSixteenBits)
{
    const int before = LiveNodes::Count();
    // Cut to 16 bits, 65536 would be 0 and would match a procedure without parameters, so the call
    // would be accepted.
    EXPECT_EQ("InvalidNumberProcedureParameters p 0 65536",
              Raised([] { AEProcedure node(MakeProcedure(nullptr), Arguments(std::vector<ArgumentKind>(65536, LITERAL)), false); }));
    // The placeholder is deducted from an empty list, 0 - 1. The message must show -1, not the
    // large number an unsigned count would wrap to.
    EXPECT_EQ("InvalidNumberProcedureParameters p 0 -1",
              Raised([] { AEProcedure node(MakeProcedure(nullptr), Arguments({}), true); }));
    EXPECT_EQ(before, LiveNodes::Count());
}

TEST_F(AEProcedureTest, ExpectedTypesAreIndexedByParameterNumber)
{
    // The return value is listed first, as a procedure that returns one lists it.
    const std::vector<Declared> listedBackwards = {
        {SQL_RETURN_VALUE, 0}, {SQL_PARAM_INPUT, 2, false, SQL_VARCHAR}, {SQL_PARAM_INPUT, 1, false, SQL_DOUBLE}};
    SharedPtr<DSIExtProcedure> procedure = MakeProcedure(&listedBackwards);
    AEProcedure node(procedure, Arguments({MARKER, LITERAL, LITERAL}), true);
    auto expected = node.GetExpectedArgMetadata();
    // Must stop the test on failure, since the entries are indexed next.
    ASSERT_EQ(3u, expected.size());
    EXPECT_EQ(SQL_INTEGER, expected[0]->GetSqlType());
    EXPECT_EQ(SQL_DOUBLE, expected[1]->GetSqlType());
    EXPECT_EQ(SQL_VARCHAR, expected[2]->GetSqlType());
    // Index 1 in the procedure's listing is the parameter numbered 2, so it is the counterpart of
    // expected[2].
    EXPECT_NE((*procedure->GetParameters())[1]->GetMetadata(), expected[2]) << "copies, not the procedure's own";
    EXPECT_TRUE(node.HasReturnValue());
    EXPECT_EQ(procedure.Get(), node.GetProcedure());

    AEProcedure bare(MakeProcedure(nullptr), Arguments({}), false);
    EXPECT_TRUE(bare.GetExpectedArgMetadata().empty());
    EXPECT_FALSE(bare.HasReturnValue());
}

TEST_F(AEProcedureTest, TheArgumentListSlot)
{
    // An empty list is still a child: it occupies the slot and has the node as its parent,
    // although HasArguments is false.
    AEProcedure empty(MakeProcedure(nullptr), Arguments({}), false);
    EXPECT_EQ(1u, empty.GetChildCount());
    EXPECT_FALSE(empty.HasArguments());
    EXPECT_EQ(empty.GetChild(0), empty.GetArguments());
    EXPECT_EQ(&empty, empty.GetArguments()->GetParent());

    // With a null list the node has no children, and the getter raises instead of returning null.
    // Child 0 raises InvalidOperation because the slot exists but is vacant, while child 1 is no
    // slot at all and raises InvalidArgument.
    AEProcedure none(MakeProcedure(nullptr), AutoPtr<AEValueList>(), false);
    EXPECT_EQ(0u, none.GetChildCount());
    EXPECT_FALSE(none.HasArguments());
    EXPECT_EQ("InvalidOperation", Raised([&] { none.GetArguments(); }));
    EXPECT_EQ("InvalidOperation", Raised([&] { none.GetChild(0); }));
    EXPECT_EQ("InvalidArgument", Raised([&] { none.GetChild(1); }));
    std::vector<AENode*> dependencies;
    none.GetDirectDependencies(dependencies);
    // The vacant slot still yields one entry, a null pointer. Code that walks the dependencies has
    // to expect null, even though the child count is 0.
    EXPECT_EQ(std::vector<AENode*>{nullptr}, dependencies);

    struct Case
    {
        const char* name;
        bool hasList;
        size_t inList;
        bool newList;
        std::string raised;
    };
    // A list may be set while there are no arguments, whether the slot is vacant or holds an empty
    // list. Null is checked first: with arguments present, a null list raises InvalidArgument, not
    // InvalidOperation.
    const Case cases[] = {
        {"none, then a list", false, 0, true, ""},
        {"none, then null", false, 0, false, "InvalidArgument"},
        {"an empty list, then a list", true, 0, true, ""},
        {"an empty list, then null", true, 0, false, "InvalidArgument"},
        {"arguments, then a list", true, 1, true, "InvalidOperation"},
        {"arguments, then null", true, 1, false, "InvalidArgument"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A procedure without parameters takes no argument, so the node with one is refused:
        // the slot is tested on a procedure declaring one input.
        SharedPtr<DSIExtProcedure> procedure = MakeProcedure((0 == c.inList) ? nullptr : &ONE_INPUT);
        AEProcedure node(procedure,
                         c.hasList ? Arguments(std::vector<ArgumentKind>(c.inList, LITERAL)) : AutoPtr<AEValueList>(),
                         false);
        AEValueList* before = c.hasList ? node.GetArguments() : nullptr;
        AutoPtr<AEValueList> replacement = c.newList ? Arguments({LITERAL, LITERAL}) : AutoPtr<AEValueList>();
        // Remembered for comparison, as the AutoPtr is emptied by the move. It is used again just
        // when the node has accepted the list.
        AEValueList* given = replacement.Get();
        EXPECT_EQ(c.raised, Raised([&] { node.SetArguments(std::move(replacement)); }));
        if (c.raised.empty())
        {
            EXPECT_EQ(given, node.GetArguments());
            EXPECT_EQ(&node, given->GetParent());
            // The two arguments are accepted although this procedure declares no parameters:
            // SetArguments does not repeat the constructor's check of the count.
            EXPECT_EQ(2u, node.GetArguments()->GetChildCount());
        }
        else if (c.hasList)
        {
            // After a refusal the node must still hold the list it had before.
            EXPECT_EQ(before, node.GetArguments());
        }
    }
}

TEST_F(AEProcedureTest, ColumnsAreThoseOfTheCurrentResult)
{
    AEProcedure rows(MakeProcedure(nullptr, {ROWS}), Arguments({}), false);
    EXPECT_EQ((std::vector<std::string>{"x", "y"}), ColumnNames(rows));
    EXPECT_EQ((std::vector<talvo_int16>{SQL_INTEGER, SQL_VARCHAR}), ColumnTypes(rows));
    // The node hands out the procedure's own result and that result's own column objects, which
    // the pointer comparisons here and below establish.
    EXPECT_EQ(rows.GetProcedure()->GetResults()->GetCurrentResult(), rows.GetCurrentResult());
    EXPECT_EQ(rows.GetCurrentResult()->GetSelectColumns()->GetColumn(1), rows.GetColumn(1));

    // The base's default result is a row count: no columns.
    SharedPtr<DSIExtProcedure> counting(new DeclaredProcedure(nullptr, {}, false));
    // A row count is a valid result, so the constructor accepts it. The error comes later, when
    // somebody asks for columns.
    AEProcedure rowCount(counting, Arguments({}), false);
    EXPECT_EQ("InvalidAET", Raised([&] { rowCount.GetColumnCount(); }));
    EXPECT_EQ("InvalidAET", Raised([&] { rowCount.GetColumn(0); }));
}

TEST_F(AEProcedureTest, ANullProcedureIsRefused)
{
    const int before = LiveNodes::Count();
    // The argument list is passed along so that the count below also shows that it is destroyed
    // when the procedure is refused.
    EXPECT_EQ("InvalidOperation",
              Raised([] { AEProcedure node(SharedPtr<DSIExtProcedure>(), Arguments({LITERAL}), false); }));
    EXPECT_EQ(before, LiveNodes::Count());
}

TEST_F(AEProcedureTest, ACopySharesTheProcedureAndIsNotCheckedAgain)
{
    const int before = LiveNodes::Count();
    {
        SharedPtr<DSIExtProcedure> procedure = MakeProcedure(&RETURNS_AND_TWO_INPUTS);
        AutoPtr<AEProcedure> node(new AEProcedure(procedure, Arguments({MARKER, LITERAL, LITERAL}), true));
        // One reference is the test's and one the node's. The copy makes it 3, clearing the source
        // brings it back to 2, and clearing the copy's parent leaves 1.
        EXPECT_EQ(2u, ProcedureReferences(procedure.Get()));
        // The procedure now yields two results: a copy is made all the same.
        static_cast<DeclaredProcedure*>(procedure.Get())->m_own->AddResult(new DSI::DSISimpleRowCountResult(1));
        AutoPtr<AEProcedure> made(node->Clone());
        EXPECT_EQ(nullptr, made->GetParent());
        AEProcedure* copy = made.Get();
        // The copy comes without a parent and is put under one here; the Unary then owns it, and
        // copy is a borrowed pointer until parent is cleared.
        AutoPtr<AENode> parent(new Unary(Owned(made.Detach())));
        EXPECT_EQ(3u, ProcedureReferences(procedure.Get()));
        EXPECT_TRUE(copy->IsEquivalent(node.Get()));
        // Read while the source is still alive. The origin points at the source node, which is
        // destroyed further down.
        EXPECT_EQ(node.Get(), copy->GetOrigin());
        EXPECT_EQ(procedure.Get(), copy->GetProcedure());
        EXPECT_NE(node->GetArguments(), copy->GetArguments());
        EXPECT_EQ(copy, copy->GetArguments()->GetParent());
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_NE(node->GetArguments()->GetChild(i), copy->GetArguments()->GetChild(i));
            EXPECT_EQ(copy->GetArguments(), copy->GetArguments()->GetChild(i)->GetParent());
            // The expected types are copied entry by entry rather than shared, so they remain
            // usable once the source is gone.
            EXPECT_NE(node->GetExpectedArgMetadata()[i], copy->GetExpectedArgMetadata()[i]);
        }
        EXPECT_TRUE(copy->HasReturnValue());
        // Destroys the source; the checks that follow show that the copy does not depend on it.
        node.Clear();
        EXPECT_EQ(2u, ProcedureReferences(procedure.Get()));
        EXPECT_EQ(3u, copy->GetExpectedArgMetadata().size());
        EXPECT_EQ(SQL_INTEGER, copy->GetExpectedArgMetadata()[1]->GetSqlType());
        EXPECT_EQ(AE_NT_VX_PARAMETER, copy->GetArguments()->GetChild(0)->GetNodeType());
        EXPECT_EQ((std::vector<std::string>{"x", "y"}), ColumnNames(*copy));
        // Validating explicitly finds the second result added above. This proves that Clone
        // succeeded by skipping the check, not because the procedure was acceptable.
        EXPECT_EQ("InvalidNumberStoredProcedureResults", Raised([&] { copy->Validate(); }));
        parent.Clear();
        EXPECT_EQ(1u, ProcedureReferences(procedure.Get()));
    }
    EXPECT_EQ(before, LiveNodes::Count());
}

TEST_F(AEProcedureTest, TheNodesOwnAnswers)
{
    struct Visitor : AENodeVisitor
    {
        void VisitProcedure(AEProcedure* in_node) override { m_visited = in_node; }
        AEProcedure* m_visited = nullptr;
    };
    AEProcedure node(MakeProcedure(&ONE_INPUT), Arguments({LITERAL}), false);
    Visitor visitor;
    node.AcceptVisitor(visitor);
    EXPECT_EQ(&node, visitor.m_visited);
    AENodeVisitor plain;
    EXPECT_EQ("InvalidOperation", Raised([&] { node.AcceptVisitor(plain); })) << "through DefaultVisit";
    EXPECT_EQ(AE_NT_RX_PROCEDURE, node.GetNodeType());
    // The node has no name of its own to show, so the text ends after the colon and the blank.
    EXPECT_EQ("AEProcedure: ", TextOf(node.GetLogString()));
    EXPECT_EQ(&node, node.GetAsProcedure());
    EXPECT_EQ("InvalidOperation", Raised([&] { node.GetAsTable(); }));
    EXPECT_FALSE(node.IsNamed());
    EXPECT_FALSE(node.IsUnaryRelationalExpr());
    node.SetDataNeeded(0, true);
    // The result has two columns, so 7 is out of range. The call is accepted without an error and
    // leaves the column count as it was.
    node.SetDataNeeded(7, false);
    EXPECT_EQ(2, node.GetColumnCount());
}
}
