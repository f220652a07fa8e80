/*
 * Executes a prepared statement with its parameter sets and drives the SQL_NEED_DATA exchange for
 * values sent at execution. QueryExecutor holds one Execution at a time: ClassicExecution gathers
 * all values before the data store executes, StreamingExecution executes first and supplies values
 * as the data store asks. In both, values this layer converts itself are gathered first, and the
 * ExecutionContext is built when none is left. After Execute returns SQL_NEED_DATA,
 * GetNextNeedDataPtr and PutData alternate until no value is wanted, and CompleteExecution then
 * fetches the results. The data store numbers the parameter sets it is given while the application
 * knows its own rows, so positions and errors are mapped between the two.
 */
#include "ODBC/QueryManager/QueryExecutor.h"

#include "DSI/Client/IDataEngine.h"
#include "DSI/Core/BadDefaultParamException.h"
#include "DSI/Client/IResults.h"
#include "DSI/Core/IConnection.h"
#include "DSI/Core/IQueryExecutor.h"
#include "DSI/Core/IResult.h"
#include "DSI/Core/IStatement.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Descriptor/AppDescriptorRecord.h"
#include "ODBC/Descriptor/DataParamSource.h"
#include "ODBC/Descriptor/DescriptorHelper.h"
#include "ODBC/Descriptor/ImplParamDescriptor.h"
#include "ODBC/Descriptor/ImplRowDescriptor.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "ODBC/QueryManager/ExecutionResults.h"
#include "ODBC/QueryManager/ParamSetIter.h"
#include "ODBC/QueryManager/ParameterSetStatusSet.h"
#include "ODBC/QueryManager/ParameterSets.h"
#include "ODBC/QueryManager/PreConvertedPushedParameterData.h"
#include "ODBC/QueryManager/PushedParamConverter.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/ODBCInternalException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

#include <memory>
#include <optional>
#include <vector>

using namespace Talvo;
using namespace Talvo::DSI;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    const char* const NS = "Talvo::ODBC";

    /// A connection property the data store may set; 0 when it did not.
    talvo_uint32 ReadUInt32Property(Statement& in_statement, DSIConnPropertyKey in_key)
    {
        // A property that cannot be read counts as 0, so the callers' bit tests all fail and the
        // default behaviour applies.
        try
        {
            const AttributeData* value = in_statement.GetParentConnection().GetDSIConnection()->GetProperty(in_key);
            return (nullptr == value) ? 0 : value->GetUInt32Value();
        }
        catch (const ErrorException&)
        {
            return 0;
        }
    }

    /// SQL_ATTR_PARAMS_PROCESSED_PTR, when the application set one.
    void WriteParamsProcessed(Statement& in_statement, talvo_uint64 in_value)
    {
        SQLULEN* processed = in_statement.GetIPD()->GetHeader().GetRowsProcessedPtr();
        if (nullptr != processed)
        {
            *processed = static_cast<SQLULEN>(in_value);
        }
    }

    bool IsODBC2(Statement& in_statement)
    {
        return SQL_OV_ODBC2 == in_statement.GetDiagManager()->GetODBCVersion();
    }

    // Output-only parameters carry no value from the application, so the searches for data at
    // execution pass over them.
    bool IsInputParameter(ImplParamDescriptor& in_ipd, talvo_uint16 in_paramNumber)
    {
        const talvo_int16 type = in_ipd.GetRecordOrDefault(in_paramNumber).GetParameterType();
        return (SQL_PARAM_INPUT == type) || (SQL_PARAM_INPUT_OUTPUT == type);
    }

    /// Diagnostics posted while the guard lives name application rows.
    class MapperScope
    {
    public:
        // Unregistering in the destructor covers the paths where the data store throws. The sets
        // are held by reference and must outlive the scope.
        MapperScope(DiagManager& in_diagMgr, const ParameterSets& in_sets) : m_diagMgr(in_diagMgr), m_sets(in_sets)
        {
            m_diagMgr.RegisterParameterSetMapper(m_sets);
        }
        ~MapperScope() { m_diagMgr.UnregisterParameterSetMapper(m_sets); }

    private:
        DiagManager& m_diagMgr;
        const ParameterSets& m_sets;
    };

    /// Hands each converted piece to the data store.
    class PushTarget : public ConversionTarget
    {
    public:
        // The source must belong to the parameter being converted. Short-lived: CurrentPushTarget
        // builds a new one for the converter's current position.
        PushTarget(IQueryExecutor& in_executor, PushParamSource& in_source, talvo_uint64 in_paramSet)
            : m_executor(in_executor), m_source(in_source), m_paramSet(in_paramSet)
        {
        }

        void Process(SqlData* in_data) override
        {
            // The data store is given m_source and not in_data, which here just tells DEFAULT from
            // a value. The flag is rewritten on every push so that a DEFAULT does not stick to the
            // next value.
            m_source.SetInputDefaultValue(nullptr == in_data);
            m_executor.PushParamData(m_paramSet, &m_source);
        }

    private:
        IQueryExecutor& m_executor;
        PushParamSource& m_source;
        talvo_uint64 m_paramSet;
    };

    /// Keeps each converted value for the input iterator.
    class PreConvertTarget : public ConversionTarget
    {
    public:
        // The started flag is a reference because a new target is made for each piece, while the
        // flag has to last for the whole value.
        PreConvertTarget(PreConvertedPushedParameterData& in_data, talvo_uint16 in_paramNumber, bool& io_isStarted)
            : m_data(in_data), m_paramNumber(in_paramNumber), m_isStarted(io_isStarted)
        {
        }

        void Process(SqlData* in_data) override
        {
            // The first chunk adds a value and later ones are appended to it. Without this split,
            // a value sent in three chunks would be stored as three values. DEFAULT goes to
            // AddConvertedValue as a null pointer.
            if ((nullptr != in_data) && m_isStarted)
            {
                m_data.AppendDataToPreviouslyAddedConvertedValue(m_paramNumber, *in_data);
                return;
            }
            m_data.AddConvertedValue(m_paramNumber, in_data);
            m_isStarted = true;
        }

    private:
        PreConvertedPushedParameterData& m_data;
        talvo_uint16 m_paramNumber;
        bool& m_isStarted;
    };

    /// Runs the data store's in_body; a DEFAULT it cannot use is 07S01.
    template <typename Body>
    void TranslatingBadDefault(Body in_body)
    {
        try
        {
            in_body();
        }
        catch (const BadDefaultParamException& e)
        {
            // Row and column are carried over, so that Guarded can still map the row to the
            // application's numbering.
            TALVO_THROW(ErrorException(DIAG_INVALID_DFLT_PARAM, e.GetDiagnostic(), e.GetRowNumber(), e.GetColumnNumber()));
        }
    }

}

