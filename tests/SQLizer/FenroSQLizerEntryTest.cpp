// The driver generator's entry: the statement prefix, the log line, the flags the data engine
// reads, the statement texts of the backend client and the errors it passes on.

#include "FenroSQLizerTestSupport.h"

#include "Support/Exceptions/ErrorException.h"

#include <gtest/gtest.h>
#include <sqlext.h>

using namespace SQLizerTest;

namespace FenroSQLizerEntryTestScope
{
/// in_write's text, or "error" and the message key.
std::string TextOrKey(const std::function<std::string()>& in_write)
{
    try
    {
        return in_write();
    }
    catch (const Talvo::Support::ErrorException& e)
    {
        // The prefix keeps a refusal apart from statement text, so one expected column can hold
        // either: a refused catalog reads "error TESyntheticCatalogInQueryError".
        return "error " + TextOf(e.GetMessageKeyOrText());
    }
}

// The case rows fill this by position, so the order of the members is part of the table: {true,
// false, false, true} switches off excludeEmpty alone, and {} takes the defaults below.
struct CatalogSettings
{
    // When false, the catalog is left out of the text, and the refusal of "spark" does not arise
    // either: "cat" and "spark" both give `db`.`t`.
    bool supportsCatalogs = true;
    // When false, the catalog "spark" is refused as long as the server supports catalogs; when
    // true, "Spark" is quoted and written as "cat" is.
    bool syntheticAllowed = false;
    // Decides what an empty catalog becomes: left out when true, written as an empty pair of
    // backquotes in front of the schema when false.
    bool excludeEmpty = true;
    // When true, a "#temp" schema under a named catalog is refused; when false, the schema is
    // dropped and the catalog kept, giving `cat`.`t`.
    bool tempCheck = true;
};

// Writes the four settings together, since the test below keeps one world for the whole table and
// a row must not inherit a flag from the row before it.
void Use(Talvo::Fenro::FenroSettings& io_settings, const CatalogSettings& in_catalogs)
{
    io_settings.m_isServerSupportsCatalogs = in_catalogs.supportsCatalogs;
    io_settings.m_isSyntheticCatalogAllowedInQuery = in_catalogs.syntheticAllowed;
    io_settings.m_isExcludeEmptyStringCatalogInQuery = in_catalogs.excludeEmpty;
    io_settings.m_isEnableTempTableAndViewsEmptyStringCatalogCheck = in_catalogs.tempCheck;
}

// Backquotes inside a name are doubled, so d`b becomes `d``b`, and a schema of #temp in either
// letter case is left out of the name.
TEST(FenroSQLizerEntryTest, DescAndDropTableTexts)
{
    FenroWorld world;
    const struct
    {
        const char* catalog;  // null: the DESC text
        const char* schema;
        const char* table;
        CatalogSettings settings;
        const char* text;
    } cases[] = {
        {nullptr, "db", "t", {}, "DESC `db`.`t`"},
        {nullptr, "#TEMP", "t", {}, "DESC `t`"},
        {nullptr, "#temp", "t", {}, "DESC `t`"},
        {nullptr, "d`b", "t`", {}, "DESC `d``b`.`t```"},
        {"", "db", "t", {}, "DROP TABLE IF EXISTS `db`.`t`"},
        {"", "db", "t", {true, false, false, true}, "DROP TABLE IF EXISTS ``.`db`.`t`"},
        {"cat", "db", "t", {}, "DROP TABLE IF EXISTS `cat`.`db`.`t`"},
        {"cat", "db", "t", {false, false, true, true}, "DROP TABLE IF EXISTS `db`.`t`"},
        {"spark", "db", "t", {}, "error TESyntheticCatalogInQueryError"},
        {"Spark", "db", "t", {true, true, true, true}, "DROP TABLE IF EXISTS `Spark`.`db`.`t`"},
        {"spark", "db", "t", {false, false, true, true}, "DROP TABLE IF EXISTS `db`.`t`"},
        {"cat", "#temp", "t", {}, "error TETempTableOrViewNotAssociatedWithEmptyStringCatalogError"},
        {"cat", "#temp", "t", {true, false, true, false}, "DROP TABLE IF EXISTS `cat`.`t`"},
        {"", "#temp", "t", {}, "DROP TABLE IF EXISTS `t`"},
    };
    for (const auto& c : cases)
    {
        Use(world.m_settings, c.settings);
        // Null and "" mean different things in the catalog column: null selects
        // GenerateDescStatement, which takes no catalog, while "" is passed on to
        // GenerateDropTableStatement as an empty catalog.
        const std::string text = TextOrKey([&] {
            return (nullptr == c.catalog)
                       ? FenroSQLizer::GenerateDescStatement(c.schema, c.table, "`", world.m_settings)
                       : FenroSQLizer::GenerateDropTableStatement(c.catalog, c.schema, c.table, world.m_settings);
        });
        // A null catalog is replaced in the message, because a null char pointer must not be
        // streamed.
        EXPECT_EQ(c.text, text) << (c.catalog ? c.catalog : "(desc)") << " " << c.schema << " " << c.table;
    }
}

// Two rules are checked. Five states count whatever the key is, which the key "Any" shows; under
// DIAG_GENERAL_ERROR the key decides. A syntax error with the same "Any" gives false.
TEST(FenroSQLizerEntryTest, ErrorsThatNeverFallBackToTheApplicationsText)
{
    using Talvo::Support::ErrorException;
    using Talvo::Support::talvo_wstring;
    const struct
    {
        Talvo::Support::DiagState state;
        const char* key;
        bool isNoFallback;
    } cases[] = {
        {Talvo::Support::DIAG_COMM_LINK_FAILURE, "Any", true},
        {Talvo::Support::DIAG_BASE_TABLE_OR_VIEW_EXISTS, "Any", true},
        {Talvo::Support::DIAG_BASE_TABLE_OR_VIEW_NOT_FOUND, "Any", true},
        {Talvo::Support::DIAG_OPER_CANCELED, "Any", true},
        {Talvo::Support::DIAG_TIMEOUT_EXPIRED, "Any", true},
        {Talvo::Support::DIAG_GENERAL_ERROR, "FenroUnsupportedTimestampInterval", true},
        {Talvo::Support::DIAG_GENERAL_ERROR, "FenroUnsupportedScalarFunction", true},
        {Talvo::Support::DIAG_GENERAL_ERROR, "FenroEngineServiceUnavailable", true},
        {Talvo::Support::DIAG_GENERAL_ERROR, "FenroRESTErr", true},
        {Talvo::Support::DIAG_GENERAL_ERROR, "TempTableNotExistError", true},
        {Talvo::Support::DIAG_GENERAL_ERROR, "TempTableAlreadyExistsError", true},
        {Talvo::Support::DIAG_GENERAL_ERROR, "FenroUnknownHttpRequestType", true},
        {Talvo::Support::DIAG_GENERAL_ERROR, "JSONParseError", true},
        {Talvo::Support::DIAG_GENERAL_ERROR, "FenroTempTableNoLongerExistError", true},
        {Talvo::Support::DIAG_GENERAL_ERROR, "InsertNotSupportedError", true},
        {Talvo::Support::DIAG_GENERAL_ERROR, "LoadDataIntoTempTableError", true},
        {Talvo::Support::DIAG_GENERAL_ERROR, "InvalidVarcharColLenError", true},
        {Talvo::Support::DIAG_GENERAL_ERROR, "ScalarFnDomainError", true},
        {Talvo::Support::DIAG_GENERAL_ERROR, "FenroReconnectFailed", true},
        {Talvo::Support::DIAG_GENERAL_ERROR, "FenroQueryCancelled", true},
        {Talvo::Support::DIAG_GENERAL_ERROR, "JSONMemberNotFoundError", true},
        {Talvo::Support::DIAG_GENERAL_ERROR, "HDFSFileStatusMemberTypeError", true},
        {Talvo::Support::DIAG_GENERAL_ERROR, "HDFSFileAppendOutcomeUnknown", true},
        {Talvo::Support::DIAG_GENERAL_ERROR, "TempTableCreateAsSelectError", true},
        // Keys are compared without regard to letter case, and whole.
        {Talvo::Support::DIAG_GENERAL_ERROR, "fenroQUERYcancelled", true},
        {Talvo::Support::DIAG_GENERAL_ERROR, "FenroQueryCancelledX", false},
        {Talvo::Support::DIAG_GENERAL_ERROR, "TETranslationForCtasDisabled", false},
        {Talvo::Support::DIAG_GENERAL_ERROR, "InsertIntoValuesNotSupported", false},
        {Talvo::Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, "Any", false},
        {Talvo::Support::DIAG_GENERAL_ERROR, "FenroUnknownType", false},
        {Talvo::Support::DIAG_GENERAL_ERROR, "FenroTopPercentUsed", false},
        {Talvo::Support::DIAG_GENERAL_ERROR, "TESyntheticCatalogInQueryError", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.isNoFallback,
                  FenroSQLizer::IsNoFallbackError(ErrorException(c.state, 100, talvo_wstring(c.key))))
            << c.key << " " << c.state;
    }
}

// The two flags become known at different times: IsInsertValues holds after the prepare,
// IsSysEnvTableQuery only after the text has been generated.
TEST(FenroSQLizerEntryTest, InsertValuesAndSystemEnvironmentFlags)
{
    FenroWorld world;
    // Adds the table with column k that the last two statements select from; their different
    // letter case must lead to the same flag.
    world.m_engine.m_fixtureTables.push_back({{"SPARK", "spark_system", "spark_system", {{"k", SQL_VARCHAR}}}, {{20}}});
    const struct
    {
        const char* sql;
        bool isInsertValues;
        bool isSysEnv;
    } cases[] = {
        {"INSERT INTO t (a) VALUES (1)", true, false},
        {"INSERT INTO t (a, b) VALUES (1, 2), (3, 4)", true, false},
        {"INSERT INTO u SELECT * FROM u", false, false},
        {"SELECT a FROM t", false, false},
        {"SELECT k FROM spark_system.spark_system", false, true},
        {"SELECT k FROM SPARK_SYSTEM.Spark_System", false, true},
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ("", world.PrepareFenro(c.sql)) << c.sql;
        EXPECT_EQ(c.isInsertValues, world.m_fenro->IsInsertValues()) << c.sql;
        EXPECT_EQ(c.isInsertValues, FenroSQLizer::IsInsertValues(world.m_built.Get())) << c.sql;
        // Insert-values statements are not generated here, so isSysEnv is not compared for the
        // first two rows.
        if (!c.isInsertValues)
        {
            // This has to come before GenerateFenro: for the spark_system rows the flag turns true
            // there.
            EXPECT_FALSE(world.m_fenro->IsSysEnvTableQuery());
            const std::string text = world.GenerateFenro();
            EXPECT_EQ(c.isSysEnv, world.m_fenro->IsSysEnvTableQuery()) << c.sql << ": " << text;
        }
    }
    // A null tree counts as no insert.
    EXPECT_FALSE(FenroSQLizer::IsInsertValues(nullptr));
}

TEST(FenroSQLizerEntryTest, PrefixAndServerTableNames)
{
    FenroWorld world;
    world.m_prefix = "INSERT INTO TABLE `x`";
    EXPECT_EQ("INSERT INTO TABLE `x` SELECT * FROM `s`.`t`  C_735f74 ", world.Translate("SELECT * FROM t"));
    // The world is used again below, and a prefix left in place would show up in those texts as
    // well.
    world.m_prefix.clear();
    // The name is looked up in the table's own schema: another schema's table of that name is
    // another table.
    world.m_backendNames.m_renamed["other.t"] = "t_of_other";
    EXPECT_EQ("SELECT * FROM `s`.`t`  C_735f74 ", world.Translate("SELECT * FROM t"));
    // Once the key carries the schema s of t, the server's name replaces the table name, while the
    // alias C_735f74 stays the same.
    world.m_backendNames.m_renamed["s.t"] = "t_on_server";
    EXPECT_EQ("SELECT * FROM `s`.`t_on_server`  C_735f74 ", world.Translate("SELECT * FROM t"));
}

TEST(FenroSQLizerEntryTest, EveryRunWritesTheSameText)
{
    // The union's forced ALL lives in the build, not in the tree: a second run on Hive 1.1
    // still removes the duplicates.
    FenroWorld world;
    // With version 1.1 a UNION is written as UNION ALL under an outer SELECT DISTINCT, the form
    // spelled out in the next test.
    world.m_settings.m_hiveMajorVersion = 1;
    world.m_settings.m_hiveMinorVersion = 1;
    for (const char* sql : {"SELECT a FROM t UNION SELECT x FROM u", "SELECT t.a FROM t JOIN u ON t.a < u.x",
                            "SELECT DISTINCT a FROM t GROUP BY a"})
    {
        ASSERT_EQ("", world.PrepareFenro(sql));
        // Both runs use the tree of one prepare, so state left behind by the first run would show
        // as a difference in the second.
        const std::string first = world.GenerateFenro();
        EXPECT_EQ(first, world.GenerateFenro()) << sql;
    }
}

TEST(FenroSQLizerEntryTest, EveryParameterSetOfAUnionKeepsItsDistinct)
{
    FenroWorld world;
    world.m_settings.m_hiveMajorVersion = 1;
    world.m_settings.m_hiveMinorVersion = 1;
    ASSERT_EQ("", world.PrepareFenro("SELECT a FROM t UNION SELECT x FROM u WHERE x = ?"));
    // One prepared statement serves both values: the outer DISTINCT has to be there for 6 as well
    // as for 5, though the tree is not built again.
    for (const talvo_int32 value : {5, 6})
    {
        world.SetValues({FixtureParameter::Of(SQL_INTEGER, value)});
        // The comparison is exact, runs of blanks included. The value takes the marker's place: 5
        // gives "(C_735f75.`x` = 5)".
        EXPECT_EQ(" SELECT DISTINCT  C_53.C_0 C_0  FROM  (SELECT C_735f74.`a` AS C_0  FROM `s`.`t`  C_735f74  UNION ALL "
                  "SELECT C_735f75.`x` AS C_0  FROM `s`.`u`  C_735f75 WHERE (C_735f75.`x` = " +
                      std::to_string(value) + ")     )C_53",
                  world.GenerateFenro());
    }
}

TEST(FenroSQLizerEntryTest, TheLogShowsMarkersUnlessParameterValuesMayBeLogged)
{
    for (const bool isLogParameters : {false, true})
    {
        // Declared before the world, so it is destroyed after it; the world keeps a bare pointer
        // to it.
        TalvoTest::RecordingLogger logger(Talvo::Support::LOG_INFO);
        FenroWorld world;
        world.m_logger = &logger;
        world.m_settings.m_enableLogParameters = isLogParameters;
        ASSERT_EQ("", world.PrepareFenro("SELECT a FROM t WHERE a = ?"));
        // This run comes before any values are set, so its text holds the marker. It is the text
        // the log repeats when values must not be shown.
        const std::string prepared = world.GenerateFenro();
        ASSERT_TRUE(HasText(prepared, "= ?)")) << prepared;
        world.SetValues({FixtureParameter::Of(SQL_INTEGER, static_cast<talvo_int32>(424242))});
        const std::string first = world.GenerateFenro();
        world.SetValues({FixtureParameter::Of(SQL_INTEGER, static_cast<talvo_int32>(515151))});
        const std::string second = world.GenerateFenro();
        // The setting governs the log alone: the statement itself carries the value in both
        // rounds.
        EXPECT_TRUE(HasText(first, "= 424242)")) << first;
        EXPECT_TRUE(HasText(second, "= 515151)")) << second;

        const std::vector<std::string> records = logger.GetRecords();
        ASSERT_EQ(3u, records.size());
        EXPECT_EQ("INFO Talvo::Gravlin::GVSQLizer::Generate: Transformed HiveQL: " + prepared, records[0]);
        if (isLogParameters)
        {
            EXPECT_EQ("INFO Talvo::Gravlin::GVSQLizer::Generate: Transformed HiveQL: " + first + " (parameter set 1)",
                      records[1]);
            EXPECT_EQ("INFO Talvo::Gravlin::GVSQLizer::Generate: Transformed HiveQL: " + second + " (parameter set 2)",
                      records[2]);
        }
        else
        {
            EXPECT_EQ("INFO Talvo::Gravlin::GVSQLizer::Generate: Transformed HiveQL: " + prepared +
                          " (parameter set 1)",
                      records[1]);
            EXPECT_EQ("INFO Talvo::Gravlin::GVSQLizer::Generate: Transformed HiveQL: " + prepared +
                          " (parameter set 2)",
                      records[2]);
            for (const std::string& record : records)
            {
                EXPECT_FALSE(HasText(record, "424242") || HasText(record, "515151")) << record;
            }
        }
    }
}

TEST(FenroSQLizerEntryTest, TheLogNumbersTheSetsOfEachExecutionFromOne)
{
    TalvoTest::RecordingLogger logger(Talvo::Support::LOG_INFO);
    FenroWorld world;
    world.m_logger = &logger;
    ASSERT_EQ("", world.PrepareFenro("SELECT a FROM t WHERE a = ?"));
    const std::string prepared = world.GenerateFenro();
    world.SetValues({FixtureParameter::Of(SQL_INTEGER, static_cast<talvo_int32>(1))});
    // Two executions of two sets each, numbered by the caller; then one without a number.
    for (const talvo_uint64 set : {1u, 2u, 1u, 2u, 0u})
    {
        // Zero means that the caller gives no number: the generator goes on from the last one, so
        // after set 2 the log says 3.
        world.m_fenro->SetParamSources(&world.m_sources, set);
        world.GenerateFenro();
    }
    const std::vector<std::string> records = logger.GetRecords();
    // Six records: one from the run without values and five from the loop, which is why the
    // comparison below reads records[i + 1].
    ASSERT_EQ(6u, records.size());
    const char* const numbers[] = {"1", "2", "1", "2", "3"};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ("INFO Talvo::Gravlin::GVSQLizer::Generate: Transformed HiveQL: " + prepared + " (parameter set " +
                      numbers[i] + ")",
                  records[i + 1]);
    }
}

