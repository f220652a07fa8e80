/*
 * Supplies the refusing defaults for a native expression, so an engine that evaluates native text
 * must override both methods.
 */
#include "SQLEngine/DSIExt/DSIExtNativeValueExpression.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtParameterValues.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace SQLEngine
{
Support::AutoPtr<DSIExtNativeValueResult> DSIExtNativeValueExpression::Execute(
    std::vector<DSIExtNamedInputParameterValue>&)
{
    SE_THROW_INVALID_OPR("Execute");
}

// The exception leaves the caller's expected type unset by this call, so there is no conversion
// answer to act on.
bool DSIExtNativeValueExpression::UpdateReturningMetadata(const Support::SqlTypeMetadata&,
                                                          Support::AutoPtr<Support::SqlTypeMetadata>&)
{
    SE_THROW_INVALID_OPR("UpdateReturningMetadata");
}
}
}
