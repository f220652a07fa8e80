#pragma once
// What a statement's execution tree finds of the statement that runs it: its memory context
// (the statement's cancel flag, reservation identity and time-out), the data-engine context, the
// executor, the warning listener, the statement being materialized and the generator of RAND.

#include "DSI/Memory/IMemoryContext.h"
#include "SQLEngine/DSIExt/DSIExtRNG.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace Support
{
    class ILogger;
    class IWarningListener;
}

namespace DSI
{
    class IConnection;
    class MemoryManager;
}

namespace SQLEngine
{
    class AEStatement;
    class DSIExtDataEngineContext;
    class DSIExtOperationHandlerFactory;
    class DSIExtPassdownInformation;
    class DSIExtQueryExecutor;
    class ETMaterializer;

    class DSIExtExecutorContext : public DSI::IMemoryContext
    {
    public:
        /// One call of the application that runs on the statement (an execution, or an open, move
        /// or read of its cursor), counted against the statement's query time-out from
        /// construction to destruction. At the time-out the cancel flag stops the work; the call
        /// reports it through Rethrow. A call that completes leaves no time-out behind. While it
        /// runs, other statements may wait for the memory the statement holds, unless
        /// in_isWaitedFor is false (a read of one cell: the memory manager's lock for each would
        /// cost more than the read; a waiter then gives up sooner).
        class TimedCall
        {
        public:
            explicit TimedCall(DSIExtExecutorContext& in_context, bool in_isWaitedFor = true);
            ~TimedCall();

            /// From a catch block: rethrows the current exception, "QueryTimeoutExpired" (HYT00)
            /// in place of a cancel that the time-out raised, or the engine's "InternalError" in
            /// place of a failed internal check (SECurrentError).
            [[noreturn]] void Rethrow() const;

        private:
            TimedCall(const TimedCall&) = delete;
            TimedCall& operator=(const TimedCall&) = delete;

            DSIExtDataEngineContext& m_context;
            const int m_uncaughtAtStart;
            const bool m_isCounting;
            // Whom the statement's running call was reported to.
            DSI::MemoryManager* m_memoryManager;
        };

        /// Both are required (assertions). The executor is not owned.
        DSIExtExecutorContext(const Support::SharedPtr<DSIExtDataEngineContext>& in_dataEngineCtx,
                              DSIExtQueryExecutor* in_executor);

        ~DSIExtExecutorContext() override;

        bool IsCanceled() const override;

        const void* GetQuerySpecificID() const override;

        talvo_uint32 GetQueryTimeOut() const override;

        /// Sets the statement's cancel flag.
        void SetIsCanceled(bool in_isCanceled);

        /// The statement's query time-out raised the cancel flag.
        bool IsTimedOut() const;

        /// Reads the time-out of each call of the execution that starts (the data engine's
        /// GetCallTimeOut).
        void ReadCallTimeOut();

        /// Whether the calls of the execution count a time-out: without one, a call needs no
        /// TimedCall (the cursor's moves and reads are many).
        bool HasCallTimeOut() const { return 0 != m_callTimeOut; }

        /// The time-out of each call of the execution, in milliseconds; 0 for none.
        talvo_uint32 GetCallTimeOut() const { return m_callTimeOut; }

        /// From a catch block of a call counted without a TimedCall: as TimedCall::Rethrow.
        [[noreturn]] void RethrowCallError() const;

        DSIExtDataEngineContext* GetMemoryContext() const { return m_dataEngineCtx.Get(); }

        DSIExtDataEngineContext* GetDataEngineContext() const { return m_dataEngineCtx.Get(); }

        DSIExtQueryExecutor* GetExecutor() const { return m_executor; }

        /// The executor's log.
        Support::ILogger* GetDSILog() const;

        /// A new materializer from the executor, owned by the caller: the one that materializes
        /// a subquery in the working materializer's borrowed context.
        Support::AutoPtr<ETMaterializer> CreateMaterializer() const;

        /// The connection of the data-engine context's statement.
        DSI::IConnection* GetConnection() const;

        DSIExtOperationHandlerFactory* GetOperationHandlerFactory() const { return m_operationHandlerFactory; }

        void SetOperationHandlerFactory(DSIExtOperationHandlerFactory* in_factory)
        {
            m_operationHandlerFactory = in_factory;
        }

        DSIExtPassdownInformation* GetPassdownInformation() const { return m_passdownInformation; }

        void SetPassdownInformation(DSIExtPassdownInformation* in_information) { m_passdownInformation = in_information; }

        /// The listener is required (assertion); not owned.
        void SetWarningListener(Support::IWarningListener* in_warningListener);

        /// Fails an assertion when none was set.
        Support::IWarningListener* GetWarningListener() const;

        /// Records the statement; null clears it. Recording one while another is recorded raises
        /// SEInvalidArgumentException.
        void SetCurrentlyMaterializingStatement(AEStatement* in_statement);

        AEStatement* GetCurrentlyMaterializingStatement() const { return m_currentlyMaterializingStatement; }

        /// The generator RAND draws from.
        DSIExtRNG& GetRNG() { return m_rng; }

    private:
        DSIExtExecutorContext(const DSIExtExecutorContext&) = delete;
        DSIExtExecutorContext& operator=(const DSIExtExecutorContext&) = delete;

        Support::SharedPtr<DSIExtDataEngineContext> m_dataEngineCtx;
        DSIExtQueryExecutor* m_executor;
        DSIExtOperationHandlerFactory* m_operationHandlerFactory;
        DSIExtPassdownInformation* m_passdownInformation;
        Support::IWarningListener* m_warningListener;
        AEStatement* m_currentlyMaterializingStatement;
        DSIExtRNG m_rng;
        // Milliseconds; read once an execution, as the cursor's moves are many.
        talvo_uint32 m_callTimeOut;
    };
}
}
