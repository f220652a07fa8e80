// Searched and simple CASE: the first true clause answers and later ones are not evaluated,
// unknown counts as false, a missing ELSE gives NULL, WHEN NULL matches no operand, the
// simple CASE reads its operand once per evaluation and converts it to the comparison type.

#include "../ScriptedOperands.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "SQLEngine/DSIExt/DSIExtFunctors.h"
#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/Value/ETNull.h"
#include "SQLEngine/ETree/Value/ETSearchedCase.h"
#include "SQLEngine/ETree/Value/ETSimpleCase.h"
#include "SQLEngine/ETree/Value/ETValueList.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace ScriptedOperands;

namespace
{
    // A condition with a set answer; counts its evaluations.
    class ScriptedCondition : public ETBooleanExpr
    {
    public:
        explicit ScriptedCondition(ETBoolean in_answer) : m_answer(in_answer) {}

        void AcceptVisitor(ETNodeVisitor* in_visitor) override { in_visitor->DefaultVisit(this); }
        // The same node type is reported whatever the answer is; only Evaluate gives the answer.
        ETNodeType GetNodeType() const override { return ET_NT_BOOLEAN_TRUE; }
        size_t GetChildCount() const override { return 0; }
        ETNode* GetChild(size_t) override { return nullptr; }
        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring("ScriptedCondition"); }
        void Open() override { m_isOpen = true; }
        void Close() override { m_isOpen = false; }
        bool IsOpen() override { return m_isOpen; }
        // The count lets a test prove that a clause was not asked at all, which the result of the
        // CASE alone cannot show.
        ETBoolean Evaluate() override
        {
            ++m_evaluations;
            return m_answer;
        }

        ETBoolean m_answer;
        int m_evaluations = 0;
        bool m_isOpen = false;
    };

    // An INTEGER read anew on every row (not a literal), that may mark its cell.
    class IntegerColumn : public ScriptedValue<talvo_int32>
    {
    public:
        explicit IntegerColumn(std::optional<talvo_int32> in_value, bool in_marks = false)
            : ScriptedValue<talvo_int32>(in_value), m_marks(in_marks)
        {
        }

        // Tests change m_value between two evaluations and expect the new value, so the node must
        // not pass for a constant.
        ETNodeType GetNodeType() const override { return ET_NT_COLUMN_REF; }
        // A fixed answer, so that two branches can be told apart by it without reading their
        // values.
        bool MarkCell() override { return m_marks; }

        bool m_marks;
    };

    // The INTEGER a node answers, or "NULL".
    std::string IntegerOf(ETValueExpr& io_node)
    {
        // A new request for each call, so nothing from an earlier evaluation can be mistaken for
        // an answer.
        Support::DataRequest request(SQL_INTEGER, false);
        io_node.RetrieveData(request);
        // The null flag has to be looked at first, as the buffer holds no answer for a NULL.
        if (request.GetSqlData()->IsNull())
        {
            return "NULL";
        }
        return std::to_string(*static_cast<talvo_int32*>(request.GetSqlData()->GetBuffer()));
    }

    SharedPtr<ETValueExpr> Integer(std::optional<talvo_int32> in_value)
    {
        return SharedPtr<ETValueExpr>(new IntegerColumn(in_value));
    }
}

