/*
 * Runs the procedure operator, and the result object built on it, against a procedure that records
 * what it is given. A fixture collects argument expressions and formal types and builds the
 * operator; once opened, the procedure notes for each value its SQL type, the position of its
 * argument and its default flag. A second fixture wraps an opened operator in a call and makes a
 * procedure result from it, whose requests end up in a log kept by the procedure. The argument
 * list is given away when the operator is built, so a fixture serves one operator.
 */
#include "ETreeTestNodes.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/DSIResults.h"
#include "DSI/Core/ExecutedSQLInfo.h"
#include "SQLEngine/AETree/Statement/AEProcedureCall.h"
#include "DSI/Client/DSISimpleRowCountResult.h"
#include "SQLEngine/DSIExt/DSIExtProcedure.h"
#include "SQLEngine/ETree/ETProcedureResult.h"
#include "SQLEngine/ETree/Relational/ETProcedure.h"
#include "SQLEngine/ETree/Statement/ETProcedureCall.h"
#include "SQLEngine/ETree/Value/ETDefault.h"
#include "SQLEngine/ETree/Value/ETLiteral.h"
#include "SQLEngine/ETree/Value/ETParameter.h"
#include "SQLEngine/Materializer/ETHeldAlgebraTree.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ETreeTest;

namespace
{
    // One value a procedure received: the SQL type of its formal parameter, the argument's
    // position in the call (-1 for none) and the default flag.
    struct Received
    {
        talvo_int16 sqlType;
        int argument;
        bool isDefault;

        bool operator==(const Received& in_other) const
        {
            return (sqlType == in_other.sqlType) && (argument == in_other.argument) &&
                   (isDefault == in_other.isDefault);
        }
    };

    // GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
    // Received. Without it a mismatch would be printed as raw bytes.
    void PrintTo(const Received& in_value, std::ostream* out)
    {
        *out << "{" << in_value.sqlType << ", " << in_value.argument << ", " << in_value.isDefault << "}";
    }

    // A result set of no columns that logs the calls it receives.
    class LoggingResultSet : public DSI::IResult
    {
    public:
        explicit LoggingResultSet(std::vector<std::string>& io_log) : m_columns(true), m_log(io_log) {}

        talvo_uint64 BulkFetch(talvo_uint64, const std::vector<DSI::IBulkProcessor*>&) override { return 0; }
        void CloseCursor() override { m_log.push_back("CloseCursor"); }
        void SetDataNeeded(talvo_uint16 in_column, bool in_needed) override
        {
            m_log.push_back("SetDataNeeded " + std::to_string(in_column) + " " + std::to_string(in_needed));
        }
        bool GetDataNeeded(talvo_uint16) override { return false; }
        // The data pointer is neither used nor logged, so a test may pass null. Column 2, offset 5
        // and size 7 give "RetrieveData 2 5 7".
        bool RetrieveData(talvo_uint16 in_column, Support::SqlData*, talvo_int64 in_offset, talvo_int64 in_maxSize) override
        {
            m_log.push_back("RetrieveData " + std::to_string(in_column) + " " + std::to_string(in_offset) + " " +
                            std::to_string(in_maxSize));
            return true;
        }
        void MarkCell(talvo_uint16 in_column) override { m_log.push_back("MarkCell " + std::to_string(in_column)); }
        DSI::DSIResultType GetResultType() override { return DSI::DSI_RESULT_SET; }
        bool HasRowCount() override { return false; }
        DSI::IColumns* GetSelectColumns() override { return &m_columns; }
        bool IsBulkFetchSupported(std::set<talvo_uint16>&) override { return false; }
        void SetCursorType(DSI::DSICursorType in_type) override
        {
            m_log.push_back("SetCursorType " + std::to_string(in_type));
        }
        void SetFetchRowsetSize(talvo_uint64) override {}
        bool Move(DSI::DSIDirection in_direction, talvo_int64 in_offset) override
        {
            m_log.push_back("Move " + std::to_string(in_direction) + " " + std::to_string(in_offset));
            return true;
        }

    private:
        DSI::DSIResultSetColumns m_columns;
        std::vector<std::string>& m_log;
    };

    // A procedure that records every execution's values; its results are one row count, or a
    // logging result set.
    class RecordingProcedure : public DSIExtProcedure
    {
    public:
        RecordingProcedure(const Support::talvo_wstring& in_catalog, const Support::talvo_wstring& in_schema,
                           bool in_returns, bool in_givesRows = false)
            : DSIExtProcedure(in_catalog, in_schema, Support::talvo_wstring("p")), m_returns(in_returns)
        {
            // The two result classes are different pointer types, and the cast to their common
            // base gives the conditional operator one type for both branches. The row count of 3
            // is what the open test expects back from GetRowCount.
            m_results.AddResult(in_givesRows ? static_cast<DSI::IResult*>(new LoggingResultSet(m_log))
                                             : new DSI::DSISimpleRowCountResult(3));
        }

