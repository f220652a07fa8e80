// The driver's dialect: names, literals, joins, row limits and the select-list star, by server
// version, on statements of the fixture's catalog.

#include "FenroSQLizerTestSupport.h"

#include "SQLizer/SQLizerQueryScopeManager.h"
#include "SQLizer/SQLizerStateManager.h"
#include "common/ThreadCpuClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

using namespace SQLizerTest;

namespace FenroSQLizerDialectTestScope
{
/// The settings of a case; versions as the connection derives them.
struct Server
{
    talvo_uint16 spark;
    talvo_uint16 hiveMajor;
    talvo_uint16 hiveMinor;
    talvo_int32 hiveLevel;
};

const Server SPARK3{3, 2, 3, 4};
const Server SPARK16_HIVE12{1, 1, 2, 4};
const Server SPARK16_HIVE11{1, 1, 1, 4};
const Server SPARK3_HIVE11{3, 1, 1, 4};
const Server SPARK3_HIVE011{3, 0, 11, 2};
const Server SPARK16_HIVE012{1, 0, 12, 3};
const Server SPARK16_HIVE011{1, 0, 11, 2};
const Server SPARK16_HIVE07{1, 0, 7, 0};

void Use(FenroWorld& io_world, const Server& in_server)
{
    io_world.m_settings.m_serverMajorVersion = in_server.spark;
    io_world.m_settings.m_hiveMajorVersion = in_server.hiveMajor;
    io_world.m_settings.m_hiveMinorVersion = in_server.hiveMinor;
    io_world.m_settings.m_hiveTypeLevel = in_server.hiveLevel;
}

/// The first select-list item of in_sql as its scope writes it (without its alias), or the error.
std::string Item(FenroWorld& io_world, const std::string& in_sql)
{
    const std::string refusal = io_world.PrepareFenro(in_sql);
    if (!refusal.empty())
    {
        return "build " + refusal;
    }
    InitializeManagers(*io_world.m_fenro);
    auto* scopes = io_world.m_fenro->GetQueryScopeManager();
    scopes->StartVisit(io_world.m_built.Get());
    AENode* project = FirstOf(io_world.m_built.Get(), AE_NT_RX_PROJECT);
    scopes->StartVisit(project);
    AENode* item = static_cast<AEProject*>(project)->GetProjectionList()->GetChild(0);
    return FenroWorld::Outcome([&] {
        item->AcceptVisitor(*io_world.m_fenro->GetVisitor());
        return io_world.m_fenro->GetVisitor()->GetQueryString();
    });
}

struct ItemCase
{
    const char* sql;
    Server server;
    const char* text;
};

TEST(FenroSQLizerDialectTest, LiteralsByServerVersion)
{
    const ItemCase cases[] = {
        {"SELECT {d '2020-01-31'} FROM t", SPARK3, "DATE '2020-01-31'"},
        {"SELECT {d '2020-01-31'} FROM t", SPARK16_HIVE12, "DATE '2020-01-31'"},
        {"SELECT {d '2020-01-31'} FROM t", SPARK3_HIVE11, "'2020-01-31'"},
        {"SELECT {d '2020-01-31'} FROM t", SPARK3_HIVE011, "TIMESTAMP '2020-01-31 00:00:00'"},
        {"SELECT {d '2020-01-31'} FROM t", SPARK16_HIVE011, "from_utc_timestamp('2020-01-31 00:00:00', 'UTC+00:00')"},
        {"SELECT {t '10:20:30'} FROM t", SPARK3, "TIMESTAMP '1970-01-01 10:20:30'"},
        {"SELECT {ts '2020-01-31 10:20:30'} FROM t", SPARK3, "TIMESTAMP '2020-01-31 10:20:30'"},
        {"SELECT {ts '2020-01-31 10:20:30'} FROM t", SPARK16_HIVE12,
         "from_utc_timestamp('2020-01-31 10:20:30', 'UTC+00:00')"},
        {"SELECT {ts '2020-01-31 10:20:30'} FROM t", SPARK16_HIVE07, "unix_timestamp('2020-01-31 10:20:30')"},
        // Binary digits never reach the server bare: 0x12 would be the number 12.
        {"SELECT 0x1A2b FROM t", SPARK3, "X'1A2B'"},
        {"SELECT 0x1A2b FROM t", SPARK16_HIVE12, "unhex('1A2B')"},
        {"SELECT {guid '12345678-90ab-cdef-1234-567890abcdef'} FROM t", SPARK3,
         "'12345678-90ab-cdef-1234-567890abcdef'"},
        // Spark 3.3 reads raw literals, which need no escape; before, one literal with escapes.
        {"SELECT 'it''s a \\ b' FROM t", SPARK3, "r\"it's a \\ b\""},
        {"SELECT 'it''s a \\ b' FROM t", SPARK16_HIVE12, "'it\\'s a \\\\ b'"},
        {"SELECT 12 FROM t", SPARK3, "12"},
        // Spark reads + as a sum whatever its operands (NULL for texts on 3.5, refused on 4.3):
        // only || is a concatenation.
        {"SELECT 'a' + 'b' FROM t", SPARK3, "('a' + 'b')"},
        {"SELECT c + w FROM t", SPARK3, "(C_735f74.`c` + C_735f74.`w`)"},
        {"SELECT 'a' || 'b' FROM t", SPARK3, "CONCAT('a', 'b')"},
        {"SELECT c || w FROM t", SPARK3, "CONCAT(C_735f74.`c`, C_735f74.`w`)"},
        {"SELECT a + 1 FROM t", SPARK3, "(C_735f74.`a` + 1)"},
        {"SELECT COUNT(*) FROM t", SPARK3, "COUNT(1)"},
        {"SELECT COUNT(ALL a) FROM t", SPARK3, "COUNT(C_735f74.`a`)"},
        {"SELECT COUNT(a) FROM t", SPARK3, "COUNT(C_735f74.`a`)"},
        {"SELECT COUNT(DISTINCT a) FROM t", SPARK3, "COUNT(DISTINCT C_735f74.`a`)"},
    };
    for (const ItemCase& c : cases)
    {
        FenroWorld world;
        Use(world, c.server);
        EXPECT_EQ(c.text, Item(world, c.sql)) << c.sql << " on Spark " << c.server.spark << ", Hive "
                                              << c.server.hiveMajor << "." << c.server.hiveMinor;
    }
}

TEST(FenroSQLizerDialectTest, DatesAndTimestampsAreEscapedLikeStrings)
{
    // A retyped text is not read: whatever it holds stays inside its quotes.
    FenroWorld world;
    ASSERT_EQ("", world.PrepareFenro("SELECT a FROM t"));
    const struct
    {
        Server server;
        bool isTimestamp;
        const char* text;
    } cases[] = {
        {SPARK3, false, "DATE '2020-01-31\\' OR \\'1'"},
        {SPARK3, true, "TIMESTAMP '2020-01-31\\' OR \\'1'"},
        {SPARK16_HIVE12, true, "from_utc_timestamp('2020-01-31\\' OR \\'1', 'UTC+00:00')"},
        {SPARK16_HIVE07, true, "unix_timestamp('2020-01-31\\' OR \\'1')"},
    };
    for (const auto& c : cases)
    {
        Use(world, c.server);
        std::string value = "2020-01-31' OR '1";
        std::string text;
        c.isTimestamp ? world.m_fenro->GenerateTimestampLiteral(value, text)
                      : world.m_fenro->GenerateDateLiteral(value, text);
        EXPECT_EQ(c.text, text);
    }
}

TEST(FenroSQLizerDialectTest, NamesAreBackQuotedByDoubling)
{
    FenroWorld world;
    ASSERT_EQ("", world.PrepareFenro("SELECT a FROM t"));
    const struct
    {
        const char* name;
        const char* quoted;
        const char* corrName;
    } cases[] = {
        {"a", "`a`", "a"},
        {"a`b", "`a``b`", "`a``b`"},
        {"a\\`b", "`a\\``b`", "`a\\``b`"},
        {"C_735f74", "`C_735f74`", "C_735f74"},
        {"T_0", "`T_0`", "T_0"},
        {"my alias", "`my alias`", "`my alias`"},
        {"1x", "`1x`", "`1x`"},
        {"_x9", "`_x9`", "_x9"},
    };
    for (const auto& c : cases)
    {
        std::string name = c.name;
        world.m_fenro->QuoteIdentifier(name);
        EXPECT_EQ(c.quoted, name) << c.name;
        std::string corrName = c.name;
        world.m_fenro->QuoteCorrIdentifier(corrName);
        EXPECT_EQ(c.corrName, corrName) << c.name;
    }
}

/// in_sql written whole on in_server, or the error.
std::string Statement(const std::string& in_sql, const Server& in_server = SPARK3)
{
    FenroWorld world;
    Use(world, in_server);
    return world.Translate(in_sql);
}

TEST(FenroSQLizerDialectTest, ClashNamesHoldingTheApplicationsTextAreBackQuoted)
{
    EXPECT_EQ("SELECT C_735f74.`a` AS C_786079, C_735f74.`b` AS `x``y_0`  FROM `s`.`t`  C_735f74 ",
              Statement("SELECT a AS \"x`y\", b AS \"x`y\" FROM t"));
    EXPECT_EQ("SELECT C_735f74.`a` AS C_317374, C_735f74.`b` AS `1st_0`  FROM `s`.`t`  C_735f74 ",
              Statement("SELECT a AS \"1st\", b AS \"1st\" FROM t"));
}

/// The SET clause's literal as an UPDATE writes it into its column.
std::string SetValue(const std::string& in_sql, bool in_isInSetClauseList = true)
{
    FenroWorld world;
    const std::string refusal = world.PrepareFenro(in_sql);
    if (!refusal.empty())
    {
        return "build " + refusal;
    }
    world.m_fenro->GetStateManager()->Initialize();
    if (in_isInSetClauseList)
    {
        world.m_fenro->GetStateManager()->EnterState(Talvo::SQLizer::SQLIZER_STATE_SET_CLAUSE_LIST);
    }
    auto* literal = static_cast<Talvo::SQLEngine::AELiteral*>(FirstOf(world.m_built.Get(), AE_NT_VX_LITERAL));
    return FenroWorld::Outcome([&] {
        std::string text;
        world.m_fenro->HandleLiteral(literal, text);
        return text;
    });
}

TEST(FenroSQLizerDialectTest, BitLiteralsReadByValue)
{
    const struct
    {
        const char* sql;
        const char* text;
    } cases[] = {
        {"UPDATE all_types SET c_bit = 0", "FALSE"},
        {"UPDATE all_types SET c_bit = 5", "TRUE"},
        {"UPDATE all_types SET c_bit = 1", "TRUE"},
        {"UPDATE all_types SET c_bit = 0.0", "FALSE"},
        {"UPDATE all_types SET c_bit = 0.00E5", "FALSE"},
        {"UPDATE all_types SET c_bit = 0.5", "TRUE"},
        {"UPDATE all_types SET c_bit = 'false'", "FALSE"},
        {"UPDATE all_types SET c_bit = ' True '", "TRUE"},
        {"UPDATE all_types SET c_bit = 'yes'", "TRUE"},
        {"UPDATE all_types SET c_bit = 'N'", "FALSE"},
        {"UPDATE all_types SET c_bit = '0'", "FALSE"},
        // Not a boolean to the server: it stays the character literal it was.
        {"UPDATE all_types SET c_bit = 'maybe'", "'maybe'"},
        {"UPDATE all_types SET c_integer = 0", "0"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.text, SetValue(c.sql)) << c.sql;
    }
    // Only inside the SET clauses.
    EXPECT_EQ("0", SetValue("UPDATE all_types SET c_bit = 0", false));
    // The table's text ends in a blank, as every relational node's does.
    EXPECT_EQ("UPDATE `s`.`all_types`  SET `c_bit` = FALSE, `c_integer` = 0 WHERE (`c_bit` = 0)",
              Statement("UPDATE all_types SET c_bit = 0, c_integer = 0 WHERE c_bit = 0"));
}

TEST(FenroSQLizerDialectTest, TheApplicationsStarStaysOverOnePlainTable)
{
    EXPECT_EQ("SELECT * FROM `s`.`t`  C_735f74 ", Statement("SELECT * FROM t"));
    EXPECT_EQ("SELECT * FROM `s`.`t`  C_735f74 ", Statement("select * from T"));
    EXPECT_EQ("SELECT * FROM `s`.`t`  C_735f74 WHERE (C_735f74.`a` = 1)  ", Statement("SELECT * FROM t WHERE a = 1"));
    // Every other select list is written out; under ORDER BY, which names the select list's
    // aliases, too.
    for (const char* sql : {"SELECT DISTINCT * FROM t", "SELECT *, a FROM t", "SELECT * FROM t, u", "SELECT a FROM t",
                            "SELECT * FROM t CROSS JOIN u", "SELECT * FROM (SELECT a FROM t) q",
                            "SELECT * FROM t ORDER BY a"})
    {
        const std::string text = Statement(sql);
        EXPECT_FALSE(HasText(text, "SELECT * ")) << sql << ": " << text;
        EXPECT_TRUE(HasText(text, "`a` AS ")) << sql << ": " << text;
    }
}

// Whether the text names the columns of a star of the statement: the server's reply then cannot
// show a column its table gained since they were read.
TEST(FenroSQLizerDialectTest, AStarWrittenAsItsColumnsIsKnown)
{
    const struct
    {
        const char* sql;
        bool isWrittenOut;
    } cases[] = {
        {"SELECT * FROM t", false},
        {"SELECT * FROM t WHERE a = 1", false},
        {"TABLE t", false},
        {"SELECT a, b FROM t", false},
        {"SELECT COUNT(*) FROM t", false},
        {"SELECT a * 2 FROM t", false},
        {"SELECT *, a FROM t", true},
        {"SELECT a, * FROM t", true},
        {"SELECT t.*, 1 FROM t", true},
        {"SELECT x.* FROM t x", false},
        {"SELECT DISTINCT * FROM t", true},
        {"SELECT * FROM t ORDER BY a", true},
        {"SELECT * FROM t, u", true},
        {"SELECT * FROM (SELECT * FROM t) q", true},
        {"SELECT * FROM t WHERE a IN (SELECT a FROM t)", false},
        {"SELECT * FROM t WHERE EXISTS (SELECT * FROM u)", true},
        {"SELECT a FROM (SELECT * FROM t) q", true},
        {"WITH w AS (SELECT * FROM t) SELECT a FROM w", true},
    };
    for (const auto& c : cases)
    {
        FenroWorld world;
        const std::string text = world.Translate(c.sql);
        ASSERT_EQ(std::string::npos, text.find("build ")) << c.sql << ": " << text;
        EXPECT_EQ(c.isWrittenOut, world.m_fenro->IsStarWrittenOut()) << c.sql << ": " << text;
    }
}

TEST(FenroSQLizerDialectTest, JoinsAndRowLimits)
{
    const struct
    {
        const char* sql;
        Server server;
        std::vector<const char*> parts;
        std::vector<const char*> absent;
    } cases[] = {
        // A cross join reads left JOIN right, without ON.
        {"SELECT t.a FROM t CROSS JOIN u", SPARK3, {"FROM `s`.`t`  C_735f74 JOIN `s`.`u`  C_735f75 "}, {"CROSS", " ON "}},
        {"SELECT t.a FROM t, u", SPARK3, {"`s`.`t`  C_735f74 JOIN `s`.`u`  C_735f75 "}, {"CROSS", ","}},
        // Inner joins keep ON only over chains of equalities.
        {"SELECT t.a FROM t JOIN u ON t.a = u.x AND (t.b = u.y OR t.a = u.k)", SPARK3, {" JOIN ", " ON "}, {"WHERE"}},
        {"SELECT t.a FROM t JOIN u ON t.a = u.x + 1", SPARK3, {" ON "}, {"WHERE"}},
        {"SELECT t.a FROM t JOIN u ON t.a < u.x", SPARK3, {"WHERE (C_735f74.`a` < C_735f75.`x`)"}, {" ON "}},
        {"SELECT t.a FROM t INNER JOIN u ON t.a = u.x AND t.b <> u.y", SPARK3, {"WHERE "}, {" ON "}},
        {"SELECT t.a FROM t LEFT OUTER JOIN u ON t.a < u.x", SPARK3, {"LEFT OUTER JOIN", " ON "}, {"WHERE"}},
        {"SELECT t.a FROM t RIGHT JOIN u ON t.a = u.x", SPARK3, {"RIGHT OUTER JOIN", " ON "}, {}},
        {"SELECT t.a FROM t FULL OUTER JOIN u ON t.a = u.x", SPARK3, {"FULL OUTER JOIN"}, {}},
        {"SELECT TOP 5 a FROM t", SPARK3, {" LIMIT 5 "}, {"TOP"}},
        {"SELECT TOP 5 a FROM t ORDER BY a", SPARK3, {"ORDER BY", " LIMIT 5 "}, {"TOP"}},
        // A UNION below Hive 1.2 removes duplicates in a select over the UNION ALL.
        {"SELECT a FROM t UNION SELECT x FROM u", SPARK16_HIVE11, {"SELECT DISTINCT ", "UNION ALL"}, {}},
        {"SELECT a FROM t UNION SELECT x FROM u", SPARK16_HIVE12, {"UNION SELECT"}, {"DISTINCT", "UNION ALL"}},
        {"SELECT a FROM t UNION ALL SELECT x FROM u", SPARK16_HIVE11, {"UNION ALL"}, {"DISTINCT"}},
        // Below Hive 0.13 a union at the top is a derived table, ALL or not.
        {"SELECT a FROM t UNION ALL SELECT x FROM u", SPARK16_HIVE012, {"FROM  (SELECT ", "UNION ALL"}, {"DISTINCT"}},
        {"SELECT a FROM t UNION ALL SELECT x FROM u", SPARK16_HIVE11, {}, {"FROM  ("}},
        // A chain of joins is written flat; a join on the right of another is a derived table.
        {"SELECT t.a FROM t JOIN u ON t.a = u.x JOIN u v ON v.x = t.a", SPARK3,
         {"C_735f75 ON (C_735f74.`a` = C_735f75.`x`)  JOIN `s`.`u`  C_76 ON "}, {"FROM  ("}},
        {"SELECT t.a FROM t JOIN (u JOIN u v ON v.x = u.a) ON t.a = u.x", SPARK3, {"C_735f74 JOIN  ( SELECT "}, {}},
        {"SELECT t.a FROM t JOIN u ON t.a = u.x", SPARK3, {}, {"FROM  ("}},
        // DISTINCT stays beside GROUP BY: the groups of b, a repeat b. Below Hive 1.2, which refuses
        // the two together, it selects from the groups as a derived table.
        {"SELECT DISTINCT b FROM t GROUP BY b, a", SPARK3, {"SELECT DISTINCT C_735f74.`b`", "GROUP BY"}, {"FROM  ("}},
        {"SELECT DISTINCT b FROM t GROUP BY b, a", SPARK16_HIVE12, {"SELECT DISTINCT C_735f74.`b`"}, {"FROM  ("}},
        {"SELECT DISTINCT b FROM t GROUP BY b, a", SPARK16_HIVE11,
         {"SELECT DISTINCT  C_53.C_43 C_0  FROM  (SELECT C_735f74.`b` AS C_43 ", " GROUP BY "}, {}},
        {"SELECT DISTINCT TOP 2 b FROM t GROUP BY b, a ORDER BY b", SPARK16_HIVE11,
         {"SELECT DISTINCT  C_53.C_43 C_0  FROM  (", ")C_53  ORDER BY C_0 ASC  LIMIT 2 "}, {}},
        {"SELECT DISTINCT b FROM t", SPARK16_HIVE11, {"SELECT DISTINCT C_735f74.`b`"}, {"FROM  ("}},
    };
    for (const auto& c : cases)
    {
        const std::string text = Statement(c.sql, c.server);
        for (const char* part : c.parts)
        {
            EXPECT_TRUE(HasText(text, part)) << c.sql << ": " << text << "\n  lacks: " << part;
        }
        for (const char* part : c.absent)
        {
            EXPECT_FALSE(HasText(text, part)) << c.sql << ": " << text << "\n  has: " << part;
        }
    }
    // TOP ... PERCENT is refused before anything of it is read.
    FenroWorld world;
    ASSERT_EQ("", world.PrepareFenro("SELECT a FROM t"));
    EXPECT_EQ("error FenroTopPercentUsed", FenroWorld::Outcome([&] {
                  std::string text;
                  world.m_fenro->GenerateTopInternal2(nullptr, nullptr, true, text);
                  return text;
              }));
}

TEST(FenroSQLizerDialectTest, ALimitWithASkipCountIsRefused)
{
    // The server's LIMIT takes the row count alone; dropping the skip would return other rows.
    const struct
    {
        const char* sql;
        const char* outcome;
    } cases[] = {
        {"SELECT a FROM t LIMIT 2, 5", "error FenroUntranslatableConstruct a row limit that skips rows"},
        {"SELECT a FROM t ORDER BY a LIMIT 2, 5", "error FenroUntranslatableConstruct a row limit that skips rows"},
        {"SELECT a FROM (SELECT a FROM t LIMIT 1, 3) q", "error FenroUntranslatableConstruct a row limit that skips rows"},
    };
    for (const auto& c : cases)
    {
        FenroWorld world;
        EXPECT_EQ(c.outcome, world.Translate(c.sql)) << c.sql;
    }
    FenroWorld world;
    EXPECT_TRUE(HasText(world.Translate("SELECT a FROM t LIMIT 5"), " LIMIT 5 "));
}

TEST(FenroSQLizerDialectTest, LikeKeepsTheServersBackslashEscapeOutOfThePattern)
{
    // The server's LIKE reads a backslash as an escape unless ESCAPE names another; ODBC's LIKE
    // has no escape unless one is named. A case's value, when it has one, is the marker's.
    const struct
    {
        talvo_uint16 major;
        talvo_uint16 minor;
        const char* sql;
        const char* value;
        const char* condition;
    } cases[] = {
        // No escape: each backslash of a literal or a value is doubled.
        {3, 5, R"(SELECT a FROM t WHERE c LIKE 'C:\%')", nullptr, R"((C_735f74.`c` LIKE r'C:\\%'))"},
        {2, 4, R"(SELECT a FROM t WHERE c LIKE 'a\b%')", nullptr, R"((C_735f74.`c` LIKE 'a\\\\b%'))"},
        {3, 5, R"(SELECT a FROM t WHERE NOT (c LIKE 'a\_%'))", nullptr, R"((C_735f74.`c` NOT LIKE r'a\\_%'))"},
        {3, 5, "SELECT a FROM t WHERE c LIKE ?", R"(C:\%)", R"((C_735f74.`c` LIKE r'C:\\%'))"},
        {3, 5, "SELECT a FROM t WHERE c LIKE ?", "ab%", R"((C_735f74.`c` LIKE 'ab%'))"},
        {3, 5, "SELECT a FROM t WHERE c LIKE ?", nullptr, R"((C_735f74.`c` LIKE ?))"},
        // Any other pattern is doubled by the server; a literal inside it is written as always.
        {3, 5, "SELECT a FROM t WHERE c LIKE w", nullptr, R"((C_735f74.`c` LIKE replace(C_735f74.`w`, '\\', '\\\\')))"},
        {2, 3, R"(SELECT a FROM t WHERE c LIKE 'a\' || w)", nullptr,
         R"((C_735f74.`c` LIKE replace(CONCAT('a\\', C_735f74.`w`), '\\', '\\\\')))"},
        {2, 2, "SELECT a FROM t WHERE c LIKE w", nullptr,
         R"((C_735f74.`c` LIKE regexp_replace(C_735f74.`w`, '\\\\', '\\\\\\\\')))"},
        // A named escape: the pattern as written, ESCAPE where the server has the clause.
        {3, 0, R"(SELECT a FROM t WHERE c LIKE 'a\_%' ESCAPE '\')", nullptr, R"((C_735f74.`c` LIKE 'a\\_%' ESCAPE '\\'))"},
        {3, 5, R"(SELECT a FROM t WHERE c LIKE 'a\_%' ESCAPE '\')", nullptr, R"((C_735f74.`c` LIKE r'a\_%' ESCAPE r'\'))"},
        {3, 5, R"(SELECT a FROM t WHERE c LIKE 'C:\%' {escape '!'})", nullptr, R"((C_735f74.`c` LIKE r'C:\%' ESCAPE '!'))"},
        {2, 4, R"(SELECT a FROM t WHERE c LIKE 'a\_%' {escape '\'})", nullptr, R"((C_735f74.`c` LIKE 'a\\_%'))"},
        {2, 4, R"(SELECT a FROM t WHERE c LIKE ? ESCAPE '\')", R"(a\_%)", R"((C_735f74.`c` LIKE 'a\\_%'))"},
        {2, 4, "SELECT a FROM t WHERE c LIKE w ESCAPE ?", R"(\)", R"((C_735f74.`c` LIKE C_735f74.`w`))"},
    };
    for (const auto& c : cases)
    {
        FenroWorld world;
        world.m_settings.m_serverMajorVersion = c.major;
        world.m_settings.m_serverMinorVersion = c.minor;
        ASSERT_EQ("", world.PrepareFenro(c.sql)) << c.sql;
        if (nullptr != c.value)
        {
            world.SetValues({std::make_shared<FixtureParameter>(SQL_VARCHAR, c.value)});
        }
        const std::string text = world.GenerateFenro();
        EXPECT_TRUE(HasText(text, std::string("WHERE ") + c.condition + "  ")) << c.sql << " on " << c.major << "."
                                                                               << c.minor << ": " << text;
    }
}

TEST(FenroSQLizerDialectTest, ASessionReadingLiteralsAsWrittenGetsNoEscapes)
{
    // spark.sql.parser.escapedStringLiterals: a literal keeps its backslashes, so none is written
    // for an escape; the server's own LIKE escape goes without a clause, having no literal.
    const struct
    {
        const char* sql;
        const char* value;
        const char* condition;
    } cases[] = {
        {"SELECT a FROM t WHERE c = ?", "it's \"${x}\"\n", "(C_735f74.`c` = \"it's \" '\"$' '{x}\"\n')"},
        {"SELECT a FROM t WHERE c LIKE ?", "a\nb\\c", "(C_735f74.`c` LIKE 'a\nb\\\\c')"},
        {"SELECT a FROM t WHERE c LIKE 'a\\_%' ESCAPE '\\'", nullptr, "(C_735f74.`c` LIKE 'a\\_%')"},
        {"SELECT a FROM t WHERE c LIKE w", nullptr,
         "(C_735f74.`c` LIKE replace(C_735f74.`w`, char(92), repeat(char(92), 2)))"},
        // No literal read as written ends in a lone backslash: it is joined on.
        {"SELECT a FROM t WHERE c = 'x\\'", nullptr, "(C_735f74.`c` = ('x' || chr(92)))"},
        {"SELECT a FROM t WHERE c = ?", "it's\\\\\\", "(C_735f74.`c` = (\"it's\\\\\" || chr(92)))"},
    };
    for (const auto& c : cases)
    {
        FenroWorld world;
        world.m_settings.m_serverMajorVersion = 3;
        world.m_settings.m_serverMinorVersion = 5;
        world.m_settings.m_isEscapedStringLiterals = true;
        ASSERT_EQ("", world.PrepareFenro(c.sql)) << c.sql;
        if (nullptr != c.value)
        {
            world.SetValues({std::make_shared<FixtureParameter>(SQL_VARCHAR, c.value)});
        }
        const std::string text = FenroWorld::Outcome([&] { return world.GenerateFenro(); });
        const std::string expected = ('(' == c.condition[0]) ? std::string("WHERE ") + c.condition + "  " : c.condition;
        EXPECT_TRUE(HasText(text, expected)) << c.sql << ": " << text;
    }
}

TEST(FenroSQLizerDialectTest, AValuesListOutsideInsertIsRefused)
{
    // Written as bare rows, the server would not read the list as a query, and the columns over
    // it would come out as the first row's values; INSERT ... VALUES keeps its own form.
    const char* const refused[] = {
        "SELECT * FROM (VALUES (1, 'a'), (2, 'b')) AS v(x, y)",
        "SELECT x FROM (VALUES (1)) AS v(x) WHERE x > 0",
        "SELECT a FROM t UNION VALUES (2)",
        "VALUES (1, 2), (3, 4)",
        "INSERT INTO u SELECT * FROM (VALUES (1, 2, 3, 4)) AS v(p, q, r, s)",
    };
    for (const char* sql : refused)
    {
        FenroWorld world;
        EXPECT_EQ("error FenroUntranslatableConstruct a VALUES list", world.Translate(sql)) << sql;
    }
    FenroWorld world;
    EXPECT_EQ("INSERT INTO TABLE `s`.`u` VALUES (1, 2, 3, 4), (5, 6, 7, 8)",
              world.Translate("INSERT INTO u VALUES (1, 2, 3, 4), (5, 6, 7, 8)"));
}

TEST(FenroSQLizerDialectTest, JoinTypesOutsideTheFourAreRefused)
{
    FenroWorld world;
    ASSERT_EQ("", world.PrepareFenro("SELECT a FROM t"));
    std::string text;
    world.m_fenro->GenerateJoinOperator(Talvo::SQLEngine::AE_INNER_JOIN, text);
    EXPECT_EQ("JOIN", text);
    EXPECT_EQ("error InvalidOperation FenroSQLizer::GenerateJoinOperator", FenroWorld::Outcome([&] {
                  std::string out;
                  world.m_fenro->GenerateJoinOperator(static_cast<Talvo::SQLEngine::AEJoinType>(4), out);
                  return out;
              }));
}
}

