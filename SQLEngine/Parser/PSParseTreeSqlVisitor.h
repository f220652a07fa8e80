/*
 * Forms one half of a double dispatch that turns a node into SQL text: the node calls the Visit
 * method for its kind, the text ends up in m_result, and GetString hands it out. The generator
 * reads it straight after each AcceptVisitor call, because nested children run through the same
 * visitor.
 */
#pragma once

#include "SQLEngine/Parser/IParseTreeVisitor.h"
#include "SQLEngine/Parser/PSTypes.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace SQLEngine
{
    class PSParseNode;
    class PSSql92Generator;

    /// Renders one node through its generator; every visit replaces the result.
    class PSParseTreeSqlVisitor : public IParseTreeVisitor
    {
    public:
        explicit PSParseTreeSqlVisitor(PSSql92Generator& in_generator);

        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;
        void VisitNullParseNode(PSNullParseNode* in_node) override;
        void VisitFlagParseNode(PSFlagParseNode* in_node) override;
        void VisitIdentifierParseNode(PSIdentifierParseNode* in_node) override;
        void VisitParameterParseNode(PSParameterParseNode* in_node) override;
        void VisitLiteralParseNode(PSLiteralParseNode* in_node) override;
        void VisitIntervalLiteralParseNode(PSIntervalLiteralParseNode* in_node) override;
        void VisitIntervalDataTypeParseNode(PSIntervalDataTypeParseNode* in_node) override;
        void VisitScalarOrAggrFnParseNode(PSScalarOrAggrFnParseNode* in_node) override;
        /// Written as the value list of its literals.
        void VisitLiteralListParseNode(PSLiteralListParseNode* in_node) override;

        /// A copy of the last result.
        virtual Support::talvo_wstring GetString();

    private:
        using Rendering = Support::talvo_wstring (PSSql92Generator::*)(PSParseNode*);

        // Where the operation is virtual, a call through the returned member pointer still reaches
        // a subclass's override.
        static Rendering FindRendering(PSNonTerminalType in_type);

        // The generator owns this visitor, so the reference stays valid for the visitor's whole
        // life.
        PSSql92Generator& m_generator;
        // One slot for all nesting levels: rendering a child overwrites it.
        Support::talvo_wstring m_result;
    };
}
}
