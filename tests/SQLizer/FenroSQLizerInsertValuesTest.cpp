// INSERT statements written by the driver's generator: INSERT ... VALUES over all parameter sets
// as one statement, in the VALUES and in the SELECT ... UNION ALL form, its named columns by name
// or by position as the server's version allows, and INSERT ... SELECT under its column list.
// Table u is (a, x, y, k), all INTEGER, in schema s.

#include "FenroSQLizerTestSupport.h"

#include "SQLEngine/AETree/Statement/AEInsert.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLizer/SQLizerConstants.h"

#include <gtest/gtest.h>
#include <sqlext.h>

using namespace SQLizerTest;

namespace FenroSQLizerInsertValuesTestScope
{
using Parameter = std::shared_ptr<FixtureParameter>;

// Bound as SQL_INTEGER, the type of every column in u, so the number is expected back as a bare
// literal: Int(8) is written as 8.
Parameter Int(talvo_int32 in_value)
{
    return FixtureParameter::Of(SQL_INTEGER, in_value);
}

// The third argument is what marks the parameter as null; a row that holds it is expected to show
// the keyword NULL in that column.
Parameter Null()
{
    return std::make_shared<FixtureParameter>(SQL_INTEGER, "", true);
}

// The value is passed raw. Quoting and escaping are the generator's work, so it's comes back as
// 'it\'s' and a\b as 'a\\b'.
Parameter Text(const std::string& in_value)
{
    return std::make_shared<FixtureParameter>(SQL_VARCHAR, in_value);
}

using TalvoTest::ParameterSetsStandIn;

/// A Spark 3.0 server, which takes no column list: named columns are written by position.
void ByPosition(FenroWorld& io_world)
{
    // Only the minor version is set here; the major version stays as FenroWorld set it. Each test
    // that uses this calls it before PrepareFenro.
    io_world.m_settings.m_serverMinorVersion = 0;
}

/// GenerateInsertValues over in_sets (none when null), or the error.
std::string InsertValues(FenroWorld& io_world, Talvo::DSI::IParameterSetIter* in_sets)
{
    // Outcome turns a thrown error into a string that starts with "error", so a refusal and a
    // written statement can both be checked with one EXPECT_EQ. The text starts empty because the
    // generator appends to what it is given.
    return FenroWorld::Outcome([&] {
        std::string text;
        io_world.m_fenro->GenerateInsertValues(in_sets, text, nullptr);
        return text;
    });
}

/// A statement written in one form: the VALUES list or the SELECT form.
struct FormCase
{
    const char* sql;
    bool isValuesForm;
    const char* text;
};

// Each inner vector is one parameter set, its values in the order of the markers in the SQL, not
// in the order of the table's columns. For u (y, a) the set {1, 2} gives y = 1 and a = 2.
struct SetsCase
{
    const char* sql;
    std::vector<std::vector<Parameter>> sets;
    bool isValuesForm;
    const char* text;
};

// Nearly all the SQL texts run in both forms over the same sets, so the rows must hold the same
// values in the same places whichever form is written. For u (y, a) with {1, 2}, table order a, x,
// y, k gives 2, NULL, 1, NULL.
TEST(FenroSQLizerInsertValuesTest, EveryParameterSetsRowsInOneStatement)
{
    // The numbers all differ, so a value that lands in the wrong column or row changes the text.
    // The pointers are shared between the cases, which only read them.
    const Parameter i1 = Int(1), i2 = Int(2), i3 = Int(3), i4 = Int(4), i5 = Int(5), i6 = Int(6), i7 = Int(7),
                    i8 = Int(8), null = Null();
    const SetsCase cases[] = {
        // Every column, in table order.
        {"INSERT INTO u VALUES (?, ?, ?, ?)", {{i1, i2, i3, i4}, {i5, i6, i7, i8}}, true,
         "INSERT INTO TABLE `s`.`u` VALUES (1, 2, 3, 4), (5, 6, 7, 8)"},
        {"INSERT INTO u VALUES (?, ?, ?, ?)", {{i1, i2, i3, i4}, {i5, i6, i7, i8}}, false,
         "INSERT INTO TABLE `s`.`u` SELECT * FROM ( SELECT 1, 2, 3, 4 UNION ALL  SELECT 5, 6, 7, 8) AS C_75495f"},
        // A reordered subset: each value in its column's place, NULL in the others.
        {"INSERT INTO u (y, a) VALUES (?, ?)", {{i1, i2}, {i3, null}}, true,
         "INSERT INTO TABLE `s`.`u` VALUES (2, NULL, 1, NULL), (NULL, NULL, 3, NULL)"},
        {"INSERT INTO u (y, a) VALUES (?, ?)", {{i1, i2}, {i3, null}}, false,
         "INSERT INTO TABLE `s`.`u` SELECT * FROM ( SELECT 2, NULL, 1, NULL UNION ALL  SELECT NULL, NULL, 3, NULL) AS "
         "C_75495f"},
        // Two rows over three sets: six rows, the literal repeated in each set.
        {"INSERT INTO u (k, x) VALUES (?, 0), (7, ?)", {{i1, i2}, {i3, i4}, {i5, i6}}, true,
         "INSERT INTO TABLE `s`.`u` VALUES (NULL, 0, NULL, 1), (NULL, 2, NULL, 7), (NULL, 0, NULL, 3), "
         "(NULL, 4, NULL, 7), (NULL, 0, NULL, 5), (NULL, 6, NULL, 7)"},
        {"INSERT INTO u (k, x) VALUES (?, 0), (7, ?)", {{i1, i2}, {i3, i4}, {i5, i6}}, false,
         "INSERT INTO TABLE `s`.`u` SELECT * FROM ( SELECT NULL, 0, NULL, 1 UNION ALL  SELECT NULL, 2, NULL, 7 "
         "UNION ALL  SELECT NULL, 0, NULL, 3 UNION ALL  SELECT NULL, 4, NULL, 7 UNION ALL  SELECT NULL, 0, NULL, 5 "
         "UNION ALL  SELECT NULL, 6, NULL, 7) AS C_75495f"},
        // One set, one column named.
        {"INSERT INTO u (x) VALUES (?)", {{i8}}, true, "INSERT INTO TABLE `s`.`u` VALUES (NULL, 8, NULL, NULL)"},
        {"INSERT INTO u (x) VALUES (?)", {{i8}}, false,
         "INSERT INTO TABLE `s`.`u` SELECT * FROM ( SELECT NULL, 8, NULL, NULL) AS C_75495f"},
        // Texts are escaped; the alias spells t and I_.
        {"INSERT INTO t (c, a) VALUES (?, ?)", {{Text("it's"), i1}, {Text("a\\b"), i2}}, true,
         "INSERT INTO TABLE `s`.`t` VALUES (1, NULL, 'it\\'s', NULL, NULL, NULL, NULL, NULL), "
         "(2, NULL, 'a\\\\b', NULL, NULL, NULL, NULL, NULL)"},
        {"INSERT INTO t (a) VALUES (?)", {{i1}}, false,
         "INSERT INTO TABLE `s`.`t` SELECT * FROM ( SELECT 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL) AS C_74495f"},
    };
    for (const SetsCase& c : cases)
    {
        // The form is part of the trace because the same SQL appears once for each form.
        SCOPED_TRACE(std::string(c.sql) + (c.isValuesForm ? " VALUES" : " SELECT"));
        // A new world for each case keeps the settings and the prepared statement of one case out
        // of the next.
        FenroWorld world;
        ByPosition(world);
        // This flag picks the form: true for the VALUES list, false for SELECT ... UNION ALL.
        world.m_settings.m_supportsInsertValues = c.isValuesForm;
        // PrepareFenro gives an empty string on success. ASSERT leaves the whole test on failure,
        // since the calls below need the prepared statement in m_fenro.
        ASSERT_EQ("", world.PrepareFenro(c.sql));
        ParameterSetsStandIn sets(c.sets);
        EXPECT_EQ(c.text, InsertValues(world, &sets));
        // Sets are read once each, not once per row or marker: the statement with two rows over
        // three sets writes six rows from three reads.
        EXPECT_EQ(c.sets.size(), sets.m_reads);
    }
}

// An iterator with no sets and a null iterator must behave alike: the rows of the statement are
// written a single time, with their literals, and a marker is kept as a question mark instead of
// being refused.
TEST(FenroSQLizerInsertValuesTest, WithoutSetsTheRowsAreWrittenOnce)
{
    const FormCase cases[] = {
        {"INSERT INTO u (x) VALUES (1), (2)", true,
         "INSERT INTO TABLE `s`.`u` VALUES (NULL, 1, NULL, NULL), (NULL, 2, NULL, NULL)"},
        {"INSERT INTO u (x) VALUES (1), (2)", false,
         "INSERT INTO TABLE `s`.`u` SELECT * FROM ( SELECT NULL, 1, NULL, NULL UNION ALL  SELECT NULL, 2, NULL, NULL) AS "
         "C_75495f"},
        // No values yet: the marker stays.
        {"INSERT INTO u (a) VALUES (?)", true, "INSERT INTO TABLE `s`.`u` VALUES (?, NULL, NULL, NULL)"},
    };
    for (const FormCase& c : cases)
    {
        SCOPED_TRACE(c.sql);
        FenroWorld world;
        ByPosition(world);
        world.m_settings.m_supportsInsertValues = c.isValuesForm;
        ASSERT_EQ("", world.PrepareFenro(c.sql));
        ParameterSetsStandIn none({});
        EXPECT_EQ(c.text, InsertValues(world, &none));
        // Nothing was there to read, so the text came from the statement alone.
        EXPECT_EQ(0u, none.m_reads);
        EXPECT_EQ(c.text, InsertValues(world, nullptr));
        // Generate reaches the same text through the INSERT's handler.
        EXPECT_EQ(c.text, world.GenerateFenro());
    }
}

// Values reach the generator in two ways here: SetValues, which lasts, and the iterator, which
// counts for one call only. The test sets 9 the first way, writes 1 and 2 the second way, and then
// expects 9 again.
TEST(FenroSQLizerInsertValuesTest, TheSetsSourcesDoNotOutliveTheCall)
{
    // Declared before the world, which keeps a plain pointer to it, so it is destroyed after the
    // world. LOG_INFO is the level at which the transformed statement is expected in the records.
    TalvoTest::RecordingLogger logger(Talvo::Support::LOG_INFO);
    FenroWorld world;
    ByPosition(world);
    world.m_logger = &logger;
    ASSERT_EQ("", world.PrepareFenro("INSERT INTO u (a) VALUES (?)"));
    // 9 differs from both values of the sets below, so a source left over from them would show in
    // the last statement.
    world.SetValues({Int(9)});
    ParameterSetsStandIn sets({{Int(1)}, {Int(2)}});
    EXPECT_EQ("INSERT INTO TABLE `s`.`u` VALUES (1, NULL, NULL, NULL), (2, NULL, NULL, NULL)",
              InsertValues(world, &sets));
    // The sources given before are read again, not those of the sets' last one, and the log
    // names their set.
    EXPECT_EQ("INSERT INTO TABLE `s`.`u` VALUES (9, NULL, NULL, NULL)", world.GenerateFenro());
    // Guards the calls to back() below, which are undefined on an empty container.
    ASSERT_FALSE(logger.GetRecords().empty());
    EXPECT_TRUE(HasText(logger.GetRecords().back(), "Transformed HiveQL: ")) << logger.GetRecords().back();
    // Two sets were written just before, so the number 1 shows that the count did not stay at the
    // last of them.
    EXPECT_TRUE(HasText(logger.GetRecords().back(), " (parameter set 1)")) << logger.GetRecords().back();
}

TEST(FenroSQLizerInsertValuesTest, BitColumnsByTheNamedColumnsTypes)
{
    // The types follow the column list, not the table: only the BIT column's 0 is FALSE.
    FenroWorld world;
    ByPosition(world);
    // The list names the integer before the bit, while the table has the bit first. The value
    // types therefore have to be matched through the named columns, and the values then moved into
    // table order.
    ASSERT_EQ("", world.PrepareFenro("INSERT INTO all_types (c_integer, c_bit) VALUES (0, 0), (1, 1)"));
    const std::string nulls3 = "NULL, NULL, NULL";
    // Four groups of three and one more make the 13 columns after c_integer. With the six NULLs in
    // head, the bit, two NULLs and the integer, a row has 6 + 1 + 2 + 1 + 13 = 23 values. A column
    // added to all_types changes these counts, because writing by position fills every column.
    const std::string nulls13 = nulls3 + ", " + nulls3 + ", " + nulls3 + ", " + nulls3 + ", NULL";
    const std::string head = "(" + nulls3 + ", " + nulls3 + ", ";
    EXPECT_EQ("INSERT INTO TABLE `s`.`all_types` VALUES " + head + "FALSE, NULL, NULL, 0, " + nulls13 + "), " + head +
                  "TRUE, NULL, NULL, 1, " + nulls13 + ")",
              InsertValues(world, nullptr));
}

TEST(FenroSQLizerInsertValuesTest, NamesAreBackQuotedAndTheAliasIsUtf8)
{
    // Worked through for the first case: 74 is the letter t, c3a4 the two UTF-8 bytes of the
    // second letter, and 495f is I_. In quoted names a back quote is doubled, so o`dd becomes
    // `o``dd`.
    const FormCase cases[] = {
        // The alias is the hexadecimal of the name's UTF-8 bytes and I_ after C_.
        {"INSERT INTO \"t\xC3\xA4\" VALUES (1)", false,
         "INSERT INTO TABLE `s`.`t\xC3\xA4` SELECT * FROM ( SELECT 1) AS C_74c3a4495f"},
        {"INSERT INTO \"o`dd\" (\"we`ird\") VALUES (1)", true, "INSERT INTO TABLE `s`.`o``dd` (`we``ird`) VALUES (1)"},
        {"INSERT INTO \"o`dd\" (\"we`ird\") SELECT a FROM t", true,
         "INSERT INTO TABLE `s`.`o``dd` (`we``ird`) SELECT C_735f74.`a` AS C_43  FROM `s`.`t`  C_735f74 "},
    };
    for (const FormCase& c : cases)
    {
        SCOPED_TRACE(c.sql);
        // ByPosition is not called, so the server is one that takes a column list and the quoting
        // of the column name can be seen in the text as well.
        FenroWorld world;
        // Both tables must be in the engine before Translate, which resolves the names in the SQL
        // against them.
        world.m_engine.m_fixtureTables.push_back({{"main", "s", "t\xC3\xA4", {{"v", SQL_INTEGER}}}, {}});
        world.m_engine.m_fixtureTables.push_back({{"main", "s", "o`dd", {{"we`ird", SQL_INTEGER}}}, {}});
        world.m_settings.m_supportsInsertValues = c.isValuesForm;
        EXPECT_EQ(c.text, world.Translate(c.sql));
    }
}

// The source here is a query, not rows, so the list is written as the application gave it, and
// left out where the application gave none.
TEST(FenroSQLizerInsertValuesTest, InsertSelectNamesItsColumns)
{
    struct Case
    {
        const char* sql;
        const char* text;
    };
    const Case cases[] = {
        // Without the list the two values would land in a and x.
        {"INSERT INTO u (x, a) SELECT a, b FROM t",
         "INSERT INTO TABLE `s`.`u` (`x`, `a`) SELECT C_735f74.`a` AS C_43, C_735f74.`b` AS C_0  FROM `s`.`t`  "
         "C_735f74 "},
        {"INSERT INTO u SELECT a, b, a, b FROM t",
         "INSERT INTO TABLE `s`.`u` SELECT C_735f74.`a` AS C_43, C_735f74.`b` AS C_0, C_735f74.`a` AS C_1, "
         "C_735f74.`b` AS C_2  FROM `s`.`t`  C_735f74 "},
    };
    for (const Case& c : cases)
    {
        // The flag concerns only how rows of values are written, so both settings must give the
        // same text.
        for (const bool isValuesForm : {true, false})
        {
            SCOPED_TRACE(c.sql);
            FenroWorld world;
            world.m_settings.m_supportsInsertValues = isValuesForm;
            EXPECT_EQ(c.text, world.Translate(c.sql));
        }
    }
}

// The SQL of each case is well formed. The mismatch is put into the built tree after PrepareFenro,
// so the refusal comes from the generator's own count of values against columns, in both forms.
TEST(FenroSQLizerInsertValuesTest, ARowOfAnotherLengthIsRefused)
{
    struct Case
    {
        const char* name;
        const char* sql;
        // Edits the prepared statement in place, between PrepareFenro and the generation.
        std::function<void(Talvo::SQLEngine::AEInsert&)> change;
    };
    const Case cases[] = {
        {"a value more than the named columns", "INSERT INTO u (a, x) VALUES (1, 2)",
         [](Talvo::SQLEngine::AEInsert& in_insert) {
             // The first row grows to three values for the two named columns. A clone is added so
             // that the same node does not stand twice in the tree.
             auto* row = in_insert.GetRightOperand()->GetChild(0)->GetAsValueList();
             row->AddNode(Talvo::Support::SharedPtr<AEValueExpr>(row->GetChild(0)->GetAsValueExpr()->Clone()));
         }},
        {"a value less than the named columns", "INSERT INTO u (a, x) VALUES (1, 2)",
         [](Talvo::SQLEngine::AEInsert& in_insert) {
             // Here the list of columns grows instead: x is named a second time, which leaves two
             // values for three columns.
             auto* columns = in_insert.GetInsertColumns();
             columns->AddNode(Talvo::Support::SharedPtr<AEValueExpr>(columns->GetChild(1)->GetAsValueExpr()->Clone()));
         }},
        {"a value more than the table's columns", "INSERT INTO u VALUES (1, 2, 3, 4), (5, 6, 7, 8)",
         [](Talvo::SQLEngine::AEInsert& in_insert) {
             // Only the second row is lengthened, to five values for four columns. The first still
             // fits, so checking just the first row would miss this case.
             auto* row = in_insert.GetRightOperand()->GetChild(1)->GetAsValueList();
             row->AddNode(Talvo::Support::SharedPtr<AEValueExpr>(row->GetChild(0)->GetAsValueExpr()->Clone()));
         }},
    };
    for (const Case& c : cases)
    {
        for (const bool isValuesForm : {true, false})
        {
            SCOPED_TRACE(c.name);
            FenroWorld world;
            world.m_settings.m_supportsInsertValues = isValuesForm;
            ASSERT_EQ("", world.PrepareFenro(c.sql));
            // Works on m_built, the tree the generator reads, so the change is seen without
            // preparing again.
            c.change(*world.m_built->GetAsInsert());
            EXPECT_EQ("error FenroUntranslatableConstruct one of its parts", InsertValues(world, nullptr));
        }
    }
}

TEST(FenroSQLizerInsertValuesTest, AMarkerWithoutAValueIsRefusedByName)
{
    // At execution the refusal reaches the application: it names the marker, not an operation.
    for (const bool isValuesForm : {true, false})
    {
        FenroWorld world;
        world.m_settings.m_supportsInsertValues = isValuesForm;
        ASSERT_EQ("", world.PrepareFenro("INSERT INTO u (a, x) VALUES (?, ?)"));
        // One value for two markers: a is served and x has none. With a set given, a marker
        // lacking its value is an error, unlike the run without sets, where the marker is kept.
        ParameterSetsStandIn sets({{Int(1)}});
        EXPECT_EQ("error FenroUntranslatableConstruct a parameter marker", InsertValues(world, &sets));
    }
}

// The statement itself is valid, and InsertSelectNamesItsColumns translates the same SQL. It is
// refused here because its source is a query and there are no rows to repeat for the sets.
TEST(FenroSQLizerInsertValuesTest, OnlyInsertValuesStatementsAreTaken)
{
    FenroWorld world;
    ASSERT_EQ("", world.PrepareFenro("INSERT INTO u SELECT a, b, a, b FROM t"));
    EXPECT_EQ("error InvalidArgument", InsertValues(world, nullptr));
}

TEST(FenroSQLizerInsertValuesTest, RowsPastTheTextBoundAreRefused)
{
    // The statement is appended to what the caller's text holds; a row that would carry it past
    // the bound is refused before it is joined.
    const size_t statement = std::string("INSERT INTO TABLE `s`.`u` VALUES (1, 2, 3, 4)").size();
    for (const size_t room : {statement + 16, statement - 1})
    {
        SCOPED_TRACE(room);
        FenroWorld world;
        ASSERT_EQ("", world.PrepareFenro("INSERT INTO u VALUES (1, 2, 3, 4)"));
        const std::string outcome = FenroWorld::Outcome([&] {
            // The filler leaves exactly room characters below the bound, so what is already in the
            // caller's text counts towards the limit.
            std::string text(Talvo::SQLizer::SQLIZER_MAX_TEXT_LENGTH - room, 'x');
            world.m_fenro->GenerateInsertValues(nullptr, text, nullptr);
            // Cuts the filler off again, so only what the generator appended is compared.
            return text.substr(Talvo::SQLizer::SQLIZER_MAX_TEXT_LENGTH - room);
        });
        EXPECT_EQ((room > statement) ? "INSERT INTO TABLE `s`.`u` VALUES (1, 2, 3, 4)" : "error MaxStatementLenExceeded",
                  outcome);
    }
}
}

