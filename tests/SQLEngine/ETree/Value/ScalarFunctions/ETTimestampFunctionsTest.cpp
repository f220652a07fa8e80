// The TIMESTAMPADD and TIMESTAMPDIFF nodes: their arguments in order, the interval keyword in a
// narrow or wide argument and in any case, NULL in each position, and the unknown keyword.

#include "ScalarFnValues.h"

#include "SQLEngine/ETree/Value/ScalarFunctions/ETTimestampAddFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETTimestampDiffFn.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <gtest/gtest.h>

#include <sqlext.h>

using namespace ScalarFnTest;
using Support::TDWTimestamp;

namespace
{
    struct Call
    {
        talvo_int16 keywordType;
        const char* keyword;
        const char* second; // the count of TIMESTAMPADD, the start of TIMESTAMPDIFF
        const char* third;  // the timestamp of TIMESTAMPADD, the end of TIMESTAMPDIFF
        const char* expected;
    };

    std::string ShowTimestamp(const TDWTimestamp& in_value)
    {
        return in_value.ToString(9, false);
    }

    std::string ShowCount(const long long& in_value)
    {
        return std::to_string(in_value);
    }

    /// The node F over the call's arguments, evaluated once: its value as in_show writes it,
    /// "NULL", or the key of what it raised.
    template <class F, typename R>
    std::string Evaluate(const Call& in_call, talvo_int16 in_secondType, talvo_int16 in_resultType,
                         std::string (*in_show)(const R&))
    {
        SharedPtr<ETValueExpr> node =
            Make<F>({LitOrNull(in_call.keywordType, in_call.keyword), LitOrNull(in_secondType, in_call.second),
                     LitOrNull(SQL_TYPE_TIMESTAMP, in_call.third)});
        std::string outcome;
        const std::string raised = Raised([&] {
            Evaluation result = EvaluateOnce(*node, *MakeType(in_resultType));
            outcome = result.IsNull() ? "NULL" : in_show(result.template As<R>());
        });
        return raised.empty() ? outcome : raised;
    }

    TEST(ETTimestampFunctionsTest, TimestampAdd)
    {
        const Call calls[] = {
            {SQL_VARCHAR, "SQL_TSI_MONTH", "1", "2024-01-31 12:00:00", "2024-02-29 12:00:00"},
            {SQL_WVARCHAR, "sql_tsi_day", "-1", "2024-03-01 00:00:00", "2024-02-29 00:00:00"},
            {SQL_WVARCHAR, "Sql_Tsi_Frac_Second", "-1", "2024-01-01 00:00:00", "2023-12-31 23:59:59.999999999"},
            {SQL_VARCHAR, "SQL_TSI_YEAR", "1", "9999-06-01 00:00:00", "ScalarFnYearRangeError"},
            {SQL_VARCHAR, "SQL_TSI_MILLISECOND", "1", "2024-01-01 00:00:00", "InvalidFirstArgForTSAddFn"},
            {SQL_VARCHAR, "SQL_TSI_DAY", nullptr, "2024-01-01 00:00:00", "NULL"},
            {SQL_VARCHAR, "SQL_TSI_DAY", "1", nullptr, "NULL"},
            // A NULL keyword is NULL, not an unknown keyword.
            {SQL_VARCHAR, nullptr, "1", "2024-01-01 00:00:00", "NULL"},
        };
        for (const Call& c : calls)
        {
            SCOPED_TRACE(std::string(c.keyword ? c.keyword : "NULL") + " " + (c.second ? c.second : "NULL"));
            EXPECT_EQ(c.expected, Evaluate<ETTimestampAddFn>(c, SQL_BIGINT, SQL_TYPE_TIMESTAMP, ShowTimestamp));
        }
    }

    TEST(ETTimestampFunctionsTest, TimestampDiff)
    {
        const Call calls[] = {
            {SQL_VARCHAR, "SQL_TSI_DAY", "2024-01-01 10:00:00", "2024-01-02 10:00:00", "1"},
            {SQL_VARCHAR, "SQL_TSI_DAY", "2024-01-02 10:00:00", "2024-01-01 10:00:00", "-1"},
            {SQL_WVARCHAR, "sql_tsi_month", "2024-01-29 00:00:00", "2024-02-29 00:00:00", "1"},
            {SQL_WVARCHAR, "SQL_TSI_FRAC_SECOND", "2024-01-01 10:00:00.9", "2024-01-01 10:00:01.1", "200000000"},
            {SQL_VARCHAR, "SQL_TSI_FRAC_SECOND", "0001-01-01 00:00:00", "9999-12-31 00:00:00", "ScalarFnRangeError"},
            {SQL_VARCHAR, "SQL_TSI_DECADE", "2024-01-01 00:00:00", "2024-01-01 00:00:00", "InvalidFirstArgForTSDiffFn"},
            {SQL_VARCHAR, "SQL_TSI_DAY", nullptr, "2024-01-01 00:00:00", "NULL"},
            {SQL_VARCHAR, "SQL_TSI_DAY", "2024-01-01 00:00:00", nullptr, "NULL"},
            {SQL_VARCHAR, nullptr, "2024-01-01 00:00:00", "2024-01-01 00:00:00", "NULL"},
        };
        for (const Call& c : calls)
        {
            SCOPED_TRACE(std::string(c.keyword ? c.keyword : "NULL") + " " + (c.second ? c.second : "NULL"));
            EXPECT_EQ(c.expected, Evaluate<ETTimestampDiffFn>(c, SQL_TYPE_TIMESTAMP, SQL_BIGINT, ShowCount));
        }
    }
}
