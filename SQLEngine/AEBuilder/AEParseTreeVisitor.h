#pragma once
// The parse-tree visitor of the builders: every node kind goes to DefaultVisit, which refuses it
// as an invalid parse tree, so a builder overrides exactly the kinds it accepts.

#include "SQLEngine/Parser/IParseTreeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
    class PSParseNode;

    class AEParseTreeVisitor : public IParseTreeVisitor
    {
    public:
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

        /// Throws SEInvalidParseTreeException.
        virtual void DefaultVisit(PSParseNode* in_node);
    };

    /// Whether the node stands for an absent optional part (null pointer: assertion).
    bool IsNull(PSParseNode* in_node);
}
}
