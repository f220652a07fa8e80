#pragma once
// Limits on what a HiveServer2 reply may make the driver read and hold.

#include <cstdint>
#include <memory>

namespace apache
{
namespace thrift
{
    class TConfiguration;
}
}

namespace Talvo
{
namespace Protocol
{
    /// Connection setting: the largest reply, in bytes, that the driver reads from the server.
    constexpr const char* THRIFT_MAX_MESSAGE_SIZE_KEY = "ThriftMaxMessageSize";

    /// Default of the setting: above the largest fetch reply the driver asks for by default
    /// (300 MiB of result data) with room for the reply's framing.
    constexpr int64_t DEFAULT_MAX_MESSAGE_SIZE = 512 * 1024 * 1024;

    /// Smallest accepted setting; a smaller value would refuse ordinary replies.
    constexpr int64_t MIN_MAX_MESSAGE_SIZE = 1024 * 1024;

    /// Largest accepted setting (the library counts sizes in a signed 32-bit integer).
    constexpr int64_t MAX_MAX_MESSAGE_SIZE = INT32_MAX;

    /// The memory that the decoded objects of one reply may claim, as a multiple of the largest
    /// reply: decoded values take more room than their bytes on the wire.
    constexpr int64_t MEMORY_BUDGET_FACTOR = 4;

    /// The setting's value brought into [MIN_MAX_MESSAGE_SIZE, MAX_MAX_MESSAGE_SIZE]; a value of 0
    /// or less means the default.
    int32_t ClampMaxMessageSize(int64_t in_maxMessageSize);

    /// A transport configuration whose largest message is the clamped setting and whose nesting
    /// limit is the library's default (64).
    std::shared_ptr<apache::thrift::TConfiguration> MakeProtocolConfiguration(int64_t in_maxMessageSize);
}
}
