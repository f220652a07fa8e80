/*
 * Sits in front of the generated TCLIService processor and refuses calls by method name. Each call
 * reaches dispatchCall with its header already read and its arguments still on the input. A listed
 * name is answered on the spot with an exception reply, so the handler never sees the call; the
 * others take the generated path unchanged.
 */
#pragma once
// The service processor, except that the configured methods are answered as a server without
// them answers: a Thrift application exception of type UNKNOWN_METHOD.

#include "Protocol/TCLIService.h"

#include <thrift/TApplicationException.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Talvo
{
namespace TestServer
{
    /// Reads the call's arguments past and answers the call as a server without the method does.
    inline void AnswerUnknownMethod(apache::thrift::protocol::TProtocol* in_input,
                                    apache::thrift::protocol::TProtocol* in_output, const std::string& in_name,
                                    int32_t in_sequenceId)
    {
        // The arguments have to be consumed although nobody uses them, or the next call on this
        // connection would be read from the middle of this one.
        in_input->skip(apache::thrift::protocol::T_STRUCT);
        in_input->readMessageEnd();
        in_input->getTransport()->readEnd();
        apache::thrift::TApplicationException error(apache::thrift::TApplicationException::UNKNOWN_METHOD,
                                                    "Invalid method name: '" + in_name + "'");
        // Repeats the call's name and sequence id, by which the client matches the reply.
        // T_EXCEPTION makes it read an application exception instead of a result struct.
        in_output->writeMessageBegin(in_name, apache::thrift::protocol::T_EXCEPTION, in_sequenceId);
        error.write(in_output);
        in_output->writeMessageEnd();
        in_output->getTransport()->writeEnd();
        // A buffering transport holds the reply until this flush.
        in_output->getTransport()->flush();
    }

    class UnknownMethodProcessor : public apache::hive::service::cli::thrift::TCLIServiceProcessor
    {
        typedef apache::hive::service::cli::thrift::TCLIServiceProcessor Base;

    public:
        UnknownMethodProcessor(const std::shared_ptr<apache::hive::service::cli::thrift::TCLIServiceIf>& in_handler,
                               const std::vector<std::string>& in_unknownMethods)
            : Base(in_handler), m_unknownMethods(in_unknownMethods)
        {
        }

    protected:
        bool dispatchCall(apache::thrift::protocol::TProtocol* in_input, apache::thrift::protocol::TProtocol* in_output,
                          const std::string& in_name, int32_t in_sequenceId, void* in_context) override
        {
            // Names must match exactly, case included; with an empty list every call goes to the
            // base class.
            if (std::find(m_unknownMethods.begin(), m_unknownMethods.end(), in_name) == m_unknownMethods.end())
            {
                return Base::dispatchCall(in_input, in_output, in_name, in_sequenceId, in_context);
            }
            AnswerUnknownMethod(in_input, in_output, in_name, in_sequenceId);
            // True reports the call as handled, so the server keeps the connection open for the
            // next one.
            return true;
        }

    private:
        std::vector<std::string> m_unknownMethods;
    };
}
}
