#pragma once
// What a failed parse recorded, for the parser's exception.

#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    /// The error record of one parse-tree builder.
    struct PSErrorInfo
    {
        /// An error was recorded.
        bool m_isError = false;

        /// Cleared with the builder and never set by the parser.
        Support::talvo_wstring m_messageKey;
        std::vector<Support::talvo_wstring> m_messageParams;

        /// Set together with m_isError.
        bool m_isRecorded = false;

        /// The recorded message, localised when the message source knows it.
        Support::talvo_wstring m_messageText;

        /// A byte column of the UTF-8 statement: the marker goes before byte m_position - 1.
        talvo_uint32 m_position = 0;
    };
}
}
