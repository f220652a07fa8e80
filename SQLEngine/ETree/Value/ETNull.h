#pragma once
// The NULL literal: every read answers NULL.

#include "SQLEngine/ETree/ETValueExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETNull : public ETValueExpr
    {
    public:
        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_NULL; }

        size_t GetChildCount() const override { return 0; }

        /// No children: SEInvalidArgumentException.
        ETNode* GetChild(size_t in_index) override;

        Support::talvo_wstring GetLogString() const override;

        void Open() override { m_isOpen = true; }

        void Close() override { m_isOpen = false; }

        bool IsOpen() override { return m_isOpen; }

        /// Sets the request's NULL flag; nothing more remains.
        bool RetrieveData(Support::DataRequest& io_request) override;

    private:
        bool m_isOpen = false;
    };
}
}
