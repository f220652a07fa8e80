// IN over candidate values and over a subquery: the common type with its precision, scale,
// length and interval precision, the candidate whose column metadata is merged, the handler
// answering or not, every binary candidate refused (also one the common type hides), the errors
// and what they leave, the folding operations without candidates, and clones.

#include "PredicateTestSupport.h"

#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/Boolean/AEInPredicate.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AELiteralList.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Parser/PSLiteralValues.h"

#include <sqlext.h>

#include <memory>
#include <set>

namespace BooleanTest
{
namespace
{
    class AEInPredicateTest : public PredicateTest
    {
    protected:
        // The tested value is itself wrapped in a one-element list. The candidates are built as a
        // value list, and Detach moves them into the AutoPtr<AENode> the constructor takes, so
        // ownership passes on without a copy.
        AutoPtr<AEInPredicate> InList(const Typed& in_tested, const std::vector<Typed>& in_candidates)
        {
            return AutoPtr<AEInPredicate>(
                new AEInPredicate(*m_context, List({in_tested}), AutoPtr<AENode>(List(in_candidates).Detach())));
        }

        // The same construction with a subquery on the right, each entry of in_columns describing
        // one of its columns.
        AutoPtr<AEInPredicate> InQuery(const Typed& in_tested, const std::vector<Typed>& in_columns)
        {
            return AutoPtr<AEInPredicate>(
                new AEInPredicate(*m_context, List({in_tested}), AutoPtr<AENode>(SubQuery(in_columns).Detach())));
        }
    };

    Typed Named(talvo_int16 in_type, const char* in_name, int in_precision = -1, int in_scale = -1)
    {
        // The -1 fills the length position, so that precision and scale land in the third and
        // fourth.
        Typed typed{in_type, -1, in_precision, in_scale};
        typed.name = in_name;
        return typed;
    }

    Typed CharLiteral()
    {
        Typed typed{SQL_VARCHAR, 1};
        // The type and length alone would describe an ordinary VARCHAR value. The flag marks it as
        // a literal, which the common type treats differently: tested against INTEGER candidates
        // it yields INTEGER.
        typed.charLiteral = true;
        return typed;
    }

