#include "SQLEngine/AETree/Relational/AERelationalExpr.h"

#include "SQLEngine/AETree/AERefusedCast.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/Core/SESqlEngineException.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
AERelationalExpr::AERelationalExpr()
    : m_indexes(false), m_canUseCache(false), m_materializedExpr(nullptr), m_origin(nullptr), m_isOuterJoinExpr(false)
{
}

AERelationalExpr::AERelationalExpr(const AERelationalExpr& in_other)
    : AEQueryOperation(in_other),
      m_indexes(false),
      m_canUseCache(in_other.m_canUseCache),
      m_materializedExpr(nullptr),
      m_origin(const_cast<AERelationalExpr*>(&in_other)),
      m_isOuterJoinExpr(in_other.m_isOuterJoinExpr)
{
}

AERelationalExpr::~AERelationalExpr()
{
    // The subclass has destroyed its children; columns that outlive the node must not ask it or
    // deregister from it.
    for (AEColumn* column : m_referencedColumns)
    {
        if (nullptr != column)
        {
            column->NotifyNamedRelationDestroyed(this);
        }
    }
}

const DSIExtIndexMetadataList* AERelationalExpr::GetIndexes() const
{
    return &m_indexes;
}

void AERelationalExpr::AddReferencedColumn(AEColumn* in_column)
{
    m_referencedColumns.push_back(in_column);
    ++m_referenceCounts[in_column];
}

const std::vector<AEColumn*>& AERelationalExpr::GetReferencedColumns() const
{
    return m_referencedColumns;
}

void AERelationalExpr::RemoveReferencedColumn(AEColumn* in_column)
{
    const auto count = m_referenceCounts.find(in_column);
    if (m_referenceCounts.end() == count)
    {
        return;
    }
    // The clone validator moves each column of a copy, which registered last, to the copied
    // relation: searched from the front, a copy of n references to one table took n * n steps.
    if (1 == count->second)
    {
        m_referenceCounts.erase(count);
        m_referencedColumns.erase(
            std::next(std::find(m_referencedColumns.rbegin(), m_referencedColumns.rend(), in_column)).base());
        return;
    }
    --count->second;
    m_referencedColumns.erase(std::find(m_referencedColumns.begin(), m_referencedColumns.end(), in_column));
}

bool AERelationalExpr::FindQColumn(const AEQColumnName&, bool, bool, AEColumnInfo&)
{
    SE_THROW_INVALID_OPR("FindQColumn");
}

void AERelationalExpr::EvaluateUseCaching() {}

bool AERelationalExpr::IsNamed() const
{
    return false;
}

bool AERelationalExpr::IsUnaryRelationalExpr() const
{
    return false;
}

bool AERelationalExpr::IsBinaryRelationalExpr() const
{
    return false;
}

void AERelationalExpr::SetCanUseCache(bool in_canUseCache)
{
    std::vector<AERelationalExpr*> pending{this};
    while (!pending.empty())
    {
        AERelationalExpr* node = pending.back();
        pending.pop_back();
        node->m_canUseCache = in_canUseCache;
        for (size_t i = node->GetChildCount(); i-- > 0;)
        {
            AENode* child = node->GetChild(i);
            if ((nullptr != child) && child->IsRelationalExpr())
            {
                pending.push_back(child->GetAsRelationalExpr());
            }
        }
    }
}

AE_REFUSED_CAST(AERelationalExpr, Aggregate)
AE_REFUSED_CAST(AERelationalExpr, BinaryRelationalExpr)
AE_REFUSED_CAST(AERelationalExpr, CrossJoin)
AE_REFUSED_CAST(AERelationalExpr, Distinct)
AE_REFUSED_CAST(AERelationalExpr, DummyTable)
AE_REFUSED_CAST(AERelationalExpr, Except)
AE_REFUSED_CAST(AERelationalExpr, Intersect)
AE_REFUSED_CAST(AERelationalExpr, Join)
AE_REFUSED_CAST(AERelationalExpr, InsertionTable)
AE_REFUSED_CAST(AERelationalExpr, NamedRelationalExpr)
AE_REFUSED_CAST(AERelationalExpr, NativeRelationalExpr)
AE_REFUSED_CAST(AERelationalExpr, Pivot)
AE_REFUSED_CAST(AERelationalExpr, UnaryRelationalExpr)
AE_REFUSED_CAST(AERelationalExpr, Unpivot)
AE_REFUSED_CAST(AERelationalExpr, Procedure)
AE_REFUSED_CAST(AERelationalExpr, Project)
AE_REFUSED_CAST(AERelationalExpr, Select)
AE_REFUSED_CAST(AERelationalExpr, SubQuery)
AE_REFUSED_CAST(AERelationalExpr, Table)
AE_REFUSED_CAST(AERelationalExpr, TableConstructor)
AE_REFUSED_CAST(AERelationalExpr, Top)
AE_REFUSED_CAST(AERelationalExpr, Union)
}
}