namespace Talvo
{
namespace ODBC
{
    /// What the data store's Execute receives: the status set and the two iterators.
    struct ExecutionContext
    {
        ExecutionContext(Statement& in_statement, IQueryExecutor& in_executor, const ParameterSets& in_sets,
                         talvo_uint16 in_numParams, ParamValueConverter& io_valueConverter,
                         PreConvertedPushedParameterData* in_preConverted)
            : m_statusSet(in_statement, in_executor, in_sets),
              m_input(in_statement, in_numParams, in_sets, io_valueConverter, in_preConverted),
              m_output(in_statement, m_statusSet, in_sets, in_numParams)
        {
        }

        // The order of these members matters: m_output is constructed with a reference to
        // m_statusSet, so the status set has to be declared first.
        ParameterSetStatusSet m_statusSet;
        InputParamSetIter m_input;
        OutputParamSetIter m_output;
    };

    /// Counts the parameters once per execution, gathers the data-at-execution values this layer
    /// converts itself, and then builds the execution context.
    class ExecutionContextFactory
    {
    public:
        // The scan members hold the place of Execution::MoveToNextPushedParamToCache between
        // calls. Parameters are numbered from 1, so the scan starts there.
        ExecutionContextFactory(Statement& in_statement, IQueryExecutor& in_executor)
            : m_statement(in_statement), m_executor(in_executor), m_numParams(0), m_isNumParamsKnown(false), m_scanParam(1),
              m_isPending(false)
        {
        }

        // The count is kept because later steps size arrays and bound loops by it, and it must not
        // change if descriptors do during the need-data exchange.
        talvo_uint16 GetNumParams()
        {
            if (m_isNumParamsKnown)
            {
                return m_numParams;
            }
            const talvo_uint16 demanded = m_executor.GetNumParams();
            ImplParamDescriptor& ipd = *m_statement.GetImplParamDescriptor();
            talvo_uint16 ipdCount = 0;
            // The bound stops ipdCount at 65535. One step further, the cast of 65536 to unsigned
            // short would ask for record 0.
            while ((ipdCount < 0xFFFF) && ipd.DynamicHasRecord(static_cast<unsigned short>(ipdCount + 1)))
            {
                ++ipdCount;
            }
            const talvo_uint16 bound = std::min<talvo_uint16>(m_statement.GetAPD()->GetNumContiguousBoundRecords(), ipdCount);
            const talvo_uint32 validate = ReadUInt32Property(m_statement, DSI_CONN_ODBC_VALIDATE_PARAMETER_COUNT);
            m_numParams = demanded;
            // Bit 1 accepts fewer bound parameters than the query demands, bit 2 accepts more.
            // With 3 demanded and 2 bound, a value of 1 sends 2, while 0 or 2 keeps 3. With 4
            // bound, a value of 2 sends 4.
            if (((0 != (validate & 1)) && (bound < demanded)) || ((0 != (validate & 2)) && (bound > demanded)))
            {
                TALVO_LOG_INFO(m_statement.GetLog(), NS, "ExecutionContextFactory", "GetNumParams",
                               "Sending %u params despite query demanding %u due to DSI_CONN_ODBC_VALIDATE_PARAMETER_COUNT",
                               static_cast<unsigned>(bound), static_cast<unsigned>(demanded));
                m_numParams = bound;
            }
            m_isNumParamsKnown = true;
            return m_numParams;
        }

        Statement& m_statement;
        IQueryExecutor& m_executor;
        talvo_uint16 m_numParams;
        bool m_isNumParamsKnown;
        talvo_uint16 m_scanParam;
        std::optional<ParameterSets::Iterator> m_scanIterator;
        // True while a value of this layer is being asked for. GetExecutionContext then returns
        // null, which Execute turns into SQL_NEED_DATA.
        bool m_isPending;
        // Null until every value this layer converts has been gathered. PutData and
        // GetNextNeedDataPtr use that to tell the gathering phase from the data store's own phase.
        std::unique_ptr<ExecutionContext> m_context;
    };

    // One run of the statement. The base class does the gathering, the need-data bookkeeping and
    // the handling of results, and the derived classes decide when the data store executes and
    // which value is asked for next.
    class QueryExecutor::Execution
    {
    public:
        Execution(Statement& in_statement, IQueryExecutor& in_executor, bool in_isAutoPopulateIPD)
            : m_statement(in_statement), m_executor(in_executor), m_converter(in_statement), m_factory(in_statement, in_executor),
              m_isPreConvertedStarted(false)
        {
            // Written before the checks, so a failure in one of them leaves the application with a
            // count of 0 and not that of an earlier execution.
            WriteParamsProcessed(in_statement, 0);
            const talvo_uint16 count = m_factory.GetNumParams();
            AppDescriptor& apd = *in_statement.GetAPD();
            ImplParamDescriptor& ipd = *in_statement.GetImplParamDescriptor();
            apd.CheckSequentialRecords(count);
            ipd.CheckSequentialRecordsAndConsistency(count);
            // When the prepare filled the parameter descriptor from the data store, its records
            // are already current and are not updated again.
            if ((0 != count) && !in_isAutoPopulateIPD)
            {
                ipd.UpdateParameters(in_executor, count);
            }
            CheckForIllegalConversionAndInitEncodings(count);
            m_converter.Initialize(count);
        }

        virtual ~Execution() = default;

        /// True: destroy this execution.
        virtual bool CancelExecute(bool in_isRunning) = 0;
        // True when the data store must be told to forget a cancel before the next execution
        // starts.
        virtual bool UseClearCancel() const = 0;
        virtual SQLRETURN DoExecute(ExecutionContext& io_context, AutoPtr<IResults>& out_results) = 0;
        virtual SQLRETURN DoCompleteExecution(ExecutionContext& io_context, AutoPtr<IResults>& out_results) = 0;
        /// 0 found, 1 found but its pieces are discarded, 2 none; fills out_coord (application row).
        virtual int LocateNextNeedDataParam(PushedParamCoord* out_coord) = 0;

        /// Null while a value this layer converts itself is still wanted.
        ExecutionContext* GetExecutionContext()
        {
            if (m_factory.m_isPending)
            {
                return nullptr;
            }
            if (m_factory.m_context)
            {
                return m_factory.m_context.get();
            }
            // The first call starts the scan at parameter 1. If no value has to be gathered, the
            // scan builds the context at once and this call already returns it.
            if (!m_preConverted)
            {
                m_preConverted.reset(new PreConvertedPushedParameterData(m_statement, m_factory.GetNumParams()));
                MoveToNextPushedParamToCache(false);
            }
            else
            {
                MoveToNextPushedParamToCache(true);
            }
            return m_factory.m_context.get();
        }

        ExecutionContext* GetContextIfBuilt() { return m_factory.m_context.get(); }

