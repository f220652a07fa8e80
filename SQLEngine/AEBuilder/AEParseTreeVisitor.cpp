/*
 * Sends each kind of parse node to DefaultVisit, which throws, so a builder that meets a kind it
 * did not override stops instead of skipping the node. The free function IsNull lets builders
 * recognise an absent optional part before they visit or read it.
 */
#include "SQLEngine/AEBuilder/AEParseTreeVisitor.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSParseNodes.h"
#include "Support/Exceptions/AssertHelpers.h"

using namespace Talvo::SQLEngine;

void AEParseTreeVisitor::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    DefaultVisit(in_node);
}

void AEParseTreeVisitor::VisitNullParseNode(PSNullParseNode* in_node)
{
    DefaultVisit(in_node);
}

void AEParseTreeVisitor::VisitFlagParseNode(PSFlagParseNode* in_node)
{
    DefaultVisit(in_node);
}

void AEParseTreeVisitor::VisitIdentifierParseNode(PSIdentifierParseNode* in_node)
{
    DefaultVisit(in_node);
}

void AEParseTreeVisitor::VisitParameterParseNode(PSParameterParseNode* in_node)
{
    DefaultVisit(in_node);
}

void AEParseTreeVisitor::VisitLiteralParseNode(PSLiteralParseNode* in_node)
{
    DefaultVisit(in_node);
}

void AEParseTreeVisitor::VisitIntervalLiteralParseNode(PSIntervalLiteralParseNode* in_node)
{
    DefaultVisit(in_node);
}

void AEParseTreeVisitor::VisitIntervalDataTypeParseNode(PSIntervalDataTypeParseNode* in_node)
{
    DefaultVisit(in_node);
}

void AEParseTreeVisitor::VisitScalarOrAggrFnParseNode(PSScalarOrAggrFnParseNode* in_node)
{
    DefaultVisit(in_node);
}

void AEParseTreeVisitor::VisitLiteralListParseNode(PSLiteralListParseNode* in_node)
{
    DefaultVisit(in_node);
}

// Being virtual, it can also be overridden alone; a builder that does so receives every kind whose
// own visit method it leaves as it is here.
void AEParseTreeVisitor::DefaultVisit(PSParseNode*)
{
    SE_THROW_INVALID_PT();
}

bool Talvo::SQLEngine::IsNull(PSParseNode* in_node)
{
    TALVO_ASSERT(nullptr != in_node);
    return PS_DT_NULL == in_node->GetDataType();
}
