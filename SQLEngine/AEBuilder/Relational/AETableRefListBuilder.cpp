#include "SQLEngine/AEBuilder/Relational/AETableRefListBuilder.h"

#include "SQLEngine/AEBuilder/Relational/AETableRefBuilder.h"
#include "SQLEngine/AETree/Relational/AECrossJoin.h"
#include "SQLEngine/Parser/PSParseNodes.h"

using namespace Talvo;
using namespace Talvo::SQLEngine;
using Support::AutoPtr;
using Support::SharedPtr;

AETableRefListBuilder::AETableRefListBuilder(SharedPtr<AEQueryScope> in_scope) : AEBuilderBaseT(std::move(in_scope))
{
    if (m_queryScope.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
}

void AETableRefListBuilder::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    TALVO_ASSERT((nullptr != in_node) && (PS_NT_TABLE_REFERENCE_LIST == in_node->GetNonTerminalType()));
    if (0 == in_node->GetChildCount())
    {
        SE_THROW_INVALID_PT();
    }
    AETableRefBuilder builder(m_queryScope);
    AutoPtr<AERelationalExpr> relation = builder.Build(in_node->GetChild(0));
    for (size_t i = 1; i < in_node->GetChildCount(); ++i)
    {
        AutoPtr<AERelationalExpr> next = builder.Build(in_node->GetChild(i));
        relation.Attach(new AECrossJoin(std::move(relation), std::move(next)));
    }
    m_nodePtr = std::move(relation);
}
