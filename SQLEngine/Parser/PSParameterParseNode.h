#pragma once

#include "SQLEngine/Parser/PSParseNode.h"

namespace Talvo
{
namespace SQLEngine
{
    /// A parameter marker: its index (1, 2, ... in the order the grammar reduces them; 65535
    /// for a DEFAULT procedure argument) and whether it stands for a default value.
    class PSParameterParseNode : public PSParseNode
    {
    public:
        PSParameterParseNode(talvo_uint16 in_index, bool in_isDefaultValue);

        PSDataType GetDataType() const override { return PS_DT_PARAMETER; }
        void AcceptVisitor(IParseTreeVisitor& in_visitor) override;
        /// "?".
        const Support::talvo_wstring& ToString() const override;
        Support::talvo_wstring GetLogString() const override;
        PSParseNode* Clone() const override;
        virtual talvo_uint16 GetIndex() const { return m_index; }
        virtual bool IsDefaultValue() const { return m_isDefaultValue; }

    private:
        talvo_uint16 m_index;
        bool m_isDefaultValue;
    };
}
}
