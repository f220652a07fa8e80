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
        /// in_isNameQuoted: the name was written as a quoted identifier.
        explicit PSScalarOrAggrFnParseNode(Support::talvo_wstring in_name, bool in_isNameQuoted = false);

        PSDataType GetDataType() const override { return PS_DT_SCALARORAGGRFN; }
        void AcceptVisitor(IParseTreeVisitor& in_visitor) override;
        /// The function name.
        const Support::talvo_wstring& ToString() const override { return m_name; }
        Support::talvo_wstring GetLogString() const override;
        PSParseNode* Clone() const override;
        /// Whether the name was written quoted ("f", [f] or `f`); IsQuoted stays false, as for
        /// every node but an identifier.
        bool IsNameQuoted() const { return m_isNameQuoted; }

    private:
        Support::talvo_wstring m_name;
        bool m_isNameQuoted;
    };
}
}