        // Built on first use and then kept, since iterators, the context and mapper scopes hold on
        // to the same object for the rest of the execution.
        const ParameterSets& GetParameterSets()
        {
            if (!m_paramSets)
            {
                m_paramSets.emplace(*m_statement.GetAPD(), 0 != m_factory.GetNumParams());
            }
            return *m_paramSets;
        }

        /// Runs in_body; a failure first writes the sets processed so far.
        template <typename Body>
        SQLRETURN Guarded(ExecutionContext& io_context, Body in_body)
        {
            // Both handlers write the processed count before rethrowing, so the application can
            // see how far a failed execution got. ErrorException also needs its row translated.
            try
            {
                return in_body();
            }
            catch (ErrorException& e)
            {
                MapRowToApplication(e);
                WriteParamsProcessed(m_statement, io_context.m_statusSet.GetParamsProcessed());
                throw;
            }
            catch (...)
            {
                WriteParamsProcessed(m_statement, io_context.m_statusSet.GetParamsProcessed());
                throw;
            }
        }

        /// Errors leave with the data-store set as their row; the application knows its own rows.
        void MapRowToApplication(ErrorException& io_error)
        {
            // Rows of 0 or below name no parameter set and are left alone. Without the sets there
            // is nothing to map with.
            if (m_paramSets && (0 < io_error.GetRowNumber()))
            {
                io_error.SetRowNumber(m_paramSets->MapDSIIParameterSetToApplicationParameterSet(io_error.GetRowNumber()), true);
            }
        }

        // Finishes the current value and selects the next, pushing straight to the data store. It
        // must therefore not run while values are still being gathered for the context.
        bool FindNextNeedDataParam()
        {
            const ParameterSets& sets = GetParameterSets();
            if ((0 == m_factory.GetNumParams()) || (0 == sets.GetNumParameterSets()))
            {
                return false;
            }
            // The application asked again without sending anything, so the same parameter is still
            // wanted and the search must not move on.
            if (m_converter.IsActive() && !m_converter.HasReceivedData())
            {
                return true;
            }
            if (m_converter.IsActive())
            {
                // The value the application finished goes out whole before the next is asked for.
                PushTarget target = CurrentPushTarget();
                m_converter.CompleteValue(target);
            }
            PushedParamCoord coord{0, 0};
            // Result 1 also asks the application for a value, but the converter is told to skip
            // it, so it is read and checked without reaching the data store.
            const int found = LocateNextNeedDataParam(&coord);
            if ((0 == found) || (1 == found))
            {
                // The located row counts from 1 and this mapping takes an index from 0, so row 3
                // is passed as 2.
                coord.ParameterSet = sets.MapApplicationParameterSetToDSIIParameterSet(coord.ParameterSet - 1);
                m_converter.OnNewPushedParam(coord, sets, 1 == found);
                return true;
            }
            TALVO_ASSERT_MSG(2 == found, "Invalid enum value %lld", static_cast<long long>(found));
            return false;
        }

        // Works in two phases. While there is no context, it walks the values this layer gathers.
        // Once the scan has built the context, it goes on in the same call with the values meant
        // for the data store.
        void* GetNextNeedDataPtr(bool& out_needMoreData)
        {
            if (nullptr == m_factory.m_context)
            {
                // If nothing arrived for the current value, this step is passed over and the same
                // pointer is handed out again.
                if (m_converter.HasReceivedData())
                {
                    PreConvertTarget target(*m_preConverted, m_converter.GetCurrentCoord().ParameterNumber, m_isPreConvertedStarted);
                    m_converter.CompleteValue(target);
                    // An active converter holding data would make FindNextNeedDataParam complete
                    // this value a second time, towards the data store.
                    m_converter.Deactivate();
                    MoveToNextPushedParamToCache(true);
                }
                // Tested again because the scan above builds the context when it finds no further
                // value. While the context is null the scan iterator is set and can be read.
                if (nullptr == m_factory.m_context)
                {
                    const talvo_uint64 row = m_factory.m_scanIterator->GetCurrentApplicationRow();
                    WriteParamsProcessed(m_statement, row);
                    out_needMoreData = true;
                    return DataPointerOf(m_factory.m_scanParam, row);
                }
            }
            // In a streaming execution this call can also start the data store's Execute, through
            // LocateNextNeedDataParam.
            if (FindNextNeedDataParam())
            {
                out_needMoreData = true;
                const PushedParamCoord& coord = m_converter.GetCurrentCoord();
                WriteParamsProcessed(m_statement, coord.ParameterSet);
                return DataPointerOf(coord.ParameterNumber,
                                     GetParameterSets().MapDSIIParameterSetToApplicationParameterSetStrict(coord.ParameterSet));
            }
            out_needMoreData = false;
            return nullptr;
        }

        void PutData(void* in_data, SQLLEN in_length)
        {
            AppDescriptor& apd = *m_statement.GetAPD();
            // Both descriptors stay locked for the whole conversion, APD before IPD, as the bound
            // types and lengths must not change under it.
            CriticalSectionLock apdLock(apd.GetCriticalSection());
            CriticalSectionLock ipdLock(m_statement.GetIPD()->GetCriticalSection());
            TALVO_ASSERT(m_converter.IsActive());
            try
            {
                // The same test as in GetNextNeedDataPtr: with a context the chunks go to the data
                // store, without one they are kept for the input iterator.
                if (nullptr != m_factory.m_context)
                {
                    PushTarget target = CurrentPushTarget();
                    m_converter.PutData(in_data, in_length, target);
                }
                else
                {
                    PreConvertTarget target(*m_preConverted, m_converter.GetCurrentCoord().ParameterNumber, m_isPreConvertedStarted);
                    m_converter.PutData(in_data, in_length, target);
                }
            }
            catch (ErrorException& e)
            {
                MapRowToApplication(e);
                throw;
            }
        }

