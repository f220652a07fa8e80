// Catalog arguments brought to the case of the server's names before the catalog result is
// made, and every call passed on to that result.

#include "Fenro/DataEngine/FenroCaseInsensitiveMetadataResult.h"

#include "SQLEngine/Metadata/CatalogSourceTestSupport.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

namespace
{
using namespace Talvo::DSI;
using Talvo::Support::AutoPtr;
using Talvo::Support::talvo_wstring;
using Talvo::Support::Variant;

/// Records the calls it gets.
class RecordingResult : public IResult
{
public:
    // io_calls stays owned by the caller and must outlive this object: calls are appended through
    // the pointer up to the last one.
    explicit RecordingResult(std::vector<std::string>* io_calls) : m_calls(io_calls) {}

    // The 7 is there to be missed: a wrapper that passed bulk fetching on would return it, while
    // the test expects 0.
    talvo_uint64 BulkFetch(talvo_uint64, const std::vector<IBulkProcessor*>&) override { return Call("BulkFetch", 7); }
    void CloseCursor() override { Call("CloseCursor", 0); }
    void SetDataNeeded(talvo_uint16 in_column, bool) override { Call("SetDataNeeded " + std::to_string(in_column), 0); }
    bool GetDataNeeded(talvo_uint16) override { return Call("GetDataNeeded", 1); }
    bool RetrieveData(talvo_uint16 in_column, Talvo::Support::SqlData*, talvo_int64 in_offset, talvo_int64 in_maxSize) override
    {
        // All three numbers go into the entry, so swapped arguments show up: column 2, offset 4
        // and size 8 give "RetrieveData 2 4 8".
        return Call("RetrieveData " + std::to_string(in_column) + " " + std::to_string(in_offset) + " " + std::to_string(in_maxSize), 1);
    }
    void MarkCell(talvo_uint16) override { Call("MarkCell", 0); }
    DSIResultType GetResultType() override { return static_cast<DSIResultType>(Call("GetResultType", 1)); }
    bool HasRowCount() override { return Call("HasRowCount", 1); }
    talvo_uint64 GetRowCount() override { return Call("GetRowCount", 42); }
    IColumns* GetSelectColumns() override
    {
        Call("GetSelectColumns", 0);
        return nullptr;
    }
    // Answers true, the opposite of what the wrapper has to answer, so a call that was merely
    // passed on fails the test.
    bool IsBulkFetchSupported(std::set<talvo_uint16>&) override { return Call("IsBulkFetchSupported", 1); }
    void SetCursorType(DSICursorType) override { Call("SetCursorType", 0); }
    void SetFetchRowsetSize(talvo_uint64 in_size) override { Call("SetFetchRowsetSize " + std::to_string(in_size), 0); }
    // The direction is logged as its enum number, so DSI_DIR_NEXT reads "Move 2"; the offset is
    // not logged.
    bool Move(DSIDirection in_direction, talvo_int64) override { return Call("Move " + std::to_string(in_direction), 1); }

private:
    // Logs the call, then hands back the fixed answer. Callers that return bool rely on the
    // conversion from integer: 1 becomes true.
    talvo_uint64 Call(const std::string& in_call, talvo_uint64 in_answer)
    {
        m_calls->push_back(in_call);
        return in_answer;
    }

