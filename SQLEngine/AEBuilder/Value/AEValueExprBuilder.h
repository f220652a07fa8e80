#pragma once
// Builds one value expression from its parse node: literals, parameters, NULL, DEFAULT, USER,
// arithmetic, signs, aggregates, the date, time, timestamp, GUID and interval literals, column
// references and scalar subqueries.

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"
#include "SQLEngine/Core/SEDefinitions.h"
#include "SQLEngine/Parser/PSTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEValueExprBuilder : public AEBuilderBaseT<AEValueExpr, Support::SharedPtr<AEValueExpr>>
    {
    public:
        explicit AEValueExprBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);

        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;
        void VisitFlagParseNode(PSFlagParseNode* in_node) override;
        void VisitIdentifierParseNode(PSIdentifierParseNode* in_node) override;
        void VisitParameterParseNode(PSParameterParseNode* in_node) override;
        void VisitLiteralParseNode(PSLiteralParseNode* in_node) override;
        void VisitIntervalLiteralParseNode(PSIntervalLiteralParseNode* in_node) override;

    private:
        void BuildBinaryArithmetic(PSNonTerminalParseNode* in_node);
        void BuildUnarySign(PSNonTerminalParseNode* in_node, bool in_isMinus);
        void BuildAggrFunction(SEAggrFunctionID in_id, PSNonTerminalParseNode* in_node);
        void BuildDatetimeOrGUIDLiteral(PSNonTerminalParseNode* in_node, PSLiteralType in_kind);
        void BuildScalarSubQuery(PSNonTerminalParseNode* in_node);
        /// USER, named in_name.
        void BuildUser(const Support::talvo_wstring& in_name);
        bool IsDriverUnicode() const;
    };
}
}
