// Boolean predicates: AND, OR, NOT, comparisons, EXISTS, IN, LIKE, IS NULL and quantified comparisons.

#include "SQLizer/SQLizerBase.h"

#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLizer
{
void SQLizerBase::HandleAnd(SQLEngine::AEAnd*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleAnd");
}

void SQLizerBase::HandleBooleanTrue(SQLEngine::AEBooleanTrue*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleBooleanTrue");
}

void SQLizerBase::HandleComparison(SQLEngine::AEComparison*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleComparison");
}

void SQLizerBase::HandleExistsPredicate(SQLEngine::AEExistsPredicate*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleExistsPredicate");
}

void SQLizerBase::HandleInPredicate(SQLEngine::AEInPredicate*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleInPredicate");
}

void SQLizerBase::HandleLikePredicate(SQLEngine::AELikePredicate*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleLikePredicate");
}

void SQLizerBase::HandleNot(SQLEngine::AENot*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleNot");
}

void SQLizerBase::HandleNullPredicate(SQLEngine::AENullPredicate*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleNullPredicate");
}

void SQLizerBase::HandleOr(SQLEngine::AEOr*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleOr");
}

void SQLizerBase::HandleQuantifiedComparison(SQLEngine::AEQuantifiedComparison*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleQuantifiedComparison");
}
}
}
