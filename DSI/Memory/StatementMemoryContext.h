#pragma once
// The one memory context of a statement: its cancel flag, query identifier and time-out.

#include "DSI/Memory/IMemoryContext.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <atomic>

namespace Talvo
{
namespace DSI
{
    class IStatement;

    class StatementMemoryContext : public IMemoryContext
    {
    public:
        /// The statement's context, made on the first call and shared while anyone holds it.
        /// A null statement fails an assertion.
        static Support::SharedPtr<StatementMemoryContext> Create(IStatement* in_statement);

        bool IsCanceled() const override { return m_isCanceled.load(); }

        void SetCancelFlag(bool in_isCanceled) { m_isCanceled.store(in_isCanceled); }

        const std::atomic<bool>& GetCancelFlag() const { return m_isCanceled; }

        /// The context's own address.
        const void* GetQuerySpecificID() const override { return this; }

        /// The statement's query time-out, read at each call, in milliseconds; a time-out beyond
        /// 32 bits of milliseconds gives the largest.
        talvo_uint32 GetQueryTimeOut() const override;

    protected:
        /// Leaves the statement's entry, unless Create handed the context out again meanwhile.
        void OnFinalRelease() const override;

    private:
        explicit StatementMemoryContext(IStatement& in_statement);

        /// Forgets the query's memory records.
        ~StatementMemoryContext() override;

        IStatement& m_statement;

        std::atomic<bool> m_isCanceled;
    };
}
}
