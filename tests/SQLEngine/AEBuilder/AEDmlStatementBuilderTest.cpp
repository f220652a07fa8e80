// Procedure calls, native queries and the DML statements built from SQL over an engine with a
// procedure p (return value, input, input), a native result set and special columns for t.

#include "BuilderTestSupport.h"
#include "common/SmallStack.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/Relational/AENativeRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AEProcedure.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Relational/ProcedureDoubles.h"
#include "SQLEngine/AETree/Statement/AEInsert.h"
#include "SQLEngine/AETree/Statement/AEInsertDefaults.h"
#include "SQLEngine/AETree/Statement/AEMerge.h"
#include "SQLEngine/AETree/Statement/AEModifiedRows.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"
#include "SQLEngine/AETree/Statement/AEProcedureCall.h"
#include "SQLEngine/AETree/Statement/AESearchedDelete.h"
#include "SQLEngine/AETree/Statement/AESearchedUpdate.h"
#include "SQLEngine/AETree/Statement/AESearchedUpsert.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLEngine/DSIExt/DSIExtNativeResultSet.h"
#include "Support/Exceptions/ErrorException.h"

#include <set>
#include <string>
#include <vector>

namespace AEDmlStatementBuilderTestScope
{
using namespace RelationalTest;
using Support::AttributeData;

namespace
{
    // The order matters because the return value takes the first description. The two inputs are
    // therefore numbers 2 and 3 when defaults are numbered over all descriptions.
    // DeclaredProcedure receives the address of this vector, so it is kept at namespace scope,
    // where it outlives the procedures.
    const std::vector<Declared> kReturnsAndTwoInputs = {
        {SQL_RETURN_VALUE, 0}, {SQL_PARAM_INPUT, 1, true}, {SQL_PARAM_INPUT, 2, true}};

    /// The columns a native query describes (one INTEGER x) and the parameter types it was handed.
    class NativeRows : public DSIExtNativeResultSet
    {
    public:
        // The value list is ignored, so the description is the same for any query. The column name
        // x differs from the a that most declared lists use, which shows whether the names came
        // from here or from the COLUMNS clause.
        AutoPtr<DSI::DSIResultSetColumns> DescribeResultColumns(AEValueList*) override
        {
            AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns());
            AutoPtr<DSI::DSIColumnMetadata> metadata(new DSI::DSIColumnMetadata());
            // The name has to be set before the next statement, which moves the metadata into the
            // column and leaves this pointer without it.
            metadata->m_name = talvo_wstring("x");
            columns->AddColumn(new DSI::DSIResultSetColumn(Types().CreateNewSqlTypeMetadata(SQL_INTEGER), std::move(metadata)));
            return columns;
        }

        /// Records each type as "sqltype" or "sqltype/leading/precision" for intervals, "-" for none.
        void SetParameterMetadata(Support::AutoVector<Support::SqlTypeMetadata>& io_types, bool in_isFirst) override
        {
            // The flags also count the calls. A successful build is expected to leave exactly one
            // entry, true, even for a query without PASSING values.
            m_firsts.push_back(in_isFirst);
            for (Support::SqlTypeMetadata* type : io_types)
            {
                if (nullptr == type)
                {
                    // A null entry stands for a parameter without a type, such as a bare marker.
                    // The placeholder keeps the recorded list aligned with the parameters, and the
                    // continue avoids dereferencing the null.
                    m_types.push_back("-");
                    continue;
                }
                std::string text = std::to_string(type->GetSqlType());
                if (type->IsIntervalType())
                {
                    // The leading precision comes first and the fractional seconds second, so
                    // DAY(4) TO SECOND(3) is recorded with "/4/3" after the type number.
                    text += "/" + std::to_string(type->GetIntervalPrecision()) + "/" + std::to_string(type->GetPrecision());
                }
                m_types.push_back(text);
            }
        }

        std::vector<bool> m_firsts;
        std::vector<std::string> m_types;
    };

    /// The table engine with procedure p, a native result set when m_native is set, and the rows
    /// of the special-columns catalog request in m_rows.
    class DmlEngine : public TableEngine
    {
    public:
        using TableEngine::TableEngine;

        SharedPtr<DSIExtProcedure> OpenProcedure(const talvo_wstring& in_catalog, const talvo_wstring& in_schema,
                                                 const talvo_wstring& in_procedure) override
        {
            // The request is recorded before the name is compared, so a look-up that misses can be
            // checked as well. The tests use this to see which catalog and schema the builder
            // settled on.
            m_procedureRequests.push_back(TextOf(in_catalog) + "|" + TextOf(in_schema) + "|" + TextOf(in_procedure));
            if ("p" != TextOf(in_procedure))
            {
                // The empty pointer is how this engine reports an unknown procedure, and the
                // builder turns it into StoredProcedureNotFound. Just the name is compared, case
                // included; catalog and schema do not affect the match.
                return SharedPtr<DSIExtProcedure>();
            }
            return SharedPtr<DSIExtProcedure>(new DeclaredProcedure(&kReturnsAndTwoInputs, {ROWS}, true));
        }

        SharedPtr<DSIExtNativeResultSet> CreateNativeResultSet(const talvo_wstring& in_text,
                                                               const std::vector<talvo_wstring>& in_names) override
        {
            // Without a result set the call goes to the base engine, whose refusal
            // NativeQueriesWithoutEngineSupportAreRefusedByTheEngine expects. Nothing is recorded
            // on that path.
            if (m_native.IsNull())
            {
                return TableEngine::CreateNativeResultSet(in_text, in_names);
            }
            m_nativeText = TextOf(in_text);
            for (const talvo_wstring& name : in_names)
            {
                // Names are appended and not cleared between calls, so a test that compares them
                // needs a new engine for each build.
                m_nativeNames.push_back(TextOf(name));
            }
            return m_native;
        }

        std::vector<std::string> m_procedureRequests;
        // The pointer is shared with the builder, so a test can still read the recorded types and
        // flags here after the build, including one that was refused.
        SharedPtr<NativeRows> m_native;
        std::string m_nativeText;
        std::vector<std::string> m_nativeNames;
    };