    Typed Text(talvo_int16 in_type, long long in_length, const char* in_name = "v")
    {
        Typed typed{in_type, in_length};
        typed.name = in_name;
        return typed;
    }
}

TEST_F(AEInPredicateTest, TheCommonTypeOfTheValueAndEveryCandidate)
{
    // Read from the factory and not written as a number, so the DOUBLE case follows whatever
    // default the factory gives.
    const talvo_int16 doublePrecision =
        Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_DOUBLE)->GetPrecision();
    Typed unsignedInteger{SQL_INTEGER};
    unsignedInteger.isUnsigned = true;
    Typed leadingTwo{SQL_INTERVAL_DAY};
    leadingTwo.leading = 2;
    // Copied after leading was set to 2, so the two intervals differ only in leading precision and
    // in name.
    Typed leadingFive = leadingTwo;
    leadingFive.leading = 5;
    leadingFive.name = "five";
    const Typed literal = CharLiteral();
    // In the expected columns -1 means "not checked". The first row, x IN (1, 2.5), expects
    // DECIMAL with precision 10, although the decimal candidate has only 2 digits, and scale 1,
    // which comes from that candidate: type, precision and scale need not have one source.
    const struct Case
    {
        const char* what;
        bool subquery;
        Typed tested;
        std::vector<Typed> candidates;
        talvo_int16 type;
        int precision;
        int scale;
        long long length;
        int leading;
        // Three states: 1 for unsigned, 0 for signed, -1 for not checked.
        int isUnsigned;
        // The rows show the choice following the type and not the size. Against VARCHAR(3) and
        // VARCHAR(10) the merged column is "three", the first of equal types, though the length
        // comes from "ten"; SMALLINT and BIGINT give "big", whose type wins.
        const char* rightName; // the candidate whose column metadata was merged
    } cases[] = {
        {"x IN (1, 2.5): the decimal candidate sets the type", false, Named(SQL_INTEGER, "x"),
         {Named(SQL_INTEGER, "one"), Named(SQL_DECIMAL, "twoFive", 2, 1)}, SQL_DECIMAL, 10, 1, -1, -1, -1, "twoFive"},
        {"a character literal takes the candidates' type", false, literal,
         {Named(SQL_INTEGER, "one"), Named(SQL_INTEGER, "two")}, SQL_INTEGER, -1, -1, -1, -1, -1, "one"},
        {"the value is the longest text", false, Text(SQL_VARCHAR, 20),
         {Text(SQL_VARCHAR, 3, "three"), Text(SQL_VARCHAR, 10, "ten")}, SQL_VARCHAR, -1, -1, 20, -1, -1, "three"},
        {"a candidate is the longest text", false, Text(SQL_VARCHAR, 5),
         {Text(SQL_VARCHAR, 3, "three"), Text(SQL_VARCHAR, 10, "ten")}, SQL_VARCHAR, -1, -1, 10, -1, -1, "three"},
        {"intervals take the largest leading precision", false, leadingTwo, {leadingFive, leadingTwo},
         SQL_INTERVAL_DAY, -1, -1, -1, 5, -1, "five"},
        {"a DOUBLE keeps the factory's precision", false, Named(SQL_DOUBLE, "d"),
         {Named(SQL_DOUBLE, "e"), Named(SQL_INTEGER, "i")}, SQL_DOUBLE, doublePrecision, -1, -1, -1, -1, "e"},
        {"both subquery columns count", true, Named(SQL_INTEGER, "x"),
         {Named(SQL_SMALLINT, "small"), Named(SQL_BIGINT, "big")}, SQL_BIGINT, -1, -1, -1, -1, 0, "big"},
        {"unsigned throughout", false, unsignedInteger, {unsignedInteger, unsignedInteger}, SQL_INTEGER, -1, -1, -1, -1,
         1, "v"},
        // A number's digits are no seconds precision.
        {"a number tested against timestamps", false, Named(SQL_INTEGER, "x"),
         {Named(SQL_TYPE_TIMESTAMP, "t3", 3), Named(SQL_TYPE_TIMESTAMP, "t6", 6)}, SQL_TYPE_TIMESTAMP, 6, -1, -1, -1,
         -1, "t3"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both forms run through the same checks, so a row changes from list to subquery by its
        // flag alone.
        AutoPtr<AEInPredicate> node = c.subquery ? InQuery(c.tested, c.candidates) : InList(c.tested, c.candidates);
        const SqlTypeMetadata* type = node->GetMetadata();
        // Stops the test here if there is no type, because the lines below read through this
        // pointer.
        ASSERT_NE(nullptr, type);
        EXPECT_EQ(c.type, type->GetSqlType());
        if (0 <= c.precision) EXPECT_EQ(c.precision, type->GetPrecision());
        if (0 <= c.scale) EXPECT_EQ(c.scale, type->GetScale());
        // The guard comes before the cast: -1 turned into an unsigned 64-bit value would be a huge
        // length and not "not checked".
        if (0 <= c.length) EXPECT_EQ(static_cast<talvo_uint64>(c.length), type->GetLength());
        if (0 <= c.leading) EXPECT_EQ(c.leading, type->GetIntervalPrecision());
        if (0 <= c.isUnsigned) EXPECT_EQ(1 == c.isUnsigned, type->IsUnsigned());
        EXPECT_EQ(c.rightName, Handler().m_rightName);
        // The handler must have been shown the full list of candidates and not just the one whose
        // column was merged.
        EXPECT_EQ(c.candidates.size(), Handler().m_listSize);
        ASSERT_NE(nullptr, node->GetColumnMetadata());
    }
}

TEST_F(AEInPredicateTest, TheHandlersTypeIsUsedUnchanged)
{
    // With an answer set, the handler decides the type, and the folding of precision and scale
    // that the previous test checks must not touch it.
    Handler().m_answer = SQL_DECIMAL;
    Handler().m_markColumns = true;
    // The operands carry precisions 30, 5 and 40 and scales 2, 1 and 9. Folding them would show in
    // the result, so the factory's default precision and a scale of 0 prove that the handler's
    // type was kept as it came.
    AutoPtr<AEInPredicate> node =
        InList(Named(SQL_DECIMAL, "x", 30, 2), {Named(SQL_DECIMAL, "first", 5, 1), Named(SQL_DECIMAL, "second", 40, 9)});
    EXPECT_EQ(Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_DECIMAL)->GetPrecision(),
              node->GetMetadata()->GetPrecision());
    EXPECT_EQ(0, node->GetMetadata()->GetScale());
    // Both candidates are DECIMAL, so the first is merged even though the second has the larger
    // precision and scale.
    EXPECT_EQ("first", Handler().m_rightName);
    // The label was written by the handler, which shows that the node keeps the column metadata
    // the handler worked on.
    EXPECT_EQ("handled", node->GetColumnMetadata()->m_label.GetAsAnsiString(Support::ENC_UTF8));
}

