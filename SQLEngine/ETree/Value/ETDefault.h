#pragma once
// The DEFAULT keyword: every read answers the default marker.

#include "SQLEngine/ETree/Value/ETLeafValueExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETDefault : public ETLeafValueExpr
    {
    public:
        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_DEFAULT; }

        Support::talvo_wstring GetLogString() const override;

        /// No children: SEInvalidOperationException.
        ETNode* GetChild(size_t in_index) override;

        /// Sets the request's default marker; nothing more remains.
        bool RetrieveData(Support::DataRequest& io_request) override;
    };
}
}