TEST(ETSearchedCaseTest, TheFirstTrueClauseAnswersAndTheRestAreNotEvaluated)
{
    InstallValueTypes();
    // The vector evaluations needs one entry for each of answers, because the check below indexes
    // it by clause. Clause i answers i + 1 and the ELSE answers 9, so the expected text tells
    // which branch was taken.
    struct Case
    {
        std::vector<ETBoolean> answers;
        bool hasElse;
        const char* expected;
        std::vector<int> evaluations;
    };
    const Case cases[] = {
        {{ET_TRUE, ET_TRUE}, true, "1", {1, 0}},
        {{ET_FALSE, ET_TRUE}, true, "2", {1, 1}},
        {{ET_UNKNOWN, ET_TRUE}, false, "2", {1, 1}},
        {{ET_UNKNOWN, ET_UNKNOWN}, false, "NULL", {1, 1}},
        {{ET_FALSE, ET_UNKNOWN}, true, "9", {1, 1}},
        {{}, true, "9", {}},
        {{}, false, "NULL", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        Support::AutoPtr<ETValueList> clauses(new ETValueList());
        std::vector<ScriptedCondition*> conditions;
        for (size_t i = 0; i < c.answers.size(); ++i)
        {
            // The clause takes ownership of the condition; the raw pointer is kept only to read
            // its count and is valid as long as the node lives.
            conditions.push_back(new ScriptedCondition(c.answers[i]));
            clauses->AppendNode(SharedPtr<ETValueExpr>(new ETSearchedWhenClause(
                Support::AutoPtr<ETBooleanExpr>(conditions.back()), Integer(static_cast<talvo_int32>(i + 1)))));
        }
        // An empty pointer stands for a missing ELSE. The list is moved, so the node is the only
        // owner of the clauses from here on.
        ETSearchedCase node(std::move(clauses), c.hasElse ? Integer(9) : SharedPtr<ETValueExpr>());
        node.Open();
        EXPECT_TRUE(node.IsOpen());
        EXPECT_EQ(c.expected, IntegerOf(node));
        for (size_t i = 0; i < conditions.size(); ++i)
        {
            EXPECT_EQ(c.evaluations[i], conditions[i]->m_evaluations) << "clause " << i;
        }
        EXPECT_EQ(ET_NT_CASE, node.GetNodeType());
        // The count is 2 even without clauses or without an ELSE, so 0 and 1 are the valid
        // positions and 2 is the first one refused.
        EXPECT_EQ(2u, node.GetChildCount());
        EXPECT_EQ("GetChild", RefusedOperation([&] { node.GetChild(2); }));
        // Only the last row, with neither a clause nor an ELSE, is expected to report open after
        // this.
        node.Close();
        // The NULL that stands for a missing ELSE has nothing to close.
        EXPECT_EQ(!c.hasElse && c.answers.empty(), node.IsOpen());
    }
}

TEST(ETSearchedCaseTest, MarkCellAnswersAsTheChosenBranch)
{
    InstallValueTypes();
    // The two branches give opposite marks, so taking the wrong one flips the result: a true
    // condition must give the mark of the THEN value, a false one that of the ELSE.
    for (ETBoolean answer : {ET_TRUE, ET_FALSE})
    {
        Support::AutoPtr<ETValueList> clauses(new ETValueList());
        clauses->AppendNode(SharedPtr<ETValueExpr>(new ETSearchedWhenClause(
            Support::AutoPtr<ETBooleanExpr>(new ScriptedCondition(answer)), SharedPtr<ETValueExpr>(new IntegerColumn(1, true)))));
        ETSearchedCase node(std::move(clauses), SharedPtr<ETValueExpr>(new IntegerColumn(2, false)));
        EXPECT_EQ(ET_TRUE == answer, node.MarkCell());
    }
}

// Builds opened simple CASE nodes for the tests below. The metadata, column and functors that a
// node is given by pointer or reference are members here, so they outlive the nodes, which are
// local to the test bodies.
class ETSimpleCaseTest : public ::testing::Test, protected ExecutorContextFixture
{
protected:
    // CASE operand WHEN values[0] THEN 10 WHEN values[1] THEN 20 ... [ELSE 99] END, compared
    // in in_comparisonType; the operand is an INTEGER.
    Support::AutoPtr<ETSimpleCase> Make(IntegerColumn* in_operand, const std::vector<SharedPtr<ETValueExpr>>& in_values,
                                        talvo_int16 in_comparisonType, bool in_hasElse)
    {
        m_integer = MetadataOf(SQL_INTEGER, false);
        m_comparison = MetadataOf(in_comparisonType, false);
        Support::AutoPtr<ETValueList> clauses(new ETValueList());
        std::vector<Support::SqlTypeMetadata*> types;
        std::vector<DSI::DSIColumnMetadata*> columns;
        for (size_t i = 0; i < in_values.size(); ++i)
        {
            clauses->AppendNode(SharedPtr<ETValueExpr>(
                new ETSimpleWhenClause(in_values[i], Integer(static_cast<talvo_int32>(10 * (i + 1))))));
            // One type and one column for each clause, all pointing to the same two objects, since
            // every clause compares in the same type.
            types.push_back(m_comparison.Get());
            columns.push_back(&m_column);
        }
        const ETSimpleCaseContext context{m_statement.m_engineConnection, m_statement.m_listener, m_functors, false};
        // The node takes over in_operand. A test may keep its raw pointer to change the value or
        // read the counters, but only while the node lives.
        Support::AutoPtr<ETSimpleCase> node(new ETSimpleCase(SharedPtr<ETValueExpr>(in_operand), std::move(clauses),
                                                             in_hasElse ? Integer(99) : SharedPtr<ETValueExpr>(), context,
                                                             *m_integer, types, columns));
        // Callers get the node already open, so this opening counts in tests that count them.
        node->Open();
        return node;
    }

    Support::AutoPtr<Support::SqlTypeMetadata> m_integer;
    Support::AutoPtr<Support::SqlTypeMetadata> m_comparison;
    DSI::DSIColumnMetadata m_column;
    DSIExtFunctorFactory m_functors;
};

TEST_F(ETSimpleCaseTest, TheOperandIsComparedWithEachValueAndReadOncePerEvaluation)
{
    struct Case
    {
        std::optional<talvo_int32> operand;
        bool hasElse;
        const char* expected;
    };
    const Case cases[] = {
        {1, false, "10"}, {2, false, "20"}, {3, true, "30"}, {4, true, "99"}, {4, false, "NULL"},
        {std::nullopt, true, "99"},  // NULL = value is unknown
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        IntegerColumn* operand = new IntegerColumn(c.operand);
        Support::AutoPtr<ETSimpleCase> node = Make(operand, {Integer(1), Integer(2), Integer(3)}, SQL_INTEGER, c.hasElse);
        EXPECT_TRUE(node->IsOpen());
        EXPECT_EQ(c.expected, IntegerOf(*node));
        // One retrieval even where all three clauses are compared, as with operand 4: the value is
        // read once and kept for the evaluation.
        EXPECT_EQ(1, operand->m_retrievals);
        // The next row's value is read anew.
        operand->m_value = 3;
        // Every row ends in the third clause now, the one that began with a NULL operand included,
        // so nothing of the first evaluation may linger.
        EXPECT_EQ("30", IntegerOf(*node));
        EXPECT_EQ(2, operand->m_retrievals);
    }
}

// operand = NULL is unknown, so WHEN NULL never matches, not even a NULL operand.
TEST_F(ETSimpleCaseTest, WhenNullMatchesNoOperand)
{
    for (std::optional<talvo_int32> value : {std::optional<talvo_int32>(), std::optional<talvo_int32>(5)})
    {
        IntegerColumn* operand = new IntegerColumn(value);
        Support::AutoPtr<ETSimpleCase> node =
            Make(operand, {Integer(5), SharedPtr<ETValueExpr>(new ETNull())}, SQL_INTEGER, true);
        // A 5 matches the first clause and gives 10. A NULL operand is unknown against 5 and
        // against NULL alike, so it falls through to the ELSE, 99.
        EXPECT_EQ(value ? "10" : "99", IntegerOf(*node));
    }
}

TEST_F(ETSimpleCaseTest, AnOperandOfAnotherTypeIsConvertedToTheComparisonType)
{
    IntegerColumn* operand = new IntegerColumn(2);
    Support::AutoPtr<ETSimpleCase> node = Make(
        operand, {SharedPtr<ETValueExpr>(new ScriptedValue<double>(1.5)), SharedPtr<ETValueExpr>(new ScriptedValue<double>(2.0))},
        SQL_DOUBLE, false);
    // Read as a DOUBLE, the INTEGER 2 equals 2.0; read as its own bytes it would not.
    EXPECT_EQ("20", IntegerOf(*node));
    // 1 equals neither 1.5 nor 2.0, and without an ELSE the answer is NULL. Had 1.5 been cut to an
    // INTEGER instead, the first clause would match and give 10.
    operand->m_value = 1;
    EXPECT_EQ("NULL", IntegerOf(*node));
}

TEST_F(ETSimpleCaseTest, MoreClausesThanASixteenBitCountAreRefused)
{
    // 65536 is one more than an unsigned 16-bit count can hold. All entries share a single value
    // node, as the vector copies the pointer.
    std::vector<SharedPtr<ETValueExpr>> values(65536, Integer(1));
    EXPECT_EQ("HY000|3|NumberCastError",
              TalvoTest::ErrorPrefix([&] { Make(new IntegerColumn(1), values, SQL_INTEGER, false); }, 3));
}

// The conditions read the operand the CASE opened: an operand that allows one Open only, as a
// scalar subquery does, serves every clause, with or without a conversion to the clause's type,
// through a reset and a second opening.
TEST_F(ETSimpleCaseTest, TheOperandIsOpenedAndClosedOnceForAllClauses)
{
    // Throws on a second Open without a Close between, so a clause that opened the operand for
    // itself would end the test with an exception.
    class SingleOpenOperand : public IntegerColumn
    {
    public:
        using IntegerColumn::IntegerColumn;
        void Open() override
        {
            if (m_isOpen)
            {
                throw std::logic_error("opened twice");
            }
            ++m_opens;
            // The base class sets m_isOpen, which the check above relies on at the next call.
            IntegerColumn::Open();
        }
        int m_opens = 0;
    };
    // INTEGER needs no conversion of the operand, DOUBLE does; both ways have to share the one
    // opened operand.
    for (talvo_int16 comparisonType : {SQL_INTEGER, SQL_DOUBLE})
    {
        SCOPED_TRACE(comparisonType);
        SingleOpenOperand* operand = new SingleOpenOperand(3);
        std::vector<SharedPtr<ETValueExpr>> values;
        for (int i = 1; i <= 4; ++i)
        {
            values.push_back((SQL_DOUBLE == comparisonType) ? SharedPtr<ETValueExpr>(new ScriptedValue<double>(i))
                                                            : Integer(i));
        }
        Support::AutoPtr<ETSimpleCase> node = Make(operand, values, comparisonType, false);
        EXPECT_TRUE(node->IsOpen());
        EXPECT_EQ("30", IntegerOf(*node));
        // The node stays open over a reset and has to read the operand again, so the 4 set next
        // gives 40.
        node->Reset();
        operand->m_value = 4;
        EXPECT_EQ("40", IntegerOf(*node));
        node->Close();
        EXPECT_FALSE(node->IsOpen());
        EXPECT_EQ(1, operand->m_closes);
        // Allowed, as the operand was closed together with the node.
        node->Open();
        EXPECT_EQ("40", IntegerOf(*node));
        // One opening by Make and one after the Close; the reset adds none.
        EXPECT_EQ(2, operand->m_opens);
        // One for each of the three evaluations, although up to four clauses compare the value
        // each time.
        EXPECT_EQ(3, operand->m_retrievals);
    }
}
