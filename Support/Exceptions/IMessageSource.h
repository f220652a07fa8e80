#pragma once
// Where message texts come from: looked up by component, key and locale.

#include "Support/PlatformAbstraction/ThreadSafeSharedObject.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    /// A source of localized message texts. The text it gives is complete: vendor and component
    /// prefix, native error code, then the message with its numbered parameters ("%1%", "%2%",
    /// ...) filled in. When the key cannot be found the text describes the failure and the
    /// native error code is -1. Shared through SharedPtr.
    class IMessageSource : public ThreadSafeSharedObject
    {
    public:
        virtual ~IMessageSource() {}

        /// Loads the message of in_key in in_componentId's messages for in_locale.
        virtual void LoadMessage(
            const std::string& in_locale,
            const talvo_wstring& in_key,
            talvo_int32 in_componentId,
            talvo_wstring& out_message,
            talvo_int32& out_nativeErrorCode) = 0;

        /// Same, filling the numbered parameters in order with in_parameters.
        virtual void LoadMessage(
            const std::string& in_locale,
            const talvo_wstring& in_key,
            talvo_int32 in_componentId,
            const std::vector<talvo_wstring>& in_parameters,
            talvo_wstring& out_message,
            talvo_int32& out_nativeErrorCode) = 0;
    };
}
}