        void Execute(std::vector<DSIExtParameterValue>* in_arguments) override
        {
            if (m_failing)
            {
                throw std::runtime_error("procedure failed");
            }
            std::vector<Received> values;
            for (DSIExtParameterValue& value : *in_arguments)
            {
                // Arguments are recognised by address, not by value: the position in
                // m_callArguments is the position in the call. Behind a placeholder, the literals
                // '1' and 'x' are found at 1 and 2. A value that reads no argument has a null
                // expression and is recorded as -1.
                const auto found = std::find(m_callArguments.begin(), m_callArguments.end(), value.GetValueExpr());
                values.push_back({value.GetDataRequest().GetMetadata()->GetSqlType(),
                                  (nullptr == value.GetValueExpr())
                                      ? -1
                                      : static_cast<int>(found - m_callArguments.begin()),
                                  value.IsDefault()});
            }
            m_executions.push_back(values);
        }

        const std::vector<DSIExtParameterMetadata*>* GetParameters() override { return nullptr; }

        bool HasReturnValue() override { return m_returns; }

        // Counts the call, then lets the base class close as usual; the result test sees that
        // second step in its log.
        void Close() override
        {
            ++m_closes;
            DSIExtProcedure::Close();
        }

        std::vector<std::vector<Received>> m_executions;
        // What the result set was asked.
        std::vector<std::string> m_log;
        // The call's arguments in order, to name what each value reads.
        std::vector<ETValueExpr*> m_callArguments;
        int m_closes = 0;
        bool m_failing = false;

    protected:
        DSI::IResults* DoGetResults() override { return &m_results; }

    private:
        bool m_returns;
        // Declared after m_log and so destroyed before it, since a logging result set holds a
        // reference to that vector.
        DSI::DSIResults m_results;
    };

    // A procedure operator over a recording procedure, with one formal parameter type per entry
    // of the declared types and the arguments the test appends.
    struct ProcedureFixture
    {
        ProcedureFixture(bool in_returns, std::vector<talvo_int16> in_formalTypes,
                         const Support::talvo_wstring& in_catalog = Support::talvo_wstring("c"),
                         const Support::talvo_wstring& in_schema = Support::talvo_wstring("s"), bool in_givesRows = false)
            : m_procedure(new RecordingProcedure(in_catalog, in_schema, in_returns, in_givesRows))
        {
            InstallValueTypes();
            for (talvo_int16 type : in_formalTypes)
            {
                m_types.push_back(Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(type));
                // A view points to the metadata itself, not to the AutoPtr holding it, so it stays
                // good when m_types grows and moves its elements.
                m_typeViews.push_back(m_types.back().Get());
            }
            m_arguments.reset(new ETValueList());
        }

        void AddLiteral(const char* in_text) { Add(new ETVariableLiteral(Support::talvo_wstring(in_text))); }

        // A marker whose output, if any, goes to in_output.
        ETParameter* AddParameter(bool in_isDefault, Support::SqlData* in_output = nullptr)
        {
            SharedPtr<ETParameterData> data(new ETParameterData(nullptr, 0, in_isDefault, in_output));
            ETParameter* parameter = new ETParameter(data);
            Add(parameter);
            return parameter;
        }

        void AddDefault() { Add(new ETDefault()); }

        void Add(ETValueExpr* in_argument)
        {
            // The list becomes a holder of the expression, while m_callArguments keeps only the
            // bare pointer for comparing addresses. Both are appended to together so that their
            // positions agree.
            m_arguments->AppendNode(SharedPtr<ETValueExpr>(in_argument));
            m_procedure->m_callArguments.push_back(in_argument);
        }

        ETProcedure& Build(bool in_callHasPlaceholder)
        {
            // The release leaves m_arguments null, so arguments have to be added before Build, and
            // Build is called once. The span only views m_typeViews and does not copy it.
            m_operator.reset(new ETProcedure(m_procedure.Get(),
                                             talvo_thirdparty_zrk::span<Support::SqlTypeMetadata* const>(m_typeViews),
                                             Support::AutoPtr<ETValueList>(m_arguments.release()), in_callHasPlaceholder));
            return *m_operator;
        }

