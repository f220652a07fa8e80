#pragma once
// A statement's memory context of the tests' own.

#include "DSI/Memory/IMemoryContext.h"

#include <atomic>

namespace TalvoTest
{
    /// Its own address names the query; the cancel flag may be set from another thread.
    class TestMemoryContext : public Talvo::DSI::IMemoryContext
    {
    public:
        explicit TestMemoryContext(talvo_uint32 in_timeOut = 0) : m_timeOut(in_timeOut) {}

        bool IsCanceled() const override { return m_isCanceled.load(); }
        const void* GetQuerySpecificID() const override { return this; }
        talvo_uint32 GetQueryTimeOut() const override { return m_timeOut; }

        std::atomic<bool> m_isCanceled{false};
        talvo_uint32 m_timeOut;
    };
}
