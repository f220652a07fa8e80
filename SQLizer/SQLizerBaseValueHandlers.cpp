// Value expressions, aggregates, CASE, ORDER BY, row limits and the small generators they share.

#include "SQLizer/SQLizerBase.h"

#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLizer
{
void SQLizerBase::HandleColumn(SQLEngine::AEColumn*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleColumn");
}

void SQLizerBase::HandleReferenceToJoinTableColumnInSyntheticSubQuery(SQLEngine::AEColumn*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleReferenceToJoinTableColumnInSyntheticSubQuery");
}

void SQLizerBase::HandleProxyColumn(SQLEngine::AEProxyColumn*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleProxyColumn");
}

void SQLizerBase::HandleRename(SQLEngine::AERename*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleRename");
}

void SQLizerBase::HandleLiteral(SQLEngine::AELiteral*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleLiteral");
}

void SQLizerBase::HandleIntervalLiteral(SQLEngine::AEIntervalLiteral*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleIntervalLiteral");
}

void SQLizerBase::HandleParameter(SQLEngine::AEParameter*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleParameter");
}

void SQLizerBase::HandleNull(SQLEngine::AENull*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleNull");
}

void SQLizerBase::HandleAdd(SQLEngine::AEAdd*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleAdd");
}

void SQLizerBase::HandleSubtract(SQLEngine::AESubtract*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleSubtract");
}

void SQLizerBase::HandleMultiply(SQLEngine::AEMultiply*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleMultiply");
}

void SQLizerBase::HandleDivide(SQLEngine::AEDivide*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleDivide");
}

void SQLizerBase::HandleNegate(SQLEngine::AENegate*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleNegate");
}

void SQLizerBase::HandleBooleanValueExpr(SQLEngine::AEBooleanValueExpr*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleBooleanValueExpr");
}

void SQLizerBase::HandleAggrFunction(SQLEngine::AEAggrFunction*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleAggrFunction");
}

void SQLizerBase::HandleCountStarAggrFunction(SQLEngine::AECountStarAggrFunction*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleCountStarAggrFunction");
}

void SQLizerBase::HandleSearchedCase(SQLEngine::AESearchedCase*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleSearchedCase");
}

void SQLizerBase::HandleSimpleCase(SQLEngine::AESimpleCase*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleSimpleCase");
}

void SQLizerBase::HandleSearchedWhenClause(SQLEngine::AESearchedWhenClause*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleSearchedWhenClause");
}

void SQLizerBase::HandleSimpleWhenClause(SQLEngine::AESimpleWhenClause*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleSimpleWhenClause");
}

void SQLizerBase::HandleValueList(SQLEngine::AEValueList*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleValueList");
}

void SQLizerBase::HandleValueSubQuery(SQLEngine::AEValueSubQuery*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleValueSubQuery");
}

void SQLizerBase::HandleSort(SQLEngine::AESort*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleSort");
}

void SQLizerBase::HandleDefault(SQLEngine::AEDefault*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleDefault");
}

void SQLizerBase::HandleProcedureCall(SQLEngine::AEProcedureCall*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleProcedureCall");
}

void SQLizerBase::GenerateBinaryExpr(SQLEngine::AENode*, SQLEngine::AENode*, const std::string&, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::GenerateBinaryExpr");
}

void SQLizerBase::GenerateUnaryExpr(SQLEngine::AENode*, const std::string&, bool, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::GenerateUnaryExpr");
}

void SQLizerBase::GenerateSetQuantifier(SQLEngine::SESetQuantifier, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::GenerateSetQuantifier");
}

void SQLizerBase::GenerateRowLimit(SQLEngine::AEValueExpr*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::GenerateRowLimit");
}

void SQLizerBase::GenerateTopInternal(SQLEngine::AEValueExpr*, SQLEngine::AEQueryOperation*, bool, bool, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::GenerateTopInternal");
}

void SQLizerBase::GenerateTopInternal2(SQLEngine::AEValueExpr*, SQLEngine::AEQueryOperation*, bool, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::GenerateTopInternal2");
}

void SQLizerBase::GenerateTopQueryOperation(SQLEngine::AEQueryOperation*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::GenerateTopQueryOperation");
}

void SQLizerBase::GenerateTopLevelSelectList(SQLEngine::AEProject*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::GenerateTopLevelSelectList");
}

bool SQLizerBase::IsGenerateKeywordDISTINCT(SQLEngine::AENode*)
{
    SE_THROW_INVALID_OPR("SQLizerBase::IsGenerateKeywordDISTINCT");
}

bool SQLizerBase::IsExpandSyntheticQueryScopeSelectList(SQLEngine::AENode*)
{
    SE_THROW_INVALID_OPR("SQLizerBase::IsExpandSyntheticQueryScopeSelectList");
}

bool SQLizerBase::HasAncestorOfType(const SQLEngine::AENode*, SQLEngine::AENodeType)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HasAncestorOfType");
}

void SQLizerBase::GenerateSetOperation(SQLEngine::AESetOperation*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::GenerateSetOperation");
}

void SQLizerBase::GenerateComparisonOperator(SQLEngine::SEComparisonType, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::GenerateComparisonOperator");
}

void SQLizerBase::GenerateJoinOperator(SQLEngine::AEJoinType, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::GenerateJoinOperator");
}

void SQLizerBase::QuoteIdentifier(std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::QuoteIdentifier");
}

void SQLizerBase::QuoteCorrIdentifier(std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::QuoteCorrIdentifier");
}

void SQLizerBase::RectifyBaseTableName(const std::string&, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::RectifyBaseTableName");
}

void SQLizerBase::SurroundWithSingleQuotes(std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::SurroundWithSingleQuotes");
}
}
}
