/*
 * Reads and writes Thrift binary messages, and tests the lengths and counts a reply announces
 * before the caller makes room for them. Each message starts with a fresh allowance of wire bytes
 * and of memory; containers and strings are held against both and against what the transport may
 * still deliver. When steps are guarded, a call has to pass through write begin, write end, read
 * begin and read end in that order, and a step out of order closes the transport for good. The
 * names of written calls queue in m_pendingCalls, and a reply's header must match the one at the
 * front.
 */
#include "Protocol/BoundedBinaryProtocol.h"

#include "Protocol/ProtocolLimits.h"

#include <thrift/TConfiguration.h>
#include <thrift/protocol/TProtocolException.h>
#include <thrift/transport/TTransportException.h>

#include <map>
#include <string>
#include <set>
#include <vector>

using apache::thrift::protocol::TMessageType;
using apache::thrift::protocol::TProtocolException;
using apache::thrift::protocol::TType;
using apache::thrift::transport::TTransportException;

namespace Talvo
{
namespace Protocol
{
    // Gives the fewest bytes one element of the type can take on the wire and the memory it takes
    // before any content of its own. The minimum has to stay a true lower bound: a larger figure
    // would make CheckCount refuse valid replies.
    BoundedBinaryProtocol::TypeCost BoundedBinaryProtocol::CostOf(TType in_type, int64_t in_structCost)
    {
        switch (in_type)
        {
            case apache::thrift::protocol::T_BOOL:
            case apache::thrift::protocol::T_BYTE:
                return {1, 1};
            case apache::thrift::protocol::T_I16:
                return {2, 2};
            case apache::thrift::protocol::T_I32:
                return {4, 4};
            case apache::thrift::protocol::T_I64:
            case apache::thrift::protocol::T_DOUBLE:
                return {8, 8};
            // An empty string is just its 4-byte length on the wire. The characters are charged
            // later, by CheckStringLength.
            case apache::thrift::protocol::T_STRING:
                return {4, sizeof(std::string)};
            // An empty struct is a single stop byte. Its size in memory depends on the generated
            // type, so the creator of the protocol supplies it.
            case apache::thrift::protocol::T_STRUCT:
                return {1, in_structCost};
            case apache::thrift::protocol::T_LIST:
                // One byte for the element type and four for the count.
                return {5, sizeof(std::vector<std::string>)};
            case apache::thrift::protocol::T_SET:
                return {5, sizeof(std::set<std::string>)};
            // Two type bytes, for key and value, and four for the count.
            case apache::thrift::protocol::T_MAP:
                return {6, sizeof(std::map<std::string, std::string>)};
            default:
                // A type code no value has: nothing can be read for it, so refuse any count.
                return {INT32_MAX, 0};
        }
    }

    // A type of its own lets a caller tell the configured wire limit from the memory budget, which
    // is refused with a plain TProtocolException of the same SIZE_LIMIT kind.
    ReplyTooLargeException::ReplyTooLargeException(int64_t in_limit)
        : TProtocolException(TProtocolException::SIZE_LIMIT,
                             "The reply is larger than " + std::string(THRIFT_MAX_MESSAGE_SIZE_KEY) + " (" +
                                 std::to_string(in_limit) + " bytes)"),
          m_limit(in_limit)
    {
    }

    uint32_t ReplyBufferedTransport::readEnd()
    {
        // Restarts the transport's count of message bytes, so that the size limit applies to each
        // reply and does not add up over the life of the connection.
        resetConsumedMessageSize();
        return TBufferedTransport::readEnd();
    }

    uint32_t ReplyBufferedTransport::readSlow(uint8_t* out_buffer, uint32_t in_length)
    {
        // Reads large blocks straight into the caller's memory and saves a copy: with an empty
        // 4096-byte buffer, a request for 100000 bytes takes this path. The buffer must be empty,
        // or the bytes still in it would be delivered after later ones. Like any transport read,
        // this may return fewer bytes than asked for.
        if ((rBase_ == rBound_) && (in_length >= rBufSize_))
        {
            return transport_->read(out_buffer, in_length);
        }
        return TBufferedTransport::readSlow(out_buffer, in_length);
    }

    // The remaining allowances and the memory budget are computed from m_maxMessageBytes. Members
    // are initialised in the order of their declaration, so the class has to declare it ahead of
    // them. m_replyBuffer is null when the transport is of another type.
    BoundedBinaryProtocol::BoundedBinaryProtocol(std::shared_ptr<apache::thrift::transport::TTransport> in_transport,
                                                 int64_t in_structElementCost)
        : TVirtualProtocol(in_transport),
          m_replyBuffer(dynamic_cast<ReplyBufferedTransport*>(in_transport.get())),
          m_structElementCost(in_structElementCost),
          m_isStepGuarded(false),
          m_step(MessageStep::IDLE),
          m_isReadingMessage(false),
          m_maxMessageBytes(in_transport->getConfiguration()->getMaxMessageSize()),
          m_remainingWireBytes(m_maxMessageBytes),
          m_memoryBudget(MEMORY_BUDGET_FACTOR * m_maxMessageBytes),
          m_remainingBudget(m_memoryBudget)
    {
    }

