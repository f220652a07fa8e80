// Query clauses, joins, set operations, subqueries and synthetic derived tables.

#include "SQLizer/SQLizerBase.h"

#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLizer
{
void SQLizerBase::HandleQuery(SQLEngine::AEQuery*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleQuery");
}

void SQLizerBase::HandleProject(SQLEngine::AEProject*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleProject");
}

void SQLizerBase::HandleDistinct(SQLEngine::AEDistinct*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleDistinct");
}

void SQLizerBase::HandleTop(SQLEngine::AETop*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleTop");
}

void SQLizerBase::HandleTopNSort(SQLEngine::AETopNSort*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleTopNSort");
}

void SQLizerBase::HandleSelect(SQLEngine::AESelect*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleSelect");
}

void SQLizerBase::HandleAggregate(SQLEngine::AEAggregate*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleAggregate");
}

void SQLizerBase::HandleJoin(SQLEngine::AEJoin*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleJoin");
}

void SQLizerBase::HandleCrossJoin(SQLEngine::AECrossJoin*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleCrossJoin");
}

void SQLizerBase::HandleTable(SQLEngine::AETable*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleTable");
}

void SQLizerBase::HandleSubQuery(SQLEngine::AESubQuery*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleSubQuery");
}

void SQLizerBase::HandleDummyTable(SQLEngine::AEDummyTable*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleDummyTable");
}

void SQLizerBase::HandleTableConstructor(SQLEngine::AETableConstructor*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleTableConstructor");
}

void SQLizerBase::HandleExcept(SQLEngine::AEExcept*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleExcept");
}

void SQLizerBase::HandleIntersect(SQLEngine::AEIntersect*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleIntersect");
}

void SQLizerBase::HandleUnion(SQLEngine::AEUnion*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleUnion");
}

void SQLizerBase::HandleSyntheticQueryScopeDefinition(SQLEngine::AENode*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleSyntheticQueryScopeDefinition");
}

bool SQLizerBase::IsGenerateKeywordSELECT(SQLEngine::AENode*)
{
    SE_THROW_INVALID_OPR("SQLizerBase::IsGenerateKeywordSELECT");
}

void SQLizerBase::GenerateSelectList(SQLEngine::AEProject*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::GenerateSelectList");
}

void SQLizerBase::GenerateJoinCondInWhereClause(std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::GenerateJoinCondInWhereClause");
}

void SQLizerBase::GenerateSyntheticSelectList(bool, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::GenerateSyntheticSelectList");
}

void SQLizerBase::GenerateSyntheticSubQuerySelectListForNonJoin(SQLEngine::AENode*, std::string&, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::GenerateSyntheticSubQuerySelectListForNonJoin");
}
}
}