namespace FenroSQLizerInsertValuesTestScope
{
/// GenerateInsertBatches over in_sets within the bounds: "sets first-last: text" per statement,
/// or the error, then " at set N" with the set the failure named.
std::vector<std::string> Batches(FenroWorld& io_world, Talvo::DSI::IParameterSetIter* in_sets, size_t in_maxRows,
                                 size_t in_maxBytes)
{
    std::vector<Talvo::Fenro::FenroInsertBatch> batches;
    // Declared outside the lambda so that the number set before a throw is still there once
    // Outcome has caught the error.
    talvo_uint64 setNumber = 0;
    // The lambda returns an empty string on success, so any other outcome is an error.
    const std::string outcome = FenroWorld::Outcome([&] {
        io_world.m_fenro->GenerateInsertBatches(in_sets, in_maxRows, in_maxBytes, batches, setNumber);
        return std::string();
    });
    if (!outcome.empty())
    {
        // On failure only the error line is returned; batches that were finished before it are not
        // shown.
        return {outcome + " at set " + std::to_string(setNumber)};
    }
    std::vector<std::string> texts;
    for (const Talvo::Fenro::FenroInsertBatch& batch : batches)
    {
        // Both ends are inclusive and count from 1, so a batch with a single set reads "sets 4-4".
        // Without sets both are 0.
        texts.push_back("sets " + std::to_string(batch.m_firstSet) + "-" + std::to_string(batch.m_lastSet) + ": " +
                        batch.m_text);
    }
    return texts;
}

// A batch takes whole sets for as long as both bounds hold. The two bounds differ for a set that
// exceeds them alone: past the row bound it still gets a statement of its own, past the byte bound
// it is an error.
TEST(FenroSQLizerInsertValuesTest, BatchesBoundTheirRowsAndBytesAndKeepASetsRowsTogether)
{
    // The expected texts are built from shared pieces because their lengths also serve as byte
    // bounds: one is 54 bytes and two is 77. A bound of 77 lets two rows through, 76 only one, and
    // 53 not even the first.
    const std::string head = "INSERT INTO TABLE `s`.`u` VALUES ";
    const std::string one = head + "(1, NULL, NULL, NULL)";
    const std::string two = one + ", (2, NULL, NULL, NULL)";
    const std::string select = "INSERT INTO TABLE `s`.`u` SELECT * FROM ( SELECT ";
    const char* const single = "INSERT INTO u (a) VALUES (?)";
    const char* const pairs = "INSERT INTO u (k, x) VALUES (?, 0), (7, ?)";
    // Each case runs over the same four sets; only the statement, the form and the two bounds
    // vary.
    struct Case
    {
        const char* name;
        const char* sql;
        bool isValuesForm;
        size_t maxRows;
        size_t maxBytes;
        std::vector<std::string> batches;
    };
    // Far more than four sets can fill, so the row bound alone decides. The cases that test bytes
    // use 100 rows for the same reason.
    const size_t any = 1u << 20;
    const Case cases[] = {
        {"two rows a statement", single, true, 2, any,
         {"sets 1-2: " + two, "sets 3-4: " + head + "(3, NULL, NULL, NULL), (4, NULL, NULL, NULL)"}},
        {"three rows a statement", single, true, 3, any,
         {"sets 1-3: " + two + ", (3, NULL, NULL, NULL)", "sets 4-4: " + head + "(4, NULL, NULL, NULL)"}},
        {"two rows' bytes", single, true, 100, two.size(),
         {"sets 1-2: " + two, "sets 3-4: " + head + "(3, NULL, NULL, NULL), (4, NULL, NULL, NULL)"}},
        {"a byte less than two rows", single, true, 100, two.size() - 1,
         {"sets 1-1: " + one, "sets 2-2: " + head + "(2, NULL, NULL, NULL)", "sets 3-3: " + head +
          "(3, NULL, NULL, NULL)", "sets 4-4: " + head + "(4, NULL, NULL, NULL)"}},
        // A set's two rows never part, even where the bound holds fewer.
        {"sets of two rows, three a statement", pairs, true, 3, any,
         {"sets 1-1: " + head + "(NULL, 0, NULL, 1), (NULL, 1, NULL, 7)",
          "sets 2-2: " + head + "(NULL, 0, NULL, 2), (NULL, 2, NULL, 7)",
          "sets 3-3: " + head + "(NULL, 0, NULL, 3), (NULL, 3, NULL, 7)",
          "sets 4-4: " + head + "(NULL, 0, NULL, 4), (NULL, 4, NULL, 7)"}},
        {"sets of two rows, one a statement", pairs, true, 1, any,
         {"sets 1-1: " + head + "(NULL, 0, NULL, 1), (NULL, 1, NULL, 7)",
          "sets 2-2: " + head + "(NULL, 0, NULL, 2), (NULL, 2, NULL, 7)",
          "sets 3-3: " + head + "(NULL, 0, NULL, 3), (NULL, 3, NULL, 7)",
          "sets 4-4: " + head + "(NULL, 0, NULL, 4), (NULL, 4, NULL, 7)"}},
        {"sets of two rows, four a statement", pairs, true, 4, any,
         {"sets 1-2: " + head + "(NULL, 0, NULL, 1), (NULL, 1, NULL, 7), (NULL, 0, NULL, 2), (NULL, 2, NULL, 7)",
          "sets 3-4: " + head + "(NULL, 0, NULL, 3), (NULL, 3, NULL, 7), (NULL, 0, NULL, 4), (NULL, 4, NULL, 7)"}},
        // Each statement of the SELECT form ends with its alias.
        {"the SELECT form", single, false, 3, any,
         {"sets 1-3: " + select + "1, NULL, NULL, NULL UNION ALL  SELECT 2, NULL, NULL, NULL UNION ALL  SELECT 3, "
          "NULL, NULL, NULL) AS C_75495f",
          "sets 4-4: " + select + "4, NULL, NULL, NULL) AS C_75495f"}},
        // A row that alone passes the bound sends nothing.
        {"a byte less than one row", single, true, 100, one.size() - 1,
         {"error FenroInsertRowTooLarge at set 1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FenroWorld world;
        ByPosition(world);
        world.m_settings.m_supportsInsertValues = c.isValuesForm;
        ASSERT_EQ("", world.PrepareFenro(c.sql));
        // Compares pointers, not texts. This holds because the cases were filled from the
        // variables single and pairs themselves; a literal written into a case would not match.
        const bool isPairs = (c.sql == pairs);
        std::vector<std::vector<Parameter>> values;
        for (talvo_int32 i = 1; i <= 4; ++i)
        {
            // Both markers of a pair get the same number, so the rows of one set are easy to
            // recognise: set 2 gives (NULL, 0, NULL, 2), (NULL, 2, NULL, 7).
            values.push_back(isPairs ? std::vector<Parameter>{Int(i), Int(i)} : std::vector<Parameter>{Int(i)});
        }
        ParameterSetsStandIn sets(values);
        EXPECT_EQ(c.batches, Batches(world, &sets, c.maxRows, c.maxBytes));
    }
}

TEST(FenroSQLizerInsertValuesTest, ABatchFailureNamesTheSetBeingWritten)
{
    // The refusal of a set too long names its size and the bound; a value the generator cannot
    // write names its set too.
    const std::string statement =
        "INSERT INTO TABLE `s`.`t` VALUES (2, NULL, 'xxxxxxxxxx', NULL, NULL, NULL, NULL, NULL)";
    FenroWorld world;
    ByPosition(world);
    ASSERT_EQ("", world.PrepareFenro("INSERT INTO t (a, c) VALUES (?, ?)"));
    // Only the middle set is too long. The first has nine characters fewer and fits the bound, so
    // a report of set 2 shows that the number follows the set being written.
    ParameterSetsStandIn sets({{Int(1), Text("x")}, {Int(2), Text(std::string(10, 'x'))}, {Int(3), Text("x")}});
    std::vector<Talvo::Fenro::FenroInsertBatch> batches;
    talvo_uint64 setNumber = 0;
    std::vector<std::string> parameters;
    // Outcome is not used here because the parameters of the message are checked too, and they are
    // read from the exception itself.
    try
    {
        // One byte less than the second set's statement needs by itself, so starting a new batch
        // for that set cannot help.
        world.m_fenro->GenerateInsertBatches(&sets, 100, statement.size() - 1, batches, setNumber);
        // Reached only when nothing was thrown; without it a missing refusal would show only
        // through the checks further down.
        ADD_FAILURE() << "no refusal";
    }
    catch (const Talvo::Support::ErrorException& e)
    {
        EXPECT_EQ("FenroInsertRowTooLarge", TextOf(e.GetMessageKeyOrText()));
        for (const auto& parameter : e.GetMessageParams())
        {
            parameters.push_back(TextOf(parameter.GetText()));
        }
    }
    // In order: the number of the set, the size its statement would have, and the bound.
    EXPECT_EQ((std::vector<std::string>{"2", std::to_string(statement.size()), std::to_string(statement.size() - 1)}),
              parameters);
    EXPECT_EQ(2u, setNumber);

    const auto time = std::make_shared<FixtureParameter>(SQL_TYPE_TIME, std::string(6, '\0'));
    // The first two sets can be written and the third holds the refused value, so the number has
    // to move on to 3 before the error.
    ParameterSetsStandIn refused({{Int(1), Text("x")}, {Int(2), Text("x")}, {Int(3), time}});
    const std::vector<std::string> outcome = Batches(world, &refused, 100, 1u << 20);
    ASSERT_EQ(1u, outcome.size());
    // A successful run could also return a single line, so the size alone proves nothing. The line
    // must begin with "error"; which error it is stays open.
    EXPECT_EQ(0u, outcome[0].find("error ")) << outcome[0];
    EXPECT_NE(std::string::npos, outcome[0].find(" at set 3")) << outcome[0];

    // Without sets the rows are written once.
    FenroWorld plain;
    ByPosition(plain);
    ASSERT_EQ("", plain.PrepareFenro("INSERT INTO u (x) VALUES (1), (2)"));
    // The row bound is 1, yet both rows stay in one statement: with no sets, the rows of the
    // statement are kept together just as those of one set are.
    EXPECT_EQ((std::vector<std::string>{"sets 0-0: INSERT INTO TABLE `s`.`u` VALUES (NULL, 1, NULL, NULL), "
                                        "(NULL, 2, NULL, NULL)"}),
              Batches(plain, nullptr, 1, 1u << 20));
}
}

namespace FenroSQLizerInsertValuesTestScope
{
// Named columns reach the server by name where it takes a column list: a table made again with
// its columns in another order since the statement was built still gets each value in its
// column. Spark 3.1 to 3.3 want every column listed; from 3.4 the others get their defaults.
TEST(FenroSQLizerInsertValuesTest, NamedColumnsAreListedWhereTheServerTakesAList)
{
    using List = Talvo::Fenro::FenroSQLizer::InsertColumnList;
    struct Case
    {
        talvo_uint16 major;
        talvo_uint16 minor;
        const char* sql;
        bool isValuesForm;
        // What InsertColumnListOf must answer for this version; it depends on the settings alone,
        // not on the statement.
        List list;
        const char* text;
    };
    const char* const reordered = "INSERT INTO u (y, a) VALUES (?, ?)";
    const char* const unnamed = "INSERT INTO u VALUES (?, ?, 3, 4)";
    const char* const every = "INSERT INTO u (k, y, x, a) VALUES (?, ?, 3, 4)";
    // The set {1, 2} of the reordered statement means y = 1 and a = 2. By position it becomes (2,
    // NULL, 1, NULL). With every column listed, the named ones come first and the others follow in
    // table order with NULL: y, a, x, k and (1, 2, NULL, NULL). With only the named columns listed
    // it is (1, 2).
    const Case cases[] = {
        {2, 4, reordered, true, List::BY_POSITION, "INSERT INTO TABLE `s`.`u` VALUES (2, NULL, 1, NULL), (NULL, NULL, 3, NULL)"},
        {3, 0, reordered, true, List::BY_POSITION, "INSERT INTO TABLE `s`.`u` VALUES (2, NULL, 1, NULL), (NULL, NULL, 3, NULL)"},
        {3, 1, reordered, true, List::EVERY_COLUMN,
         "INSERT INTO TABLE `s`.`u` (`y`, `a`, `x`, `k`) VALUES (1, 2, NULL, NULL), (3, NULL, NULL, NULL)"},
        {3, 3, reordered, false, List::EVERY_COLUMN,
         "INSERT INTO TABLE `s`.`u` (`y`, `a`, `x`, `k`) SELECT * FROM ( SELECT 1, 2, NULL, NULL UNION ALL  "
         "SELECT 3, NULL, NULL, NULL) AS C_75495f"},
        {3, 4, reordered, true, List::NAMED_COLUMNS, "INSERT INTO TABLE `s`.`u` (`y`, `a`) VALUES (1, 2), (3, NULL)"},
        {4, 0, reordered, false, List::NAMED_COLUMNS,
         "INSERT INTO TABLE `s`.`u` (`y`, `a`) SELECT * FROM ( SELECT 1, 2 UNION ALL  SELECT 3, NULL) AS C_75495f"},
        // Every column named: nothing to add.
        {3, 2, every, true, List::EVERY_COLUMN,
         "INSERT INTO TABLE `s`.`u` (`k`, `y`, `x`, `a`) VALUES (1, 2, 3, 4), (3, NULL, 3, 4)"},
        // Without a list the application's values stand by position on every server.
        {3, 0, unnamed, true, List::BY_POSITION, "INSERT INTO TABLE `s`.`u` VALUES (1, 2, 3, 4), (3, NULL, 3, 4)"},
        {3, 5, unnamed, true, List::NAMED_COLUMNS, "INSERT INTO TABLE `s`.`u` VALUES (1, 2, 3, 4), (3, NULL, 3, 4)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.sql) + " on " + std::to_string(c.major) + "." + std::to_string(c.minor) +
                     (c.isValuesForm ? " VALUES" : " SELECT"));
        FenroWorld world;
        world.m_settings.m_serverMajorVersion = c.major;
        world.m_settings.m_serverMinorVersion = c.minor;
        world.m_settings.m_supportsInsertValues = c.isValuesForm;
        EXPECT_EQ(c.list, Talvo::Fenro::FenroSQLizer::InsertColumnListOf(world.m_settings));
        ASSERT_EQ("", world.PrepareFenro(c.sql));
        // True only when the application named columns and the server takes no list. The statement
        // without names is not counted, even on 3.0, since its values were given by position from
        // the start. The SQL is compared by pointer, as the cases reuse the variables above.
        EXPECT_EQ((c.sql == reordered) && (List::BY_POSITION == c.list), world.m_fenro->IsInsertWrittenByPosition());
        ParameterSetsStandIn sets({{Int(1), Int(2)}, {Int(3), Null()}});
        EXPECT_EQ(c.text, InsertValues(world, &sets));
        // Each statement of a batched execution begins with the same list.
        ParameterSetsStandIn batched({{Int(1), Int(2)}, {Int(3), Null()}});
        const std::vector<std::string> batches = Batches(world, &batched, 1, 1u << 20);
        ASSERT_EQ(2u, batches.size());
        // Everything before the rows: the table and, where there is one, the column list. The word
        // searched for depends on the form.
        const std::string head = std::string(c.text).substr(0, std::string(c.text).find(c.isValuesForm ? " VALUES " : " SELECT "));
        for (const std::string& batch : batches)
        {
            // Batches puts "sets n-n: " before each text, so the leading ": " ties the match to
            // the beginning of the statement.
            EXPECT_NE(std::string::npos, batch.find(": " + head + (c.isValuesForm ? " VALUES (" : " SELECT * FROM ( SELECT ")))
                << batch;
        }
    }
}
}