    std::shared_ptr<BoundedBinaryProtocol> BoundedBinaryProtocol::MakeHiveServer1(
        std::shared_ptr<apache::thrift::transport::TTransport> in_transport)
    {
        auto protocol = std::make_shared<BoundedBinaryProtocol>(std::move(in_transport), HS1_STRUCT_ELEMENT_COST);
        // Turned on before the protocol is handed out, because Step ignores the order of messages
        // until then.
        protocol->GuardMessageSteps();
        return protocol;
    }

    // Makes the connection unusable. The state is set before the close, so it holds even if
    // closing throws, and Step offers no way out of BROKEN. The queued names go because their
    // replies can no longer arrive.
    void BoundedBinaryProtocol::Break()
    {
        m_step = MessageStep::BROKEN;
        m_pendingCalls.clear();
        try
        {
            this->trans_->close();
        }
        catch (...)
        {
            // Closing a broken connection may fail again; it is unusable either way.
        }
    }

    // Moves a guarded protocol from one state to the next. For example, a call whose writing threw
    // half-way leaves WRITING_CALL behind; the next writeMessageBegin expects IDLE, so the
    // connection is broken and NOT_OPEN is thrown instead of new bytes following half a message.
    // Later calls find BROKEN and throw at once.
    void BoundedBinaryProtocol::Step(MessageStep in_from, MessageStep in_to)
    {
        if (!m_isStepGuarded)
        {
            return;
        }
        if (MessageStep::BROKEN != m_step)
        {
            if (in_from == m_step)
            {
                m_step = in_to;
                return;
            }
            Break();
        }
        throw TTransportException(TTransportException::NOT_OPEN,
                                  "The connection is closed: an earlier call on it failed part-way through a message");
    }

    // While this is on, several calls may be written before the first reply is read: after writing
    // A and B, the replies must come as A, then B. Switching it off keeps the queue, so those
    // replies are still matched. It does not fit a guarded protocol, where a second call begun
    // before the first reply is not at IDLE and breaks the connection.
    void BoundedBinaryProtocol::WriteAhead(bool in_isOn)
    {
        if (in_isOn)
        {
            m_pendingCalls.clear();
        }
        m_isWritingAhead = in_isOn;
    }

    uint32_t BoundedBinaryProtocol::writeMessageBegin(const std::string& in_name, TMessageType in_type, int32_t in_seqid)
    {
        const bool isCall = (apache::thrift::protocol::T_CALL == in_type);
        Step(MessageStep::IDLE, isCall ? MessageStep::WRITING_CALL : MessageStep::WRITING_ONEWAY);
        if (!m_isWritingAhead)
        {
            // Drops the name left by a call whose reply was never read to its end; otherwise the
            // next reply would be compared with that old name.
            m_pendingCalls.clear();
        }
        if (isCall)
        {
            m_pendingCalls.push_back(in_name);
        }
        return TBinaryProtocolT::writeMessageBegin(in_name, in_type, in_seqid);
    }

    uint32_t BoundedBinaryProtocol::writeMessageEnd()
    {
        // Without the guard m_step never becomes WRITING_ONEWAY through Step, so the other branch
        // is taken and its Step does nothing.
        if (MessageStep::WRITING_ONEWAY == m_step)
        {
            // No reply follows a one-way call.
            Step(MessageStep::WRITING_ONEWAY, MessageStep::IDLE);
        }
        else
        {
            Step(MessageStep::WRITING_CALL, MessageStep::AWAITING_REPLY);
        }
        return TBinaryProtocolT::writeMessageEnd();
    }

    uint32_t BoundedBinaryProtocol::readMessageEnd()
    {
        Step(MessageStep::READING_REPLY, MessageStep::IDLE);
        if (!m_pendingCalls.empty())
        {
            // Removed only once the whole reply has been read, so the front of the queue is the
            // call being answered for as long as its reply is read.
            m_pendingCalls.pop_front();
        }
        m_isReadingMessage = false;
        return TBinaryProtocolT::readMessageEnd();
    }

