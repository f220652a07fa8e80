#pragma once
// Answers FetchResults with replies dumped by an earlier run (--dump-replies), byte for byte and
// in order for each operation, so the server costs next to nothing and a benchmark times the
// client alone. Every other call goes to the service as usual, and so does the FetchResults of a
// command the server answers itself (the driver's SET -v at connect).

#include "testserver/protocol/UnknownMethodProcessor.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Talvo
{
namespace TestServer
{
    /// The FetchResults replies of a dump, each as the bytes of its result struct (the bytes after
    /// the message header); throws std::runtime_error when the file cannot be read or decoded.
    std::vector<std::string> ReadFetchReplies(const std::string& in_dumpFile);

    class FetchReplayProcessor : public UnknownMethodProcessor
    {
    public:
        /// in_replies may be null (no replay); in_delayMs is slept before each replayed reply;
        /// in_isCommand tells an operation (by its identifier) whose own rows are fetched.
        FetchReplayProcessor(const std::shared_ptr<apache::hive::service::cli::thrift::TCLIServiceIf>& in_handler,
                             const std::vector<std::string>& in_unknownMethods,
                             const std::vector<std::string>* in_replies, int in_delayMs,
                             std::function<bool(const std::string&)> in_isCommand = {});

    protected:
        bool dispatchCall(apache::thrift::protocol::TProtocol* in_input, apache::thrift::protocol::TProtocol* in_output,
                          const std::string& in_name, int32_t in_sequenceId, void* in_context) override;

    private:
        std::shared_ptr<apache::hive::service::cli::thrift::TCLIServiceIf> m_handler;
        const std::vector<std::string>* m_replies;
        int m_delayMs;
        std::function<bool(const std::string&)> m_isCommand;
        /// Next reply of each operation, by its handle's identifier.
        std::map<std::string, std::size_t> m_next;
    };
}
}