TEST(FenroSQLizerEntryTest, ValuesStayOutOfTheLogWhenTheFirstRunHasValues)
{
    // No prepare-time run: the markers' text is written once for the log.
    TalvoTest::RecordingLogger logger(Talvo::Support::LOG_TRACE);
    FenroWorld world;
    world.m_logger = &logger;
    ASSERT_EQ("", world.PrepareFenro("SELECT a FROM t WHERE a = ?"));
    world.SetValues({FixtureParameter::Of(SQL_INTEGER, static_cast<talvo_int32>(424242))});
    EXPECT_TRUE(HasText(world.GenerateFenro(), "424242"));
    bool isTransformedLogged = false;
    for (const std::string& record : logger.GetRecords())
    {
        // The logger records from LOG_TRACE up, so records finer than the statement line are
        // searched for the value as well.
        EXPECT_FALSE(HasText(record, "424242")) << record;
        // The three parts have to stand in one and the same record; the result is collected over
        // the loop because other records surround that one.
        isTransformedLogged = isTransformedLogged || (HasText(record, "Transformed HiveQL: ") && HasText(record, "= ?)") &&
                                                     HasText(record, "(parameter set 1)"));
    }
    // Without this check an empty log would pass the loop above.
    EXPECT_TRUE(isTransformedLogged);
}
}