    /// A special-columns row naming a column of s.t.
    TalvoTest::Row RowIdRow(const char* in_column)
    {
        // Just the column name varies; the row says INTEGER for whichever column is passed. The
        // columns named by such rows are those a RETURN clause may use without the mask bit that
        // lifts the row identifier check.
        return TalvoTest::Row{{DSI::DSI_CATALOG_NAME_COLUMN_TAG, TalvoTest::Str("main")},
                   {DSI::DSI_SCHEMA_NAME_COLUMN_TAG, TalvoTest::Str("s")},
                   {DSI::DSI_TABLE_NAME_COLUMN_TAG, TalvoTest::Str("t")},
                   {DSI::DSI_SCOPE_COLUMN_TAG, TalvoTest::Num(SQL_SCOPE_SESSION)},
                   {DSI::DSI_COLUMN_NAME_COLUMN_TAG, TalvoTest::Str(in_column)},
                   {DSI::DSI_DATA_TYPE_COLUMN_TAG, TalvoTest::Num(SQL_INTEGER)},
                   {DSI::DSI_TYPE_NAME_COLUMN_TAG, TalvoTest::Str("INTEGER")}};
    }

    std::vector<talvo_uint16> IndexesOf(const AETable& in_table)
    {
        // The copy gives the tests a vector to compare with a literal. The indexes are zero-based
        // and come in the order of the table's own container, not in the order of the SET clause.
        return std::vector<talvo_uint16>(in_table.GetUpdatedColumnIndexes().begin(),
                                         in_table.GetUpdatedColumnIndexes().end());
    }
}

/// One statement's world: a connection whose properties are set before the first build (the
/// context keeps what it first reads), the parser's connection and the engine.
class DmlWorld
{
public:
    DmlWorld()
    {
        // These are defaults for a writable source that has schemas. A test may replace one with
        // Set after construction, as long as it does so before its first Build, because the
        // context keeps the values it has read.
        Set(DSI::DSI_CONN_SCHEMA_TERM, AttributeData::MakeNewWStringAttributeData(talvo_wstring(L"schema")));
        Set(DSI::DSI_CONN_CATALOG_NAME_SEPARATOR, AttributeData::MakeNewWStringAttributeData(talvo_wstring(L".")));
        Set(DSI::DSI_CONN_DATA_SOURCE_READ_ONLY, AttributeData::MakeNewWStringAttributeData(talvo_wstring(L"N")));
        Set(DSI::DSI_CONN_ACCESS_MODE, AttributeData::MakeNewUInt32AttributeData(SQL_MODE_READ_WRITE));
        // INTEGER and INT both lead to SQL_INTEGER, so the cases may use either spelling. A type
        // name without a row here, such as NOSUCH, is refused.
        m_engine.m_typeRows = {TalvoTest::TypeRow("INTEGER", SQL_INTEGER), TalvoTest::TypeRow("INT", SQL_INTEGER),
                               TalvoTest::TypeRow("VARCHAR", SQL_VARCHAR), TalvoTest::TypeRow("DOUBLE", SQL_DOUBLE)};
    }

    void Set(DSI::DSIConnPropertyKey in_key, AutoPtr<AttributeData> in_value)
    {
        m_statement.m_engineConnection.Set(in_key, std::move(in_value));
    }

    /// "built", or the refusal of parsing and building in_sql; the statement stays in m_built.
    std::string Build(const std::string& in_sql)
    {
        // Both results of an earlier build are dropped first, the statement before the tree it was
        // built from. After a refusal m_built is therefore null and not a leftover of the previous
        // statement.
        m_built = AutoPtr<AEStatement>();
        m_root.reset();
        try
        {
            // Parsing is inside the lambda here, so its refusals are reported in the same way as
            // those of the builder. An ErrorException that BuilderRefusal lets through is caught
            // below and returned as its message key or text, which gives the tests one string for
            // either route.
            const std::string refusal = BuilderRefusal([&] {
                m_root.reset(PSParser::Parse(&m_parserConnection, TalvoTest::ParserWide(in_sql), false));
                m_built = AEAetBuilder::Build(m_root->GetRootNode(), &m_engine);
            });
            return refusal.empty() ? "built" : refusal;
        }
        catch (const Support::ErrorException& e)
        {
            return TextOf(e.GetMessageKeyOrText());
        }
    }

    /// The return-escape mask, for the parser's limit check and the builder alike.
    void SetReturnMask(talvo_uint32 in_mask)
    {
        // The same mask is stored in two forms, as decimal text for the parser's connection and as
        // a 32-bit number for the engine's. Setting just one would let the limit check and the
        // builder disagree.
        m_parserConnection.Set(DSI::DSI_CONN_RETURN_ESCAPE_CLAUSE, std::to_string(in_mask));
        Set(DSI::DSI_CONN_RETURN_ESCAPE_CLAUSE, AttributeData::MakeNewUInt32AttributeData(in_mask));
    }

    /// The indexes and default flags of the context's parameters, as "1", "2d" ...
    std::vector<std::string> Parameters()
    {
        std::vector<std::string> parameters;
        for (AEParameter* parameter : m_engine.GetContext()->GetParameters())
        {
            // A "d" after the index marks a parameter that takes its default. The list follows the
            // order in which the context holds the parameters, so comparisons check order as well
            // as numbers.
            parameters.push_back(std::to_string(parameter->GetIndex()) + (parameter->UseDefaultValue() ? "d" : ""));
        }
        return parameters;
    }

    AEProcedure& Procedure()
    {
        // The function returns a reference, so a fatal ASSERT cannot be used in it, and a wrong
        // node type would be reported and then cast anyway. Callers have to assert that the build
        // gave "built" first, since m_built is null after a refusal.
        EXPECT_EQ(AE_NT_STMT_PROCEDURE_CALL, m_built->GetNodeType());
        return *static_cast<AEProcedureCall*>(m_built.Get())->GetOperand();
    }

    // The order of these members matters. The engine is constructed with the address of the
    // statement, so the statement must come first. Destruction runs in reverse, so the built
    // statement goes before the parse tree, the engine and the connections.
    TalvoTest::EngineTestStatement m_statement;
    TalvoTest::ParserTestConnection m_parserConnection;
    DmlEngine m_engine{&m_statement};
    std::unique_ptr<PSRootParseNode> m_root;
    AutoPtr<AEStatement> m_built;
};

class AEDmlStatementBuilderTest : public RelationalNodeTest
{
};

