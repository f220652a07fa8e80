#pragma once
// Execution-tree nodes for the node-model and operator tests: a plain node with children, a value
// node that counts its destruction, and a relation of scripted rows that records its calls.

#include "InertRelation.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/DSIExt/EngineTestSupport.h"
#include "SQLEngine/ETree/ETValueExpr.h"
#include "SQLEngine/ETree/MemManager/IMemoryConsumer.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"

#include <functional>
#include <string>
#include <vector>

namespace ETreeTest
{
    using Support::SharedPtr;

    /// The engine's type singletons and the data factory that data requests make their buffers
    /// with; they stay once made.
    inline void InstallValueTypes()
    {
        TalvoTest::InstallEngineTypes();
        if (!Support::SqlDataFactorySingleton::HasInstance())
        {
            Support::SqlDataFactorySingleton::SetInstance(new Support::SqlDataFactory());
        }
    }

    /// An executor context over a statement of the engine tests, for the execution trees and
    /// materializers that only need one. It keeps the executor's address alone.
    struct ExecutorContextFixture
    {
        ExecutorContextFixture()
            : m_executorContext((InstallValueTypes(), m_engine.GetContext()),
                                reinterpret_cast<DSIExtQueryExecutor*>(&m_executorStandIn))
        {
        }

        TalvoTest::EngineTestStatement m_statement;
        TalvoTest::MemoryEngine m_engine{&m_statement};
        int m_executorStandIn = 0;
        DSIExtExecutorContext m_executorContext;
    };

    /// The operation an SEInvalidOperationException of in_call names; "" when it throws none.
    inline std::string RefusedOperation(const std::function<void()>& in_call)
    {
        try
        {
            in_call();
        }
        catch (const SEInvalidOperationException& e)
        {
            return e.GetMessageParams().at(0).GetText().GetAsAnsiString(Support::ENC_UTF8);
        }
        return "";
    }

    /// A node named in_name over the given children (not owned).
    class PlainNode : public ETNode
    {
    public:
        explicit PlainNode(const char* in_name, std::vector<ETNode*> in_children = {})
            : m_name(in_name), m_children(std::move(in_children))
        {
        }

        void AcceptVisitor(ETNodeVisitor* in_visitor) override { in_visitor->DefaultVisit(this); }
        ETNodeType GetNodeType() const override { return ET_NT_VALUE_LIST; }
        size_t GetChildCount() const override { return m_children.size(); }
        ETNode* GetChild(size_t in_index) override { return m_children.at(in_index); }
        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring(m_name); }

        std::string m_name;
        std::vector<ETNode*> m_children;
    };

    /// A value that counts how often it is opened, updated and destroyed.
    class CountingValue : public ETValueExpr
    {
    public:
        explicit CountingValue(int* io_destroyed = nullptr, bool in_failOpen = false)
            : m_destroyed(io_destroyed), m_failOpen(in_failOpen)
        {
        }
        ~CountingValue() override
        {
            if (nullptr != m_destroyed)
            {
                ++*m_destroyed;
            }
        }

        void AcceptVisitor(ETNodeVisitor* in_visitor) override { in_visitor->DefaultVisit(this); }
        ETNodeType GetNodeType() const override { return ET_NT_LITERAL; }
        size_t GetChildCount() const override { return 0; }
        ETNode* GetChild(size_t) override { throw std::logic_error("no children"); }
        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring("CountingValue"); }
        void Open() override
        {
            if (m_failOpen)
            {
                throw std::runtime_error("open failed");
            }
            m_isOpen = true;
        }
        void Close() override
        {
            m_isOpen = false;
            ++m_closes;
        }
        bool IsOpen() override { return m_isOpen; }
        bool RetrieveData(Support::DataRequest&) override { return false; }
        void Update() override { ++m_updates; }

        int* m_destroyed;
        bool m_failOpen;
        bool m_isOpen = false;
        int m_closes = 0;
        int m_updates = 0;
    };

    /// A relation of in_rows rows whose moves may fail from a chosen one on; children are
    /// optional and not owned. It records DoMove and DisableCacheSelectivelyInSubtree calls.
    class ScriptedRelation : public InertRelation
    {
    public:
        explicit ScriptedRelation(size_t in_rows = 0, std::vector<ETNode*> in_children = {})
            : m_rows(in_rows), m_children(std::move(in_children))
        {
        }

        ETNodeType GetNodeType() const override { return ET_NT_TABLE; }
        DSI::IColumn* GetColumn(talvo_uint16) override { return nullptr; }
        size_t GetChildCount() const override { return m_children.size(); }
        ETNode* GetChild(size_t in_index) override { return m_children.at(in_index); }
        void DisableCacheSelectivelyInSubtree() override
        {
            ++m_disableCalls;
            ETRelationalExpr::DisableCacheSelectivelyInSubtree();
        }

        size_t m_rows;
        size_t m_moves = 0;
        int m_disableCalls = 0;
        std::vector<ETNode*> m_children;

    protected:
        bool DoMove(const ETMoveRequest&) override { return m_moves++ < m_rows; }
    };
}
