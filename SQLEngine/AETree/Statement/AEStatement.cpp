/*
 * Manages the state a statement keeps beside its tree while execution trees are built from it.
 * Materialization stores expressions and parameter data here, and links tree nodes to their
 * execution counterparts. Reset drops all of that, so it must run before the same tree is
 * materialized again. The type casts refuse by default, and the list of referenced relations is
 * computed from the tree on request.
 */
#include "SQLEngine/AETree/Statement/AEStatement.h"

#include "SQLEngine/AETree/AERefusedCast.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"
#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AETop.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"
#include "SQLEngine/Core/SEExecutionHandles.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
AEStatement::AEStatement() {}

AEStatement::AEStatement(const AEStatement& in_other) : AENode(in_other) {}

// Clearing by hand fixes the release order whatever order the members are declared in.
AEStatement::~AEStatement()
{
    m_parameterDatas.clear();
    m_cachedValueExprs.clear();
    m_cachedBooleanExprs.clear();
}

// Each line defines the refusing default of one cast; a concrete node class overrides its own, as
// AESearchedUpdate does with GetAsSearchedUpdate.
AE_REFUSED_CAST(AEStatement, AlterTable)
AE_REFUSED_CAST(AEStatement, CreateIndex)
AE_REFUSED_CAST(AEStatement, CreateTable)
AE_REFUSED_CAST(AEStatement, CreateTableAsSelect)
AE_REFUSED_CAST(AEStatement, CreateView)
AE_REFUSED_CAST(AEStatement, DropIndex)
AE_REFUSED_CAST(AEStatement, DropTable)
AE_REFUSED_CAST(AEStatement, DropView)
AE_REFUSED_CAST(AEStatement, Grant)
AE_REFUSED_CAST(AEStatement, Insert)
AE_REFUSED_CAST(AEStatement, InsertDefaults)
AE_REFUSED_CAST(AEStatement, Merge)
AE_REFUSED_CAST(AEStatement, ModifiedRows)
AE_REFUSED_CAST(AEStatement, ProcedureCall)
AE_REFUSED_CAST(AEStatement, Query)
AE_REFUSED_CAST(AEStatement, Revoke)
AE_REFUSED_CAST(AEStatement, RowCountStatement)
AE_REFUSED_CAST(AEStatement, SearchedDelete)
AE_REFUSED_CAST(AEStatement, SearchedUpdate)
AE_REFUSED_CAST(AEStatement, SearchedUpsert)
AE_REFUSED_CAST(AEStatement, SetCatalog)
AE_REFUSED_CAST(AEStatement, SetSchema)

void AEStatement::CacheBooleanExpr(Support::AutoPtr<AEBooleanExpr> in_expr)
{
    if (!in_expr.IsNull())
    {
        // Ownership is given up only after the pointer is stored, so if push_back throws, in_expr
        // still frees the expression.
        m_cachedBooleanExprs.push_back(in_expr.Get());
        in_expr.Detach();
    }
}

void AEStatement::CacheValueExpr(Support::SharedPtr<AEValueExpr> in_expr)
{
    // Ownership is shared, so the expression can outlive Reset if somebody else still holds it.
    m_cachedValueExprs.push_back(std::move(in_expr));
}

Support::SharedPtr<SEParameterDataHandle> AEStatement::GetOrCreateParameterData(
    AEParameter* in_parameter, const ParameterDataMaker& in_make)
{
    TALVO_ASSERT(in_parameter);
    // The index is the key, not the node: if two parameter nodes both have index 1, the second
    // gets the handle made for the first, and neither its input nor in_make is consulted.
    const talvo_uint16 index = in_parameter->GetIndex();
    const auto found = m_parameterDatas.find(index);
    if (m_parameterDatas.end() != found)
    {
        return found->second;
    }
    // Asked before the entry exists, so a parameter that throws leaves no entry without data.
    talvo_uint32 length = 0;
    const void* input = in_parameter->GetInputData(length);
    const bool useDefault = in_parameter->UseDefaultValue();
    Support::SharedPtr<SEParameterDataHandle> data =
        in_make(input, length, useDefault, in_parameter->GetOutputData());
    // The map and the caller share one handle, so later requests see the same data object until
    // Reset drops the entry.
    m_parameterDatas.emplace(index, data);
    return data;
}

std::vector<AENamedRelationalExpr*>& AEStatement::GetReferencedNamedRelations()
{
    // The result is a reference to this member, so another call also changes the list an earlier
    // caller still holds. The pointers in it are borrowed from the tree.
    m_referencedNamedRelations.clear();
    AETreeWalker walker(this);
    while (walker.HasMore())
    {
        AENode* node = walker.GetNext();
        if (!node->IsRelationalExpr())
        {
            continue;
        }
        AERelationalExpr* relation = node->GetAsRelationalExpr();
        // Both conditions must hold: with tables T1 and T2 in the tree and columns referenced from
        // T1 alone, only T1 is listed.
        if (relation->IsNamed() && !relation->GetReferencedColumns().empty())
        {
            m_referencedNamedRelations.push_back(relation->GetAsNamedRelationalExpr());
        }
    }
    return m_referencedNamedRelations;
}

void AEStatement::Reset()
{
    m_cachedBooleanExprs.clear();
    m_cachedValueExprs.clear();
    m_parameterDatas.clear();
    // A TOP's row counts are no children, so the walk does not reach them: each is walked on
    // its own, as the materializer builds them too.
    std::vector<AENode*> roots{this};
    // The list works as a stack of subtrees still to walk. A TOP with a row count but no skip
    // count adds one root, and a TOP nested inside that count is found when its turn comes.
    while (!roots.empty())
    {
        AETreeWalker walker(roots.back());
        // Popped before the walk starts, because the walk may push new roots that a later pop
        // would remove instead.
        roots.pop_back();
        while (walker.HasMore())
        {
            AENode* node = walker.GetNext();
            if (node->IsValueExpr())
            {
                AEValueExpr* value = node->GetAsValueExpr();
                // Done for every value node; the two column kinds below hold a further link of
                // their own.
                value->SetMaterializedValueExpr(nullptr);
                // A column redirected to an execution join, and a proxy given its execution
                // relation, would otherwise keep them into the next materialization.
                if (AE_NT_VX_COLUMN == value->GetNodeType())
                {
                    value->GetAsColumn()->ClearMaterializedRelationalExpr();
                }
                else if (AE_NT_VX_PROXY_COLUMN == value->GetNodeType())
                {
                    value->GetAsProxyColumn()->ClearMaterializedRelationalExpr();
                }
            }
            else if (node->IsRelationalExpr())
            {
                AERelationalExpr* relation = node->GetAsRelationalExpr();
                relation->SetMaterializedExpr(nullptr);
                if (AE_NT_RX_TOP == relation->GetNodeType())
                {
                    const AETop* top = relation->GetAsTop();
                    for (AEValueExpr* count : {top->GetTopValueExpr(), top->GetSkipValueExpr()})
                    {
                        // Either count can be absent, and a null root must not reach the walker.
                        if (nullptr != count)
                        {
                            roots.push_back(count);
                        }
                    }
                }
            }
        }
    }
}
}
}
