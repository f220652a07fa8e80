// Scalar functions.

#include "SQLizer/SQLizerBase.h"

#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLizer
{
void SQLizerBase::GenerateScalarFnName(SQLEngine::AEScalarFn*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::GenerateScalarFnName");
}

void SQLizerBase::HandleScalarFn(SQLEngine::AEScalarFn*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleScalarFn");
}

void SQLizerBase::HandleCustomScalarFn(SQLEngine::AECustomScalarFn*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleCustomScalarFn");
}

void SQLizerBase::HandleAtan2(SQLEngine::AEScalarFn*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleAtan2");
}

void SQLizerBase::HandleLeft(SQLEngine::AEScalarFn*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleLeft");
}

void SQLizerBase::HandleRight(SQLEngine::AEScalarFn*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleRight");
}

void SQLizerBase::HandleChar(SQLEngine::AEScalarFn*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleChar");
}

void SQLizerBase::HandleExtract(SQLEngine::AEScalarFn*, std::string&)
{
    SE_THROW_INVALID_OPR("SQLizerBase::HandleExtract");
}
}
}