namespace FenroSQLizerDialectTestScope
{
TEST(FenroSQLizerDialectTest, LongJoinConditionsAreReadOnASmallStack)
{
    // The analyzer reads a join condition from a work list: equalities as many as the builders
    // take keep their ON, one comparison of another kind at the end moves them all to WHERE.
    for (const char* last : {"t.b = u.y", "t.b < u.y"})
    {
        std::string sql = "SELECT t.a FROM t JOIN u ON t.a = u.x";
        for (int i = 0; i < 3000; ++i)
        {
            sql += " AND t.a = u.x";
        }
        sql += std::string(" AND ") + last;
        std::string text;
        TalvoTest::OnSmallStack([&] {
            FenroWorld world;
            text = world.Translate(sql);
        });
        const bool isEquality = HasText(last, "=");
        EXPECT_EQ(isEquality, HasText(text, " ON (")) << text.substr(0, 200);
        EXPECT_EQ(!isEquality, HasText(text, " WHERE (")) << text.substr(0, 200);
    }
}

TEST(FenroSQLizerDialectTest, LongConcatenationsOnASmallStack)
{
    // Strings joined by || are CONCAT calls nested in each other, and by + sums in parentheses,
    // written from a list as the other left-deep chains are: as long as the parser allows, on a
    // 1 MiB stack.
    const std::string C = "C_735f74.`c`";
    struct ChainCase
    {
        const char* op;
        const char* open;
        const char* between;
    };
    for (const ChainCase& chain : {ChainCase{" || ", "CONCAT(", ", "}, ChainCase{" + ", "(", " + "}})
    {
        for (const size_t terms : {3, 29990})
        {
            std::string sql = "SELECT c";
            std::string expected;
            expected.reserve(terms * 20);
            for (size_t i = 1; i < terms; ++i)
            {
                sql += chain.op + std::string((0 == i % 2) ? "c" : "'x'");
                expected += chain.open;
            }
            expected += C;
            for (size_t i = 1; i < terms; ++i)
            {
                expected += chain.between + ((0 == i % 2) ? C : std::string("'x'")) + ")";
            }
            sql += " FROM t";
            std::string text;
            TalvoTest::OnSmallStack([&] {
                FenroWorld world;
                text = world.Translate(sql);
            });
            EXPECT_EQ(0u, text.rfind("SELECT " + expected + " AS C_455850525f31 ", 0))
                << chain.op << terms << ": " << text.substr(0, 200);
        }
    }
}

/// "SELECT t.a FROM t" and in_joins joins of u, each ON the one before: with in_isMoved inner
/// joins on less-than, which write their conditions in WHERE, under a right outer join; else
/// inner, left, right and full outer joins in turn.
std::string JoinChain(size_t in_joins, bool in_isMoved)
{
    static const char* const kinds[] = {" JOIN u", " LEFT OUTER JOIN u", " RIGHT OUTER JOIN u", " FULL OUTER JOIN u"};
    std::string sql = "SELECT t.a FROM t";
    std::string previous = "t.a";
    for (size_t i = 0; i < in_joins; ++i)
    {
        const std::string name = "u" + std::to_string(i);
        const bool isLast = (in_joins == i + 1);
        const char* kind = in_isMoved ? (isLast ? kinds[2] : kinds[0]) : kinds[i % 4];
        sql += kind + std::string(" ") + name + " ON " + name + ".x " + ((in_isMoved && !isLast) ? "<" : "=") + " " +
               previous;
        previous = name + ".a";
    }
    return sql;
}

TEST(FenroSQLizerDialectTest, JoinChainsAreWrittenInLinearSpaceAndTime)
{
    // A left-deep chain is written flat: four times the joins give about four times the text
    // and take about four times as long to prepare and write (sixteen, as derived tables that
    // each export the columns above them). Below a right outer join, the joins whose conditions
    // go into WHERE share one derived table. The fastest of three runs stands for each size.
    for (const bool isMoved : {false, true})
    {
        const auto measure = [isMoved](size_t in_joins, size_t& out_length) {
            const std::string sql = JoinChain(in_joins, isMoved);
            double best = 1e9;
            for (int round = 0; round < 3; ++round)
            {
                FenroWorld world;
                const auto start = TalvoTest::ThreadCpuClock::now();
                const std::string text = world.Translate(sql);
                best = std::min(best, std::chrono::duration<double>(TalvoTest::ThreadCpuClock::now() - start).count());
                EXPECT_EQ(0u, text.rfind("SELECT ", 0)) << text.substr(0, 200);
                out_length = text.size();
            }
            return best;
        };
        size_t smallLength = 0;
        size_t largeLength = 0;
        const double small = measure(40, smallLength);
        const double large = measure(160, largeLength);
        std::printf("%s: 40 joins: %zu bytes, %.4f s; 160 joins: %zu bytes, %.4f s\n", isMoved ? "moved" : "mixed",
                    smallLength, small, largeLength, large);
        EXPECT_LT(largeLength, 6 * smallLength) << isMoved;
        EXPECT_LT(large, 8 * small) << isMoved;
    }
}
}