    protected:
        // Reads results up to the first one worth showing, and settles the return code and the
        // processed count. The data store must have executed already.
        SQLRETURN FinishExecution(ExecutionContext& io_context, AutoPtr<IResults>& out_results)
        {
            const ParameterSets& sets = GetParameterSets();
            AutoPtr<ExecutionResults> results(new ExecutionResults(m_statement, sets.GetTotalNumParameterSets()));
            try
            {
                IQueryExecutor::Result verdict = IQueryExecutor::RESULT_NONE_SUCCEEDED;
                AutoPtr<IQueryExecutor::Results> dsResults = m_executor.GetResults(verdict);
                SQLRETURN code = SQL_SUCCESS;
                bool isPending = false;
                // Where sets succeeded, the processed count stays pending until the results have
                // been read. CheckExecutionFailed instead writes it right away.
                switch (verdict)
                {
                    case IQueryExecutor::RESULT_SUCCESS: isPending = true; break;
                    case IQueryExecutor::RESULT_SUCCESS_WITH_INFO:
                        code = SQL_SUCCESS_WITH_INFO;
                        isPending = true;
                        break;
                    case IQueryExecutor::RESULT_NONE_SUCCEEDED: code = CheckExecutionFailed(io_context); break;
                    default: TALVO_ASSERT_MSG(false, "Invalid enum value %lld", static_cast<long long>(verdict));
                }

                // The zero-row counts before the first result worth showing are kept aside.
                IWarningListener* listener = m_statement.GetDSIStatement()->GetWarningListener();
                // The statement's diagnostics take the warnings when the data store's statement
                // has no listener of its own.
                if (nullptr == listener)
                {
                    listener = m_statement.GetDiagManager();
                }
                IResult* exposed = nullptr;
                for (;;)
                {
                    IResult* result = dsResults->Next(listener, &io_context.m_output, &io_context.m_statusSet);
                    if (nullptr == result)
                    {
                        TALVO_ASSERT_MSG(nullptr == dsResults->Next(listener, &io_context.m_output, &io_context.m_statusSet),
                                         "Should have no more results once Next() returns NULL.");
                        break;
                    }
                    // A result set is shown even if it has no rows. Just row counts can be put
                    // aside.
                    if (DSI_RESULT_SET == result->GetResultType())
                    {
                        exposed = result;
                        break;
                    }
                    TALVO_ASSERT_MSG(DSI_ROW_COUNT == result->GetResultType(), "RESULT_SET == currResult->GetResultType()");
                    talvo_uint64 count = 0;
                    // A count that is not known is shown, not treated as 0. For the counts 0, 0
                    // and 5, the first two are put aside and the result with 5 is exposed.
                    if (result->GetRowCount(count) && (0 == count))
                    {
                        results->AddRowCountResult(result->GetExecutedSQLInfo());
                        continue;
                    }
                    exposed = result;
                    break;
                }
                // The data store's results move into the adapter, so dsResults must not be used
                // after this. The exposed result goes along because Next has already stepped onto
                // it.
                AutoPtr<IQueryExecutorResultsToIResults> adapter(new IQueryExecutorResultsToIResults(
                    std::move(dsResults), listener, io_context.m_statusSet, io_context.m_output, m_statement, exposed,
                    results->GetParamsProcessedField()));
                results->Install(std::move(adapter), nullptr != exposed);
                if (nullptr != exposed)
                {
                    results->SetParamsProcessedPending(isPending);
                }
                else
                {
                    // With nothing exposed, every result has been read and the statuses can be
                    // written now. When isPending is false, CheckExecutionFailed has already done
                    // so.
                    if (isPending)
                    {
                        SetParamsProcessedImpl(io_context.m_statusSet);
                    }
                    // A run that shows no result and had no failed set reports SQL_NO_DATA. An
                    // ODBC 2 application keeps the earlier code if zero row counts were put aside.
                    if (!io_context.m_statusSet.AnyFailed() && !(IsODBC2(m_statement) && results->HasRowCountResults()))
                    {
                        code = SQL_NO_DATA;
                    }
                }
                io_context.m_output.UpdateAPD(nullptr);
                // On SQL_ERROR the results stay here and are destroyed, which matches the check in
                // TakeResults that an error comes without results.
                if (SQL_ERROR != code)
                {
                    out_results = std::move(results);
                }
                return code;
            }
            catch (...)
            {
                io_context.m_output.UpdateAPD(nullptr);
                throw;
            }
        }

        // Built anew for each use, because the set and the parameter change with every value the
        // converter takes on.
        PushTarget CurrentPushTarget()
        {
            const PushedParamCoord& coord = m_converter.GetCurrentCoord();
            return PushTarget(m_executor, m_converter.GetPushParamSource(coord.ParameterNumber), coord.ParameterSet);
        }

        Statement& m_statement;
        IQueryExecutor& m_executor;
        PushedParamConverter m_converter;
        ExecutionContextFactory m_factory;
        std::optional<ParameterSets> m_paramSets;
        std::unique_ptr<PreConvertedPushedParameterData> m_preConverted;
        // Whether the current gathered value has stored its first chunk. Kept here because a
        // PreConvertTarget lives for one call.
        bool m_isPreConvertedStarted;

    private:
        /// The row's element of the parameter's bound array: applications bound row-wise (pyodbc's
        /// fast_executemany) read the row's own cell through it.
        void* DataPointerOf(talvo_uint16 in_paramNumber, talvo_uint64 in_applicationRow)
        {
            AppDescriptor& apd = *m_statement.GetAPD();
            CriticalSectionLock lock(apd.GetCriticalSection());
            return apd.GetRecord(in_paramNumber)->GetDataPtrAtRow(in_applicationRow);
        }

        void CheckForIllegalConversionAndInitEncodings(talvo_uint16 in_count)
        {
            AppDescriptor& apd = *m_statement.GetAPD();
            ImplParamDescriptor& ipd = *m_statement.GetImplParamDescriptor();
            for (talvo_uint16 i = 1; i <= in_count; ++i)
            {
                // A record missing on the application side is a parameter the application did not
                // bind and is reported as such. One missing on the implementation side is an
                // internal error.
                if (!apd.DynamicHasRecord(i))
                {
                    DescriptorHelper::ThrowParameterNotBound(i);
                }
                if (!ipd.DynamicHasRecord(i))
                {
                    TALVO_THROW(ODBCInternalException("DescRecNotFound"));
                }
                AppDescriptorRecord& apdRecord = *apd.GetRecord(i);
                const ImplParamDescriptorRecord& ipdRecord = ipd.GetRecordOrDefault(i);
                // Has to come before the tests below, which read the C type's metadata including
                // its encoding.
                apdRecord.OverrideEncodingIfNeeded(ipdRecord.GetMetadata());
                const SqlCTypeMetadata& cType = *apdRecord.GetSqlCData().GetMetadata();
                const talvo_int16 type = ipdRecord.GetParameterType();
                bool isLegal = true;
                // Each direction is tested by itself, so an input/output parameter must be
                // convertible both from C to SQL and back.
                if ((SQL_PARAM_INPUT == type) || (SQL_PARAM_INPUT_OUTPUT == type))
                {
                    isLegal = PushedParamConverter::IsConvertibleCToSql(m_statement, cType, ipdRecord.GetMetadata());
                }
                if (isLegal && ((SQL_PARAM_OUTPUT == type) || (SQL_PARAM_INPUT_OUTPUT == type)))
                {
                    isLegal = PushedParamConverter::IsConvertibleSqlToC(m_statement, ipdRecord.GetMetadata(), cType);
                }
                if (!isLegal)
                {
                    TALVO_THROW(ErrorException(DIAG_RESTRICTED_DATA_TYPE_ATTR_VIOLATION, ODBC_ERROR, "DataConvNotSupported", 0, i));
                }
            }
        }

