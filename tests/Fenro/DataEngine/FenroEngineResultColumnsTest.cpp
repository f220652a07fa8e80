// The result columns of a statement on the engine road: the tree's columns rebuilt under the
// driver's rules, and the unique names ("<table reference>.<column>", label the plain column name)
// that the select list gives when the server names its columns that way.

#include "SQLEngine/AEBuilder/BuilderFixtureEngine.h"
#include "SQLEngine/DSIExt/EngineTestSupport.h"
#include "common/NarrowText.h"
#include "common/RecordingLogger.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "Fenro/SQLizer/FenroHiveResultSetUtilities.h"
#include "Fenro/Utils/FenroSettings.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <string>
#include <vector>

namespace FenroEngineResultColumnsTestScope
{
using namespace RelationalTest;
using Talvo::Fenro::FenroColumnNames;
using Talvo::Fenro::FenroHiveResultSetUtilities;
using Talvo::Fenro::FenroSettings;

namespace
{
    using TalvoTest::Narrow;

    /// "name/label" of each column, joined by blanks.
    std::string NamesAndLabels(const Talvo::DSI::IColumns& in_columns)
    {
        std::string text;
        for (talvo_uint16 i = 0; i < in_columns.GetColumnCount(); ++i)
        {
            const Talvo::DSI::DSIColumnMetadata& column = *in_columns.GetColumn(i)->GetColumnMetadata();
            // The separator goes before each column but the first, so the text has no trailing
            // blank and an empty column set gives an empty string. Columns t.a and t.b labelled a
            // and b give "t.a/a t.b/b".
            text += (0 == i) ? "" : " ";
            text += Narrow(column.m_name) + "/" + Narrow(column.m_label);
        }
        return text;
    }
}

// GoogleTest makes a new fixture object for each test, so tables, settings and log records don't
// carry over between tests. Within one test they are shared: each Query call builds through the
// same m_world, and log records pile up until they are cleared.
class FenroEngineResultColumnsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { TalvoTest::InstallEngineTypes(); }

    FenroEngineResultColumnsTest() : m_settings(&m_a, &m_b, &m_c)
    {
        m_settings.m_defaultStringColumnLength = 4000;
        m_settings.m_hiveTypeLevel = 4;
        // Two tables whose key columns share one name, beside the builders' t and u.
        m_world.m_engine.m_fixtureTables.push_back({{"main", "s", "a", {{"id", SQL_INTEGER}, {"v", SQL_INTEGER}}}, {}});
        // Table b has only id, so a star over a and b yields id, v, id: the duplicate plain name
        // that unique names must tell apart.
        m_world.m_engine.m_fixtureTables.push_back({{"main", "s", "b", {{"id", SQL_INTEGER}}}, {}});
    }

    /// The built query of in_sql; fails the test when the statement is no query.
    const Talvo::SQLEngine::AEQuery* Query(const std::string& in_sql)
    {
        // The printed text serves only the failure message; the result itself is read from
        // m_world.m_built.
        const std::string printed = m_world.Build(in_sql);
        if (m_world.m_built.IsNull() || (nullptr == m_world.m_built->GetAsQuery()))
        {
            // ADD_FAILURE records the failure without leaving the function, as the ASSERT macros
            // can't be used where a value is returned. The null result then tells the caller to
            // stop.
            ADD_FAILURE() << in_sql << ": " << printed;
            return nullptr;
        }
        // The pointer is borrowed from m_world.m_built. Use it before the next Query call, which
        // builds into the same member.
        return m_world.m_built->GetAsQuery();
    }