        // Members are destroyed from the last to the first: the operator goes before the type
        // metadata and this hold on the procedure it was built on.
        SharedPtr<RecordingProcedure> m_procedure;
        std::vector<Support::AutoPtr<Support::SqlTypeMetadata>> m_types;
        std::vector<Support::SqlTypeMetadata*> m_typeViews;
        std::unique_ptr<ETValueList> m_arguments;
        std::unique_ptr<ETProcedure> m_operator;
    };

}

TEST(ETProcedureTest, EachFormalParameterTakesItsOwnArgumentAndType)
{
    // Formal parameters INTEGER, VARCHAR (and DOUBLE); the call's arguments are the placeholder,
    // if written, then the literals '1' and 'x'.
    struct Case
    {
        const char* name;
        bool procedureReturns;
        bool placeholder;
        std::vector<talvo_int16> formalTypes;
        std::vector<Received> expected;
    };
    // Argument numbers count what is written in the call, so the literals are 1 and 2 behind a
    // placeholder and 0 and 1 without one. When the procedure returns a value, its first formal
    // parameter is the return value: with no placeholder it gets no argument (-1) and the default
    // flag, and '1' goes to VARCHAR. When it returns nothing, a written placeholder is passed
    // over, so VARCHAR starts at argument 1.
    const Case cases[] = {
        {"placeholder, procedure returns", true, true, {SQL_INTEGER, SQL_VARCHAR, SQL_DOUBLE},
         {{SQL_INTEGER, 0, false}, {SQL_VARCHAR, 1, false}, {SQL_DOUBLE, 2, false}}},
        {"no placeholder, procedure returns", true, false, {SQL_INTEGER, SQL_VARCHAR, SQL_DOUBLE},
         {{SQL_INTEGER, -1, true}, {SQL_VARCHAR, 0, false}, {SQL_DOUBLE, 1, false}}},
        {"placeholder, procedure returns nothing", false, true, {SQL_VARCHAR, SQL_DOUBLE},
         {{SQL_VARCHAR, 1, false}, {SQL_DOUBLE, 2, false}}},
        {"no placeholder, procedure returns nothing", false, false, {SQL_VARCHAR, SQL_DOUBLE},
         {{SQL_VARCHAR, 0, false}, {SQL_DOUBLE, 1, false}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ProcedureFixture fixture(c.procedureReturns, c.formalTypes);
        // Without a placeholder nothing links this to the call, so it has to stay not NULL. Of the
        // four cases only the third, a placeholder for a procedure that returns nothing, must turn
        // it to NULL.
        Support::DataRequest output(SQL_INTEGER, false);
        if (c.placeholder)
        {
            fixture.AddParameter(false, output.GetSqlData());
        }
        fixture.AddLiteral("1");
        fixture.AddLiteral("x");
        fixture.Build(c.placeholder).Open(ETRelationalExpr::Context());
        ASSERT_EQ(1u, fixture.m_procedure->m_executions.size());
        EXPECT_EQ(c.expected, fixture.m_procedure->m_executions[0]);
        // Only a placeholder the procedure does not return into is answered NULL here.
        EXPECT_EQ(c.placeholder && !c.procedureReturns, output.GetSqlData()->IsNull());
    }
}

TEST(ETProcedureTest, DefaultKeywordAndDefaultMarkerPassTheDefaultFlag)
{
    ProcedureFixture fixture(false, {SQL_INTEGER, SQL_INTEGER, SQL_INTEGER});
    fixture.AddDefault();
    fixture.AddParameter(true);
    fixture.AddParameter(false);
    fixture.Build(false).Open(ETRelationalExpr::Context());
    ASSERT_EQ(1u, fixture.m_procedure->m_executions.size());
    // The DEFAULT keyword and the marker flagged as default both keep their argument position;
    // only the flag differs from the ordinary marker in third place. That sets them apart from an
    // omitted return value, which has position -1.
    const std::vector<Received> expected = {{SQL_INTEGER, 0, true}, {SQL_INTEGER, 1, true}, {SQL_INTEGER, 2, false}};
    EXPECT_EQ(expected, fixture.m_procedure->m_executions[0]);
}

TEST(ETProcedureTest, OpenRunsOnceResetRunsAgainCloseClosesTheProcedure)
{
    ProcedureFixture fixture(false, {SQL_VARCHAR});
    fixture.AddLiteral("x");
    ETProcedure& procedure = fixture.Build(false);

    // Before Open there is no result to ask, so these three throw a logic error.
    EXPECT_THROW(procedure.GetCurrentResult(), SELogicErrorException);
    EXPECT_THROW(procedure.GetColumnCount(), SELogicErrorException);
    talvo_uint64 count = 0;
    EXPECT_THROW(procedure.GetRowCount(count), SELogicErrorException);
    Support::DataRequest request(SQL_INTEGER, false);
    // These are checked by the name the refusal carries, which for Move is DoMove.
    EXPECT_EQ("RetrieveData", RefusedOperation([&] { procedure.RetrieveData(0, request); }));
    EXPECT_EQ("MarkCell", RefusedOperation([&] { procedure.MarkCell(0); }));
    EXPECT_EQ("DoMove", RefusedOperation([&] { procedure.Move(ETMoveRequest()); }));

    procedure.Open(ETRelationalExpr::Context());
    // A second Open while open must not run the procedure again, hence the single execution below.
    procedure.Open(ETRelationalExpr::Context());
    EXPECT_TRUE(procedure.IsOpen());
    EXPECT_EQ(1u, fixture.m_procedure->m_executions.size());
    EXPECT_EQ(DSI::DSI_ROW_COUNT, procedure.GetCurrentResult()->GetResultType());
    EXPECT_TRUE(procedure.GetRowCount(count));
    EXPECT_EQ(3u, count);

    // Unlike a repeated Open, Reset on an open operator runs the procedure again, which brings the
    // executions from 1 to 2.
    procedure.Reset();
    EXPECT_EQ(2u, fixture.m_procedure->m_executions.size());

    procedure.Close();
    procedure.Close();
    EXPECT_FALSE(procedure.IsOpen());
    EXPECT_EQ(1, fixture.m_procedure->m_closes);
    // The current result stays referenced after Close.
    EXPECT_NO_THROW(procedure.GetCurrentResult());
}

TEST(ETProcedureTest, AFailedExecutionLeavesTheOperatorClosed)
{
    ProcedureFixture fixture(false, {SQL_VARCHAR});
    fixture.AddLiteral("x");
    ETProcedure& procedure = fixture.Build(false);
    fixture.m_procedure->m_failing = true;
    EXPECT_THROW(procedure.Open(ETRelationalExpr::Context()), std::runtime_error);
    EXPECT_FALSE(procedure.IsOpen());
    fixture.m_procedure->m_failing = false;
    // Has to work like a first Open. Had the failed attempt left the operator marked open, this
    // call would be taken for a repeated Open and would not run the procedure.
    procedure.Open(ETRelationalExpr::Context());
    EXPECT_TRUE(procedure.IsOpen());
}

TEST(ETProcedureTest, NoBookmarksNoOffsetsAndItsLogString)
{
    struct Case
    {
        const char* catalog;
        const char* schema;
        const char* expected;
    };
    // An empty catalog or schema is dropped together with its dot, so c with no schema gives c.p
    // and not c..p.
    const Case cases[] = {
        {"c", "s", "ETProcedure: c.s.p"},
        {"", "s", "ETProcedure: s.p"},
        {"c", "", "ETProcedure: c.p"},
        {"", "", "ETProcedure: p"},
    };
    for (const Case& c : cases)
    {
        ProcedureFixture fixture(false, {}, Support::talvo_wstring(c.catalog), Support::talvo_wstring(c.schema));
        ETProcedure& procedure = fixture.Build(false);
        EXPECT_EQ(c.expected, procedure.GetLogString().GetAsAnsiString(Support::ENC_UTF8));
        EXPECT_EQ(ET_NT_PROCEDURE, procedure.GetNodeType());
        EXPECT_EQ(0u, procedure.GetChildCount());
        EXPECT_FALSE(procedure.IsOffsetSupported());
        EXPECT_EQ(0u, procedure.GetBookmarkSize());
        EXPECT_FALSE(procedure.GotoBookmark(nullptr));
        EXPECT_EQ("GetBookmark", RefusedOperation([&] { procedure.GetBookmark(nullptr); }));
    }
}

TEST(ETProcedureTest, ANullProcedureOrArgumentListIsRefused)
{
    InstallValueTypes();
    RecordingProcedure procedure(Support::talvo_wstring("c"), Support::talvo_wstring("s"), false);
    talvo_thirdparty_zrk::span<Support::SqlTypeMetadata* const> none;
    // Each of the two calls passes one null and is otherwise valid, so the exception can only be
    // about that argument.
    EXPECT_THROW(ETProcedure(nullptr, none, Support::AutoPtr<ETValueList>(new ETValueList()), false),
                 SEInvalidArgumentException);
    EXPECT_THROW(ETProcedure(&procedure, none, Support::AutoPtr<ETValueList>(), false), SEInvalidArgumentException);
}

namespace
{
    // A procedure result over an opened call of a procedure without parameters.
    struct ProcedureResultFixture
    {
        explicit ProcedureResultFixture(bool in_givesRows)
            : m_fixture(false, {}, Support::talvo_wstring("c"), Support::talvo_wstring("s"), in_givesRows)
        {
            // Made here and not through Build, because Build leaves the operator owned by
            // m_fixture, while here the call below takes it over. m_operator is then only a
            // borrowed pointer, good as long as m_call is held.
            m_operator = new ETProcedure(m_fixture.m_procedure.Get(),
                                         talvo_thirdparty_zrk::span<Support::SqlTypeMetadata* const>(),
                                         Support::AutoPtr<ETValueList>(m_fixture.m_arguments.release()), false);
            m_call = SharedPtr<ETProcedureCall>(new ETProcedureCall(Support::AutoPtr<ETRelationalExpr>(m_operator)));
            // Has to come before Make: an operator that was never opened throws when asked for its
            // current result.
            m_operator->Open(ETRelationalExpr::Context());
        }

        std::unique_ptr<ETProcedureResult> Make()
        {
            Support::AutoPtr<AEProcedureCall> call(new AEProcedureCall(Support::AutoPtr<AEProcedure>(
                new AEProcedure(SharedPtr<DSIExtProcedure>(m_fixture.m_procedure.Get()), Support::AutoPtr<AEValueList>(), false))));
            // The result shares m_call with the fixture, so a test can still ask m_operator about
            // its state after closing the cursor.
            return std::unique_ptr<ETProcedureResult>(new ETProcedureResult(HoldAlgebraTree(std::move(call)), m_call));
        }

        ProcedureFixture m_fixture;
        ETProcedure* m_operator;
        SharedPtr<ETProcedureCall> m_call;
    };
}

TEST(ETProcedureResultTest, ForwardsToTheProcedureResultAndReopensAfterCloseCursor)
{
    ProcedureResultFixture fixture(true);
    std::unique_ptr<ETProcedureResult> result = fixture.Make();
    std::vector<std::string>& log = fixture.m_fixture.m_procedure->m_log;
    EXPECT_EQ(DSI::DSI_RESULT_SET, result->GetResultType());
    EXPECT_EQ(&DSI::ExecutedSQLInfo::CALL, &result->GetExecutedSQLInfo());
    EXPECT_EQ(result.get(), result->GetAsProcedureResult());
    EXPECT_FALSE(result->HasRowCount());
    EXPECT_NE(nullptr, result->GetSelectColumns());

    EXPECT_TRUE(result->Move(DSI::DSI_DIR_NEXT, 1));
    EXPECT_TRUE(result->RetrieveData(2, nullptr, 5, 7));
    result->MarkCell(1);
    result->SetDataNeeded(0, true);
    // The flag just set was only logged. The logging result set answers false whatever it was
    // told, and that answer must come through unchanged.
    EXPECT_FALSE(result->GetDataNeeded(0));
    result->SetCursorType(DSI::DSI_FORWARD_ONLY);
    // Still open: no new execution.
    EXPECT_EQ(1u, fixture.m_fixture.m_procedure->m_executions.size());

    // Closes the operator and with it the procedure. The SetCursorType after it must open the
    // operator again, which is the second execution, before the request is passed on.
    result->CloseCursor();
    EXPECT_FALSE(fixture.m_operator->IsOpen());
    EXPECT_EQ(1, fixture.m_fixture.m_procedure->m_closes);
    result->SetCursorType(DSI::DSI_FORWARD_ONLY);
    EXPECT_TRUE(fixture.m_operator->IsOpen());
    EXPECT_EQ(2u, fixture.m_fixture.m_procedure->m_executions.size());

    // One log spans both executions, since the procedure keeps the same result set. GetDataNeeded
    // writes nothing there and so is absent.
    const std::vector<std::string> expected = {"Move 2 1", "RetrieveData 2 5 7", "MarkCell 1", "SetDataNeeded 0 1",
                                               "SetCursorType 0",
                                               // CloseCursor, then the procedure's Close closes it again.
                                               "CloseCursor", "CloseCursor", "SetCursorType 0"};
    EXPECT_EQ(expected, log);
}

TEST(ETProcedureResultTest, AProcedureThatGivesARowCountIsNoProcedureResult)
{
    ProcedureResultFixture fixture(false);
    try
    {
        // The fixture opens without trouble on a row count; the assertion on the result type comes
        // only when the procedure result is made.
        fixture.Make();
        ADD_FAILURE() << "no assertion";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("RESULT_SET == m_procedureResult->GetResultType()"))
            << e.what();
    }
}