        /// Looks for the next value this layer converts itself; true when one is wanted (no
        /// context yet), false once the context is built.
        bool MoveToNextPushedParamToCache(bool in_advance)
        {
            // Goes through one parameter's rows before turning to the next parameter. With two
            // gathered parameters and three rows, the order is parameter 1 in rows 1, 2, 3 and
            // then parameter 2.
            const ParameterSets& sets = GetParameterSets();
            const talvo_uint16 count = m_factory.GetNumParams();
            if (0 != sets.GetNumParameterSets())
            {
                // Steps past the row just finished, since the search below starts at the
                // iterator's current row and would find it again. After the last row the scan goes
                // to the next parameter with no iterator.
                if (in_advance && m_factory.m_scanIterator)
                {
                    talvo_uint64 row = 0;
                    if (!m_factory.m_scanIterator->GetNextParameterSet(row))
                    {
                        ++m_factory.m_scanParam;
                        m_factory.m_scanIterator.reset();
                    }
                }
                AppDescriptor& apd = *m_statement.GetAPD();
                while (m_factory.m_scanParam <= count)
                {
                    const talvo_uint16 param = m_factory.m_scanParam;
                    if (m_preConverted->IsPreConvertedPushedParam(param))
                    {
                        if (!m_factory.m_scanIterator)
                        {
                            // Created with true, the iterator is searched without a first
                            // GetNextParameterSet. BeginExecution passes false and makes that call
                            // itself.
                            m_factory.m_scanIterator.emplace(sets, true);
                        }
                        if (apd.FindNextDataAtExecParam(*m_factory.m_scanIterator, param))
                        {
                            const talvo_uint64 row = m_factory.m_scanIterator->GetCurrentApplicationRow();
                            m_converter.OnNewPushedParam(
                                PushedParamCoord{sets.MapApplicationParameterSetToDSIIParameterSet(row - 1), param}, sets, false);
                            // Makes the next chunk start a new stored value and not extend the one
                            // before.
                            m_isPreConvertedStarted = false;
                            m_factory.m_isPending = true;
                            return true;
                        }
                    }
                    ++m_factory.m_scanParam;
                    m_factory.m_scanIterator.reset();
                }
            }
            // Reached when no gathered value is left, or at once when there are no parameter sets.
            // The context takes a plain pointer to the stored values, so they must stay in place
            // while it is used.
            m_factory.m_isPending = false;
            m_factory.m_context.reset(new ExecutionContext(m_statement, m_executor, sets, count, m_converter.GetValueConverter(),
                                                           m_preConverted.get()));
            return false;
        }

        // Decides what an execution without a success verdict returns. The statuses are completed
        // first, so the tests below see the success that is assumed for a single set without a
        // status.
        SQLRETURN CheckExecutionFailed(ExecutionContext& io_context)
        {
            SetParamsProcessedImpl(io_context.m_statusSet);
            ParameterSetStatusSet& statusSet = io_context.m_statusSet;
            const ParameterSets& sets = GetParameterSets();
            // For ODBC 2 applications one failed set is enough for an error, even if others
            // succeeded.
            if (IsODBC2(m_statement) && statusSet.AnyFailed())
            {
                TALVO_LOG_ERROR(m_statement.GetLog(), NS, "QueryExecutor", "CheckExecutionFailed",
                                "One or more parameter sets failed in ODBC 2.x mode, considering an error...");
                return SQL_ERROR;
            }
            if ((0 == sets.GetNumParameterSets()) || statusSet.AnySucceeded())
            {
                return SQL_SUCCESS;
            }
            const talvo_uint32 behaviour = ReadUInt32Property(m_statement, DSI_CONN_ODBC_PARAMSET_EXECUTION_ERROR_BEHAVIOUR);
            // With 1 set to execute out of 5 in total and bit 1 clear, this is false because 2 <=
            // 1 fails. Setting bit 1 makes it true. With a total of 1 it is false in either case.
            const bool isMultiSet = ((0 != (behaviour & 1)) || (2 <= sets.GetNumParameterSets())) && (1 < sets.GetTotalNumParameterSets());
            if (isMultiSet)
            {
                // Bit 2 turns the failure of a multi-set execution into success. Bit 4 below does
                // the same for the other case.
                if (0 != (behaviour & 2))
                {
                    return SQL_SUCCESS;
                }
                TALVO_LOG_ERROR(m_statement.GetLog(), NS, "QueryExecutor", "CheckExecutionFailed",
                                "No parameter sets succeeded for multi-parameter-set execution, considering an error...");
            }
            else
            {
                if (0 != (behaviour & 4))
                {
                    return SQL_SUCCESS;
                }
                TALVO_LOG_ERROR(m_statement.GetLog(), NS, "QueryExecutor", "CheckExecutionFailed",
                                "No parameter sets succeeded for non-multi-parameter-set execution, considering an error...");
            }
            DiagManager& diagMgr = *m_statement.GetDiagManager();
            // Posted when nothing else was, so that SQL_ERROR does not reach the application
            // without a diagnostic. The row and column of -1 name no position.
            if (!diagMgr.HasError() && !diagMgr.HasWarning())
            {
                diagMgr.PostError(DIAG_GENERAL_ERROR, ODBC_ERROR, "NoParamSetSuccessInCurrExec", -1, -1);
            }
            return SQL_ERROR;
        }

        void SetParamsProcessedImpl(ParameterSetStatusSet& io_statusSet)
        {
            const ParameterSets& sets = GetParameterSets();
            // A data store may leave the status of a lone set untouched. With several sets no
            // status is assumed.
            if ((1 == sets.GetNumParameterSets()) && (DSI_PARAMSET_UNUSED == io_statusSet.GetStatus(1)))
            {
                TALVO_LOG_DEBUG(m_statement.GetLog(), NS, "QueryExecutor", "SetParamsProcessedImpl",
                                "SingleParameterSet status not set. Assuming DSI_PARAMSET_SUCCESS.");
                io_statusSet.SetStatus(1, DSI_PARAMSET_SUCCESS);
            }
            WriteParamsProcessed(m_statement, io_statusSet.GetParamsProcessed());
        }
    };

    /// Every data-at-execution value is gathered before the data store executes.
    class ClassicExecution : public QueryExecutor::Execution
    {
    public:
        using Execution::Execution;

        // The data store is told in both cases. While a call is running, false keeps the execution
        // alive, since the running thread is still using it.
        bool CancelExecute(bool in_isRunning) override
        {
            m_executor.CancelExecute();
            return !in_isRunning;
        }

        bool UseClearCancel() const override { return true; }

        SQLRETURN DoExecute(ExecutionContext& io_context, AutoPtr<IResults>& out_results) override
        {
            // Values are pushed to the data store as they arrive, but Execute waits until none is
            // missing. After need-data rounds, QueryExecutor::CompleteExecution calls
            // DoCompleteExecution directly.
            if (FindNextNeedDataParam())
            {
                return SQL_NEED_DATA;
            }
            return DoCompleteExecution(io_context, out_results);
        }

