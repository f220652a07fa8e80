#include "LogicEngineSession.h"

#include "LogicValues.h"
#include "common/ParameterStandIns.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Client/IResults.h"
#include "DSI/Core/DSIResultTypes.h"
#include "DSI/Core/IQueryExecutor.h"
#include "DSI/Core/DSIParamSetStatus.h"
#include "DSI/Core/IParameterSetStatusSet.h"
#include "DSI/Core/IResult.h"
#include "SQLEngine/DSIExt/EngineTestSupport.h"
#include "Support/Exceptions/SQLState.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace LogicTest
{
using Talvo::Support::AutoPtr;
using Talvo::Support::talvo_wstring;
namespace DSI = Talvo::DSI;

bool IsNotSupported(const Talvo::Support::ErrorException& in_error)
{
    // An error of a parameter set reaches the diagnostics as a plain copy, with its state.
    return Talvo::Support::DIAG_OPTL_FEAT_NOT_IMPLD == in_error.GetStateKey();
}

namespace
{
    // Keeps the error a parameter set posted, which the executor reports as a diagnostic.
    class SetErrorListener : public ConvTest::RecordingWarningListener
    {
    public:
        void PostWarning(const Talvo::Support::ErrorException& in_error, Talvo::Support::DiagState in_state) override
        {
            m_error.reset(new Talvo::Support::ErrorException(in_error));
            RecordingWarningListener::PostWarning(in_error, in_state);
        }
        void PostWarning(const Talvo::Support::ErrorException& in_error, const Talvo::Support::SQLState& in_state) override
        {
            m_error.reset(new Talvo::Support::ErrorException(in_error));
            RecordingWarningListener::PostWarning(in_error, in_state);
        }
        using RecordingWarningListener::PostWarning;

        std::unique_ptr<Talvo::Support::ErrorException> m_error;
    };
}

void SetUpEngineProcess(const char* in_sourceDir)
{
    ::setenv("TALVO_TEST_SOURCE_DIR", in_sourceDir, 0);
    TalvoTest::InstallEngineTypes();
    // The values the execution tree keeps are made by the process's data factory.
    Talvo::Support::SqlDataFactorySingleton::SetInstance(new Talvo::Support::SqlDataFactory());
}

std::string DescribeError(const Talvo::Support::ErrorException& in_error)
{
    using Talvo::Support::SQLState;
    const SQLState& custom = in_error.GetCustomState();
    const SQLState state = custom.IsSet() ? custom : SQLState(in_error.GetStateKey());
    std::string text = std::string(state.c_str()) + " " +
                       in_error.GetMessageKeyOrText().GetAsAnsiString(Talvo::Support::ENC_UTF8);
    const std::vector<Talvo::Support::LocalizableString>& params = in_error.GetMessageParams();
    for (size_t i = 0; i < params.size(); ++i)
    {
        text += (0 == i ? " (" : ", ") + params[i].GetText().GetAsAnsiString(Talvo::Support::ENC_UTF8);
    }
    return params.empty() ? text : text + ")";
}

// What the watching thread and the record's thread share: the executor while it may be
// cancelled, whether the record is done, and whether its time ran out (perhaps before the
// executor existed).
struct EngineSession::Watch
{
    std::mutex mutex;
    std::condition_variable doneSignal;
    DSI::IQueryExecutor* executor = nullptr;
    bool done = false;
    bool timedOut = false;
};

EngineSession::EngineSession(std::chrono::milliseconds in_timeLimit) : m_timeLimit(in_timeLimit) {}

EngineAnswer EngineSession::Run(const Record& in_record)
{
    Watch watch;
    EngineAnswer answer;
    std::thread worker([&] {
        answer = RunOnce(in_record, watch);
        std::lock_guard<std::mutex> lock(watch.mutex);
        watch.done = true;
        watch.doneSignal.notify_all();
    });
    bool timedOut = false;
    {
        std::unique_lock<std::mutex> lock(watch.mutex);
        if (!watch.doneSignal.wait_for(lock, m_timeLimit, [&] { return watch.done; }))
        {
            timedOut = true;
            watch.timedOut = true;
            if (nullptr != watch.executor)
            {
                watch.executor->CancelExecute();
            }
        }
    }
    // A cancelled executor ends its run; the record's objects live on its thread until then.
    worker.join();
    if (timedOut)
    {
        EngineAnswer late;
        late.kind = EngineAnswer::Kind::TIMED_OUT;
        late.error = "ran past the time limit of " + std::to_string(m_timeLimit.count()) + " ms and was cancelled";
        return late;
    }
    return answer;
}

std::unique_ptr<MemoryDataEngine> EngineSession::MakeEngine(MemoryStatement& in_statement)
{
    return std::unique_ptr<MemoryDataEngine>(new MemoryDataEngine(&in_statement, m_store));
}

EngineAnswer EngineSession::RunOnce(const Record& in_record, Watch& io_watch)
{
    EngineAnswer answer;
    MemoryStatement statement(m_connection);
    std::unique_ptr<MemoryDataEngine> engine = MakeEngine(statement);
    AutoPtr<DSI::IQueryExecutor> executor;
    try
    {
        executor = engine->Prepare(talvo_wstring(in_record.sql.data(), static_cast<talvo_int32>(in_record.sql.size()),
                                                Talvo::Support::ENC_UTF8),
                                  false);
        {
            std::lock_guard<std::mutex> lock(io_watch.mutex);
            io_watch.executor = executor.Get();
            if (io_watch.timedOut)
            {
                // The limit passed during the prepare: the watcher found nothing to cancel.
                executor->CancelExecute();
            }
        }
        // One parameter set without values: records carry no parameters.
        TalvoTest::ParameterSetsStandIn inputs(std::vector<TalvoTest::ParameterSetsStandIn::Set>(1));
        TalvoTest::ParameterSetsStandIn outputs(std::vector<TalvoTest::ParameterSetsStandIn::Set>(1));
        SetErrorListener listener;
        OneSetStatus status;
        executor->Execute(&listener, &inputs, &outputs, &status);
        if ((DSI::DSI_PARAMSET_ERROR == status.m_status) && listener.m_error)
        {
            throw *listener.m_error;
        }
        DSI::IResults* results = executor->GetResults();
        DSI::IResult* result = (nullptr == results) ? nullptr : results->GetCurrentResult();
        DSI::IColumns* columns = (nullptr == result) ? nullptr : result->GetSelectColumns();
        const bool isQuery = (RecordKind::QUERY == in_record.kind);
        if (isQuery && (nullptr == columns))
        {
            throw std::runtime_error("the query gave no result with columns");
        }
        // A statement's rows are read too, and dropped, so that an error met while computing a
        // row (a division by zero) fails it as the statement's own.
        const talvo_uint16 count = (nullptr == columns) ? 0 : columns->GetColumnCount();
        answer.columns = count;
        if ((nullptr != columns) && (!isQuery || (count == in_record.types.size())))
        {
            ValueRenderer renderer(m_connection.GetSqlConverterFactory(), statement.m_listener);
            std::vector<AutoPtr<Talvo::Support::SqlData>> cells;
            for (talvo_uint16 i = 0; i < count; ++i)
            {
                cells.push_back(m_connection.GetSqlDataFactory().CreateNewSqlData(*columns->GetColumn(i)->GetMetadata()));
            }
            // As a driver's cursor does, the result learns its cursor type before the first move.
            result->SetCursorType(DSI::DSI_FORWARD_ONLY);
            while (result->Move(DSI::DSI_DIR_NEXT, 0))
            {
                for (talvo_uint16 i = 0; i < count; ++i)
                {
                    // As a driver's cursor does, each read starts from a cell that is not
                    // NULL: a NULL read in the row before must not stay.
                    cells[i]->SetNull(false);
                    result->RetrieveData(i, cells[i].Get(), 0, DSI::RETRIEVE_ALL_DATA);
                    if (isQuery)
                    {
                        answer.values.push_back(renderer.Render(*cells[i], in_record.types[i]));
                    }
                }
            }
        }
    }
    catch (const Talvo::Support::ErrorException& error)
    {
        answer.kind = IsNotSupported(error) ? EngineAnswer::Kind::NOT_SUPPORTED : EngineAnswer::Kind::FAILED;
        answer.error = DescribeError(error);
    }
    catch (const std::exception& error)
    {
        answer.kind = EngineAnswer::Kind::FAILED;
        answer.error = error.what();
    }
    std::lock_guard<std::mutex> lock(io_watch.mutex);
    io_watch.executor = nullptr;
    return answer;
}
}
