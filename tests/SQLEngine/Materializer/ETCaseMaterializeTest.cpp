// Both CASE forms: THEN and ELSE values take the CASE's type, simple-CASE WHEN values their
// comparison type except the NULL literal, and WHEN NULL matches no operand.

#include "RealExecutorFixture.h"

#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/Boolean/AENot.h"
#include "SQLEngine/AETree/Value/AESearchedCase.h"
#include "SQLEngine/AETree/Value/AESearchedWhenClause.h"
#include "SQLEngine/AETree/Value/AESimpleCase.h"
#include "SQLEngine/AETree/Value/AESimpleWhenClause.h"
#include "SQLEngine/DSIExt/DSIExtCoercionHandler.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <cstring>

using namespace MaterializerTest;

namespace
{
    typedef AutoPtr<AEBooleanExpr> Condition;

    // Builds CASE expressions directly as AETree nodes, without parsing SQL, and materializes
    // them, so that a test can either run the result or compare the shape of the execution tree.
    class ETCaseMaterializeTest : public ::testing::Test, protected ExecutorContextFixture
    {
    protected:
        ETCaseMaterializeTest() : m_materializer(&m_executorContext)
        {
            m_executorContext.SetWarningListener(&m_statement.m_listener);
            m_materializer.StartMaterializerContext();
        }

        // CASE WHEN conditions[i] THEN thens[i] ... [ELSE in_else] END
        SharedPtr<AEValueExpr> Searched(std::vector<bool> in_conditions, std::vector<const char*> in_thens,
                                        const char* in_else, bool in_hasElse)
        {
            AutoPtr<AEValueList> clauses(new AEValueList());
            for (size_t i = 0; i < in_thens.size(); ++i)
            {
                // A condition starts as TRUE and is wrapped in NOT when it has to be false. The
                // loop runs over the THEN values, so in_conditions must have at least as many
                // entries.
                Condition condition(new AEBooleanTrue());
                if (!in_conditions[i])
                {
                    condition = Condition(new AENot(std::move(condition)));
                }
                clauses->AddNode(SharedPtr<AEValueExpr>(new AESearchedWhenClause(std::move(condition), LiteralOf(in_thens[i]))));
            }
            // Without an ELSE the node gets an empty pointer, which is different from an ELSE
            // whose value is the NULL literal.
            return SharedPtr<AEValueExpr>(
                new AESearchedCase(std::move(clauses), in_hasElse ? LiteralOf(in_else) : SharedPtr<AEValueExpr>(), &m_handler));
        }

        // CASE in_operand WHEN whens[i] THEN thens[i] ... [ELSE in_else] END
        SharedPtr<AEValueExpr> Simple(const char* in_operand, std::vector<const char*> in_whens,
                                      std::vector<const char*> in_thens, const char* in_else, bool in_hasElse)
        {
            AutoPtr<AEValueList> clauses(new AEValueList());
            // The loop runs over the WHEN values and takes the THEN value at the same index, so
            // in_thens must not be shorter. A nullptr among the texts stands for the NULL literal.
            for (size_t i = 0; i < in_whens.size(); ++i)
            {
                clauses->AddNode(SharedPtr<AEValueExpr>(new AESimpleWhenClause(LiteralOf(in_whens[i]), LiteralOf(in_thens[i]))));
            }
            return SharedPtr<AEValueExpr>(new AESimpleCase(LiteralOf(in_operand), std::move(clauses),
                                                           in_hasElse ? LiteralOf(in_else) : SharedPtr<AEValueExpr>(),
                                                           &m_handler));
        }

        std::string Dump(ETNode* in_node)
        {
            // The log needs a file name but only the returned string is used, so whatever the log
            // itself writes is discarded.
            return ETTreeLog(Support::talvo_wstring("/dev/null")).DumpToString(in_node).GetAsAnsiString(Support::ENC_UTF8);
        }

        // The CASE's value read in its own type and printed as text: "NULL" or the number.
        std::string Evaluate(AEValueExpr& in_case)
        {
            SharedPtr<ETValueExpr> value = m_materializer.MaterializeValueExpr(&in_case);
            const Support::SqlTypeMetadata& type = *in_case.GetMetadata();
            // The request is made with the CASE's own type, so the value arrives unconverted and
            // the buffer can be read according to that type below.
            Support::DataRequest request(type, true);
            request.SetMaxSize(-1);
            value->Open();
            value->RetrieveData(request);
            Support::SqlData* data = request.GetSqlData();
            // Checked before the buffer is read, since a null value has no number in it.
            if (data->IsNull())
            {
                return "NULL";
            }
            if (SQL_SMALLINT == type.GetSqlType())
            {
                talvo_int16 number = 0;
                // The number of bytes copied must match the type: 2 for SMALLINT here and 4 for
                // INTEGER below. Copying also avoids assuming that the buffer is aligned for the
                // integer.
                std::memcpy(&number, data->GetBuffer(), sizeof(number));
                return std::to_string(number);
            }
            if (SQL_INTEGER != type.GetSqlType())
            {
                // A result of another type, such as DECIMAL, fails the test here, so expressions
                // passed to Evaluate need integer THEN and ELSE values.
                ADD_FAILURE() << "CASE of type " << type.GetSqlType();
                return "";
            }
            talvo_int32 number = 0;
            std::memcpy(&number, data->GetBuffer(), sizeof(number));
            return std::to_string(number);
        }

