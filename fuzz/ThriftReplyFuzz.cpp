// Feeds arbitrary bytes to the RPC client as the server's reply. The first byte picks the call
// whose reply is read; the rest is the reply message, read through the bounded protocol under
// the smallest largest-reply setting. A reply that decodes must write back and decode again to
// the same bytes; every refusal must be a Thrift exception. A FetchResults reply is also read by
// the driver's reply reader, from memory and from a transport, with text columns in the reply and
// in a store: whatever two of them decode must be the same reply.

#include "Protocol/BoundedBinaryProtocol.h"
#include "Protocol/FetchReplyReader.h"
#include "Protocol/ProtocolLimits.h"
#include "Protocol/TCLIService.h"
#include "ThriftRoundTrip.h"

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace hs2 = apache::hive::service::cli::thrift;
using apache::thrift::transport::TMemoryBuffer;

namespace
{
    using FuzzRoundTrip::Buffer;
    using FuzzRoundTrip::Encode;

    template <typename T>
    void CheckRoundTrip(const T& in_reply)
    {
        FuzzRoundTrip::Check(in_reply);
    }

    template <typename T, typename RecvT>
    void Receive(hs2::TCLIServiceClient& io_client, RecvT in_recv)
    {
        T reply;
        try
        {
            (io_client.*in_recv)(reply);
        }
        catch (const apache::thrift::TException&)
        {
            return;
        }
        CheckRoundTrip(reply);
    }
}

namespace
{
    // The store's text put back into the reply's value lists.
    void PutStoreTextBack(const Talvo::Protocol::FetchReplyStore& in_store, hs2::TFetchResultsResp& io_reply)
    {
        std::vector<hs2::TColumn>& columns = io_reply.results.columns;
        for (std::size_t c = 0; c < columns.size(); ++c)
        {
            const Talvo::Protocol::DecodedTextColumn* text = in_store.GetTextColumn(c);
            if (nullptr == text)
            {
                continue;
            }
            std::vector<std::string>& values =
                columns[c].__isset.stringVal ? columns[c].stringVal.values : columns[c].binaryVal.values;
            for (std::uint64_t r = 0; r < text->GetCount(); ++r)
            {
                values.emplace_back(text->m_bytes.data() + text->m_offsets[r],
                                    static_cast<std::size_t>(text->m_offsets[r + 1] - text->m_offsets[r]));
            }
        }
    }

    void ReadWithReplyReader(const std::uint8_t* in_data, std::size_t in_size)
    {
        Talvo::Protocol::FetchReplyReader reader;
        hs2::TFetchResultsResp plain;
        bool isPlainRead = true;
        try
        {
            reader.ReadReplyFromMemory(in_data, in_size, Talvo::Protocol::MIN_MAX_MESSAGE_SIZE, plain, nullptr);
            CheckRoundTrip(plain);
        }
        catch (const apache::thrift::TException&)
        {
            isPlainRead = false;
        }
        Talvo::Protocol::FetchReplyStore store;
        hs2::TFetchResultsResp stored;
        try
        {
            auto transport = Buffer(in_data, in_size);
            reader.ReadReply(*transport, stored, &store);
        }
        catch (const apache::thrift::TException&)
        {
            return;
        }
        PutStoreTextBack(store, stored);
        if (isPlainRead && (Encode(plain) != Encode(stored)))
        {
            std::fprintf(stderr, "The reply read into a store differs from the reply read without one\n");
            std::abort();
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* in_data, std::size_t in_size)
{
    if (in_size < 1)
    {
        return 0;
    }
    auto protocol = std::make_shared<Talvo::Protocol::BoundedBinaryProtocol>(Buffer(in_data + 1, in_size - 1));
    hs2::TCLIServiceClient client(protocol);
    using C = hs2::TCLIServiceClient;
    switch (in_data[0] % 8)
    {
        case 0:
            Receive<hs2::TFetchResultsResp>(client, &C::recv_FetchResults);
            ReadWithReplyReader(in_data + 1, in_size - 1);
            break;
        case 1: Receive<hs2::TExecuteStatementResp>(client, &C::recv_ExecuteStatement); break;
        case 2: Receive<hs2::TGetResultSetMetadataResp>(client, &C::recv_GetResultSetMetadata); break;
        case 3: Receive<hs2::TOpenSessionResp>(client, &C::recv_OpenSession); break;
        case 4: Receive<hs2::TGetOperationStatusResp>(client, &C::recv_GetOperationStatus); break;
        case 5: Receive<hs2::TGetInfoResp>(client, &C::recv_GetInfo); break;
        case 6: Receive<hs2::TGetColumnsResp>(client, &C::recv_GetColumns); break;
        default: Receive<hs2::TCloseOperationResp>(client, &C::recv_CloseOperation); break;
    }
    return 0;
}