    /// The columns of in_sql as the engine-form executor makes them: from the tree's columns.
    std::string Columns(const std::string& in_sql, bool in_useUniqueNames)
    {
        const Talvo::SQLEngine::AEQuery* query = Query(in_sql);
        if (nullptr == query)
        {
            // This text equals no expected value, so the caller's comparison fails as well, under
            // the trace of its statement.
            return "no query";
        }
        // Query hands out a const pointer, while CreateResultSetColumns is called on a non-const
        // query, hence the cast. These provisional columns are only the input to the conversion
        // below.
        Talvo::Support::AutoPtr<Talvo::DSI::DSIResultSetColumns> provisional =
            const_cast<Talvo::SQLEngine::AEQuery*>(query)->CreateResultSetColumns();
        Talvo::Support::AutoPtr<Talvo::DSI::DSIResultSetColumns> columns =
            FenroHiveResultSetUtilities::CreateResultSetColumns(*provisional, m_settings, &m_log, in_useUniqueNames,
                                                                query);
        return NamesAndLabels(*columns);
    }

    /// The ERROR lines logged so far.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> errors;
        for (const std::string& record : m_log.GetRecords())
        {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test; a record with "ERROR " further in is not counted.
            if (0 == record.rfind("ERROR ", 0))
            {
                errors.push_back(record);
            }
        }
        return errors;
    }

    // m_settings is constructed from the addresses of these three, so they stay declared before
    // it: members are built in declaration order and destroyed in reverse.
    Talvo::Support::CriticalSection m_a, m_b, m_c;
    FenroSettings m_settings;
    FixtureWorld m_world;
    TalvoTest::RecordingLogger m_log;
};