        SQLRETURN DoCompleteExecution(ExecutionContext& io_context, AutoPtr<IResults>& out_results) override
        {
            {
                MapperScope scope(*m_statement.GetDiagManager(), GetParameterSets());
                TranslatingBadDefault([&] {
                    // Tells the data store that all pushed values are there before it executes.
                    // The mapper scope ends with this block, before the results are fetched.
                    m_executor.FinalizePushedParamData();
                    m_executor.Execute(m_statement.GetDiagManager(), &io_context.m_input, &io_context.m_output,
                                       &io_context.m_statusSet);
                });
            }
            return FinishExecution(io_context, out_results);
        }

        // Asks for values parameter by parameter, and by row within each. The application chooses
        // no order and the data store makes no requests here, so nothing has to be discarded and 1
        // is not returned.
        int LocateNextNeedDataParam(PushedParamCoord* out_coord) override
        {
            const ParameterSets& sets = GetParameterSets();
            const talvo_uint16 count = m_factory.GetNumParams();
            AppDescriptor& apd = *m_statement.GetAPD();
            ImplParamDescriptor& ipd = *m_statement.GetImplParamDescriptor();
            // An iterator is left over when the last call found a value. It is moved on first,
            // otherwise the same row would be found again.
            if (m_iterator)
            {
                talvo_uint64 row = 0;
                if (!m_iterator->GetNextParameterSet(row))
                {
                    m_iterator.reset();
                    ++m_paramNumber;
                }
            }
            while (m_paramNumber <= count)
            {
                // Parameters handled by this layer were gathered before the context was built, and
                // asking for them here would request their values twice.
                if (IsInputParameter(ipd, m_paramNumber) &&
                    !m_statement.ShouldKivHandlePushedParamsFor(ipd.GetRecordOrDefault(m_paramNumber).GetMetadata(),
                                                                *apd.GetRecord(m_paramNumber)))
                {
                    if (!m_iterator)
                    {
                        m_iterator.emplace(sets, true);
                    }
                    if (apd.FindNextDataAtExecParam(*m_iterator, m_paramNumber))
                    {
                        *out_coord = PushedParamCoord{m_iterator->GetCurrentApplicationRow(), m_paramNumber};
                        return 0;
                    }
                }
                m_iterator.reset();
                ++m_paramNumber;
            }
            return 2;
        }

    private:
        std::optional<ParameterSets::Iterator> m_iterator;
        talvo_uint16 m_paramNumber = 1;
    };

    /// The data store executes first and asks for data-at-execution values as it needs them.
    class StreamingExecution : public QueryExecutor::Execution
    {
    public:
        using Execution::Execution;

        // Covers a need-data sequence that is abandoned: the data store has begun to execute and
        // has to be stopped before this object goes away.
        ~StreamingExecution() override { StopExecution(); }

        bool CancelExecute(bool in_isRunning) override
        {
            // With no call running, the data store is stopped at once and true lets the caller
            // destroy the execution.
            if (!in_isRunning)
            {
                StopExecution();
            }
            return !in_isRunning;
        }

        bool UseClearCancel() const override { return false; }

        SQLRETURN DoExecute(ExecutionContext& io_context, AutoPtr<IResults>& out_results) override
        {
            if (!m_isBegun)
            {
                BeginExecution(io_context);
            }
            if (FindNextNeedDataParam())
            {
                return SQL_NEED_DATA;
            }
            return DoCompleteExecution(io_context, out_results);
        }

        SQLRETURN DoCompleteExecution(ExecutionContext& io_context, AutoPtr<IResults>& out_results) override
        {
            {
                MapperScope scope(*m_statement.GetDiagManager(), GetParameterSets());
                m_executor.FinalizePushedParamData();
            }
            // Cleared before the results are fetched, so that destroying this execution later does
            // not cancel one that has run to its end.
            m_isBegun = false;
            return FinishExecution(io_context, out_results);
        }

        int LocateNextNeedDataParam(PushedParamCoord* out_coord) override
        {
            // When values were gathered first, Execute returned before DoExecute ran, so the data
            // store is started here on the first search after the context was built.
            if (!m_isBegun)
            {
                BeginExecution(*GetExecutionContext());
            }
            // The application must supply rows in order. If the data store asks for row 4 while
            // row 2 is next, and rows 2 to 4 all have data at execution, the calls return 2 and 3
            // with result 1, then 4 with result 0.
            if (m_hasCatchUp)
            {
                std::optional<ParameterSets::Iterator>& iterator = m_iterators[m_catchUpParam - 1];
                if (!iterator)
                {
                    FailNoDataAtExec("DSII requested a param set out of order for parameter %u", m_catchUpParam);
                }
                const talvo_uint64 row = iterator->GetCurrentApplicationRow();
                *out_coord = PushedParamCoord{row, m_catchUpParam};
                Advance(m_catchUpParam);
                if (row == m_catchUpTarget)
                {
                    m_hasCatchUp = false;
                    return 0;
                }
                return 1;
            }

            const ParameterSets& sets = GetParameterSets();
            talvo_uint64 set = 0;
            talvo_uint16 param = 0;
            {
                MapperScope scope(*m_statement.GetDiagManager(), sets);
                // False means the data store wants no more values, and the execution can be
                // completed.
                if (!m_executor.GetNextPushedParamRequested(set, param))
                {
                    return 2;
                }
            }
            if ((0 == set) || (set > sets.GetNumParameterSets()))
            {
                TALVO_LOG_ERROR(m_statement.GetLog(), NS, "StreamingExecution", "LocateNextNeedDataParam",
                                "An invalid parameter set number (%zu) was returned from IQueryExecutor::GetNextPushedParamRequested.",
                                static_cast<size_t>(set));
                TALVO_THROW(ODBCInternalException("NoDataAtExecParameter"));
            }
            // The size test protects the lookup after it, so the order counts. A parameter
            // converted by this layer is refused, because its values are already stored for the
            // input iterator.
            if ((0 == param) || (param > m_isConvertedHere.size()) || m_isConvertedHere[param - 1])
            {
                TALVO_LOG_ERROR(m_statement.GetLog(), NS, "StreamingExecution", "LocateNextNeedDataParam",
                                "An invalid parameter number (%u) was returned from IQueryExecutor::GetNextPushedParamRequested.",
                                static_cast<unsigned>(param));
                TALVO_THROW(ODBCInternalException("NoDataAtExecParameter"));
            }
            const talvo_uint64 requested = sets.MapDSIIParameterSetToApplicationParameterSetStrict(set);
            std::optional<ParameterSets::Iterator>& iterator = m_iterators[param - 1];
            // Iterators move forward only. An empty one has no value left, and one already past
            // the requested row cannot return to it.
            if (!iterator || (iterator->GetCurrentApplicationRow() > requested))
            {
                FailNoDataAtExec("DSII requested a param set out of order for parameter %u", param);
            }
            const talvo_uint64 row = iterator->GetCurrentApplicationRow();
            int result = 0;
            // The requested row lies further on, so this one is discarded and the following calls
            // go through the catch-up branch.
            if (row < requested)
            {
                m_hasCatchUp = true;
                m_catchUpTarget = requested;
                m_catchUpParam = param;
                result = 1;
            }
            *out_coord = PushedParamCoord{row, param};
            // Moves on after the coordinate has been copied out, so the iterator stands at the
            // value that comes next.
            Advance(param);
            return result;
        }

