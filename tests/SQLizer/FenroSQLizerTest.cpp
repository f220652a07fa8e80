// The zero-row wrapper the backend client uses to learn a query's columns.

#include "SQLizer/FenroSQLizer.h"

#include <gtest/gtest.h>

namespace
{
using Talvo::Fenro::FenroSQLizer;

TEST(FenroSQLizerTest, OnlyStatementsThatBeginWithSelectAreWrapped)
{
    struct Case
    {
        const char* text;
        bool isSelect;
    };
    const Case cases[] = {
        {"\t\n  select x", true},
        {"SELECTED", true},
        {"sElEcT 1", true},
        {"SELEC", false},
        {"WITH a AS (SELECT 1) SELECT * FROM a", false},
        {"", false},
        {"   ", false},
        {"-- c\nSELECT 1", false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.isSelect, FenroSQLizer::IsQueryBeginsWithSelect(c.text)) << "\"" << c.text << "\"";
    }
}

TEST(FenroSQLizerTest, TheWrapperNamesItsDerivedTable)
{
    // The result columns lose the LIMIT_ZERO prefix again (FenroHiveResultSetUtilitiesTest).
    EXPECT_EQ("SELECT * FROM (SELECT 1) LIMIT_ZERO LIMIT 0", FenroSQLizer::GenerateLimitZeroQuery("SELECT 1"));
}
}
