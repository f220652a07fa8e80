#pragma once
// Which statement attributes the statement's properties hold, their limit keys and defaults.

#include "DSI/Core/DSIStmtPropertyKey.h"
#include "Support/PlatformAbstraction/AutoValueMap.h"
#include "Support/TypedDataWrapper/AttributeData.h"

namespace Talvo
{
namespace DSI
{
    /// The keys of the maximum and the minimum of a property.
    struct DSIStmtPropertyLimitKeys
    {
        DSIStmtPropertyKey m_maxLimitKey;
        DSIStmtPropertyKey m_minLimitKey;
    };

    /// An owning map of statement properties.
    typedef Support::AutoValueMap<DSIStmtPropertyKey, Support::AttributeData> DSIStmtPropertyMap;

    /// The process-wide tables behind the statement properties, built once from
    /// DSI_STMT_PROPERTY_TABLE.
    class DSIStmtProperties
    {
    public:
        /// True and out_key set when the ODBC statement attribute maps to a property.
        static bool MapStmtAttrKeyToDSIStmtPropKey(talvo_int32 in_attribute, DSIStmtPropertyKey& out_key);

        /// True and out_limits set for the properties that have a maximum and a minimum.
        static bool MapDSIStmtPropKeyToDSIStmtPropLimitations(DSIStmtPropertyKey in_key,
                                                              DSIStmtPropertyLimitKeys& out_limits);

        /// The default of every statement property.
        static const DSIStmtPropertyMap& GetDefaultStatementProperties();
    };
}
}