    private:
        [[noreturn]] void FailNoDataAtExec(const char* in_format, talvo_uint16 in_param)
        {
            TALVO_LOG_ERROR(m_statement.GetLog(), NS, "StreamingExecution", "LocateNextNeedDataParam", in_format,
                            static_cast<unsigned>(in_param));
            TALVO_THROW(ODBCInternalException("NoDataAtExecParameter"));
        }

        /// Moves the parameter's iterator to its next data-at-execution row, or empties it.
        void Advance(talvo_uint16 in_param)
        {
            // The search starts at the current row, so the iterator has to be moved before it. An
            // empty iterator afterwards means the parameter has no value left.
            std::optional<ParameterSets::Iterator>& iterator = m_iterators[in_param - 1];
            talvo_uint64 row = 0;
            if (!iterator->GetNextParameterSet(row) || !m_statement.GetAPD()->FindNextDataAtExecParam(*iterator, in_param))
            {
                iterator.reset();
            }
        }

        // Prepares one iterator per streamed parameter and then lets the data store execute. The
        // iterators must be in place before values can be requested.
        void BeginExecution(ExecutionContext& io_context)
        {
            const ParameterSets& sets = GetParameterSets();
            const talvo_uint16 count = m_factory.GetNumParams();
            MapperScope scope(*m_statement.GetDiagManager(), sets);
            // One entry per parameter, at index number - 1. Its size is also the upper bound for
            // the parameter numbers the data store may request.
            m_isConvertedHere.assign(count, false);
            m_iterators.clear();
            m_iterators.resize(count);
            if (0 != sets.GetNumParameterSets())
            {
                AppDescriptor& apd = *m_statement.GetAPD();
                ImplParamDescriptor& ipd = *m_statement.GetImplParamDescriptor();
                for (talvo_uint16 i = 1; i <= count; ++i)
                {
                    if (!IsInputParameter(ipd, i) ||
                        m_statement.ShouldKivHandlePushedParamsFor(ipd.GetRecordOrDefault(i).GetMetadata(), *apd.GetRecord(i)))
                    {
                        // Output parameters have no data at execution; the others are gathered here.
                        m_isConvertedHere[i - 1] = IsInputParameter(ipd, i);
                        continue;
                    }
                    m_iterators[i - 1].emplace(sets, false);
                    talvo_uint64 row = 0;
                    // Leaves each iterator on the first row with data at execution, or empty if
                    // the parameter has none.
                    if (!m_iterators[i - 1]->GetNextParameterSet(row) || !apd.FindNextDataAtExecParam(*m_iterators[i - 1], i))
                    {
                        m_iterators[i - 1].reset();
                    }
                }
            }
            TranslatingBadDefault([&] {
                m_executor.Execute(m_statement.GetDiagManager(), &io_context.m_input, &io_context.m_output, &io_context.m_statusSet);
            });
            // Set after Execute has returned. If it throws, StopExecution finds nothing to cancel.
            m_isBegun = true;
        }

        void StopExecution()
        {
            if (!m_isBegun)
            {
                return;
            }
            // Cleared before the call, so a second stop, for instance from the destructor after a
            // cancel, does nothing.
            m_isBegun = false;
            try
            {
                m_executor.CancelExecute();
            }
            catch (...)
            {
                // Runs from the destructor and from abandoned need-data sequences: a data store
                // that fails to stop must not take the application down with it.
                TALVO_LOG_ERROR(m_statement.GetLog(), NS, "StreamingExecution", "StopExecution",
                                "Illegal exception thrown by IQueryExecute::CancelExecute: %s",
                                ErrorException::GetCurrentExceptionMessage().GetAsAnsiString(ENC_UTF8).c_str());
            }
        }

        // Marks the input parameters whose values this layer gathers, so that a request for one of
        // them can be refused.
        std::vector<bool> m_isConvertedHere;
        std::vector<std::optional<ParameterSets::Iterator>> m_iterators;
        bool m_hasCatchUp = false;
        // The application row being caught up to. It has a meaning while m_hasCatchUp is true.
        talvo_uint64 m_catchUpTarget = 0;
        talvo_uint16 m_catchUpParam = 0;
        bool m_isBegun = false;
    };
}
}

QueryExecutor::QueryExecutor(Mode in_mode, IDataEngine& in_dataEngine, const talvo_wstring& in_sqlText, Statement& in_statement)
    : m_statement(&in_statement),
      m_isAutoPopulateIPD(MODE_PREPARE_AUTO_IPD == in_mode),
      m_isFirstResultTypeKnown(false),
      m_firstResultType(DSI_ROW_COUNT),
      m_isClearCancelDue(false)
{
    if (MODE_DIRECT_EXECUTE == in_mode)
    {
        // Has to be set before Prepare, so that the data engine knows of the direct execution when
        // it prepares.
        in_dataEngine.SetDirectExecute();
    }
    m_executor = in_dataEngine.Prepare(in_sqlText, m_isAutoPopulateIPD);
    if (m_executor.IsNull())
    {
        TALVO_THROW(ODBCInternalException("InvalidExecResults"));
    }
    if (m_isAutoPopulateIPD)
    {
        // What the application bound or set before the prepare stays as it gave it.
        ImplParamDescriptor& ipd = *in_statement.GetImplParamDescriptor();
        // Records created automatically for an earlier statement are removed first, so that they
        // do not mix with the parameters of this one.
        ipd.DropAutomaticRecords();
        if (0 != m_executor->GetNumParams())
        {
            ipd.PopulateParameters(*m_executor);
        }
    }
    // For a direct execution, the row descriptor is not filled from prepare metadata here.
    if (MODE_DIRECT_EXECUTE != in_mode)
    {
        in_statement.GetImplRowDescriptor()->PopulateRecords(m_executor->GetPrepareMetadata());
    }
}

QueryExecutor::~QueryExecutor()
{
    // The results may read the execution's status set and output iterator.
    m_results.Attach(nullptr);
    m_execution.Attach(nullptr);
}

