#pragma once

#include "SQLEngine/Parser/PSParseNode.h"

namespace Talvo
{
namespace SQLEngine
{
    /// The name of a scalar or aggregate function.
    class PSScalarOrAggrFnParseNode : public PSParseNode
    {
    public:
        explicit PSScalarOrAggrFnParseNode(Support::talvo_wstring in_name);

        PSDataType GetDataType() const override { return PS_DT_SCALARORAGGRFN; }
        void AcceptVisitor(IParseTreeVisitor& in_visitor) override;
        /// The function name.
        const Support::talvo_wstring& ToString() const override { return m_name; }
        Support::talvo_wstring GetLogString() const override;
        PSParseNode* Clone() const override;

    private:
        Support::talvo_wstring m_name;
    };
}
}
