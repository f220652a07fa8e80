#pragma once
// One setting that a connection still needs, or has just resolved, during connect and
// browse-connect.

#include "Support/PlatformAbstraction/Variant.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Tools/TalvoTypes.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    enum ConnectionSettingStatus : talvo_int32
    {
        SETTING_OPTIONAL = 0,
        SETTING_REQUIRED = 1,
        SETTING_PROCESSED = 2
    };

    class ConnectionSetting
    {
    public:
        /// Optional, no label (NULL), no values, empty values allowed.
        ConnectionSetting();

        /// The same with the given status.
        explicit ConnectionSetting(ConnectionSettingStatus in_status);

        ConnectionSetting(const ConnectionSetting& in_other) = default;
        ConnectionSetting& operator=(const ConnectionSetting& in_other) = default;

        bool IsOptional() const { return SETTING_OPTIONAL == m_status; }
        bool IsRequired() const { return SETTING_REQUIRED == m_status; }
        bool IsProcessed() const { return SETTING_PROCESSED == m_status; }

        /// Copies the label (shown to the user during browse-connect) into out_label.
        void GetLabel(Support::talvo_wstring& out_label) const { out_label = m_label; }
        void SetLabel(const Support::talvo_wstring& in_label) { m_label = in_label; }

        /// The allowed values, or the one value of a processed setting.
        const std::vector<Support::Variant>& GetValues() const { return m_values; }

        /// Appends a copy of the value. A Variant without a value is ignored, and a processed
        /// setting keeps only its first value.
        void InsertValue(const Support::Variant& in_value);

        void SetAllowEmpty(bool in_allowEmpty) { m_allowEmpty = in_allowEmpty; }
        bool AllowsEmpty() const { return m_allowEmpty; }

    private:
        Support::talvo_wstring m_label;
        std::vector<Support::Variant> m_values;
        ConnectionSettingStatus m_status;
        bool m_allowEmpty;
    };
}
}