    // Not owned; it points at the m_calls of the RecordingMaker that made this result.
    std::vector<std::string>* m_calls;
};

// Plays the maker that the wrapper calls from its constructor. It keeps the arguments as they
// arrive, after the wrapper has changed their case, and hands out a RecordingResult that logs into
// m_calls.
class RecordingMaker : public Talvo::Fenro::IFenroCaseInsensitiveResultMaker
{
public:
    AutoPtr<IResult> MakeNewCaseInsensitiveMetadataResult(
        DSIMetadataTableID in_id,
        const std::vector<Variant>& in_restrictions,
        const talvo_wstring& in_escapeChar,
        const talvo_wstring& in_identifierQuoteChar,
        bool in_isMetadataId) override
    {
        m_id = in_id;
        // A further call replaces the recorded arguments instead of adding to them; m_calls is not
        // cleared and keeps growing.
        m_arguments.clear();
        for (const Variant& argument : in_restrictions)
        {
            const talvo_wstring& text = argument.GetWStringValue();
            // Flattens each argument to text so that a whole list compares in one step. Null
            // becomes "<NULL>", which keeps it apart from an empty string. Any other type that is
            // not a string becomes "<number>", so the test sees that it kept its place and kind,
            // but not its value.
            m_arguments.push_back((Variant::TYPE_WSTRING != argument.GetValueType())
                                      ? ((Variant::TYPE_NULL == argument.GetValueType()) ? "<NULL>" : "<number>")
                                      : text.GetAsAnsiString(Talvo::Support::ENC_UTF8));
        }
        // Joins the three pass-through values into one string: escape \, quote ` and true give
        // "\`1".
        m_passed = in_escapeChar.GetAsAnsiString(Talvo::Support::ENC_UTF8) + in_identifierQuoteChar.GetAsAnsiString(Talvo::Support::ENC_UTF8) +
            (in_isMetadataId ? "1" : "0");
        return AutoPtr<IResult>(new RecordingResult(&m_calls));
    }

    DSIMetadataTableID m_id = DSI_MT_TABLES;
    std::vector<std::string> m_arguments;
    std::string m_passed;
    std::vector<std::string> m_calls;
};

// The platform is set up before each test body and torn down after it, so the results and strings
// local to a test are gone before TearDown runs.
class FenroCaseInsensitiveMetadataResultTest : public ::testing::Test
{
protected:
    void SetUp() override { Talvo::Support::Platform::InitializePlatform(false, Talvo::Support::Platform::ODBC_DRIVER); }
    void TearDown() override { Talvo::Support::Platform::UninitializePlatform(); }

    // A null pointer gives a Variant of null type, an argument that was not supplied; "" gives a
    // real, empty string. The cases need both.
    static Variant Arg(const char* in_text) { return (nullptr == in_text) ? Variant() : Variant(talvo_wstring(in_text)); }

