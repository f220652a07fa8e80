/*
 * Splits a dump of binary-protocol messages into the raw result structs of its FetchResults
 * replies, and plays them back in place of real fetches. ReadFetchReplies does the decoding once,
 * up front, so dispatchCall only writes a fresh message header and copies stored bytes behind it.
 * Each operation has its own position in the shared list of replies, so each starts at the first
 * one. Calls that are not replayed go to the base class, or straight to the handler once their
 * arguments have been read.
 */
#include "testserver/faults/FetchReplayProcessor.h"

#include "Protocol/TCLIService.tcc"

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace Talvo
{
namespace TestServer
{
    using namespace apache::hive::service::cli::thrift;
    using apache::thrift::protocol::TBinaryProtocol;
    using apache::thrift::transport::TMemoryBuffer;

    std::vector<std::string> ReadFetchReplies(const std::string& in_dumpFile)
    {
        std::ifstream in(in_dumpFile, std::ios::binary);
        if (!in)
        {
            throw std::runtime_error("cannot read " + in_dumpFile);
        }
        std::string dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> replies;
        try
        {
            // The buffer reads dump in place and does not copy it, so dump must outlive it and
            // stay unchanged while the loop runs.
            auto buffer = std::make_shared<TMemoryBuffer>(reinterpret_cast<uint8_t*>(&dump[0]),
                                                          static_cast<uint32_t>(dump.size()));
            // Strict, and no string or list longer than the dump: a file that is no dump fails
            // at once instead of asking for gigabytes.
            const int32_t limit = static_cast<int32_t>(std::min<std::size_t>(dump.size(), INT32_MAX));
            TBinaryProtocol protocol(buffer, limit, limit, true, true);
            while (buffer->available_read() > 0)
            {
                std::string name;
                apache::thrift::protocol::TMessageType type;
                int32_t sequence = 0;
                protocol.readMessageBegin(name, type, sequence);
                const uint32_t before = buffer->available_read();
                uint8_t* start = nullptr;
                uint32_t length = 0;
                // With the header read, start points at the first byte of the result struct. The
                // skip below moves the read position but not this pointer, so the drop in
                // available bytes is the struct's length: 500 before and 120 after give 380 bytes.
                buffer->getBuffer(&start, &length);
                // Messages of other methods are skipped too, since the next header is found only
                // by walking past this struct.
                protocol.skip(apache::thrift::protocol::T_STRUCT);
                protocol.readMessageEnd();
                if ("FetchResults" == name)
                {
                    replies.emplace_back(reinterpret_cast<const char*>(start), before - buffer->available_read());
                }
            }
        }
        catch (const apache::thrift::TException& e)
        {
            // A dump cut off in the middle of a message also ends here, and the replies read
            // before the cut are not returned.
            throw std::runtime_error(in_dumpFile + " is not a dump of replies: " + e.what());
        }
        return replies;
    }

    // in_replies is kept as a plain pointer, so the list must outlive the processor. The handler
    // is kept here as well as passed to the base class, because dispatchCall calls it directly for
    // commands.
    FetchReplayProcessor::FetchReplayProcessor(const std::shared_ptr<TCLIServiceIf>& in_handler,
                                               const std::vector<std::string>& in_unknownMethods,
                                               const std::vector<std::string>* in_replies, int in_delayMs,
                                               std::function<bool(const std::string&)> in_isCommand)
        : UnknownMethodProcessor(in_handler, in_unknownMethods), m_handler(in_handler), m_replies(in_replies),
          m_delayMs(in_delayMs),
          m_isCommand(std::move(in_isCommand))
    {
    }

    bool FetchReplayProcessor::dispatchCall(apache::thrift::protocol::TProtocol* in_input,
                                            apache::thrift::protocol::TProtocol* in_output, const std::string& in_name,
                                            int32_t in_sequenceId, void* in_context)
    {
        if ((nullptr == m_replies) || ("FetchResults" != in_name))
        {
            return UnknownMethodProcessor::dispatchCall(in_input, in_output, in_name, in_sequenceId, in_context);
        }
        // The arguments are read in full before any choice is made, as the operation's identifier
        // is among them. From here on the base class can no longer take the call, because its
        // input is used up.
        TCLIService_FetchResults_args arguments;
        arguments.read(in_input);
        in_input->readMessageEnd();
        in_input->getTransport()->readEnd();
        // An empty m_isCommand is tested first, since calling it would throw; without one, no
        // operation counts as a command.
        if (m_isCommand && m_isCommand(arguments.req.operationHandle.operationId.guid))
        {
            // A command's own rows, such as the driver's SET -v at connect.
            TCLIService_FetchResults_result result;
            m_handler->FetchResults(result.success, arguments.req);
            result.__isset.success = true;
            in_output->writeMessageBegin("FetchResults", apache::thrift::protocol::T_REPLY, in_sequenceId);
            result.write(in_output);
            in_output->writeMessageEnd();
            in_output->getTransport()->writeEnd();
            in_output->getTransport()->flush();
            return true;
        }
        // The delay comes before the reply is chosen, so the error replies below wait as well.
        if (0 < m_delayMs)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(m_delayMs));
        }
        // The header is written anew because the client expects its own sequence number; the
        // stored bytes start after the header.
        in_output->writeMessageBegin("FetchResults", apache::thrift::protocol::T_REPLY, in_sequenceId);
        // An operation seen for the first time gets position 0 from the map. The reference lets
        // next++ below move the stored position.
        std::size_t& next = m_next[arguments.req.operationHandle.operationId.guid];
        // A request without a fetch type counts as one for rows. A log request gets an error and
        // does not move the position, so the rows still come in order.
        const bool isLog = arguments.req.__isset.fetchType && (0 != arguments.req.fetchType);
        if (!isLog && (next < m_replies->size()))
        {
            const std::string& reply = (*m_replies)[next++];
            // These bytes bypass the protocol object and go out as they were dumped, so the
            // connection must use the binary protocol too.
            in_output->getTransport()->write(reinterpret_cast<const uint8_t*>(reply.data()),
                                             static_cast<uint32_t>(reply.size()));
        }
        else
        {
            TCLIService_FetchResults_result result;
            result.success.status.statusCode = TStatusCode::ERROR_STATUS;
            result.success.status.__set_errorMessage(isLog ? "No logs are replayed" : "No replayed reply left");
            // Without this flag the generated write leaves out the success field, and the client
            // would get no status.
            result.__isset.success = true;
            result.write(in_output);
        }
        in_output->writeMessageEnd();
        in_output->getTransport()->writeEnd();
        in_output->getTransport()->flush();
        return true;
    }
}
}
