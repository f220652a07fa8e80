/*
 * Double dispatch over parse tree nodes: the operation called hands over the node as its concrete
 * class, so an implementation needs no cast, and since nothing is returned, it keeps its results
 * in its own state.
 */
#pragma once

namespace Talvo
{
namespace SQLEngine
{
    // Forward declarations are enough for the pointers below; an implementation that reads a node
    // needs its full definition.
    class PSFlagParseNode;
    class PSIdentifierParseNode;
    class PSIntervalDataTypeParseNode;
    class PSIntervalLiteralParseNode;
    class PSLiteralListParseNode;
    class PSLiteralParseNode;
    class PSNonTerminalParseNode;
    class PSNullParseNode;
    class PSParameterParseNode;
    class PSScalarOrAggrFnParseNode;

    /// One operation per node kind; AcceptVisitor calls the one of the node's kind.
    class IParseTreeVisitor
    {
    public:
        virtual ~IParseTreeVisitor() = default;

        virtual void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) = 0;
        virtual void VisitNullParseNode(PSNullParseNode* in_node) = 0;
        virtual void VisitFlagParseNode(PSFlagParseNode* in_node) = 0;
        virtual void VisitIdentifierParseNode(PSIdentifierParseNode* in_node) = 0;
        virtual void VisitParameterParseNode(PSParameterParseNode* in_node) = 0;
        virtual void VisitLiteralParseNode(PSLiteralParseNode* in_node) = 0;
        virtual void VisitIntervalLiteralParseNode(PSIntervalLiteralParseNode* in_node) = 0;
        virtual void VisitIntervalDataTypeParseNode(PSIntervalDataTypeParseNode* in_node) = 0;
        virtual void VisitScalarOrAggrFnParseNode(PSScalarOrAggrFnParseNode* in_node) = 0;
        // An IN list such as (1, -2) comes as this one node, its values held in PSLiteralValues
        // rather than as child nodes; one value of another kind makes the builder use a
        // PS_NT_VALUE_LIST non-terminal instead.
        virtual void VisitLiteralListParseNode(PSLiteralListParseNode* in_node) = 0;
    };
}
}