        // The CASE nodes receive the address of this handler, so it is a member of the fixture and
        // outlives the nodes that a test creates.
        DSIExtCoercionHandler m_handler;
        ETTalvoMaterializer m_materializer;
    };
}

TEST_F(ETCaseMaterializeTest, TheFirstTrueClauseOrTheElseAnswers)
{
    struct Case
    {
        const char* name;
        std::vector<bool> conditions;
        bool hasElse;
        const char* expected;
    };
    // The THEN values are 1 and 2 and the ELSE is 9. With both conditions true the answer is 1, so
    // the clauses are tried in order and the first match ends the search; with none true and no
    // ELSE the result is NULL.
    const Case cases[] = {
        {"first of two true", {true, true}, true, "1"},
        {"second true", {false, true}, true, "2"},
        {"none true, ELSE", {false, false}, true, "9"},
        {"none true, no ELSE", {false, false}, false, "NULL"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SharedPtr<AEValueExpr> node = Searched(c.conditions, {"1", "2"}, "9", c.hasElse);
        EXPECT_EQ(c.expected, Evaluate(*node));
    }
}

TEST_F(ETCaseMaterializeTest, SimpleCaseComparesByEqualsAndWhenNullMatchesNothing)
{
    struct Case
    {
        const char* name;
        const char* operand;
        std::vector<const char*> whens;
        bool hasElse;
        const char* expected;
    };
    // The THEN values are 10, 20 and 30, so the answer tells which clause matched. In the first
    // case the last two WHEN values both equal 2 and the earlier one wins with 20. A NULL operand
    // does not match WHEN NULL and goes on to the ELSE, or to NULL without one. For operand 1
    // against 1.5 and 1.0, cutting 1.5 to an INTEGER would match the first clause and give 10;
    // comparing in DECIMAL gives 20.
    const Case cases[] = {
        {"second WHEN equal", "2", {"1", "2", "2"}, true, "20"},
        {"no WHEN equal", "3", {"1", "2"}, true, "99"},
        {"no WHEN equal, no ELSE", "3", {"1", "2"}, false, "NULL"},
        {"NULL operand", nullptr, {"1", nullptr}, true, "99"},
        {"WHEN NULL before an equal value", "2", {nullptr, "2"}, false, "20"},
        {"NULL operand, WHEN NULL, no ELSE", nullptr, {nullptr}, false, "NULL"},
        // 1 against 1.0 compares in DECIMAL.
        {"INTEGER operand, DECIMAL WHEN", "1", {"d:1.5", "d:1.0"}, true, "20"},
        {"DECIMAL operand, INTEGER WHEN", "d:2.0", {"1", "2"}, true, "20"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<const char*> thens = {"10", "20", "30"};
        // Cuts the list to one THEN for each WHEN. No case has more than three WHEN values, so
        // this never adds null entries.
        thens.resize(c.whens.size());
        SharedPtr<AEValueExpr> node = Simple(c.operand, c.whens, thens, "99", c.hasElse);
        EXPECT_EQ(c.expected, Evaluate(*node));
    }
}

TEST_F(ETCaseMaterializeTest, ResultsTakeTheCaseTypeAndWhenValuesTheirComparisonType)
{
    // THEN INTEGER, ELSE DECIMAL: the THEN value is converted, the ELSE value already has the type.
    SharedPtr<AEValueExpr> searched = Searched({true}, {"1"}, "d:2.5", true);
    // The trees below make sense only if the CASE is a DECIMAL, so a different type stops the test
    // here.
    ASSERT_EQ(SQL_DECIMAL, searched->GetMetadata()->GetSqlType());
    SharedPtr<ETValueExpr> built = m_materializer.MaterializeValueExpr(searched.Get());
    // Each level is indented by four spaces. The ETConvert sits above the THEN literal only; the
    // final ETFixedLiteral is the ELSE value, a direct child of the CASE.
    EXPECT_EQ("ETSearchedCase\n    ETValueList\n        ETSearchedWhenClause\n            ETBooleanTrue\n"
              "            ETConvert\n                ETFixedLiteral\n    ETFixedLiteral",
              Dump(built.Get()));

    // CASE 1.5 WHEN NULL THEN 1 WHEN 2 THEN 2.5 END: the NULL stays as it is, the 2 is compared as a
    // DECIMAL and the THEN value 1 is converted to the CASE's DECIMAL.
    SharedPtr<AEValueExpr> simple = Simple("d:1.5", {nullptr, "2"}, {"1", "d:2.5"}, nullptr, false);
    built = m_materializer.MaterializeValueExpr(simple.Get());
    // The first clause has a bare ETNull as its WHEN and a converted THEN; in the second it is the
    // WHEN that is converted, while 2.5 is already a DECIMAL. The last ETNull is the result used
    // when there is no ELSE. The operand has no line of its own in this dump.
    EXPECT_EQ("ETSimpleCase\n    ETValueList\n        ETSimpleWhenClause\n            ETNull\n"
              "            ETConvert\n                ETFixedLiteral\n        ETSimpleWhenClause\n            ETConvert\n"
              "                ETFixedLiteral\n            ETFixedLiteral\n    ETNull",
              Dump(built.Get()));
}
