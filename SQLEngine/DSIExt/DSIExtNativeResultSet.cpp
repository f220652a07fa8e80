/*
 * Supplies the refusing defaults for running a native query and for negotiating its column types;
 * describing the result is left to the derived class.
 */
#include "SQLEngine/DSIExt/DSIExtNativeResultSet.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtParameterValues.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace SQLEngine
{
Support::SharedPtr<DSIExtResultSet> DSIExtNativeResultSet::Execute(std::vector<DSIExtNamedInputParameterValue>&)
{
    SE_THROW_INVALID_OPR("Execute");
}

// Throws before touching the output list, so the caller's expected types stay as they were.
bool DSIExtNativeResultSet::UpdateColumnMetadata(const Support::SqlTypeMetadata* const*, size_t,
                                                 Support::AutoVector<Support::SqlTypeMetadata>&)
{
    SE_THROW_INVALID_OPR("UpdateColumnMetadata");
}
}
}
