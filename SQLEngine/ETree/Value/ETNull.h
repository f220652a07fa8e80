#pragma once
// The NULL literal: every read answers NULL.

#include "SQLEngine/ETree/Value/ETLeafValueExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETNull : public ETLeafValueExpr
    {
    public:
        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_NULL; }

        Support::talvo_wstring GetLogString() const override;

        /// No children: SEInvalidOperationException.
        ETNode* GetChild(size_t in_index) override;

        /// Sets the request's NULL flag; nothing more remains.
        bool RetrieveData(Support::DataRequest& io_request) override;
    };
}
}
