#pragma once
// The settings the ODBC layer hands to a connection during connect and browse-connect, and the
// maps they travel in.

#include "DSI/Client/ConnectionSetting.h"
#include "Support/PlatformAbstraction/AutoValueMap.h"
#include "Support/PlatformAbstraction/Variant.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <map>

namespace Talvo
{
namespace DSI
{
    /// Setting name (without regard to case) to value.
    typedef std::map<Support::talvo_wstring, Support::Variant, Support::talvo_wstring::CaseInsensitiveComparator>
        DSIConnSettingRequestMap;

    /// Setting name (without regard to case) to an owned description of a setting the data store
    /// still needs or has just resolved.
    typedef Support::AutoValueMap<Support::talvo_wstring, ConnectionSetting,
                                  Support::talvo_wstring::CaseInsensitiveComparator>
        DSIConnSettingResponseMap;

    /// The ODBC layer's view of the settings of one connect attempt.
    class ConnectionSettingsRequest
    {
    public:
        virtual ~ConnectionSettingsRequest() {}

        /// Adds in_key or replaces its value.
        virtual void AddOrUpdateConnectionSetting(const Support::talvo_wstring& in_key,
                                                  const Support::Variant& in_value) = 0;

        /// Every setting of the attempt.
        virtual const DSIConnSettingRequestMap& GetSettings() const = 0;

        /// The settings read from the "ODBC" section of the data source.
        virtual const DSIConnSettingRequestMap& GetOdbcSectionSettings() const = 0;

        virtual bool HasOdbcSettings() const = 0;

        /// Whether the application supplied in_key itself.
        virtual bool IsUserInputSetting(const Support::talvo_wstring& in_key) const = 0;

        virtual void RemoveConnectionSetting(const Support::talvo_wstring& in_key) = 0;

    protected:
        ConnectionSettingsRequest() {}
    };
}
}
