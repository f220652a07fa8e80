#pragma once

#include "SQLEngine/Parser/PSParseNode.h"

namespace Talvo
{
namespace SQLEngine
{
    /// Stands for an absent optional part in its fixed child position.
    class PSNullParseNode : public PSParseNode
    {
    public:
        PSNullParseNode() = default;

        PSDataType GetDataType() const override { return PS_DT_NULL; }
        void AcceptVisitor(IParseTreeVisitor& in_visitor) override;
        /// "NULL".
        const Support::talvo_wstring& ToString() const override;
        Support::talvo_wstring GetLogString() const override;
        PSParseNode* Clone() const override;
    };
}
}
