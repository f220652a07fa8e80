/*
 * Decodes a binary-protocol reply from memory into a heap object that the caller walks and must
 * hand back to Free. Callers see Reply only as an incomplete type, so the generated message class
 * stays in this translation unit.
 */
#include "ThriftDecode/PlainDecode.h"

#include "ThriftDecode/FetchReplyWalk.h"

#include "TCLIService_types.h"

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

namespace ThriftDecodeBench
{
namespace Plain
{
    struct Reply
    {
        talvo_bench_plain::TFetchResultsResp message;
    };

    Reply* Decode(const std::string& in_bytes)
    {
        // By default the buffer observes the caller's bytes without copying them, so in_bytes must
        // stay alive until read returns.
        auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>(
            reinterpret_cast<uint8_t*>(const_cast<char*>(in_bytes.data())), static_cast<uint32_t>(in_bytes.size()));
        apache::thrift::protocol::TBinaryProtocol protocol(buffer);
        Reply* reply = new Reply;
        reply->message.read(&protocol);
        return reply;
    }

    uint64_t Walk(const Reply* in_reply)
    {
        return WalkCells(in_reply->message);
    }

    void Free(Reply* in_reply)
    {
        delete in_reply;
    }
}
}
