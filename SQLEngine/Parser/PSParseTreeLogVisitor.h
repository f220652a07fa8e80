#pragma once

#include "SQLEngine/Parser/IParseTreeVisitor.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class PSParseNode;
    class PSParseTreeLog;

    /// Writes each visited node's log string at its indentation; the caller visits in pre-order.
    class PSParseTreeLogVisitor : public IParseTreeVisitor
    {
    public:
        /// Either may be null: no log, or no string output.
        explicit PSParseTreeLogVisitor(PSParseTreeLog* in_log, Support::talvo_wstring* out_string = nullptr);

        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;
        void VisitNullParseNode(PSNullParseNode* in_node) override;
        void VisitFlagParseNode(PSFlagParseNode* in_node) override;
        void VisitIdentifierParseNode(PSIdentifierParseNode* in_node) override;
        void VisitParameterParseNode(PSParameterParseNode* in_node) override;
        void VisitLiteralParseNode(PSLiteralParseNode* in_node) override;
        void VisitIntervalLiteralParseNode(PSIntervalLiteralParseNode* in_node) override;
        void VisitIntervalDataTypeParseNode(PSIntervalDataTypeParseNode* in_node) override;
        void VisitScalarOrAggrFnParseNode(PSScalarOrAggrFnParseNode* in_node) override;
        void VisitLiteralListParseNode(PSLiteralListParseNode* in_node) override;

        /// Writes the node's line and moves the indentation on.
        virtual void WriteLogString(PSParseNode* in_node);

    private:
        void AdjustIndentWidth(PSParseNode* in_node);

        PSParseTreeLog* m_log;
        Support::talvo_wstring* m_string;
        talvo_int16 m_indentLevel;
        // The level of each sibling still to come, innermost last.
        std::vector<talvo_int16> m_indentStack;
    };
}
}
