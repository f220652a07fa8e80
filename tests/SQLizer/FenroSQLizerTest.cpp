// The zero-row wrapper the backend client uses to learn a query's columns.

#include "SQLizer/FenroSQLizer.h"

#include "SQLEngine/Parser/ParseHeapPeak.h"

#include <gtest/gtest.h>

#include <string>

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
    // A long query is wrapped in one block of its size: built by concatenation, the wrapper of a
    // 64 MB literal had held three times its text while it grew.
    const std::string query = "SELECT '" + std::string(1 << 20, 'x') + "'";
    size_t length = 0;
    const size_t peak =
        TalvoTest::ParseHeapPeak::Of([&] { length = FenroSQLizer::GenerateLimitZeroQuery(query).size(); });
    EXPECT_EQ(query.size() + 35, length);
    if (TalvoTest::ParseHeapPeak::IsCounting())
    {
        EXPECT_LE(peak, query.size() + 4096) << peak;
    }
}
}
