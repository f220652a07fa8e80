// A result set takes its columns from the query's algebra tree and may own that tree, and a query
// result compares result sets' columns by the materializer's type rule, so these parts live with
// the materializer, which may read algebra trees.
#include "SQLEngine/ETree/ETQueryResult.h"
#include "SQLEngine/ETree/ETResultSet.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/IColumn.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Statement/ETQuery.h"
#include "SQLEngine/Materializer/ETMaterializerUtils.h"

#include <limits>

namespace Talvo
{
namespace SQLEngine
{
ETResultSet::ETResultSet(AEQuery* in_aeQuery, bool in_ownsQuery, Support::SharedPtr<ETQuery> in_etQuery)
    : m_aeQuery(in_aeQuery),
      m_ownsQuery(in_ownsQuery),
      m_etQuery(std::move(in_etQuery)),
      m_etRelExpr(nullptr),
      m_isOpen(false)
{
    try
    {
        TALVO_ASSERT(in_aeQuery);
        TALVO_ASSERT(!m_etQuery.IsNull());
        m_etRelExpr = m_etQuery->GetRelationalExpr();
        TALVO_ASSERT(m_etRelExpr);
        m_selectColumns = m_aeQuery->CreateResultSetColumns();
    }
    catch (...)
    {
        DeleteOwnedQuery();
        throw;
    }
}

ETResultSet::~ETResultSet()
{
    // The columns refer to the query's column descriptions.
    m_selectColumns.Clear();
    DeleteOwnedQuery();
}

void ETResultSet::DeleteOwnedQuery()
{
    if (m_ownsQuery)
    {
        delete m_aeQuery;
        m_aeQuery = nullptr;
    }
}

void ETQueryResult::AddResult(Support::AutoPtr<ETResultSet> in_resultSet, size_t in_parameterSet)
{
    if (in_resultSet.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    if (static_cast<size_t>(std::numeric_limits<talvo_uint16>::max() - 1) <= m_results.size())
    {
        SE_THROW_INVALID_OPR("AddResult");
    }
    if (!m_results.empty())
    {
        DSI::IColumns* first = m_results[0].m_resultSet->GetSelectColumns();
        DSI::IColumns* added = in_resultSet->GetSelectColumns();
        if (first->GetColumnCount() != added->GetColumnCount())
        {
            SE_THROW_INVALID_ARG();
        }
        for (talvo_uint16 i = 0; i < first->GetColumnCount(); ++i)
        {
            if (!ETMaterializerUtils::IsMetadataEqual(*first->GetColumn(i)->GetMetadata(),
                                                      *added->GetColumn(i)->GetMetadata(), false))
            {
                SE_THROW_INVALID_ARG();
            }
        }
    }
    m_results.push_back(Result{std::unique_ptr<ETResultSet>(in_resultSet.Detach()), in_parameterSet});
}
}
}
