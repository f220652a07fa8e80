// Values keep what a Spark server keeps: each type read back as written, the same value written
// as a literal and as a parameter stored as one value, and the declared type shown unchanged.

#include "testserver/storage/StoredValues.h"
#include "testserver/TestServerClient.h"

using namespace TalvoTest;

namespace
{
    class TestServerStorageTest : public TestServerFixture
    {
    };

    // One round trip: the same value as SQL text and as a bound parameter, and what both must read
    // back as. m_parameter is a std::string because a BINARY value may hold a NUL, where a char
    // pointer would end.
    struct StoredCase
    {
        const char* m_declared;      // the column's type in CREATE TABLE
        const char* m_shownType;     // the type DESC shows
        const char* m_literal;       // the value as SQL text
        const char* m_parameterType; // the parameter's type, as the driver names it
        std::string m_parameter;     // the value as the driver sends it
        const char* m_readBack;      // what a fetch shows for both rows
        int m_matches = 2;           // the rows "v = ?" finds: none where the column rounded the value
    };

    // Several texts are ones a numeric column would change: '007' would lose its zeros, and
    // 9007199254740993 is 2^53 + 1, which no double holds. DECIMAL(10,2) pads 1.5 to 1.50 and
    // rounds -0.125 to -0.13; the unrounded parameter then equals neither row, so m_matches is 0.
    // The BINARY parameter is given its length, 3, and its "A" stands apart, or the \xff before it
    // would take it as a hex digit.
    const StoredCase STORED_CASES[] = {
        {"STRING", "string", "'007'", "STRING", "007", "007"},
        {"STRING", "string", "'1e3'", "STRING", "1e3", "1e3"},
        {"STRING", "string", "' 12 '", "STRING", " 12 ", " 12 "},
        {"VARCHAR(10)", "varchar(10)", "'0012'", "STRING", "0012", "0012"},
        {"DECIMAL(38,10)", "decimal(38,10)", "1234567890123456789012345678.1234567891", "DECIMAL(38,10)",
         "1234567890123456789012345678.1234567891", "1234567890123456789012345678.1234567891"},
        {"DECIMAL(38,10)", "decimal(38,10)", "-1234567890123456789012345678.1234567891", "DECIMAL(38,10)",
         "-1234567890123456789012345678.1234567891", "-1234567890123456789012345678.1234567891"},
        {"DECIMAL(20,0)", "decimal(20,0)", "98765432109876543210", "DECIMAL(20,0)", "98765432109876543210",
         "98765432109876543210"},
        {"DECIMAL(10,2)", "decimal(10,2)", "1.5", "DECIMAL(2,1)", "1.5", "1.50"},
        {"DECIMAL(10,2)", "decimal(10,2)", "-0.125", "DECIMAL(4,3)", "-0.125", "-0.13", 0},
        {"DECIMAL(18,4)", "decimal(18,4)", "0", "DECIMAL(1,0)", "0", "0.0000"},
        {"TIMESTAMP", "timestamp", "TIMESTAMP '2024-02-29 23:59:59.123'", "TIMESTAMP", "2024-02-29 23:59:59.123000000",
         "2024-02-29 23:59:59.123"},
        {"TIMESTAMP", "timestamp", "TIMESTAMP '2024-01-01 10:00:00'", "TIMESTAMP", "2024-01-01 10:00:00.000000000",
         "2024-01-01 10:00:00"},
        {"DATE", "date", "DATE '2024-02-29'", "DATE", "2024-02-29", "2024-02-29"},
        {"BINARY", "binary", "X'00FF41'", "BINARY", std::string("\0\xff" "A", 3), "x00FF41"},
        {"BOOLEAN", "boolean", "true", "BOOLEAN", "TRUE", "true"},
        {"TINYINT", "tinyint", "-128", "TINYINT", "-128", "-128"},
        {"SMALLINT", "smallint", "32767", "SMALLINT", "32767", "32767"},
        {"INT", "int", "-2147483648", "INTEGER", "-2147483648", "-2147483648"},
        {"FLOAT", "float", "0.5", "FLOAT", "0.5", "0.5"},
        {"DOUBLE", "double", "2.5", "DOUBLE", "2.5", "2.5"},
        // SQLite's own reading of this literal is one unit in the last place off.
        {"DOUBLE", "double", "9.2077089343205572e-297", "DOUBLE", "9.2077089343205572e-297", "9.20771e-297"},
        {"DOUBLE", "double", "-1.5041323464075795e-005", "DOUBLE", "-1.5041323464075795e-005", "-1.50413e-05"},
        {"BIGINT", "bigint", "9007199254740993", "BIGINT", "9007199254740993", "9007199254740993"},
    };

