#pragma once
// How the setting reads of one connection behave: aliases and the four switches.

#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <map>
#include <vector>

namespace Talvo
{
namespace DriverSupport
{
    /// Key to the alias keys tried, in order, when the key itself has no value. Ordered by code
    /// units: a key is found only when spelled exactly as the entry.
    typedef std::map<Support::talvo_wstring, std::vector<Support::talvo_wstring>> DSKeyAliasMap;

    struct DSConnectionSettingProperties
    {
        DSKeyAliasMap m_keyAliases;

        /// Consult the driver-wide configuration.
        bool m_useDriverWideConfigs = false;

        /// With the driver-wide configuration consulted, look there first and let it win.
        bool m_driverConfigTakesPrecedence = false;

        /// The numeric readers (all but the unsigned native one) pass conversion errors on.
        bool m_throwOnInvalidValue = false;

        /// Take the product's built-in value of a key, if any, before the other sources.
        bool m_useProductDefaults = false;
    };
}
}