    void BoundedBinaryProtocol::RestoreInputDepth()
    {
        // The library's recursion guard counts a level before it refuses it, and the refused
        // guard never leaves it: each DEPTH_LIMIT leaves the depth one too high, and the next
        // messages could nest less. The depth is not readable: raise it to the refusal, which
        // leaves it at the limit plus one, then take all of that back.
        const uint32_t limit = getRecursionLimit();
        try
        {
            // Traced with a limit of 64 and one leaked level: 63 increments reach 64, the next one
            // counts 65 and throws, and the 65 decrements below end at 0. From a depth of 0 the
            // 65th increment throws, with the same result, so running this when nothing leaked is
            // harmless.
            for (uint32_t i = 0; i <= limit; ++i)
            {
                incrementInputRecursionDepth();
            }
        }
        catch (const TProtocolException&)
        {
            for (uint32_t i = 0; i <= limit; ++i)
            {
                decrementInputRecursionDepth();
            }
        }
    }

    void BoundedBinaryProtocol::CheckReplyHeader(const std::string& in_call, const std::string& in_name, TMessageType in_type)
    {
        // An exception message is a valid answer too: it carries the server's failure to run the
        // call. The sequence number takes no part in the check.
        const bool isReply = (apache::thrift::protocol::T_REPLY == in_type) ||
            (apache::thrift::protocol::T_EXCEPTION == in_type);
        if (!isReply || (in_name != in_call))
        {
            throw TProtocolException(TProtocolException::INVALID_DATA,
                                     "The message " + in_name + " of type " + std::to_string(in_type) +
                                         " is not the reply to the call " + in_call);
        }
    }

    void BoundedBinaryProtocol::ResetBudget()
    {
        m_remainingWireBytes = m_maxMessageBytes;
        m_remainingBudget = m_memoryBudget;
    }

    void BoundedBinaryProtocol::RefuseTooLarge() const
    {
        throw ReplyTooLargeException(m_maxMessageBytes);
    }

    uint32_t BoundedBinaryProtocol::readBool(std::vector<bool>::reference out_value)
    {
        // An element of std::vector<bool> is a proxy object and cannot bind to the bool& of the
        // other overload, so the value passes through a local.
        bool value = false;
        const uint32_t result = readBool(value);
        out_value = value;
        return result;
    }

    // Accepts both headers of the binary protocol, told apart by the sign of the first integer.
    // The allowances are reset before that integer is read, so the header counts towards its own
    // message.
    uint32_t BoundedBinaryProtocol::readMessageBegin(std::string& out_name, TMessageType& out_type, int32_t& out_seqid)
    {
        Step(MessageStep::AWAITING_REPLY, MessageStep::READING_REPLY);
        // Still set only if the previous message never reached readMessageEnd, for instance
        // because reading it threw. That may have been a depth refusal, so the depth is put right
        // before this message nests.
        if (m_isReadingMessage)
        {
            RestoreInputDepth();
        }
        m_isReadingMessage = true;
        ResetBudget();
        uint32_t result = 0;
        int32_t size = 0;
        result += readI32(size);
        // The versioned header has its top bit set, which makes the integer negative. 0x80010002,
        // for example, splits into version 0x80010000 and type 2, a reply.
        if (size < 0)
        {
            const int32_t version = size & static_cast<int32_t>(VERSION_MASK);
            if (version != static_cast<int32_t>(VERSION_1))
            {
                throw TProtocolException(TProtocolException::BAD_VERSION, "Bad version identifier");
            }
            out_type = ToMessageType(size & 0x000000ff);
            result += readString(out_name);
            result += readI32(out_seqid);
        }
        else
        {
            // The older header: the name's length first, then the type byte.
            int8_t type = 0;
            // Here the integer already read is the length of the name, so only the characters
            // follow.
            result += ReadStringBody(out_name, size);
            result += readByte(type);
            out_type = ToMessageType(type);
            result += readI32(out_seqid);
        }
        // With no call queued there is nothing to compare, and the header is accepted as read.
        if (!m_pendingCalls.empty())
        {
            try
            {
                CheckReplyHeader(m_pendingCalls.front(), out_name, out_type);
            }
            catch (const TProtocolException&)
            {
                // After a mismatch, replies and calls no longer line up, so reading on could hand
                // one call the result of another. Break contains its own failures, so the original
                // exception is what gets rethrown.
                Break();
                throw;
            }
        }
        return result;
    }

    TMessageType BoundedBinaryProtocol::ToMessageType(int32_t in_value)
    {
        // The number comes from the wire and is checked before the cast, so the rest of the code
        // sees only the four known message types.
        switch (in_value)
        {
            case apache::thrift::protocol::T_CALL:
            case apache::thrift::protocol::T_REPLY:
            case apache::thrift::protocol::T_EXCEPTION:
            case apache::thrift::protocol::T_ONEWAY:
                return static_cast<TMessageType>(in_value);
            default:
                throw TProtocolException(TProtocolException::INVALID_DATA, "Unknown message type " + std::to_string(in_value));
        }
    }