    // Builds the only parameter of a statement, hence the fixed ordinal 1. The value travels as
    // text whatever its type, and in_type says what that text means.
    hs2::TSparkParameter Parameter(const char* in_type, const std::string& in_value)
    {
        hs2::TSparkParameter parameter;
        // The __set_ calls also mark these optional Thrift fields as present; assigned directly,
        // they would be left out of the message.
        parameter.__set_ordinal(1);
        parameter.__set_type(in_type);
        hs2::TSparkParameterValue value;
        value.__set_stringValue(in_value);
        parameter.__set_value(value);
        return parameter;
    }

    // Each case fills its own table, row 1 by literal and row 2 by parameter, and the checks then
    // ask that nothing but the id tells the rows apart.
    TEST_F(TestServerStorageTest, EveryTypeReadsBackAsWrittenThroughLiteralsAndParameters)
    {
        StartServer();
        auto connection = Connect();
        const hs2::TSessionHandle session = connection->OpenSession();
        // Builds the request by hand to attach the parameter, and returns the operation for
        // FetchAllRows. A failed status is reported with its statement but does not end the test.
        auto withParameter = [&](const std::string& in_sql, const StoredCase& in_case) {
            hs2::TExecuteStatementReq request;
            request.sessionHandle = session;
            request.statement = in_sql;
            request.__set_parameters({Parameter(in_case.m_parameterType, in_case.m_parameter)});
            hs2::TExecuteStatementResp reply;
            (*connection)->ExecuteStatement(reply, request);
            EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, reply.status.statusCode) << in_sql << ": " << reply.status.errorMessage;
            return reply.operationHandle;
        };
        int number = 0;
        for (const StoredCase& c : STORED_CASES)
        {
            // The counter gives each case a new table, stored_0, stored_1 and so on, because
            // several cases share a declared type.
            const std::string table = "stored_" + std::to_string(number++);
            SCOPED_TRACE(std::string(c.m_declared) + " " + c.m_literal);
            connection->Run(session, "CREATE TABLE " + table + " (id INT, v " + c.m_declared + ")");
            // DESC must show the declared type in lower case, with no storage mark such as
            // STORED_AS_TEXT in it.
            EXPECT_EQ((std::vector<std::string>{"id|int|NULL", std::string("v|") + c.m_shownType + "|NULL"}),
                      FetchAllRows(*connection, connection->Run(session, "DESC " + table)));
            connection->Run(session, "INSERT INTO " + table + " VALUES (1, " + c.m_literal + ")");
            withParameter("INSERT INTO " + table + " VALUES (2, ?)", c);
            // This compares displayed text, which for a DOUBLE is rounded to six digits:
            // 9.2077089343205572e-297 shows as 9.20771e-297. A difference in the last place can
            // show only in the two counts that follow.
            EXPECT_EQ((std::vector<std::string>{std::string("1|") + c.m_readBack, std::string("2|") + c.m_readBack}),
                      FetchAllRows(*connection, connection->Run(session, "SELECT id, v FROM " + table + " ORDER BY id")));
            // One value, however it arrived; a parameter finds both rows.
            EXPECT_EQ(std::vector<std::string>{"1"},
                      FetchAllRows(*connection, connection->Run(session, "SELECT COUNT(DISTINCT v) FROM " + table)));
            // The parameter is compared at its own value, not rounded to the column's scale: 1.5
            // finds both rows stored as 1.50, while -0.125 finds no -0.13.
            EXPECT_EQ(std::vector<std::string>{std::to_string(c.m_matches)},
                      FetchAllRows(*connection, withParameter("SELECT COUNT(*) FROM " + table + " WHERE v = ?", c)));
        }
    }

    TEST_F(TestServerStorageTest, AQueryRunAgainReadsTheTableAsItIsThen)
    {
        // A query's text run again may reuse what its last run prepared; schema changes between
        // the runs, in the session or in another, must show as they would to a new text.
        StartServer();
        auto connection = Connect();
        auto other = Connect();
        const hs2::TSessionHandle session = connection->OpenSession();
        const hs2::TSessionHandle otherSession = other->OpenSession();
        auto close = [](Hs2Connection& io_connection, const hs2::TOperationHandle& in_operation) {
            hs2::TCloseOperationReq request;
            request.operationHandle = in_operation;
            hs2::TCloseOperationResp reply;
            io_connection->CloseOperation(reply, request);
            EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, reply.status.statusCode) << reply.status.errorMessage;
        };
        // The column names and the rows, the operation closed after them.
        auto read = [&](const std::string& in_sql, const std::vector<hs2::TSparkParameter>& in_parameters = {}) {
            hs2::TExecuteStatementReq request;
            request.sessionHandle = session;
            request.statement = in_sql;
            if (!in_parameters.empty())
            {
                request.__set_parameters(in_parameters);
            }
            hs2::TExecuteStatementResp reply;
            (*connection)->ExecuteStatement(reply, request);
            EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, reply.status.statusCode) << in_sql << ": " << reply.status.errorMessage;
            std::vector<std::string> result;
            // The names go in before the rows, so a table made again with other columns is noticed
            // even if its rows looked the same.
            for (const hs2::TColumnDesc& column : connection->Metadata(reply.operationHandle).columns)
            {
                result.push_back(column.columnName);
            }
            for (const std::string& row : FetchAllRows(*connection, reply.operationHandle))
            {
                result.push_back(row);
            }
            // Closed before the lambda returns, so two reads of one text follow each other;
            // overlapping operations are tried separately further down.
            close(*connection, reply.operationHandle);
            return result;
        };
        auto run = [](Hs2Connection& io_connection, const hs2::TSessionHandle& in_session, const std::string& in_sql) {
            hs2::TOperationHandle operation = io_connection.Run(in_session, in_sql);
            hs2::TCloseOperationReq request;
            request.operationHandle = operation;
            hs2::TCloseOperationResp reply;
            io_connection->CloseOperation(reply, request);
        };
        // The star and the position in ORDER BY name no column, so the very same text stays valid
        // when kept_t comes back with other columns.
        const std::string query = "SELECT * FROM kept_t ORDER BY 1";
        run(*connection, session, "CREATE TABLE kept_t (a INT, b STRING)");
        run(*connection, session, "INSERT INTO kept_t VALUES (1, 'x'), (2, 'y')");
        const std::vector<std::string> first = {"a", "b", "1|x", "2|y"};
        EXPECT_EQ(first, read(query));
        EXPECT_EQ(first, read(query));

        // Each run binds its own values.
        const std::string byKey = "SELECT b FROM kept_t WHERE a = ?";
        EXPECT_EQ((std::vector<std::string>{"b", "x"}), read(byKey, {Parameter("INTEGER", "1")}));
        EXPECT_EQ((std::vector<std::string>{"b", "y"}), read(byKey, {Parameter("INTEGER", "2")}));

        // Two operations of one text open at once each read every row.
        const hs2::TOperationHandle one = connection->Run(session, query);
        const hs2::TOperationHandle two = connection->Run(session, query);
        EXPECT_EQ((std::vector<std::string>{"1|x", "2|y"}), FetchAllRows(*connection, two));
        EXPECT_EQ((std::vector<std::string>{"1|x", "2|y"}), FetchAllRows(*connection, one));
        close(*connection, one);
        close(*connection, two);

        struct Change
        {
            const char* m_name;
            bool m_isOtherSession;
            std::vector<std::string> m_statements;
            std::vector<std::string> m_expected;
        };
        // The order matters, as each step starts from the table the last one left: the first adds
        // to the two rows inserted above, the others replace the table. The new column names show
        // whether the column list is read anew.
        const Change changes[] = {
            {"rows added", false, {"INSERT INTO kept_t VALUES (0, 'w')"}, {"a", "b", "0|w", "1|x", "2|y"}},
            {"table made again in the session", false,
             {"DROP TABLE kept_t", "CREATE TABLE kept_t (c DOUBLE)", "INSERT INTO kept_t VALUES (2.5)"}, {"c", "2.5"}},
            {"table made again in another session", true,
             {"DROP TABLE kept_t", "CREATE TABLE kept_t (d INT, e INT)", "INSERT INTO kept_t VALUES (7, 8)"},
             {"d", "e", "7|8"}},
        };
        for (const Change& change : changes)
        {
            SCOPED_TRACE(change.m_name);
            for (const std::string& statement : change.m_statements)
            {
                run(change.m_isOtherSession ? *other : *connection, change.m_isOtherSession ? otherSession : session,
                    statement);
            }
            EXPECT_EQ(change.m_expected, read(query));
        }

        // A table dropped elsewhere fails the query as it fails a text never run before.
        run(*other, otherSession, "DROP TABLE kept_t");
        const hs2::TExecuteStatementResp again = connection->Execute(session, query);
        // The second space makes this a different text with the same meaning, so it stands for a
        // query that has not run before.
        const hs2::TExecuteStatementResp fresh = connection->Execute(session, "SELECT *  FROM kept_t ORDER BY 1");
        EXPECT_EQ(hs2::TStatusCode::ERROR_STATUS, again.status.statusCode);
        // The repeated query is held against the fresh one and not against a fixed text, so the
        // test stays valid if the wording of the error changes.
        EXPECT_EQ(fresh.status.statusCode, again.status.statusCode);
        EXPECT_EQ(fresh.status.sqlState, again.status.sqlState);
        EXPECT_EQ(fresh.status.errorCode, again.status.errorCode);
        EXPECT_EQ(fresh.status.errorMessage, again.status.errorMessage);
    }

    // SQLite derives a column's affinity from words in its type name. STRING, DATE and DECIMAL
    // match none and become NUMERIC, which would store '007' as 7; a name with TEXT or BLOB in it
    // avoids that. VARCHAR needs no mark because it contains CHAR.
    TEST(StoredValuesTest, CreateTableMarksTheTypesSqliteWouldTurnIntoNumbers)
    {
        // The mark is part of the type name, so it goes before "(10, 2)"; COLLATE is a column
        // constraint and follows the brackets. Only column types change: a comment, the quoted
        // `x,y`, PRIMARY KEY, CREATE ... AS and the word STRING inside a literal stay as they are,
        // and a ';' in a literal does not end its statement.
        const std::pair<const char*, const char*> cases[] = {
            {"CREATE TABLE t (s STRING, n INT)", "CREATE TABLE t (s STRING STORED_AS_TEXT, n INT)"},
            {"create table if not exists `a b`.t (`x,y` decimal (10, 2) NOT NULL, ts Timestamp DEFAULT '1')",
             "create table if not exists `a b`.t (`x,y` decimal STORED_AS_TEXT (10, 2) COLLATE HS2_DECIMAL NOT NULL, "
             "ts Timestamp STORED_AS_TEXT COLLATE HS2_TIMESTAMP DEFAULT '1')"},
            {"/* c */ CREATE TEMP TABLE t (b BINARY, d DATE, v VARCHAR(3), PRIMARY KEY (d))",
             "/* c */ CREATE TEMP TABLE t (b BINARY STORED_AS_BLOB, d DATE STORED_AS_TEXT, v VARCHAR(3), PRIMARY KEY (d))"},
            {"CREATE TABLE t AS SELECT 'x' AS s", "CREATE TABLE t AS SELECT 'x' AS s"},
            {"INSERT INTO t VALUES ('STRING, x')", "INSERT INTO t VALUES ('STRING, x')"},
            {"CREATE TABLE a (s STRING); INSERT INTO a VALUES (';'); CREATE TABLE b (d DEC)",
             "CREATE TABLE a (s STRING STORED_AS_TEXT); INSERT INTO a VALUES (';'); CREATE TABLE b (d DEC "
             "STORED_AS_TEXT COLLATE HS2_DECIMAL)"},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.second, Talvo::TestServer::WithStorageTypes(c.first)) << c.first;
        }
    }

    TEST(StoredValuesTest, DecimalsAtTheirScaleAndTimestampsInOneForm)
    {
        struct DecimalCase
        {
            const char* m_text;
            int m_scale;
            const char* m_expected; // nullptr: not a decimal
        };
        // Rounding is half away from zero and may carry, 9.995 to 10.00. A result of zero drops
        // its sign, so -0.004 gives 0.00. An exponent is worked out, 1e3 to 1000, but "1e" without
        // digits is refused. The 22-digit value has more digits than a double holds, so a detour
        // through one would show.
        const DecimalCase decimals[] = {
            {"1.5", 2, "1.50"},      {"-0.125", 2, "-0.13"}, {"0.125", 2, "0.13"},   {"0.004", 2, "0.00"},
            {"-0.004", 2, "0.00"},   {"9.995", 2, "10.00"},  {"1e3", 0, "1000"},     {".5", 1, "0.5"},
            {"000123.4500", 3, "123.450"}, {"12345678901234567890.12", 2, "12345678901234567890.12"},
            {"0", 4, "0.0000"},      {"5", 0, "5"},          {"abc", 2, nullptr},    {"1.2.3", 2, nullptr},
            {"", 2, nullptr},        {"1e", 0, nullptr},
        };
        for (const DecimalCase& c : decimals)
        {
            SCOPED_TRACE(c.m_text);
            std::string text;
            const bool isDecimal = Talvo::TestServer::DecimalAtScale(c.m_text, c.m_scale, text);
            EXPECT_EQ(nullptr != c.m_expected, isDecimal);
            if (c.m_expected)
            {
                EXPECT_EQ(c.m_expected, text);
            }
        }
        // Trailing zeros of the fraction go, and the point with them when nothing is left; a "T"
        // becomes a space and a bare date gets midnight. A time without seconds is refused, and so
        // is a fraction of ten digits, while nine are accepted.
        const std::pair<const char*, const char*> timestamps[] = {
            {"2024-02-29 23:59:59.123000000", "2024-02-29 23:59:59.123"},
            {"2024-02-29T23:59:59.5", "2024-02-29 23:59:59.5"},
            {"2024-01-01 10:00:00.000", "2024-01-01 10:00:00"},
            {"2024-01-01", "2024-01-01 00:00:00"},
            {"2024-01-01 10:00", nullptr},
            {"2024-01-01 10:00:00.1234567890", nullptr},
            {"yesterday", nullptr},
        };
        for (const auto& c : timestamps)
        {
            SCOPED_TRACE(c.first);
            std::string text;
            const bool isTimestamp = Talvo::TestServer::CanonicalTimestamp(c.first, text);
            EXPECT_EQ(nullptr != c.second, isTimestamp);
            if (c.second)
            {
                EXPECT_EQ(c.second, text);
            }
        }
    }
}