TEST_F(AEDmlStatementBuilderTest, ProcedureCallsTakeTheirArgumentsInMarkerOrder)
{
    struct Case
    {
        const char* sql;
        bool hasReturnValue;
        std::vector<AENodeType> arguments;
        std::vector<std::string> parameters; // of the context, after the build
    };
    // Three numberings meet here. Markers count from 1 in the order written, with the return value
    // first. Empty parentheses number the defaults by description, giving 2 and 3. An argument
    // left out of a written list gets 65535 instead of a position, so p(,) yields that index
    // twice.
    const std::vector<Case> cases = {
        // Empty parentheses: every input with its default, numbered over all descriptions.
        {"{call p()}", false, {AE_NT_VX_PARAMETER, AE_NT_VX_PARAMETER}, {"2d", "3d"}},
        {"{? = call p()}", true, {AE_NT_VX_PARAMETER, AE_NT_VX_PARAMETER, AE_NT_VX_PARAMETER}, {"1", "2d", "3d"}},
                {"{call p(1, ?)}", false, {AE_NT_VX_LITERAL, AE_NT_VX_PARAMETER}, {"1"}},
        {"{?=call p(?, ?)}", true, {AE_NT_VX_PARAMETER, AE_NT_VX_PARAMETER, AE_NT_VX_PARAMETER}, {"1", "2", "3"}},
        // Each omitted argument keeps its own default.
        {"{call p(,)}", false, {AE_NT_VX_PARAMETER, AE_NT_VX_PARAMETER}, {"65535d", "65535d"}},
        {"{? = call p(?, )}", true, {AE_NT_VX_PARAMETER, AE_NT_VX_PARAMETER, AE_NT_VX_PARAMETER}, {"1", "2", "65535d"}},
        {"{CALL p(1 + 2, ?)}", false, {AE_NT_VX_ADD, AE_NT_VX_PARAMETER}, {"1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sql);
        DmlWorld world;
        ASSERT_EQ("built", world.Build(c.sql));
        AEProcedure& procedure = world.Procedure();
        EXPECT_EQ(c.hasReturnValue, procedure.HasReturnValue());
        std::vector<AENodeType> arguments;
        // The return-value target counts as the first argument, so "{?=call p(?, ?)}" has three
        // children and "{call p(1, ?)}" has two. A procedure built with the target missing from
        // this list would fail the comparison even if HasReturnValue were right.
        for (size_t i = 0; i < procedure.GetArguments()->GetChildCount(); ++i)
        {
            arguments.push_back(procedure.GetArguments()->GetChild(i)->GetNodeType());
        }
        EXPECT_EQ(c.arguments, arguments);
        EXPECT_EQ(c.parameters, world.Parameters());
    }
}

TEST_F(AEDmlStatementBuilderTest, ProcedureLookUpAndItsRefusals)
{
    struct Case
    {
        const char* sql;
        const wchar_t* schemaTerm; // empty: the source has no schemas
        std::string outcome;
        std::string request; // the data engine's procedure request
    };
    // The expected request shows how an unqualified name is completed: the catalog becomes main
    // and the schema stays null. The last case is refused for its argument, yet its request is
    // there, so the procedure is looked up before the arguments are resolved.
    const std::vector<Case> cases = {
        {"{call nosuch(1)}", L"schema", "StoredProcedureNotFound nosuch", "main|<null>|nosuch"},
        // The adjusted catalog shows in the message.
        {"{call s.nosuch(1)}", L"schema", "StoredProcedureNotFound main.s.nosuch", "main|s|nosuch"},
        {"{call main.s.p(1, 2)}", L"schema", "built", "main|s|p"},
        // Without an argument list only the return-value target is passed, which the call check refuses.
        {"{? = call p}", L"schema", "InvalidNumberProcedureParameters p 2 0", "main|<null>|p"},
        // Without schemas the schema written becomes the catalog, and a miss names the procedure.
        {"{call s.nosuch(1)}", L"", "StoredProcedureNotFound nosuch", "s|<null>|nosuch"},
        // Arguments see no tables.
        {"{call p(a)}", L"schema", "ColumnNotFound a", "main|<null>|p"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sql);
        DmlWorld world;
        // This replaces the schema term the constructor set, and it must precede Build because the
        // context reads the property once.
        world.Set(DSI::DSI_CONN_SCHEMA_TERM, AttributeData::MakeNewWStringAttributeData(talvo_wstring(c.schemaTerm)));
        EXPECT_EQ(c.outcome, world.Build(c.sql));
        // The comparison with a one-element vector also proves that the builder asks for the
        // procedure once, whether the call builds or is refused.
        EXPECT_EQ(std::vector<std::string>{c.request}, world.m_engine.m_procedureRequests);
        // The one case that builds has no markers, and the others are refused. A refusal has to
        // leave the context without parameters, even for "{? = call p}", which contains a marker.
        EXPECT_TRUE(world.Parameters().empty());
    }
}

TEST_F(AEDmlStatementBuilderTest, NativeQueriesWithoutEngineSupportAreRefusedByTheEngine)
{
    DmlWorld world;
    // The world is left without a native result set, so the engine takes the base path. Both
    // column types are known, which leaves the engine as the one to refuse.
    EXPECT_EQ("FuncNotSupported", world.Build("{NATIVE 'SELECT 1' COLUMNS (x INTEGER, y VARCHAR)}"));
    // The PASSING values were built before the engine refused; a failed build registers none.
    EXPECT_EQ("FuncNotSupported", world.Build("{NATIVE 'SELECT ?' PASSING (?) COLUMNS (a INT)}"));
    EXPECT_TRUE(world.Parameters().empty());
}

TEST_F(AEDmlStatementBuilderTest, NativeQueriesHandTheirTextNamesAndTypesToTheEngine)
{
    struct Case
    {
        const char* sql;
        std::string outcome;
        std::vector<std::string> columns;
        std::vector<std::string> names;
        std::vector<std::string> types;
    };
    const std::string integer = std::to_string(SQL_INTEGER);
    // The names and types of the refused cases tell how far the build got. For a bare marker the
    // engine has already received one empty name and one missing type before the refusal. For the
    // unknown type NOSUCH both lists are empty, so the engine was not reached. An unnamed value
    // passes an empty name to keep its position: "1 : INTEGER AS p1, 2" gives p1 and "".
    const std::vector<Case> cases = {
        {"{NATIVE 'f' COLUMNS (x INTEGER, y VARCHAR)}", "built", {"x", "y"}, {}, {}},
        // Without declared columns the result set describes them.
        {"{NATIVE 'f' COLUMNS ()}", "built", {"x"}, {}, {}},
        {"{NATIVE 'f' PASSING (1 : INTEGER AS p1, 2) COLUMNS (a INT)}", "built", {"a"}, {"p1", ""},
         {integer, std::to_string(SQL_SMALLINT)}},
        // A value without a type takes its own; a written type wins over the value's.
        {"{NATIVE 'f' PASSING ('x' : DOUBLE AS d, 'y') COLUMNS (a INT)}", "built", {"a"}, {"d", ""},
         {std::to_string(SQL_DOUBLE), std::to_string(SQL_WCHAR)}},
        {"{NATIVE 'f' PASSING (1 : INTERVAL DAY(4) TO SECOND(3)) COLUMNS (a INT)}", "built", {"a"}, {""},
         {std::to_string(SQL_INTERVAL_DAY_TO_SECOND) + "/4/3"}},
        // A marker has no type of its own; one written is taken.
        {"{NATIVE 'f' PASSING (? : INTEGER AS m) COLUMNS (a INT)}", "built", {"a"}, {"m"}, {integer}},
        {"{NATIVE 'f' PASSING (?) COLUMNS (a INT)}", "InvalidSqlDataTypeSpecified NULL", {}, {""}, {"-"}},
        {"{NATIVE 'f' PASSING (1 : NOSUCH) COLUMNS (a INT)}", "InvalidSqlDataTypeSpecified NOSUCH", {}, {}, {}},
        {"{NATIVE 'f' COLUMNS (x INT, X INT)}", "NonUniqueColRef X", {}, {}, {}},
        {"{NATIVE 'f' COLUMNS (x NOSUCH)}", "InvalidSqlDataTypeSpecified NOSUCH", {}, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sql);
        DmlWorld world;
        world.m_engine.m_native = SharedPtr<NativeRows>(new NativeRows());
        ASSERT_EQ(c.outcome, world.Build(c.sql));
        // These two checks stand before the test of the outcome on purpose, so that they run for
        // refused queries too.
        EXPECT_EQ(c.names, world.m_engine.m_nativeNames);
        EXPECT_EQ(c.types, world.m_engine.m_native->m_types);
        if ("built" != c.outcome)
        {
            continue;
        }
        EXPECT_EQ("f", world.m_engine.m_nativeText);
        EXPECT_EQ(std::vector<bool>{true}, world.m_engine.m_native->m_firsts);
        AERelationalExpr* relation = static_cast<AEQuery*>(world.m_built.Get())->GetOperand()->GetAsRelationalExpr();
        ASSERT_EQ(AE_NT_RX_NATIVE, relation->GetNodeType());
        EXPECT_EQ(c.columns, ColumnNames(*relation));
        // The copy is made, the original is released, and the columns are read again through the
        // copy. This fails if the clone leans on something that the original statement owned.
        AutoPtr<AENode> copy(world.m_built->Clone());
        world.m_built = AutoPtr<AEStatement>();
        EXPECT_EQ(c.columns, ColumnNames(*static_cast<AEQuery*>(copy.Get())->GetOperand()->GetAsRelationalExpr()));
    }
}

TEST_F(AEDmlStatementBuilderTest, NativeColumnNamesCompareUnderTheConnectionsCaseRule)
{
    // The case rule is read once per context, so each value of the flag needs its own world. The
    // three builds inside one pass can share it, because they run under the same rule.
    for (const bool sensitive : {false, true})
    {
        SCOPED_TRACE(sensitive);
        DmlWorld world;
        world.Set(DSI::DSI_CONN_IDENTIFIER_CASE,
                  AttributeData::MakeNewUInt16AttributeData(sensitive ? SQL_IC_SENSITIVE : SQL_IC_MIXED));
        world.m_engine.m_native = SharedPtr<NativeRows>(new NativeRows());
        // Under the mixed rule x and X are one name and the second is reported. Under the
        // sensitive rule they are two columns, and the repeated x of the next check is still
        // refused.
        EXPECT_EQ(sensitive ? "built" : "NonUniqueColRef X", world.Build("{NATIVE 'f' COLUMNS (x INT, X INT)}"));
        EXPECT_EQ("NonUniqueColRef x", world.Build("{NATIVE 'f' COLUMNS (x INT, x INT)}"));
        // A quoted name follows the quoted-identifier rule (case-sensitive here).
        EXPECT_EQ("built", world.Build("{NATIVE 'f' COLUMNS (x INT, \"X\" INT)}"));
    }
}

TEST_F(AEDmlStatementBuilderTest, DeleteUpdateAndUpsertMarkTheirTargets)
{
    DmlWorld world;
    ASSERT_EQ("built", world.Build("DELETE FROM t"));
    ASSERT_EQ(AE_NT_STMT_SEARCHEDDELETE, world.m_built->GetNodeType());
    AESearchedDelete* deletion = world.m_built->GetAsSearchedDelete();
    EXPECT_TRUE(deletion->GetLeftOperand()->IsDelete());
    // A missing WHERE becomes a constant true condition, not a null operand, so code that walks
    // the statement finds a condition either way. The update and the upsert below are held to the
    // same rule.
    EXPECT_EQ(AE_NT_BX_BOOLEAN_TRUE, deletion->GetRightOperand()->GetNodeType());
    // An opened table is recorded as catalog, schema, name and a flag that is 1 for writing. The
    // last entry belongs to this build, since the list keeps growing while the world is reused.
    EXPECT_EQ("main||t|1", world.m_engine.m_opened.back());

    ASSERT_EQ("built", world.Build("UPDATE t SET c = 'x', a = b + 1"));
    AESearchedUpdate* update = world.m_built->GetAsSearchedUpdate();
    EXPECT_TRUE(update->GetFirstOperand()->IsUpdate());
    // The SET list names c and then a, but the indexes are 0 and 2, in the order of the table's
    // columns. The set clauses themselves are counted separately below.
    EXPECT_EQ((std::vector<talvo_uint16>{0, 2}), IndexesOf(*update->GetFirstOperand()));
    EXPECT_EQ(2U, update->GetSecondOperand()->GetChildCount());
    EXPECT_EQ(AE_NT_BX_BOOLEAN_TRUE, update->GetThirdOperand()->GetNodeType());

    ASSERT_EQ("built", world.Build("UPSERT t SET b = 1"));
    AESearchedUpsert* upsert = world.m_built->GetAsSearchedUpsert();
    EXPECT_TRUE(upsert->GetFirstOperand()->IsUpsert());
    EXPECT_EQ((std::vector<talvo_uint16>{1}), IndexesOf(*upsert->GetFirstOperand()));
    EXPECT_EQ(AE_NT_BX_BOOLEAN_TRUE, upsert->GetThirdOperand()->GetNodeType());
}

TEST_F(AEDmlStatementBuilderTest, InsertSourcesAndTheirChecks)
{
    DmlWorld world;
    ASSERT_EQ("built", world.Build("INSERT INTO t DEFAULT VALUES"));
    ASSERT_EQ(AE_NT_STMT_INSERT_DEFAULTS, world.m_built->GetNodeType());
    EXPECT_EQ("main||t|1", world.m_engine.m_opened.back());

    ASSERT_EQ("built", world.Build("INSERT INTO t (c, a) SELECT 'x', x FROM u"));
    ASSERT_EQ(AE_NT_STMT_INSERT, world.m_built->GetNodeType());
    AEInsert* insert = world.m_built->GetAsInsert();
    ASSERT_EQ(2U, insert->GetInsertColumns()->GetChildCount());
    // The insert columns keep the order written, c before a, because the values of the source are
    // matched to them by position.
    EXPECT_EQ("c", TextOf(insert->GetInsertColumns()->GetChild(0)->GetAsValueExpr()->GetColumnMetadata()->m_name));
    // Neither mark is set on the target of an insert, unlike the targets in
    // DeleteUpdateAndUpsertMarkTheirTargets.
    EXPECT_FALSE(insert->GetLeftOperand()->IsUpdate() || insert->GetLeftOperand()->IsDelete());
    // The target is opened for writing, the source's tables for reading.
    EXPECT_EQ((std::vector<std::string>{"main||t|1", "main||u|0"}),
              std::vector<std::string>(world.m_engine.m_opened.end() - 2, world.m_engine.m_opened.end()));

    // Without a column list the source must supply a value for each of the three columns of t,
    // which a, x, 'c' does.
    EXPECT_EQ("built", world.Build("INSERT INTO t SELECT a, x, 'c' FROM u"));
    EXPECT_EQ("built", world.Build("INSERT INTO t SELECT * FROM t"));
    // The same table is both target and source here. The last entry ends in 0, so the second
    // opening is for reading and does not reuse the writable one of the target.
    EXPECT_EQ("main||t|0", world.m_engine.m_opened.back());
}

TEST_F(AEDmlStatementBuilderTest, StatementsAndTheirRefusalsInTheOrderOfTheChecks)
{
    struct Case
    {
        const char* sql;
        bool readOnly;
        std::string outcome;
    };
    // Many cases hold two errors or pair a bad name with a read-only source, and the outcome tells
    // which check runs first. The count messages give the expected number before the supplied one:
    // "2 1" for VALUES (1, 2), (3) comes from the second row, so the rows are checked one by one.
    const std::vector<Case> cases = {
        // Read-only comes first, before the table is looked for.
        {"DELETE FROM nosuch", true, "InvalidOpDriverReadOnly DELETE"},
        {"UPDATE nosuch SET a = 1", true, "InvalidOpDriverReadOnly UPDATE"},
        {"INSERT INTO nosuch DEFAULT VALUES", true, "InvalidOpDriverReadOnly INSERT"},
        {"UPSERT nosuch SET a = 1", true, "InvalidOpDriverReadOnly UPSERT"},
        {"MERGE INTO nosuch USING u ON a = 1 WHEN MATCHED THEN UPDATE SET a = 1", true, "InvalidOpDriverReadOnly MERGE"},
        {"DELETE FROM nosuch", false, "TableOrViewNotFound .."},
        {"UPDATE t SET zz = 1", false, "ColumnNotFound zz"},
        {"UPDATE t SET a = 1, a = 2", false, "DuplicatedUpdateColumnName a"},
        {"UPSERT t SET a = 1, a = 2", false, "DuplicatedUpdateColumnName a"},
        {"UPDATE t SET a = SUM(b)", false, "AggrFunctionNotInSelListOrHaving"},
        {"UPSERT t SET a = COUNT(*)", false, "AggrFunctionNotInSelListOrHaving"},
        {"INSERT INTO t (a, a) SELECT x, y FROM u", false, "DuplicateInsertColumn a"},
        {"INSERT INTO t (a, b) SELECT x FROM u", false, "InvalidNumberInsertValues"},
        {"INSERT INTO t (zz) SELECT x FROM u", false, "ColumnNotFound zz"},
        // The source cannot see the target's columns.
        {"INSERT INTO t (a) SELECT b", false, "ColumnNotFound b"},
        {"DELETE FROM t WHERE zz = 1", false, "ColumnNotFound zz"},
        {"DELETE FROM t WHERE SUM(a) > 1", false, "AggrFunctionInWhere"},
        {"UPDATE t SET a = 1 WHERE COUNT(*) > 1", false, "AggrFunctionInWhere"},
        // The SET list is built before the condition.
        {"UPDATE t SET zz = 1 WHERE yy = 2", false, "ColumnNotFound zz"},
        {"UPSERT t SET a = 1 WHERE zz IS NULL", false, "ColumnNotFound zz"},
        {"INSERT INTO t (a, a) VALUES (1, 2)", false, "DuplicateInsertColumn a"},
        {"INSERT INTO t (c, a) VALUES ('x', 1, 2)", false, "InvalidNumberInsertValues 2 3"},
        {"INSERT INTO t (a, b) VALUES (1, 2), (3)", false, "InvalidNumberInsertValues 2 1"},
        {"INSERT INTO t (a) VALUES (b)", false, "ColumnNotFound b"},
        {"INSERT INTO t (a) VALUES (COUNT(*))", false, "AggrFunctionNotInSelListOrHaving"},
        {"INSERT INTO t (a) VALUES (MAX(1))", false, "AggrFunctionNotInSelListOrHaving"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sql);
        DmlWorld world;
        // The default from the constructor is replaced before the first build. With "Y" even a
        // table that does not exist ends in the read-only refusal.
        world.Set(DSI::DSI_CONN_DATA_SOURCE_READ_ONLY,
                  AttributeData::MakeNewWStringAttributeData(talvo_wstring(c.readOnly ? L"Y" : L"N")));
        const std::string outcome = world.Build(c.sql);
        // Just the beginning of the outcome is compared, so a case may leave out the tail of a
        // message. A longer expectation still fails against a shorter outcome, because substr
        // returns what there is.
        EXPECT_EQ(c.outcome, outcome.substr(0, c.outcome.size()));
        EXPECT_TRUE(world.Parameters().empty());
    }
}

TEST_F(AEDmlStatementBuilderTest, MarkersInEveryValuePositionOfDml)
{
    struct Case
    {
        const char* sql;
        std::vector<std::string> parameters;
    };
    // Numbers follow the text of the statement across its clauses. The rows of VALUES continue one
    // count, so (?, ?), (?, ? + 1) gives 1 to 4, and a MERGE counts through ON, then SET, then
    // VALUES.
    const std::vector<Case> cases = {
        {"UPDATE t SET a = ?, b = ? + 1", {"1", "2"}},
        {"UPSERT t SET c = ?", {"1"}},
        {"INSERT INTO t (a, b) SELECT ?, x + ? FROM u", {"1", "2"}},
        {"INSERT INTO t (a, b) VALUES (?, ?), (?, ? + 1)", {"1", "2", "3", "4"}},
        {"UPDATE t SET a = ? WHERE b = ? AND c = ?", {"1", "2", "3"}},
        {"DELETE FROM t WHERE a BETWEEN ? AND ?", {"1", "2"}},
        {"UPSERT t SET a = ? WHERE b IN (?, ?)", {"1", "2", "3"}},
        {"MERGE INTO t USING u ON t.a = ? WHEN MATCHED THEN UPDATE SET b = ? WHEN NOT MATCHED THEN INSERT (a) VALUES (?)",
         {"1", "2", "3"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sql);
        DmlWorld world;
        ASSERT_EQ("built", world.Build(c.sql));
        EXPECT_EQ(c.parameters, world.Parameters());
    }
}

TEST_F(AEDmlStatementBuilderTest, ReturnEscapeOfEachKindChecksTheRowIdentifierOnlyForItsOwnKind)
{
    struct Case
    {
        const char* sql;
        talvo_uint32 mask;
        std::string outcome;
        AENodeType statement;
    };
    // A kind of statement has one bit that allows the escape and a second that lifts the row
    // identifier check. For DELETE, 0x100 allows it and adding 0x200 admits c and b as well. A
    // VALUES list with one row goes by 0x1 and 0x2, and one with two rows by 0x4 and 0x8, so 0x7
    // still refuses b there. An unknown column such as zz is refused even with the check lifted.
    const std::vector<Case> cases = {
        {"{RETURN a FROM 'DELETE FROM t'}", 0x100, "built", AE_NT_STMT_SEARCHEDDELETE},
        {"{RETURN c, b FROM 'DELETE FROM t'}", 0x100, "RECInvalidColumns b, c", AE_NT_STMT_SEARCHEDDELETE},
        {"{RETURN c, b FROM 'DELETE FROM t'}", 0x300, "built", AE_NT_STMT_SEARCHEDDELETE},
        {"{RETURN b FROM 'UPDATE t SET a = 1'}", 0x40, "RECInvalidColumns b", AE_NT_STMT_SEARCHEDUPDATE},
        {"{RETURN a FROM 'UPDATE t SET a = ?'}", 0x40, "built", AE_NT_STMT_SEARCHEDUPDATE},
        {"{RETURN b FROM 'UPDATE t SET a = 1'}", 0xC0, "built", AE_NT_STMT_SEARCHEDUPDATE},
        {"{RETURN b FROM 'INSERT INTO t DEFAULT VALUES'}", 0x1, "RECInvalidColumns b", AE_NT_STMT_INSERT_DEFAULTS},
        {"{RETURN b FROM 'INSERT INTO t DEFAULT VALUES'}", 0x3, "built", AE_NT_STMT_INSERT_DEFAULTS},
        {"{RETURN b FROM 'INSERT INTO t (a) SELECT x FROM u'}", 0x10, "RECInvalidColumns b", AE_NT_STMT_INSERT},
        {"{RETURN b FROM 'INSERT INTO t (a) SELECT x FROM u'}", 0x30, "built", AE_NT_STMT_INSERT},
        // Another kind's ANY mask does not lift the check of this kind.
        {"{RETURN b FROM 'INSERT INTO t (a) SELECT x FROM u'}", 0x13, "RECInvalidColumns b", AE_NT_STMT_INSERT},
        {"{RETURN b FROM 'INSERT INTO t DEFAULT VALUES'}", 0x31, "RECInvalidColumns b", AE_NT_STMT_INSERT_DEFAULTS},
        {"{RETURN b FROM 'INSERT INTO t (a) VALUES (1)'}", 0x3, "built", AE_NT_STMT_INSERT},
        {"{RETURN b FROM 'INSERT INTO t (a) VALUES (1), (2)'}", 0x5, "RECInvalidColumns b", AE_NT_STMT_INSERT},
        {"{RETURN b FROM 'INSERT INTO t (a) VALUES (1), (2)'}", 0x7, "RECInvalidColumns b", AE_NT_STMT_INSERT},
        {"{RETURN b FROM 'INSERT INTO t (a) VALUES (1), (2)'}", 0xF, "built", AE_NT_STMT_INSERT},
        {"{RETURN a FROM 'DELETE FROM t WHERE b = 1'}", 0x100, "built", AE_NT_STMT_SEARCHEDDELETE},
        {"{RETURN zz FROM 'DELETE FROM t'}", 0x300, "ColumnNotFound zz", AE_NT_STMT_SEARCHEDDELETE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sql);
        DmlWorld world;
        // Column a is the one row identifier, so RETURN a passes without the second bit, while b
        // and c need it. Rows and mask must be in place before the build reads them.
        world.m_engine.m_rows = {RowIdRow("a")};
        world.SetReturnMask(c.mask);
        ASSERT_EQ(c.outcome, world.Build(c.sql));
        // The statement kind given in a refused case is not compared, since there is no statement
        // to look at.
        if ("built" != c.outcome)
        {
            continue;
        }
        // The escape wraps the statement: the left operand lists the returned columns and the
        // right operand is the statement parsed from the quoted text.
        ASSERT_EQ(AE_NT_STMT_MODIFIED_ROWS, world.m_built->GetNodeType());
        AEModifiedRows* rows = static_cast<AEModifiedRows*>(world.m_built.Get());
        EXPECT_EQ(c.statement, rows->GetRightOperand()->GetNodeType());
        EXPECT_EQ(AE_NT_VX_COLUMN, rows->GetLeftOperand()->GetChild(0)->GetNodeType());
    }
}

TEST_F(AEDmlStatementBuilderTest, ReturnEscapeOverAReadOnlySourceNamesTheWrappedStatement)
{
    for (const char* kind : {"DELETE FROM t", "UPDATE t SET a = 1", "INSERT INTO t DEFAULT VALUES"})
    {
        DmlWorld world;
        // The mask sets the ten low bits, which admits each kind used here and lifts the
        // identifier check. The read-only refusal is then what remains to stop the build.
        world.SetReturnMask(0x3FF);
        world.Set(DSI::DSI_CONN_DATA_SOURCE_READ_ONLY, AttributeData::MakeNewWStringAttributeData(talvo_wstring(L"Y")));
        const std::string statement(kind);
        // The first six characters are the verb, since DELETE, UPDATE and INSERT all have six
        // letters. A MERGE added to the list would need another way to cut its name.
        EXPECT_EQ("InvalidOpDriverReadOnly " + statement.substr(0, 6), world.Build("{RETURN a FROM '" + statement + "'}"));
    }
}

TEST_F(AEDmlStatementBuilderTest, CopiesOfBuiltStatementsOutliveTheirSources)
{
    for (const char* sql : {"{? = call p(?, 2)}", "DELETE FROM t", "UPDATE t SET a = b + 1", "UPSERT t SET c = 'x'",
                            "INSERT INTO t DEFAULT VALUES", "INSERT INTO t (a) SELECT x FROM u",
                            "{RETURN a, b FROM 'UPDATE t SET a = 1'}", "INSERT INTO t (c, a) VALUES ('x', ?), ('y', 2)",
                            "DELETE FROM t WHERE a IN (SELECT x FROM u WHERE u.k = t.b)",
                            "MERGE INTO t AS z USING u ON z.a = u.a WHEN MATCHED THEN UPDATE SET b = u.x, c = DEFAULT "
                            "WHEN NOT MATCHED THEN INSERT (a, c) VALUES (u.a, DEFAULT)"})
    {
        SCOPED_TRACE(sql);
        DmlWorld world;
        world.m_engine.m_rows = {RowIdRow("a"), RowIdRow("b")};
        world.SetReturnMask(0x3FF);
        ASSERT_EQ("built", world.Build(sql));
        // The order is the point of the test. The copy is taken while the statement lives, then
        // the statement and its parse tree are destroyed, and Validate runs last, so a copy that
        // still relied on either would show it there.
        AutoPtr<AENode> copy(world.m_built->Clone());
        world.m_built = AutoPtr<AEStatement>();
        world.m_root.reset();
        // The clone of a root must be a root too, with no link back to the tree it was copied
        // from.
        EXPECT_EQ(nullptr, copy->GetParent());
        copy->Validate();
    }
}
TEST_F(AEDmlStatementBuilderTest, ConditionsOfDeleteUpdateAndUpsertSeeTheTarget)
{
    DmlWorld world;
    ASSERT_EQ("built", world.Build("DELETE FROM t WHERE a = 1"));
    // The condition sits in different places: it is the right operand of a delete and the third
    // operand of an update or upsert, after the table and the SET list.
    EXPECT_EQ(AE_NT_BX_COMPARISON, world.m_built->GetAsSearchedDelete()->GetRightOperand()->GetNodeType());
    ASSERT_EQ("built", world.Build("UPDATE t SET a = b + 1 WHERE c = 'x' AND b > 0"));
    EXPECT_EQ(AE_NT_BX_AND, world.m_built->GetAsSearchedUpdate()->GetThirdOperand()->GetNodeType());
    ASSERT_EQ("built", world.Build("UPSERT t SET a = 1 WHERE b IS NULL"));
    EXPECT_EQ(AE_NT_BX_NULL, world.m_built->GetAsSearchedUpsert()->GetThirdOperand()->GetNodeType());
    // A subquery of the condition may refer to the target.
    EXPECT_EQ("built", world.Build("DELETE FROM t WHERE a IN (SELECT x FROM u WHERE u.k = t.b)"));
}

TEST_F(AEDmlStatementBuilderTest, InsertValuesBecomeOneInsertionTableOverTheTargetColumns)
{
    struct Case
    {
        const char* sql;
        size_t rows;
        std::vector<talvo_int16> types; // of the insertion table's columns
    };
    // The types are those of the target columns and not of the values. DEFAULT and NULL have no
    // type to offer, yet they appear as INTEGER and VARCHAR, and with the list (c, a) the types
    // follow that order: VARCHAR, then INTEGER.
    const std::vector<Case> cases = {
        {"INSERT INTO t VALUES (1, 2, 'x')", 1, {SQL_INTEGER, SQL_INTEGER, SQL_VARCHAR}},
        {"INSERT INTO t (c, a) VALUES ('x', 1), ('y', 2), (DEFAULT, 3)", 3, {SQL_VARCHAR, SQL_INTEGER}},
        {"INSERT INTO t VALUES (1, DEFAULT, NULL)", 1, {SQL_INTEGER, SQL_INTEGER, SQL_VARCHAR}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sql);
        DmlWorld world;
        ASSERT_EQ("built", world.Build(c.sql));
        AEInsert* insert = world.m_built->GetAsInsert();
        ASSERT_EQ(AE_NT_RX_INSERTION_TABLE, insert->GetRightOperand()->GetNodeType());
        AERelationalExpr& values = *insert->GetRightOperand();
        EXPECT_EQ(c.types, ColumnTypes(values));
        // The children of the insertion table are its rows, so three parenthesised lists give
        // three children under one node and not three inserts.
        EXPECT_EQ(c.rows, values.GetChildCount());
    }
}

TEST_F(AEDmlStatementBuilderTest, MergeResolvesTargetAndSourceInTheirOwnScopes)
{
    struct Case
    {
        const char* sql;
        std::string outcome;
        size_t setClauses;
        size_t insertValues;
    };
    const char* both = "MERGE INTO t USING u ON t.a = u.a WHEN MATCHED THEN UPDATE SET b = u.x "
                       "WHEN NOT MATCHED THEN INSERT (a, b) VALUES (u.a, u.x)";
    // The two counts are the SET clauses and the insert values, and a branch that is not written
    // counts 0. Refused cases carry zeros that are not compared. With the alias z the refusal
    // still says "t.b", because the message names the table and not the alias.
    const std::vector<Case> cases = {
        {both, "built", 1, 2},
        {"MERGE INTO t USING u ON t.a = u.a WHEN NOT MATCHED THEN INSERT VALUES (u.a, u.x, 'c')", "built", 0, 3},
        {"MERGE INTO t USING u ON t.a = u.a WHEN MATCHED THEN UPDATE SET b = t.b + u.x, c = DEFAULT", "built", 2, 0},
        {"MERGE INTO t AS z USING u ON z.a = u.a WHEN MATCHED THEN UPDATE SET b = z.b + u.x", "built", 1, 0},
        {"MERGE INTO t USING (SELECT a, x FROM u) AS s ON t.a = s.a WHEN NOT MATCHED THEN INSERT (a) VALUES (s.x)",
         "built", 0, 1},
        // A value of the target where no row matched; also inside a larger expression, not in a subquery.
        {"MERGE INTO t USING u ON t.a = u.a WHEN NOT MATCHED THEN INSERT (a) VALUES (t.a)", "ColumnNotFound t.a", 0, 0},
        {"MERGE INTO t USING u ON t.a = u.a WHEN NOT MATCHED THEN INSERT (a) VALUES (t.a + 1)", "ColumnNotFound t.a", 0, 0},
        {"MERGE INTO t AS z USING u ON z.a = u.a WHEN NOT MATCHED THEN INSERT (a) VALUES (u.a * (1 + z.b))",
         "ColumnNotFound t.b", 0, 0},
        {"MERGE INTO t USING u ON t.a = u.a WHEN NOT MATCHED THEN INSERT (a) VALUES ((SELECT v.x FROM u AS v WHERE v.k = t.b))",
         "built", 0, 1},
        // SET targets are columns of the target only.
        {"MERGE INTO t USING u ON t.a = u.a WHEN MATCHED THEN UPDATE SET x = 1", "ColumnNotFound x", 0, 0},
        {"MERGE INTO t USING u ON t.a = u.a WHEN NOT MATCHED THEN INSERT (x) VALUES (1)", "ColumnNotFound x", 0, 0},
        {"MERGE INTO t USING u ON t.a = u.a WHEN MATCHED THEN UPDATE SET b = 1, b = 2", "DuplicatedUpdateColumnName b",
         0, 0},
        {"MERGE INTO t USING u ON t.a = u.a WHEN MATCHED THEN UPDATE SET b = SUM(u.x)",
         "AggrFunctionNotInSelListOrHaving", 0, 0},
        {"MERGE INTO t USING u ON SUM(u.x) = 1 WHEN MATCHED THEN UPDATE SET b = 1", "AggrFunctionNotInSelListOrHaving",
         0, 0},
        {"MERGE INTO t USING u ON t.a = u.a WHEN NOT MATCHED THEN INSERT (a, b) VALUES (1)", "InvalidNumberInsertValues",
         0, 0},
        {"MERGE INTO t USING nosuch ON t.a = 1 WHEN MATCHED THEN UPDATE SET b = 1", "TableOrViewNotFound", 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sql);
        DmlWorld world;
        const std::string outcome = world.Build(c.sql);
        // The comparison is by prefix, as some expected messages stop after their key. It is fatal
        // because the casts below need a built merge.
        ASSERT_EQ(c.outcome, outcome.substr(0, c.outcome.size()));
        if ("built" != c.outcome)
        {
            continue;
        }
        ASSERT_EQ(AE_NT_STMT_MERGE, world.m_built->GetNodeType());
        AEMerge* merge = static_cast<AEMerge*>(world.m_built.Get());
        // Every column of the target counts as updated, whatever WHEN MATCHED assigns.
        EXPECT_TRUE(merge->GetFirstOperand()->IsUpdate());
        EXPECT_EQ((std::vector<talvo_uint16>{0, 1, 2}), IndexesOf(*merge->GetFirstOperand()));
        // The operands for both branches are read in every built case, so an absent WHEN clause
        // has to be an empty list and not a null operand.
        EXPECT_EQ(c.setClauses, merge->GetFourthOperand()->GetChildCount());
        EXPECT_EQ(c.insertValues, merge->GetFifthOperand()->GetChildCount());
    }
    // The source is opened while the statement's scope is writable.
    DmlWorld world;
    // A new world is used so that the record of opened tables holds just this statement. The
    // target comes first, and the source is marked 1 like the target, whereas the source of an
    // INSERT is opened with 0.
    ASSERT_EQ("built", world.Build(both));
    EXPECT_EQ((std::vector<std::string>{"main||t|1", "main||u|1"}), world.m_engine.m_opened);
}
TEST_F(AEDmlStatementBuilderTest, LongRowListsAndDeepValuesBuildOnASmallStack)
{
    // The count stays ten below the parser's depth limit, which leaves room for the levels that
    // the rest of the statement adds around the long expression.
    const size_t terms = PS_MAX_PARSE_TREE_DEPTH - 10;
    std::string rows = "(1)";
    std::string sum = "u.a";
    std::string sumOfB = "b";
    for (size_t i = 1; i < terms; ++i)
    {
        // Each of the three texts begins with one element and gains one per pass, so it ends with
        // as many elements as terms says. The rows make a long list and the two sums make deep
        // left-leaning expressions.
        rows += ", (" + std::to_string(i) + ")";
        sum += " + u.a";
        sumOfB += " - b";
    }
    struct Case
    {
        std::string sql;
        std::string outcome;
    };
    // The merge puts the forbidden t.b at the end of a long run of permitted u.a, so its refusal
    // depends on the search for target columns handling an expression of that depth.
    const std::vector<Case> cases = {
        {"INSERT INTO t (a) VALUES " + rows, "built"},
        {"UPDATE t SET a = " + sumOfB + " WHERE b = 1", "built"},
        {"MERGE INTO t USING u ON t.a = u.a WHEN NOT MATCHED THEN INSERT (a) VALUES (" + sum + " + t.b)",
         "ColumnNotFound t.b"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sql.substr(0, 40));
        DmlWorld world;
        // Parsing is done here, on the normal stack, and DmlWorld::Build is not used because it
        // would parse on the small one too. Just the builder is put under the limit.
        world.m_root.reset(PSParser::Parse(&world.m_parserConnection, TalvoTest::ParserWide(c.sql), false));
        std::string outcome;
        // The outcome is stored in a variable outside the lambda and compared after it returns, so
        // the assertion runs on the normal stack. A builder that recursed per row or per term
        // could exhaust the small one.
        TalvoTest::OnSmallStack([&] {
            outcome = BuilderRefusal([&] { world.m_built = AEAetBuilder::Build(world.m_root->GetRootNode(), &world.m_engine); });
        });
        EXPECT_EQ(c.outcome, outcome.empty() ? "built" : outcome);
    }
}
}
