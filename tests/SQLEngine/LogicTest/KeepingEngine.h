#pragma once
// A data engine of the in-memory store that keeps the prepared trees instead of handing them to
// an executor, so that a test can materialize them itself.

#include "SQLEngine/AETree/Statement/AEStatements.h"

namespace LogicTest
{
    template <typename EngineT>
    class KeepingEngineT : public EngineT
    {
    public:
        using EngineT::EngineT;

        Talvo::Support::AutoPtr<Talvo::DSI::IQueryExecutor> CreateQueryExecutor(
            Talvo::Support::AutoPtr<Talvo::SQLEngine::AEStatements> in_statements) override
        {
            m_statements = std::move(in_statements);
            return Talvo::Support::AutoPtr<Talvo::DSI::IQueryExecutor>();
        }

        Talvo::Support::AutoPtr<Talvo::SQLEngine::AEStatements> m_statements;
    };
}
