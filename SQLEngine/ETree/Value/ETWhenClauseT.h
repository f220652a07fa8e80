#pragma once
// A WHEN clause: what it tests (a condition or a value) and the result it hands retrievals to.
// Opening, closing and resetting go to the first, then the result.

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETValueExpr.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename FirstPtrT>
    class ETWhenClauseT : public ETValueExpr
    {
    public:
        size_t GetChildCount() const override { return 2; }

        /// 0 what the clause tests, 1 its result.
        ETNode* GetChild(size_t in_index) override
        {
            TALVO_ASSERT_MSG(2 > in_index, "2 > in_index");
            return (0 == in_index) ? static_cast<ETNode*>(m_first.Get()) : m_result.Get();
        }

        void Open() override
        {
            m_first->Open();
            m_result->Open();
        }

        void Close() override
        {
            m_first->Close();
            m_result->Close();
        }

        bool IsOpen() override { return m_first->IsOpen() && m_result->IsOpen(); }

        void Reset() override
        {
            m_first->Reset();
            m_result->Reset();
        }

        bool RetrieveData(Support::DataRequest& io_request) override { return m_result->RetrieveData(io_request); }

        bool MarkCell() override { return m_result->MarkCell(); }

    protected:
        /// A null first or result raises SEInvalidArgumentException.
        ETWhenClauseT(FirstPtrT in_first, Support::SharedPtr<ETValueExpr> in_result)
            : m_first(std::move(in_first)), m_result(std::move(in_result))
        {
            if (m_first.IsNull() || m_result.IsNull())
            {
                SE_THROW_INVALID_ARG();
            }
        }

        FirstPtrT m_first;
        Support::SharedPtr<ETValueExpr> m_result;
    };
}
}
