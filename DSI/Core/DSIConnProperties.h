#pragma once
// Which connection attributes and SQLGetInfo codes the connection's properties hold, the names
// of the keys and the default of each property.

#include "DSI/Core/DSIConnPropertyKey.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace Support
{
    class AttributeData;
}

namespace DSI
{
    class IDriver;

    /// The fixed maps from ODBC connection attribute codes and SQLGetInfo codes to connection
    /// property keys, built once from DSI_CONN_PROPERTY_TABLE.
    class DSIConnProperties
    {
    public:
        /// True and out_key set when in_attribute maps to a property; out_key unchanged otherwise.
        static bool MapConnAttrKeyToDSIConnPropKey(talvo_int32 in_attribute, DSIConnPropertyKey& out_key);

        /// True and out_key set when in_infoType is answered by a property; out_key unchanged
        /// otherwise.
        static bool MapConnInfoKeyToDSIConnPropKey(talvo_int32 in_infoType, DSIConnPropertyKey& out_key);

        /// The key's name ("DSI_CONN_ALL" for 0); a value outside the keys gives its decimal text.
        static Support::talvo_wstring GetPropertyName(DSIConnPropertyKey in_key);

        /// A new value holding the default of in_key: the table's literal, a clone of the
        /// driver's property, the application's narrow encoding, or in_collationSeq for
        /// DSI_CONN_COLLATION_SEQ. A key without a default fails an assertion.
        static Support::AutoPtr<Support::AttributeData> MakeDefaultPropertyValue(
            DSIConnPropertyKey in_key,
            const IDriver& in_driver,
            const Support::talvo_wstring& in_collationSeq);
    };
}
}
