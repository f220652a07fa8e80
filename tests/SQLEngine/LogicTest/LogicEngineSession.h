#pragma once
// The records of one script run through the SQL engine over a fresh in-memory data engine: each
// record on a fresh statement, through DSIExtSqlDataEngine::Prepare and the executor's Execute,
// its first result read through the DSI result's moves and RetrieveData, within a time limit
// after which the executor's CancelExecute stops it. The runner waits for a cancelled record to
// end: an executor that ignores the cancel, or a prepare that never returns, holds it.

#include "LogicRunner.h"
#include "MemoryDataEngine.h"

#include "DSI/Core/DSIParamSetStatus.h"
#include "DSI/Core/IParameterSetStatusSet.h"
#include "Support/Exceptions/ErrorException.h"

#include <chrono>
#include <memory>

namespace LogicTest
{
    /// Whether an engine error refuses a construct the engine does not support (SQLSTATE HYC00).
    bool IsNotSupported(const Talvo::Support::ErrorException& in_error);

    /// What a program running the engine sets up once: the message texts from in_sourceDir
    /// (unless TALVO_TEST_SOURCE_DIR is set), the engine's types and the process's data factory.
    void SetUpEngineProcess(const char* in_sourceDir);

    /// The error's SQLSTATE, message key and parameters, as the report shows it.
    std::string DescribeError(const Talvo::Support::ErrorException& in_error);

    /// The status of a record's one parameter set; as the ODBC layer's, a later success leaves an
    /// error in place.
    class OneSetStatus : public Talvo::DSI::IParameterSetStatusSet
    {
    public:
        Talvo::DSI::DSIParamSetStatus GetStatus(talvo_uint64) override { return m_status; }
        void SetStatus(talvo_uint64, Talvo::DSI::DSIParamSetStatus in_status) override
        {
            if (Talvo::DSI::DSI_PARAMSET_ERROR != m_status)
            {
                m_status = in_status;
            }
        }
        talvo_uint64 GetStatusSetCount() override { return 1; }
        bool IsEmpty() override { return false; }

        Talvo::DSI::DSIParamSetStatus m_status = Talvo::DSI::DSI_PARAMSET_UNUSED;
    };

    class EngineSession : public IRecordEngine
    {
    public:
        explicit EngineSession(std::chrono::milliseconds in_timeLimit);

        EngineAnswer Run(const Record& in_record) override;

        MemoryStore& GetStore() { return m_store; }
        MemoryConnection& GetConnection() { return m_connection; }

    protected:
        /// The data engine of one record's statement.
        virtual std::unique_ptr<MemoryDataEngine> MakeEngine(MemoryStatement& in_statement);

    private:
        struct Watch;
        EngineAnswer RunOnce(const Record& in_record, Watch& io_watch);

        MemoryConnection m_connection;
        MemoryStore m_store;
        std::chrono::milliseconds m_timeLimit;
    };
}
