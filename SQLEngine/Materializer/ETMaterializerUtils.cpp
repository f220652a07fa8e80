#include "SQLEngine/Materializer/ETMaterializerUtils.h"

#include "DSI/Client/IColumn.h"
#include "SQLEngine/AETree/AENodeType.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Boolean/AEAnd.h"
#include "SQLEngine/AETree/Relational/AEBinaryRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AEProject.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"
#include "SQLEngine/AETree/Relational/AEUnaryRelationalExpr.h"
#include "SQLEngine/AETree/Statement/AECloneValidator.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"
#include "SQLEngine/ETree/ETConvertFactory.h"
#include "SQLEngine/ETree/ETMetadataEquality.h"
#include "SQLEngine/ETree/ETValueExpr.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "SQLEngine/Materializer/ETPushDownContainer.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <algorithm>
#include <utility>

namespace Talvo
{
namespace SQLEngine
{
bool ETMaterializerUtils::IsMetadataEqual(const Support::SqlTypeMetadata& in_first,
                                          const Support::SqlTypeMetadata& in_second, bool in_compareLength)
{
    return ETIsMetadataEqual(in_first, in_second, in_compareLength);
}

void ETMaterializerUtils::AddConversionNode(AEValueExpr* in_aeValueExpr, const Support::SqlTypeMetadata& in_target,
                                            Support::SharedPtr<ETValueExpr>& io_expr,
                                            Support::IWarningListener* in_warningListener, bool in_compareLength,
                                            DSI::IConnection* in_connection)
{
    TALVO_ASSERT(in_aeValueExpr);
    TALVO_ASSERT(in_warningListener);
    const Support::SqlTypeMetadata& source = *in_aeValueExpr->GetMetadata();
    if (IsMetadataEqual(in_target, source, in_compareLength))
    {
        return;
    }
    TALVO_ASSERT(in_connection);
    io_expr = ETConvertFactory::MakeNewConvertNode(in_target, io_expr, source, *in_warningListener, *in_connection);
}

void ETMaterializerUtils::AddConversionNode(const Support::SqlTypeMetadata& in_expected, AERelationalExpr* in_aeRelationalExpr,
                                            Support::AutoPtr<ETRelationalExpr>& io_relation,
                                            Support::IWarningListener* in_listener, DSI::IConnection* in_connection)
{
    TALVO_ASSERT(in_aeRelationalExpr);
    const Support::SqlTypeMetadata& column = *in_aeRelationalExpr->GetColumn(0)->GetMetadata();
    if (!IsMetadataEqual(column, in_expected, false))
    {
        io_relation =
            ETConvertFactory::MakeNewRelationalConvertNode(column, std::move(io_relation), in_listener, in_connection);
    }
}

void ETMaterializerUtils::AddConversionNode(const std::vector<const Support::SqlTypeMetadata*>& in_expectedMetadata,
                                            AERelationalExpr* in_aeRelationalExpr,
                                            Support::AutoPtr<ETRelationalExpr>& io_relation,
                                            Support::IWarningListener* in_listener, bool in_compareLength,
                                            DSI::IConnection* in_connection)
{
    TALVO_ASSERT(in_aeRelationalExpr);
    TALVO_ASSERT(in_expectedMetadata.size() == in_aeRelationalExpr->GetColumnCount());
    std::vector<const Support::SqlTypeMetadata*> readTypes(in_expectedMetadata.size(), nullptr);
    bool isAnyConverted = false;
    for (size_t i = 0; i < in_expectedMetadata.size(); ++i)
    {
        TALVO_ASSERT(in_expectedMetadata[i]);
        const Support::SqlTypeMetadata* column =
            in_aeRelationalExpr->GetColumn(static_cast<talvo_uint16>(i))->GetMetadata();
        if (!IsMetadataEqual(*column, *in_expectedMetadata[i], in_compareLength))
        {
            readTypes[i] = column;
            isAnyConverted = true;
        }
    }
    if (isAnyConverted)
    {
        io_relation =
            ETConvertFactory::MakeNewRelationalConvertNode(readTypes, std::move(io_relation), in_listener, in_connection);
    }
}

Support::AutoPtr<AEBooleanExpr> ETMaterializerUtils::CloneBooleanExpr(AEBooleanExpr* in_subtree)
{
    TALVO_ASSERT(in_subtree);
    TALVO_ASSERT(!in_subtree->IsStatement());
    Support::AutoPtr<AEBooleanExpr> copy(in_subtree->Clone());
    AECloneValidator(true).Validate(copy.Get());
    return copy;
}

bool ETMaterializerUtils::GetColumnOffset(AENode* in_node, ETRelationalExpr* in_relation, talvo_uint16& io_offset)
{
    // Left operands first, from a work list: a chain of joins does not deepen the stack.
    std::vector<std::pair<AENode*, talvo_uint16>> pending(1, std::make_pair(in_node, talvo_uint16(0)));
    while (!pending.empty())
    {
        AENode* node = pending.back().first;
        const talvo_uint16 base = pending.back().second;
        pending.pop_back();
        if (node->IsRelationalExpr() && (in_relation == node->GetAsRelationalExpr()->GetMaterializedExpr()))
        {
            io_offset = static_cast<talvo_uint16>(io_offset + base);
            return true;
        }
        switch (node->GetNodeType())
        {
        case AE_NT_RX_SELECT:
            pending.emplace_back(static_cast<AEUnaryRelationalExpr*>(node)->GetOperand(), base);
            break;
        case AE_NT_RX_JOIN:
        case AE_NT_RX_CROSSJOIN:
        {
            AEBinaryRelationalExpr* join = static_cast<AEBinaryRelationalExpr*>(node);
            pending.emplace_back(join->GetRightOperand(),
                                 static_cast<talvo_uint16>(base + join->GetLeftOperand()->GetColumnCount()));
            pending.emplace_back(join->GetLeftOperand(), base);
            break;
        }
        default:
            break;
        }
    }
    return false;
}

void ETMaterializerUtils::SplitFilterForPushDown(AEBooleanExpr* in_filter, Support::AutoVector<IPushDownFilter>& out_filters)
{
    TALVO_ASSERT(in_filter);
    // The right operand waits below the left one, so the conjuncts come out left to right.
    std::vector<AEBooleanExpr*> pending(1, in_filter);
    while (!pending.empty())
    {
        AEBooleanExpr* node = pending.back();
        pending.pop_back();
        if (AE_NT_BX_AND == node->GetNodeType())
        {
            AEAnd* conjunction = static_cast<AEAnd*>(node);
            pending.push_back(conjunction->GetRightOperand());
            pending.push_back(conjunction->GetLeftOperand());
            continue;
        }
        out_filters.push_back(new ETPushDownFilter(node));
    }
}

void ETMaterializerUtils::PushDownThroughProject(AEProject*, IPushDownContainer* in_outer, ETPushDownContainer* in_inner,
                                                 Support::AutoPtr<IPushDownSort>&)
{
    if (nullptr == in_outer)
    {
        return;
    }
    for (IPushDownFilter* curr : in_outer->GetFilters())
    {
        TALVO_ASSERT(curr);
        in_inner->AddFilter(curr);
    }
}

void ETMaterializerUtils::UpdateColumnReferences(AENode* in_subtree, AENode* in_excluded, AERelationalExpr* in_relation,
                                                 ETRelationalExpr* in_target)
{
    TALVO_ASSERT(in_subtree);
    TALVO_ASSERT(in_relation);
    std::vector<ETRelationalExpr*> supplied;
    for (AETreeWalker walker(in_relation); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        if (node->IsRelationalExpr() && (nullptr != node->GetAsRelationalExpr()->GetMaterializedExpr()))
        {
            supplied.push_back(node->GetAsRelationalExpr()->GetMaterializedExpr());
        }
    }
    std::sort(supplied.begin(), supplied.end());
    for (AETreeWalker walker(in_subtree); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        if (node == in_excluded)
        {
            walker.SkipCurSubTree();
            continue;
        }
        if (AE_NT_VX_COLUMN != node->GetNodeType())
        {
            continue;
        }
        AEColumn* column = static_cast<AEColumn*>(node);
        ETRelationalExpr* read = column->GetMaterializedRelationalExpr();
        if ((nullptr == read) && (nullptr != column->GetNamedRelationalExpr()))
        {
            read = column->GetNamedRelationalExpr()->GetMaterializedExpr();
        }
        if ((nullptr == read) || !std::binary_search(supplied.begin(), supplied.end(), read))
        {
            continue;
        }
        const talvo_uint16 number = column->GetColumnNum();
        column->SetMaterializedRelationalExpr(in_target);
        talvo_uint16 offset = 0;
        if (GetColumnOffset(in_relation, read, offset))
        {
            column->SetColumnNum(static_cast<talvo_uint16>(number + offset));
        }
    }
}

namespace
{
    // The proxy columns among the leaves of in_subtree, each resolved in in_queryScope.
    std::vector<AEProxyColumn*> ProxyLeaves(AENode* in_subtree, AEQueryScope& in_queryScope)
    {
        std::vector<AEProxyColumn*> proxies;
        for (AETreeWalker walker(in_subtree); walker.HasMore();)
        {
            AENode* node = walker.GetNext();
            if ((0 == node->GetChildCount()) && (AE_NT_VX_PROXY_COLUMN == node->GetNodeType()))
            {
                AEProxyColumn& proxyCol = *static_cast<AEProxyColumn*>(node);
                TALVO_ASSERT(&in_queryScope == proxyCol.GetQueryScopeResolved().Get());
                proxies.push_back(&proxyCol);
            }
        }
        return proxies;
    }
}

void ETMaterializerUtils::UpdateProxyColRefs(AENode* in_subtree, AERelationalExpr* in_relation, AEQueryScope& in_queryScope)
{
    for (AEProxyColumn* proxy : ProxyLeaves(in_subtree, in_queryScope))
    {
        AEProxyColumn& proxyCol = *proxy;
        TALVO_ASSERT(!proxyCol.GetRelationalExpr());
        proxyCol.SetRelationalExpr(in_relation);
    }
}

void ETMaterializerUtils::UpdateProxyColRefs(AENode* in_subtree, ETRelationalExpr& in_relation, AEQueryScope& in_queryScope)
{
    for (AEProxyColumn* proxy : ProxyLeaves(in_subtree, in_queryScope))
    {
        AEProxyColumn& proxyCol = *proxy;
        TALVO_ASSERT(!proxyCol.GetMaterializedRelationalExpr());
        proxyCol.SetMaterializedRelationalExpr(&in_relation);
    }
}
}
}
