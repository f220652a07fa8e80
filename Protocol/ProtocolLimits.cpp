/*
 * Turns a message-size setting into a Thrift configuration, leaving the other limits at the
 * library's defaults.
 */
#include "Protocol/ProtocolLimits.h"

#include <thrift/TConfiguration.h>

#include <algorithm>

namespace Talvo
{
namespace Protocol
{
    int32_t ClampMaxMessageSize(int64_t in_maxMessageSize)
    {
        // Zero and negatives select the default; the clamp alone would raise them to the minimum.
        if (in_maxMessageSize <= 0)
        {
            return static_cast<int32_t>(DEFAULT_MAX_MESSAGE_SIZE);
        }
        // Clamped before narrowing, since 4294967297 cast directly would become 1.
        return static_cast<int32_t>(std::clamp(in_maxMessageSize, MIN_MAX_MESSAGE_SIZE, MAX_MAX_MESSAGE_SIZE));
    }

    std::shared_ptr<apache::thrift::TConfiguration> MakeProtocolConfiguration(int64_t in_maxMessageSize)
    {
        const int32_t maxMessageSize = ClampMaxMessageSize(in_maxMessageSize);
        const int32_t maxFrameSize = apache::thrift::TConfiguration::DEFAULT_MAX_FRAME_SIZE;
        const int32_t recursionLimit = apache::thrift::TConfiguration::DEFAULT_RECURSION_DEPTH;
        return std::make_shared<apache::thrift::TConfiguration>(maxMessageSize, maxFrameSize, recursionLimit);
    }
}
}