    TalvoTest::RecordingLogger m_log;
};

// Constructing the wrapper is enough here: it calls the maker at once, and the checks read what
// the maker received.
TEST_F(FenroCaseInsensitiveMetadataResultTest, ArgumentsTakeTheCaseOfTheServersNames)
{
    struct Case
    {
        // The id decides what each position in m_arguments means: special columns start with a
        // number before the catalog, and foreign keys hold two catalog, schema and table triples.
        DSIMetadataTableID m_id;
        std::vector<Variant> m_arguments;
        std::vector<std::string> m_expected;
        // The server has catalogs of its own: catalog arguments take their lower case.
        bool m_hasServerCatalogs = false;
    };
    // Without server catalogs the catalog goes to upper case, schema, table, column and procedure
    // names to lower case, and table types to upper case: "spark", "Sales", "Orders" become
    // "SPARK", "sales", "orders". Wildcards and escapes stay, and letters outside ASCII are
    // lowered too. The three listing ids (catalogs, schemas, table types) pass their arguments
    // unchanged, so "Sales%" keeps its capital.
    const std::vector<Case> cases = {
        {DSI_MT_TABLES, {Arg("spark"), Arg("Sales"), Arg("Orders"), Arg("'table','view'")},
         {"SPARK", "sales", "orders", "'TABLE','VIEW'"}},
        {DSI_MT_TABLES, {Arg(nullptr), Arg(nullptr), Variant(talvo_wstring(L"\u00C4%")), Arg(nullptr)}, {"<NULL>", "<NULL>", "ä%", "<NULL>"}},
        {DSI_MT_COLUMNS, {Arg("Spark"), Arg("S"), Arg("T"), Arg("Col")}, {"SPARK", "s", "t", "col"}},
        {DSI_MT_COLUMN_PRIVILEGES, {Arg("c"), Arg("S"), Arg("T"), Arg("Col")}, {"C", "s", "t", "col"}},
        {DSI_MT_TABLE_PRIVILEGES, {Arg("c"), Arg("S"), Arg("T")}, {"C", "s", "t"}},
        {DSI_MT_PRIMARY_KEYS, {Arg("c"), Arg("S"), Arg("T")}, {"C", "s", "t"}},
        {DSI_MT_STATISTICS, {Arg("c"), Arg("S"), Arg("T"), Variant(talvo_int16(1)), Variant(talvo_int16(0))},
         {"C", "s", "t", "<number>", "<number>"}},
        {DSI_MT_FOREIGN_KEYS, {Arg("pc"), Arg("PS"), Arg("PT"), Arg("fc"), Arg("FS"), Arg("FT")}, {"PC", "ps", "pt", "FC", "fs", "ft"}},
        {DSI_MT_SPECIAL_COLUMNS,
         {Variant(talvo_int16(1)), Arg("c"), Arg("S"), Arg("T"), Variant(talvo_int16(2)), Variant(talvo_int16(1))},
         {"<number>", "C", "s", "t", "<number>", "<number>"}},
        {DSI_MT_PROCEDURES, {Arg("c"), Arg("S"), Arg("Proc")}, {"C", "s", "proc"}},
        {DSI_MT_PROCEDURE_COLUMNS, {Arg("c"), Arg("S"), Arg("P"), Arg("Col")}, {"C", "s", "p", "col"}},
        {DSI_MT_CATALOGS_ONLY, {Arg("%"), Arg(""), Arg(""), Arg(nullptr)}, {"%", "", "", "<NULL>"}},
        {DSI_MT_SCHEMAS_ONLY, {Arg(""), Arg("Sales%"), Arg(""), Arg(nullptr)}, {"", "Sales%", "", "<NULL>"}},
        {DSI_MT_TABLE_TYPES_ONLY, {Arg(""), Arg(""), Arg(""), Arg("%")}, {"", "", "", "%"}},
        {DSI_MT_TYPE_INFO, {Variant(talvo_int16(0))}, {"<number>"}},
        {DSI_MT_TABLES, {Arg("Spark\\_Catalog"), Arg("Sales"), Arg(nullptr), Arg("'view'")},
         {"spark\\_catalog", "sales", "<NULL>", "'VIEW'"}, true},
        {DSI_MT_COLUMNS, {Arg("MAIN"), Arg("S"), Arg("T"), Arg("Col")}, {"main", "s", "t", "col"}, true},
        {DSI_MT_FOREIGN_KEYS, {Arg("PC"), Arg("PS"), Arg("PT"), Arg("FC"), Arg("FS"), Arg("FT")},
         {"pc", "ps", "pt", "fc", "fs", "ft"}, true},
        {DSI_MT_SPECIAL_COLUMNS,
         {Variant(talvo_int16(1)), Arg("C"), Arg("S"), Arg("T"), Variant(talvo_int16(2)), Variant(talvo_int16(1))},
         {"<number>", "c", "s", "t", "<number>", "<number>"}, true},
    };
    for (const Case& c : cases)
    {
        // A new maker for each case, so nothing recorded for the previous one can satisfy the
        // checks.
        RecordingMaker maker;
        Talvo::Fenro::FenroCaseInsensitiveMetadataResult result(c.m_id, c.m_arguments, talvo_wstring(L"\\"), talvo_wstring(L"`"), true,
                                                                c.m_hasServerCatalogs, maker, m_log);
        EXPECT_EQ(c.m_id, maker.m_id);
        EXPECT_EQ(c.m_expected, maker.m_arguments) << c.m_id;
        EXPECT_EQ("\\`1", maker.m_passed);
    }
}

TEST_F(FenroCaseInsensitiveMetadataResultTest, CallsReachTheInnerResultExceptBulkFetching)
{
    // Declared before the wrapper and so destroyed after it: the inner result writes into this
    // maker's m_calls.
    RecordingMaker maker;
    Talvo::Fenro::FenroCaseInsensitiveMetadataResult result(DSI_MT_TABLES, {Arg(nullptr), Arg(nullptr), Arg(nullptr), Arg(nullptr)},
                                                            talvo_wstring(L"\\"), talvo_wstring(L"`"), false, false, maker, m_log);
    std::set<talvo_uint16> columns = {0};
    // The inner result would say true and 7; false and 0 show that the wrapper answers these two
    // calls itself.
    EXPECT_FALSE(result.IsBulkFetchSupported(columns));
    EXPECT_EQ(0u, result.BulkFetch(10, {}));
    EXPECT_TRUE(result.Move(DSI_DIR_NEXT, 0));
    EXPECT_TRUE(result.RetrieveData(2, nullptr, 4, 8));
    result.SetDataNeeded(3, true);
    EXPECT_TRUE(result.GetDataNeeded(3));
    result.MarkCell(1);
    EXPECT_EQ(1, static_cast<int>(result.GetResultType()));
    EXPECT_TRUE(result.HasRowCount());
    EXPECT_EQ(42u, result.GetRowCount());
    EXPECT_EQ(nullptr, result.GetSelectColumns());
    result.SetCursorType(DSI_FORWARD_ONLY);
    result.SetFetchRowsetSize(5);
    result.CloseCursor();
    // Comparing the whole list also proves the order and that no bulk call got through. The extra
    // parentheses keep the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ((std::vector<std::string>{"Move 2", "RetrieveData 2 4 8", "SetDataNeeded 3", "GetDataNeeded", "MarkCell",
                                        "GetResultType", "HasRowCount", "GetRowCount", "GetSelectColumns", "SetCursorType",
                                        "SetFetchRowsetSize 5", "CloseCursor"}),
              maker.m_calls);
}
}

