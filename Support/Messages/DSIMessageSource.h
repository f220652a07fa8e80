#pragma once
// Message texts read from the components' XML message files.

#include "Support/Exceptions/IMessageSource.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Talvo
{
namespace DSI
{
    /// The message source of the data-store interface layer.
    ///
    /// Each component registers the base name of its message file. A message is looked up in
    /// <path>/<locale>/<base>.xml, then in <path>/<base>_<locale>.xml, where <path> is the
    /// "ErrorMessagesPath" setting (read on every lookup, so a change takes effect at once) or,
    /// without it, the "ErrorMessages" folder beside the driver library. A locale without files
    /// falls back to "en-US".
    ///
    /// File layout:
    ///   <Messages>
    ///     <Component ID="3" Name="Support">
    ///       <Message Key="IniParseError" NativeError="3029">... %1% ... %2% ...</Message>
    ///     </Component>
    ///   </Messages>
    /// where %N% is replaced by the N-th parameter.
    class DSIMessageSource : public Support::IMessageSource
    {
    public:
        /// in_useVendorPrefix puts "[<vendor>]" before every text; the vendor is "Talvo" until
        /// SetVendorName.
        explicit DSIMessageSource(bool in_useVendorPrefix);

        ~DSIMessageSource() override;

        void LoadMessage(
            const std::string& in_locale,
            const Support::talvo_wstring& in_key,
            talvo_int32 in_componentId,
            Support::talvo_wstring& out_message,
            talvo_int32& out_nativeErrorCode) override;

        void LoadMessage(
            const std::string& in_locale,
            const Support::talvo_wstring& in_key,
            talvo_int32 in_componentId,
            const std::vector<Support::talvo_wstring>& in_parameters,
            Support::talvo_wstring& out_message,
            talvo_int32& out_nativeErrorCode) override;

        /// Names the message file of a component (base name without locale or ".xml"); a later
        /// registration of the same component replaces the earlier one.
        void RegisterMessages(const std::string& in_fileBaseName, talvo_int32 in_componentId);

        /// Sets the vendor name of the prefix.
        void SetVendorName(const Support::talvo_wstring& in_vendorName);

        /// The directory searched when "ErrorMessagesPath" is not set.
        static std::string GetDefaultMessagesPath();

    private:
        struct MessageFile;

        void DoLoadMessage(
            const std::string& in_locale,
            const Support::talvo_wstring& in_key,
            talvo_int32 in_componentId,
            const std::vector<Support::talvo_wstring>* in_parameters,
            Support::talvo_wstring& out_message,
            talvo_int32& out_nativeErrorCode);

        /// The parsed file at in_path, read once and kept; null when it cannot be read or parsed.
        const MessageFile* GetFile(const std::string& in_path);

        Support::CriticalSection m_lock;
        bool m_useVendorPrefix;
        std::string m_vendorName;
        std::map<talvo_int32, std::string> m_registeredFiles;

        /// The messages path the cached files were read under.
        std::string m_cachedPath;
        std::map<std::string, std::unique_ptr<MessageFile>> m_files;
        /// The texts of messages without parameters built under m_cachedPath, by locale, key and
        /// component, with their native error codes: a warning posted for every row of a fetch
        /// is built once.
        std::map<std::tuple<std::string, std::string, talvo_int32>, std::pair<Support::talvo_wstring, talvo_int32>>
            m_builtMessages;
    };
}
}