    void BoundedBinaryProtocol::RefuseTypeByte(int8_t in_byte)
    {
        throw TProtocolException(TProtocolException::INVALID_DATA, "Unknown type byte " + std::to_string(in_byte));
    }

    uint32_t BoundedBinaryProtocol::readListBegin(TType& out_elemType, uint32_t& out_size)
    {
        return ReadCollectionBegin(out_elemType, out_size, 0);
    }

    uint32_t BoundedBinaryProtocol::readSetBegin(TType& out_elemType, uint32_t& out_size)
    {
        // A std::set allocates a node for each element, so every element pays the node overhead
        // that a list, stored contiguously, does not.
        return ReadCollectionBegin(out_elemType, out_size, MAP_NODE_OVERHEAD);
    }

    // Generated Thrift code resizes a vector to out_size before it reads the first element, so the
    // count has to pass CheckCount before it is handed out. A list of 1000 I32 values needs at
    // least 4000 wire bytes and is charged 4000 bytes of memory.
    uint32_t BoundedBinaryProtocol::ReadCollectionBegin(TType& out_elemType, uint32_t& out_size, int64_t in_nodeOverhead)
    {
        int8_t elemType = 0;
        int32_t count = 0;
        uint32_t result = readByte(elemType);
        result += readI32(count);
        out_elemType = ToWireType(elemType, false);
        const TypeCost cost = CostOf(out_elemType, m_structElementCost);
        CheckCount(count, cost.minWireSize, cost.memory + in_nodeOverhead);
        out_size = static_cast<uint32_t>(count);
        return result;
    }

    uint32_t BoundedBinaryProtocol::readMapBegin(TType& out_keyType, TType& out_valType, uint32_t& out_size)
    {
        int8_t keyType = 0;
        int8_t valType = 0;
        int32_t count = 0;
        uint32_t result = readByte(keyType);
        result += readByte(valType);
        result += readI32(count);
        out_keyType = ToWireType(keyType, false);
        out_valType = ToWireType(valType, false);
        const TypeCost key = CostOf(out_keyType, m_structElementCost);
        const TypeCost value = CostOf(out_valType, m_structElementCost);
        // An entry costs its key and its value together. For I32 keys and string values that is at
        // least 4 + 4 = 8 wire bytes, so 1000 entries need 8000 bytes still allowed; in memory
        // each takes 4 + sizeof(std::string) plus the node overhead.
        CheckCount(count, key.minWireSize + value.minWireSize, key.memory + value.memory + MAP_NODE_OVERHEAD);
        out_size = static_cast<uint32_t>(count);
        return result;
    }

    void BoundedBinaryProtocol::CheckStringLength(int32_t in_size)
    {
        // Has to come first: a negative length would pass the comparison below and then raise the
        // remaining budget instead of lowering it.
        if (in_size < 0)
        {
            throw TProtocolException(TProtocolException::NEGATIVE_SIZE);
        }
        ChargeWireBytes(in_size);
        if (in_size > m_remainingBudget)
        {
            throw TProtocolException(TProtocolException::SIZE_LIMIT,
                                     "String length " + std::to_string(in_size) + " exceeds what a reply may hold");
        }
        // The transport holds the length against what is left of its own message limit and throws
        // if it is too long. The memory is deducted only after this last test.
        this->trans_->checkReadBytesAvailable(in_size);
        m_remainingBudget -= in_size;
    }

    // Decides whether a container of this many elements may be created. Nested values are charged
    // again when they are reached: a list of strings pays here for its string objects and in
    // CheckStringLength for their characters.
    void BoundedBinaryProtocol::CheckCount(int32_t in_count, int64_t in_minWireSize, int64_t in_memoryCost)
    {
        if (in_count < 0)
        {
            throw TProtocolException(TProtocolException::NEGATIVE_SIZE);
        }
        if (in_count == 0)
        {
            return;
        }
        // Both products stay far below 2^63: count < 2^31, sizes below 2^32.
        const int64_t wireBytes = static_cast<int64_t>(in_count) * in_minWireSize;
        const int64_t memory = static_cast<int64_t>(in_count) * in_memoryCost;
        // A test only, with nothing deducted, because the elements have not been read yet. With
        // 1000 bytes left, a list announcing 200 I64 values needs 1600 and is refused at its
        // header.
        if (wireBytes > m_remainingWireBytes)
        {
            throw ReplyTooLargeException(m_maxMessageBytes);
        }
        if (memory > m_remainingBudget)
        {
            throw TProtocolException(TProtocolException::SIZE_LIMIT,
                                     "Container of " + std::to_string(in_count) +
                                         " elements exceeds what a reply may hold");
        }
        this->trans_->checkReadBytesAvailable(wireBytes);
        // Memory, unlike wire bytes, is taken off at once, so that sibling and nested containers
        // share one budget for the whole message.
        m_remainingBudget -= memory;
    }
}
}