namespace
{
using namespace TalvoTest;

/// Answers the adjusted arguments with the plain catalog pipeline over the engine's sources.
class PipelineMaker : public CatalogTestEngine, public Talvo::Fenro::IFenroCaseInsensitiveResultMaker
{
public:
    explicit PipelineMaker(IStatement* in_statement) : CatalogTestEngine(in_statement) {}

    AutoPtr<IResult> MakeNewCaseInsensitiveMetadataResult(
        DSIMetadataTableID in_id,
        const std::vector<Variant>& in_restrictions,
        const talvo_wstring& in_escapeChar,
        const talvo_wstring& in_identifierQuoteChar,
        bool in_isMetadataId) override
    {
        // Goes to the same engine call the test makes directly for its plain result, so the two
        // results differ only by the wrapper's change of case.
        return MakeNewMetadataResult(in_id, in_restrictions, in_escapeChar, in_identifierQuoteChar, in_isMetadataId);
    }
};

// The typedef reuses the fixture under another name, and gtest reports the suite by that name.
typedef CatalogSourceTest FenroCaseInsensitiveCatalogTest;

TEST_F(FenroCaseInsensitiveCatalogTest, ArgumentsInAnyCaseFindTheServersLowerCaseNames)
{
    m_statement.m_engineConnection.m_pipelineEnvironment.SetVersions(3, 0);
    PipelineMaker engine(&m_statement);
    // Only the first table fits both the schema and the name asked for; the second differs in its
    // table name and the third in its schema, so a filter that was dropped would show as an extra
    // row.
    engine.m_tables = {Id("SPARK", "sales", "orders"), Id("SPARK", "sales", "order_lines"), Id("SPARK", "default", "orders")};
    const std::vector<Variant> arguments = {Arg("spark"), Arg("Sales"), Arg("Orders"), Arg("'table'")};

    // The plain pipeline compares patterns with case: nothing is found.
    AutoPtr<IResult> plain = engine.MakeNewMetadataResult(DSI_MT_TABLES, arguments, talvo_wstring(L"\\"), talvo_wstring(L"`"), false);
    EXPECT_TRUE(Rows(*plain, {0, 1, 2, 3}).empty());

    TalvoTest::RecordingLogger log;
    Talvo::Fenro::FenroCaseInsensitiveMetadataResult result(DSI_MT_TABLES, arguments, talvo_wstring(L"\\"), talvo_wstring(L"`"), false,
                                                            false, engine, log);
    // "spark" was raised to match the catalog SPARK while "Sales" and "Orders" were lowered, which
    // leaves one row, its four columns joined by "|".
    EXPECT_EQ((std::vector<std::string>{"SPARK|sales|orders|TABLE"}), Rows(result, {0, 1, 2, 3}));
}
}
