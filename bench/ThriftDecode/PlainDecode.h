#pragma once
// The fetch reply decoded by code generated without the templates option (every value read
// through the virtual protocol interface), kept in its own translation unit and namespace.

#include <cstdint>
#include <string>

namespace ThriftDecodeBench
{
namespace Plain
{
    struct Reply;

    /// Decodes a FetchResults reply struct from the bytes into a new reply.
    Reply* Decode(const std::string& in_bytes);

    uint64_t Walk(const Reply* in_reply);

    void Free(Reply* in_reply);
}
}