TEST_F(FenroEngineResultColumnsTest, SelectListGivesUniqueNamesAndPlainLabels)
{
    struct Case
    {
        const char* sql;
        const char* unique; // names and labels with unique names
        const char* plain;  // without
    };
    // The table reference qualifies the name, so t under the alias x gives x.a, while a column
    // alias stands alone, as k does. Set operations take their names from the left operand. EXPR_n
    // counts the unnamed expressions, not positions: in "a, COUNT(*)" the second column is EXPR_1.
    // Columns used only for sorting don't appear in the result.
    const Case cases[] = {
        {"SELECT a, b FROM t", "t.a/a t.b/b", "a/a b/b"},
        {"SELECT x.a FROM t x", "x.a/a", "a/a"},
        {"SELECT t.a AS k FROM t", "k/k", "k/k"},
        {"SELECT a + 1, 'z' FROM t", "EXPR_1/EXPR_1 EXPR_2/EXPR_2", "EXPR_1/EXPR_1 EXPR_2/EXPR_2"},
        {"SELECT * FROM b", "b.id/id", "id/id"},
        {"SELECT * FROM a, b", "a.id/id a.v/v b.id/id", "id/id v/v id/id"},
        {"SELECT a.id, b.id FROM a JOIN b ON a.id = b.id", "a.id/id b.id/id", "id/id id/id"},
        {"SELECT p.id, q.id FROM a p LEFT OUTER JOIN b q ON p.id = q.id", "p.id/id q.id/id", "id/id id/id"},
        {"SELECT t.a FROM t UNION SELECT u.x FROM u", "t.a/a", "a/a"},
        {"SELECT id FROM a EXCEPT SELECT id FROM b", "a.id/id", "id/id"},
        {"SELECT d.a FROM (SELECT a FROM t) d", "d.a/a", "a/a"},
        {"SELECT d.k FROM (SELECT a FROM t) d (k)", "d.k/k", "k/k"},
        {"SELECT a, (SELECT MAX(x) FROM u) FROM t", "t.a/a EXPR_1/EXPR_1", "a/a EXPR_1/EXPR_1"},
        {"SELECT a FROM t WHERE a IN (SELECT x FROM u)", "t.a/a", "a/a"},
        {"SELECT a, COUNT(*) FROM t GROUP BY a", "t.a/a EXPR_1/EXPR_1", "a/a EXPR_1/EXPR_1"},
        {"SELECT DISTINCT b FROM t", "t.b/b", "b/b"},
        {"SELECT a FROM t ORDER BY b", "t.a/a", "a/a"},
        {"SELECT a, b + 1 FROM t ORDER BY c, d", "t.a/a EXPR_1/EXPR_1", "a/a EXPR_1/EXPR_1"},
        {"SELECT TOP 2 a FROM t ORDER BY a", "t.a/a", "a/a"},
        {"SELECT TOP 2 a FROM t ORDER BY c", "t.a/a", "a/a"},
        {"SELECT a FROM t UNION SELECT x FROM u ORDER BY 1", "t.a/a", "a/a"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(c.unique, Columns(c.sql, true));
        EXPECT_EQ(c.plain, Columns(c.sql, false));
    }
    // The log isn't cleared between cases, so this one check covers both calls of every statement.
    EXPECT_EQ(std::vector<std::string>(), Errors());
}

TEST_F(FenroEngineResultColumnsTest, WithoutQueryTheNamesStay)
{
    // With the query passed on, these columns would be named a.id and b.id; the null query below
    // leaves both as id, even though unique names are asked for.
    const Talvo::SQLEngine::AEQuery* query = Query("SELECT a.id, b.id FROM a, b");
    ASSERT_NE(nullptr, query);
    Talvo::Support::AutoPtr<Talvo::DSI::DSIResultSetColumns> provisional =
        const_cast<Talvo::SQLEngine::AEQuery*>(query)->CreateResultSetColumns();
    EXPECT_EQ("id/id id/id", NamesAndLabels(*FenroHiveResultSetUtilities::CreateResultSetColumns(
                                 *provisional, m_settings, &m_log, true, nullptr)));
    EXPECT_EQ(std::vector<std::string>(), Errors());
}

// The server's own column list (the generated aliases) against a select list that does not
// match it: the error is logged and the server's names stay.
TEST_F(FenroEngineResultColumnsTest, MismatchedSelectListIsLogged)
{
    struct Case
    {
        const char* sql;
        int serverColumns;
        const char* error;
    };
    // The pair in the message is the select list's count, then the server's. In the ORDER BY c
    // case the sort column counts too, so a and c make 2. The VALUES case has matching counts, two
    // and two, and fails for want of an AEProject instead.
    const Case cases[] = {
        {"SELECT a, b FROM t", 3, "Found an AEProject that does not match the column count: (2, 3)."},
        {"SELECT a, b FROM t", 1, "Found an AEProject that does not match the column count: (2, 1)."},
        {"SELECT a FROM t ORDER BY c", 3, "Found an AEProject that does not match the column count: (2, 3)."},
        {"VALUES (1, 'a'), (2, 'b')", 2, "Failed to find the AEProject."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sql);
        // Without this, the second case would still see the first one's error and the exact
        // comparison at the end of the loop would fail.
        m_log.ClearRecords();
        const Talvo::SQLEngine::AEQuery* query = Query(c.sql);
        ASSERT_NE(nullptr, query);
        Talvo::DSI::DSIResultSetColumns server(true);
        std::string expected;
        for (int i = 0; i < c.serverColumns; ++i)
        {
            // These aliases occur in none of the statements, so any name taken from the select
            // list would show up in the comparison.
            const std::string alias = "C_" + std::to_string(i);
            // AddColumn receives a raw pointer, so Detach makes the temporary smart pointer give
            // up the column, which would otherwise be destroyed at the end of this statement.
            server.AddColumn(FenroHiveResultSetUtilities::CreateSelectColumn(FenroColumnNames{"", "", "", alias},
                                                                             "int", nullptr, m_settings)
                                 .Detach());
            expected += ((0 == i) ? "" : " ") + alias + "/" + alias;
        }
        Talvo::Support::AutoPtr<Talvo::DSI::DSIResultSetColumns> columns =
            FenroHiveResultSetUtilities::CreateResultSetColumns(server, m_settings, &m_log, true, query);
        EXPECT_EQ(expected, NamesAndLabels(*columns));
        // Comparing the whole list demands exactly one ERROR record per case; a repeated or
        // additional error fails too.
        EXPECT_EQ(std::vector<std::string>(
                      {std::string("ERROR Talvo::Gravlin::FenroHiveResultSetUtilities::CreateResultSetColumns: ") +
                       c.error}),
                  Errors());
    }
}
}
