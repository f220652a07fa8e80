// An IN list over a tested value that reads an outer row, run through the engine over the
// in-memory data engine: every order of the list, for a plain column and for tested values whose
// subqueries read the outer column, each three-valued for each outer row.

#include "SQLEngine/LogicTest/LogicEngineSession.h"
#include "SQLEngine/DSIExt/EngineTestSupport.h"

#include "Support/TypedDataWrapper/SqlDataFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace InListTestedValueTestScope
{
using namespace LogicTest;

namespace
{
    // Rows of t: 1, 2, NULL. Each tested value below is the outer row's c (NULL for NULL), and
    // the subqueries leave the scan of their table part-way, at the row where b.c is 2.
    const char* const TABLES[] = {"CREATE TABLE t (c INTEGER)", "INSERT INTO t VALUES (1), (2), (NULL)",
                                  "CREATE TABLE u (c INTEGER)", "INSERT INTO u VALUES (2)"};

    struct TestedValue
    {
        const char* m_name;
        const char* m_sql;
    };

    const TestedValue TESTED[] = {
        {"a plain column", "a.c"},
        {"a scalar subquery over an outer column", "(SELECT a.c FROM u AS b)"},
        {"a CASE over a correlated ANY",
         "CASE WHEN a.c <= ANY (SELECT a.c FROM t AS b WHERE b.c = 2) THEN a.c END"},
        {"a CASE over a correlated IN subquery",
         "CASE WHEN a.c IN (SELECT a.c FROM t AS b WHERE b.c = 2) THEN a.c END"},
    };

    // Each list in every order of its values.
    const std::vector<std::vector<std::string>> LISTS = {{"2"}, {"1", "3"}, {"1", "2", "3"}, {"1", "3", "NULL"}};

    enum class Truth
    {
        TRUE_,
        FALSE_,
        UNKNOWN
    };

    // x IN (list) by the SQL rules: TRUE when x equals a value, else UNKNOWN when x or a value
    // is NULL, else FALSE.
    Truth InList(const std::string& in_tested, const std::vector<std::string>& in_list)
    {
        if ("NULL" == in_tested)
        {
            return Truth::UNKNOWN;
        }
        if (in_list.end() != std::find(in_list.begin(), in_list.end(), in_tested))
        {
            return Truth::TRUE_;
        }
        return (in_list.end() != std::find(in_list.begin(), in_list.end(), "NULL")) ? Truth::UNKNOWN : Truth::FALSE_;
    }

    std::string Joined(const std::vector<std::string>& in_values)
    {
        std::string text;
        for (const std::string& value : in_values)
        {
            text += (text.empty() ? "" : ", ") + value;
        }
        return text;
    }

    class InListTestedValueTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            TalvoTest::InstallEngineTypes();
            if (!Talvo::Support::SqlDataFactorySingleton::HasInstance())
            {
                Talvo::Support::SqlDataFactorySingleton::SetInstance(new Talvo::Support::SqlDataFactory());
            }
            for (const char* statement : TABLES)
            {
                Record record;
                record.sql = statement;
                ASSERT_EQ("", m_session.Run(record).error) << statement;
            }
        }

        // The values of column c of the rows kept, sorted; or the error.
        std::vector<std::string> Kept(const std::string& in_sql)
        {
            Record record;
            record.kind = RecordKind::QUERY;
            record.types = "I";
            record.sql = in_sql;
            EngineAnswer answer = m_session.Run(record);
            if (EngineAnswer::Kind::SUCCEEDED != answer.kind)
            {
                return {"error: " + answer.error};
            }
            std::sort(answer.values.begin(), answer.values.end());
            return answer.values;
        }

        EngineSession m_session{std::chrono::milliseconds(30000)};
    };

    TEST_F(InListTestedValueTest, EveryOrderOfTheListGivesEachOuterRowItsThreeValuedAnswer)
    {
        const std::string rows[] = {"1", "2", "NULL"};
        for (const TestedValue& tested : TESTED)
        {
            for (std::vector<std::string> list : LISTS)
            {
                std::sort(list.begin(), list.end());
                do
                {
                    SCOPED_TRACE(std::string(tested.m_name) + " IN (" + Joined(list) + ")");
                    // A row is kept by IN when TRUE and by NOT IN when FALSE; UNKNOWN keeps it in neither.
                    std::vector<std::string> inRows;
                    std::vector<std::string> notInRows;
                    for (const std::string& row : rows)
                    {
                        const Truth truth = InList(row, list);
                        if (Truth::TRUE_ == truth)
                        {
                            inRows.push_back(row);
                        }
                        else if (Truth::FALSE_ == truth)
                        {
                            notInRows.push_back(row);
                        }
                    }
                    const std::string head = std::string("SELECT a.c FROM t AS a WHERE ") + tested.m_sql;
                    EXPECT_EQ(inRows, Kept(head + " IN (" + Joined(list) + ")"));
                    EXPECT_EQ(notInRows, Kept(head + " NOT IN (" + Joined(list) + ")"));
                } while (std::next_permutation(list.begin(), list.end()));
            }
        }
    }
}
}