TEST_F(AEInPredicateTest, ErrorsLeaveNothing)
{
    const Typed literal = CharLiteral();
    // Each row names the message key expected. Two of them place the binary operand second, behind
    // a character one: the candidates' common type is then a character type, so the refusal has to
    // come from looking at each candidate. In the last row the two operands differ only in
    // collation, "a" against "b".
    const struct Case
    {
        const char* what;
        bool subquery;
        Typed tested;
        std::vector<Typed> candidates;
        const char* error;
    } cases[] = {
        {"a binary value", false, Text(SQL_BINARY, 2), {Text(SQL_VARCHAR, 2)}, "CompareBinaryTypesNotSupported"},
        // x IN ('a', 0x01): the common type of the candidates is the character one.
        {"a binary candidate behind a character one", false, literal, {Text(SQL_VARCHAR, 1), Text(SQL_BINARY, 1)},
         "CompareBinaryTypesNotSupported"},
        {"a binary column behind a character one", true, Text(SQL_CHAR, 2), {Text(SQL_CHAR, 2), Text(SQL_VARBINARY, 2)},
         "CompareBinaryTypesNotSupported"},
        {"no common type", false, Named(SQL_INTERVAL_DAY, "x"), {Named(SQL_INTEGER, "i")}, "IncompatibleBinaryOperandTypes"},
        {"two explicit collations", false, {SQL_VARCHAR, 5, -1, -1, -1, false, false, "a"},
         {{SQL_VARCHAR, 5, -1, -1, -1, false, false, "b"}}, "IncompatibleCollations"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Taken anew for each row, so that a node left behind is reported under the row that left
        // it.
        const int before = LiveNodes::Count();
        // The constructor throws after the tested list and the candidates were built and handed
        // over. The next line checks that they were destroyed with the failed predicate.
        EXPECT_EQ(c.error, KeyOf([&] { c.subquery ? InQuery(c.tested, c.candidates) : InList(c.tested, c.candidates); }));
        EXPECT_EQ(before, LiveNodes::Count());
    }

    // These cases stand outside the table because they are told apart by exception class and not
    // by message key. One count at the end covers the five of them.
    const int before = LiveNodes::Count();
    // A table is neither a value list nor a subquery, so the tree itself is invalid and the
    // exception is a different class from the one for a missing argument.
    EXPECT_THROW(AEInPredicate(*m_context, List({{SQL_INTEGER}}), AutoPtr<AENode>(new Table(Cols{SQL_INTEGER}))),
                 AEInvalidAetException);
    // A subquery without columns offers no candidate to take a type from and is refused like a
    // null operand.
    EXPECT_THROW(InQuery({SQL_INTEGER}, {}), SEInvalidArgumentException);
    EXPECT_THROW(AEInPredicate(*m_context, List({{SQL_INTEGER}}), AutoPtr<AENode>()), SEInvalidArgumentException);
    // A parameter the builder has not typed, tested or among the candidates.
    EXPECT_THROW(AEInPredicate(*m_context, UntypedList(), AutoPtr<AENode>(List({{SQL_INTEGER}}).Detach())),
                 SEInvalidOperationException);
    // Here the tested value is typed and the untyped parameter is among the candidates; the case
    // above has it the other way round.
    EXPECT_THROW(AEInPredicate(*m_context, List({{SQL_INTEGER}}), AutoPtr<AENode>(UntypedList().Detach())),
                 SEInvalidOperationException);
    EXPECT_EQ(before, LiveNodes::Count());
}

TEST_F(AEInPredicateTest, FoldingWithoutCandidatesIsRefused)
{
    // A valid predicate, needed only as the object on which the member operations are called. Its
    // own candidate plays no part, since each call is given its span explicitly.
    AutoPtr<AEInPredicate> node = InList({SQL_INTEGER}, {{SQL_INTEGER}});
    // A default-constructed span is empty. The operations fold over their candidates and have no
    // starting value of their own to return, so an empty span has to throw.
    const AEInPredicate::TypeSpan none;
    talvo_int16 type = 0;
    AutoPtr<DSIColumnMetadata> column;
    bool allUnsigned = false;
    // type, column and allUnsigned only complete the call. Nothing is read from them afterwards,
    // as the call is expected to throw.
    EXPECT_THROW(AEInPredicate::ComputeRightOprResultType(none, AEInPredicate::ColumnSpan(), type, column, allUnsigned),
                 SEInvalidArgumentException);
    EXPECT_THROW(node->ComputeCoercedPrecision(none, SQL_INTEGER), SEInvalidArgumentException);
    EXPECT_THROW(node->ComputeCoercedScale(none, SQL_INTEGER, 10), SEInvalidArgumentException);
    EXPECT_THROW(node->ComputeCoercedLength(none), SEInvalidArgumentException);
    EXPECT_THROW(node->ComputeCoercedIntervalPrecision(none), SEInvalidArgumentException);
}

TEST_F(AEInPredicateTest, ClassAndChildren)
{
    AutoPtr<AEInPredicate> node = InList({SQL_INTEGER}, {{SQL_INTEGER}});
    EXPECT_EQ(AE_NT_BX_IN, node->GetNodeType());
    EXPECT_EQ("AEInPredicate", node->GetLogString().GetAsAnsiString(Support::ENC_UTF8));
    EXPECT_TRUE(node->IsPredicate());
    EXPECT_EQ(node.Get(), node->GetAsInPredicate());
    // Goes through the const overload, which the non-const call above does not reach.
    EXPECT_EQ(node.Get(), static_cast<const AEInPredicate&>(*node).GetAsInPredicate());
    // A cast to another predicate class throws under the name of the cast, as it does for the
    // connectives.
    EXPECT_EQ("GetAsComparison", OperationOf([&] { node->GetAsComparison(); }));
    std::vector<AENode*> dependencies;
    node->GetDirectDependencies(dependencies);
    ASSERT_EQ(2u, dependencies.size());
    EXPECT_EQ(node->GetChild(0), dependencies[0]);
    EXPECT_EQ(node->GetChild(1), dependencies[1]);
    // The left side is a value list even for a single tested value, so code that walks the
    // children meets a list before it meets the value.
    EXPECT_EQ(AE_NT_VALUELIST, node->GetChild(0)->GetNodeType());
    // There are exactly two children, the tested list at 0 and the candidates at 1, so 2 is the
    // first index refused.
    EXPECT_THROW(node->GetChild(2), SEInvalidArgumentException);

    SlotRecorder recorder;
    node->AcceptVisitor(recorder);
    EXPECT_EQ("InPredicate", recorder.m_slot);
    // No slot is overridden here, so the visit falls through to DefaultVisit, which throws.
    AENodeVisitor plain;
    EXPECT_EQ("DefaultVisit", OperationOf([&] { node->AcceptVisitor(plain); }));
}

TEST_F(AEInPredicateTest, ClonesCopyTheMetadataAskNothingAndOutliveTheirSource)
{
    for (bool subquery : {false, true})
    {
        SCOPED_TRACE(subquery);
        // The positions after the scale are leading precision, unsigned flag, literal flag,
        // collation and name.
        const Typed tested{SQL_VARCHAR, 4, -1, -1, -1, false, false, "a", "x"};
        const std::vector<Typed> candidates = {Text(SQL_VARCHAR, 12, "c1"), Text(SQL_CHAR, 30, "c2")};
        AutoPtr<AEInPredicate> source = subquery ? InQuery(tested, candidates) : InList(tested, candidates);
        // Building the source has already asked the handler. Setting the count to zero here makes
        // the check after Clone speak of the clone alone: it must copy the finished metadata and
        // not work it out again.
        Handler().m_calls = 0;
        AutoPtr<AEInPredicate> copy(source->Clone());
        EXPECT_EQ(0, Handler().m_calls);
        EXPECT_EQ(nullptr, copy->GetParent());
        EXPECT_TRUE(copy->IsEquivalent(source.Get()));
        // Both children of the copy must point to the copy. A link left on the source would dangle
        // once the source is cleared below.
        EXPECT_EQ(copy.Get(), copy->GetChild(0)->GetParent());
        EXPECT_EQ(copy.Get(), copy->GetChild(1)->GetParent());
        EXPECT_NE(source->GetChild(1), copy->GetChild(1));
        // The expected values are saved before the source is destroyed; afterwards only the copy
        // may be read.
        const talvo_int16 type = source->GetMetadata()->GetSqlType();
        const talvo_uint64 length = source->GetMetadata()->GetLength();
        source.Clear();
        copy->Validate();
        EXPECT_EQ(type, copy->GetMetadata()->GetSqlType());
        EXPECT_EQ(length, copy->GetMetadata()->GetLength());
        // The largest of 4, 12 and 30: the tested text, c1 and c2. This pins the saved value
        // itself, so the comparison above is not merely between two equal but wrong lengths.
        EXPECT_EQ(30u, length);
        EXPECT_EQ(1, copy->GetColumnMetadata()->m_collatingCoercibility);
        std::vector<const SqlTypeMetadata*> types;
        std::vector<const DSIColumnMetadata*> columns;
        // Fills two parallel vectors in candidate order, so types[0] has the length of c1 and
        // columns[1] the name of c2.
        copy->GetRightOperandMetadata(types, columns);
        ASSERT_EQ(2u, types.size());
        EXPECT_EQ(12u, types[0]->GetLength());
        EXPECT_EQ("c2", columns[1]->m_name.GetAsAnsiString(Support::ENC_UTF8));
    }
}

TEST_F(AEInPredicateTest, AListOfLiteralsIsTypedAsItsLiteralNodesAre)
{
    // Held as one node, a list of literals gives the predicate the type, column and errors that
    // a literal node for each gives: every kind, mixed, with duplicates and texts of several
    // lengths, against tested values of several types.
    typedef std::vector<std::pair<PSLiteralType, const char*>> Literals;
    // The repeated entries, such as 300 and 2.25, check that duplicates do not change the outcome.
    // The string 'it''s' holds a doubled quote, so its spelling is longer than its value of four
    // characters, and a length taken from the spelling would show.
    const struct
    {
        const char* name;
        Literals literals;
    } lists[] = {
        {"integers of every width",
         {{PS_LITERAL_USINT, "1"}, {PS_LITERAL_USINT, "300"}, {PS_LITERAL_USINT, "70000"},
          {PS_LITERAL_USINT, "5000000000"}, {PS_LITERAL_USINT, "300"}}},
        {"exact and approximate numbers",
         {{PS_LITERAL_DECIMAL, "2.25"}, {PS_LITERAL_USINT, "7"}, {PS_LITERAL_APPROXNUM, "1E2"},
          {PS_LITERAL_DECIMAL, "123456.123456789"}, {PS_LITERAL_DECIMAL, "2.25"}}},
        {"strings of several lengths",
         {{PS_LITERAL_CHARSTR, "'a'"}, {PS_LITERAL_CHARSTR, "'bbbbbbb'"}, {PS_LITERAL_CHARSTR, "'it''s'"},
          {PS_LITERAL_CHARSTR, "'a'"}}},
        {"strings and numbers", {{PS_LITERAL_CHARSTR, "'12'"}, {PS_LITERAL_USINT, "3"}}},
        {"a binary string", {{PS_LITERAL_USINT, "1"}, {PS_LITERAL_BINARY, "0x0A"}}},
    };
    const Typed testedValues[] = {Named(SQL_INTEGER, "i"), Named(SQL_DECIMAL, "d", 10, 2), Named(SQL_DOUBLE, "f"),
                                  Text(SQL_VARCHAR, 5), Text(SQL_WVARCHAR, 20), Named(SQL_BIGINT, "b")};
    // Turns either outcome into one string: a predicate becomes its type and column attributes, a
    // refusal becomes "error" with the message key. A single comparison then covers both,
    // including the case where one form is accepted and the other refused.
    const auto describe = [](const std::function<AutoPtr<AEInPredicate>()>& in_make) -> std::string {
        try
        {
            AutoPtr<AEInPredicate> in = in_make();
            const SqlTypeMetadata& type = *in->GetMetadata();
            const DSIColumnMetadata& column = *in->GetColumnMetadata();
            return std::to_string(type.GetSqlType()) + " p " + std::to_string(type.GetPrecision()) + " s " +
                   std::to_string(type.GetScale()) + " len " + std::to_string(type.GetLength()) + " unsigned " +
                   std::to_string(type.IsUnsigned()) + " coercibility " +
                   std::to_string(column.m_collatingCoercibility);
        }
        catch (const Support::ErrorException& e)
        {
            return "error " + e.GetMessageKeyOrText().GetAsAnsiString(Support::ENC_UTF8);
        }
    };
    // Typed pairs and refused ones both, or the comparison shows nothing.
    std::set<std::string> outcomes;
    // Two widths, six tested values and five lists make 60 pairs, each built once in either form.
    for (bool isWide : {false, true})
    {
        for (const Typed& tested : testedValues)
        {
            for (const auto& list : lists)
            {
                SCOPED_TRACE(std::string(list.name) + " against type " + std::to_string(tested.sqlType) +
                             (isWide ? ", wide" : ""));
                // First form: one AELiteral node per literal, each given the width.
                const std::string fromNodes = describe([&] {
                    AutoPtr<AEValueList> nodes(new AEValueList());
                    for (const auto& literal : list.literals)
                    {
                        nodes->AddNode(SharedPtr<AEValueExpr>(
                            new AELiteral(literal.first, Support::talvo_wstring(literal.second), isWide, true)));
                    }
                    return AutoPtr<AEInPredicate>(
                        new AEInPredicate(*m_context, List({tested}), AutoPtr<AENode>(nodes.Detach())));
                });
                // Second form: the same kinds and spellings appended to one PSLiteralValues, with
                // the width given once to the AELiteralList that holds them.
                const std::string fromList = describe([&] {
                    SharedPtr<PSLiteralValues> values(new PSLiteralValues());
                    for (const auto& literal : list.literals)
                    {
                        values->Append(literal.first, Support::talvo_wstring(literal.second));
                    }
                    return AutoPtr<AEInPredicate>(new AEInPredicate(
                        *m_context, List({tested}), AutoPtr<AENode>(new AELiteralList(values, isWide))));
                });
                EXPECT_EQ(fromNodes, fromList);
                // The first five characters are enough to separate the outcomes. A refusal always
                // gives "error", while an accepted pair starts with the number of its type,
                // followed by " p ".
                outcomes.insert(fromList.substr(0, 5));
            }
        }
    }
    EXPECT_EQ(1u, outcomes.count("error"));
    // With "error" counted above, a second distinct entry means that at least one pair was
    // accepted.
    EXPECT_LT(1u, outcomes.size());
}

TEST_F(AEInPredicateTest, AListOfLiteralsBecomesItsLiteralNodes)
{
    SharedPtr<PSLiteralValues> values(new PSLiteralValues());
    values->Append(PS_LITERAL_USINT, Support::talvo_wstring("7"));
    values->Append(PS_LITERAL_CHARSTR, Support::talvo_wstring("'x'"));
    AutoPtr<AEInPredicate> in(
        new AEInPredicate(*m_context, List({Named(SQL_VARCHAR, "v")}), AutoPtr<AENode>(new AELiteralList(values, false))));
    // Cloned before the expansion, so the copy still holds the unexpanded form that the last two
    // checks look for.
    AutoPtr<AEInPredicate> copy(in->Clone());
    EXPECT_TRUE(copy->IsEquivalent(in.Get()));
    // Saved beforehand, because expanding the candidates must not change the type already worked
    // out for the predicate.
    const talvo_int16 type = in->GetMetadata()->GetSqlType();
    in->ExpandCandidates();
    ASSERT_EQ(AE_NT_VALUELIST, in->GetRightOperand()->GetNodeType());
    // Bound only after ExpandCandidates. That call puts a value list in place of the literal list,
    // so a reference taken earlier would name the old operand.
    const AENode& list = *in->GetRightOperand();
    // The new list has to be linked to the predicate like any other operand, or a walk upwards
    // from a literal would end at the list.
    EXPECT_EQ(in.Get(), list.GetParent());
    ASSERT_EQ(2u, list.GetChildCount());
    EXPECT_EQ("7", static_cast<const AELiteral*>(list.GetChild(0))->GetLiteralValue().GetAsAnsiString(Support::ENC_UTF8));
    // The literal was appended as 'x' with its quotes. The node holds the value without them,
    // while the number above reads as it was written.
    EXPECT_EQ("x", static_cast<const AELiteral*>(list.GetChild(1))->GetLiteralValue().GetAsAnsiString(Support::ENC_UTF8));
    EXPECT_EQ(type, in->GetMetadata()->GetSqlType());
    // The copy keeps its own list, which the source's change leaves alone.
    EXPECT_EQ(AE_NT_LITERALLIST, copy->GetRightOperand()->GetNodeType());
    EXPECT_EQ(copy.Get(), copy->GetRightOperand()->GetParent());
}
}