// Creates the execution on first use, in the form the data store's mode asks for. Construction
// checks the parameters and can throw, in which case m_execution stays empty.
QueryExecutor::Execution& QueryExecutor::GetExecution()
{
    if (m_execution.IsNull())
    {
        const IQueryExecutor::PushedParamMode mode = m_executor->GetPushedParamMode();
        switch (mode)
        {
            case IQueryExecutor::PUSH_PARAMS_BEFORE_EXECUTE:
                m_execution.Attach(new ClassicExecution(*m_statement, *m_executor, m_isAutoPopulateIPD));
                break;
            case IQueryExecutor::PUSH_PARAMS_DURING_EXECUTE:
                m_execution.Attach(new StreamingExecution(*m_statement, *m_executor, m_isAutoPopulateIPD));
                break;
            default: TALVO_ASSERT_MSG(false, "Invalid enum value %lld", static_cast<long long>(mode));
        }
    }
    return *m_execution;
}

void QueryExecutor::ResetAndCheckExecuteErrors()
{
    // The results go before the execution, for the same reason as in the destructor.
    m_results.Attach(nullptr);
    m_isFirstResultTypeKnown = false;
    // A SQLCancel on another thread reads the execution: it is replaced under the lock.
    CriticalSectionLock lock(m_executionLock);
    // The cancel is cleared before a new execution exists. The flag covers an execution that
    // CancelExecute has already destroyed, which can no longer be asked.
    if (m_isClearCancelDue || (!m_execution.IsNull() && m_execution->UseClearCancel()))
    {
        m_executor->ClearCancel();
        m_isClearCancelDue = false;
    }
    // The old execution is destroyed before its successor is made, since both use the same
    // m_executor and a streaming one may still have to cancel it. GetExecution then runs the
    // parameter checks, so their errors appear here.
    m_execution.Attach(nullptr);
    GetExecution();
}

// Results come with success and no-data codes, and must be absent for SQL_NEED_DATA and SQL_ERROR.
// In those cases m_results is left as it was.
SQLRETURN QueryExecutor::TakeResults(SQLRETURN in_code, AutoPtr<IResults>& io_results)
{
    if ((SQL_SUCCESS == in_code) || (SQL_SUCCESS_WITH_INFO == in_code) || (SQL_NO_DATA == in_code))
    {
        TALVO_ASSERT_MSG(!io_results.IsNull(), "!results.IsNull()");
        m_results = std::move(io_results);
    }
    else
    {
        TALVO_ASSERT_MSG(io_results.IsNull(), "results.IsNull()");
    }
    return in_code;
}

SQLRETURN QueryExecutor::Execute()
{
    Execution& execution = GetExecution();
    ExecutionContext* context = execution.GetExecutionContext();
    // Values of this layer are still missing, so neither DoExecute nor the data store's Execute
    // has run yet.
    if (nullptr == context)
    {
        return SQL_NEED_DATA;
    }
    AutoPtr<IResults> results;
    const SQLRETURN code = execution.Guarded(*context, [&] { return execution.DoExecute(*context, results); });
    return TakeResults(code, results);
}

void* QueryExecutor::GetNextNeedDataPtr(bool& out_needMoreData)
{
    TALVO_ASSERT_MSG(!m_execution.IsNull(), "!m_execution.IsNull()");
    ExecutionContext* context = m_execution->GetContextIfBuilt();
    // Without a context there is no status set to take a processed count from, so a failure has
    // just its row mapped.
    if (nullptr == context)
    {
        try
        {
            return m_execution->GetNextNeedDataPtr(out_needMoreData);
        }
        catch (ErrorException& e)
        {
            m_execution->MapRowToApplication(e);
            throw;
        }
    }
    void* pointer = nullptr;
    m_execution->Guarded(*context, [&] {
        pointer = m_execution->GetNextNeedDataPtr(out_needMoreData);
        return SQL_SUCCESS;
    });
    return pointer;
}

void QueryExecutor::PutData(void* in_data, SQLLEN in_lengthOrIndicator)
{
    TALVO_ASSERT_MSG(!m_execution.IsNull(), "!m_execution.IsNull()");
    m_execution->PutData(in_data, in_lengthOrIndicator);
}

SQLRETURN QueryExecutor::CompleteExecution()
{
    // The context exists once GetNextNeedDataPtr has reported that no more data is needed, so the
    // call belongs after that.
    ExecutionContext* context = m_execution.IsNull() ? nullptr : m_execution->GetContextIfBuilt();
    TALVO_ASSERT_MSG(nullptr != context, "Should never get here.");
    AutoPtr<IResults> results;
    const SQLRETURN code = m_execution->Guarded(*context, [&] { return m_execution->DoCompleteExecution(*context, results); });
    TakeResults(code, results);
    // Recorded here because need-data executions produce their results in this call. An error
    // leaves no results of this run, and a missing current result counts as a row count.
    IResult* first = m_results.IsNull() ? nullptr : m_results->GetCurrentResult();
    m_firstResultType = (nullptr == first) ? DSI_ROW_COUNT : first->GetResultType();
    m_isFirstResultTypeKnown = true;
    return code;
}

IResult* QueryExecutor::GetCurrentResult()
{
    TALVO_ASSERT_MSG(!m_results.IsNull(), "!m_results.IsNull()");
    return m_results->GetCurrentResult();
}

bool QueryExecutor::MoveToNextResult()
{
    TALVO_ASSERT_MSG(!m_results.IsNull(), "!m_results.IsNull()");
    return m_results->Next();
}

DSIResultType QueryExecutor::GetFirstResultType()
{
    if (m_isFirstResultTypeKnown)
    {
        return m_firstResultType;
    }
    // Until CompleteExecution has recorded a type, the answer comes from the prepare: metadata
    // means a result set, none means a row count.
    return (nullptr != m_executor->GetPrepareMetadata()) ? DSI_RESULT_SET : DSI_ROW_COUNT;
}

void QueryExecutor::CancelExecute(bool in_isRunning)
{
    // Pairs with the lock in ResetAndCheckExecuteErrors, so the execution is not replaced while
    // this thread uses it.
    CriticalSectionLock lock(m_executionLock);
    if (m_execution.IsNull())
    {
        return;
    }
    // The data store keeps a classic execution's cancel until ClearCancel, which the next
    // execution calls even when this one is discarded now.
    m_isClearCancelDue = m_isClearCancelDue || m_execution->UseClearCancel();
    // True means that no running call uses the execution, so it can be destroyed here.
    // GetExecution makes a new one when next needed.
    if (m_execution->CancelExecute(in_isRunning))
    {
        m_execution.Attach(nullptr);
    }
}

IColumns* QueryExecutor::GetPrepareMetadata()
{
    return m_executor->GetPrepareMetadata();
}

talvo_uint16 QueryExecutor::GetNumParams()
{
    return m_executor->GetNumParams();
}
