#pragma once
// The binary protocol of the HiveServer2 connection, with every size the peer sends bounded
// before anything is allocated for it.
//
// The library's binary protocol lets a string length through unchecked (a claimed 2 GiB string is
// allocated before its bytes are read) and multiplies container counts in 32 bits, so a large
// count can wrap past its check. This protocol checks, for each message:
// - every string length and every container count times the smallest wire size of an element
//   against the transport's largest message (the setting THRIFT_MAX_MESSAGE_SIZE_KEY);
// - the memory that decoding claims (string bytes, and container elements at an upper bound of
//   their in-memory size) against MEMORY_BUDGET_FACTOR times that largest message, summed over
//   the whole message, so nested claims cannot add up beyond it.
// A refusal is a TProtocolException of type SIZE_LIMIT (NEGATIVE_SIZE for a negative count); a
// message longer than the largest message is refused as ReplyTooLargeException.
//
// Replies carry no usable sequence id, so the protocol remembers the call it last wrote and
// refuses a reply of another name or type (INVALID_DATA) and closes the transport: the generated
// clients would skip such a reply and read the next message, or wait for one, as their answer.
// Calls written ahead (WriteAhead) are remembered in order, each reply checked against the
// oldest. One protocol must serve as both input and output protocol of its client for this check.
//
// A step-guarded protocol (the HiveServer1 connection's) also keeps its connection from being
// reused out of step, below every operation of its client: a call that failed part-way through
// writing its message or reading its reply leaves the protocol out of step, and the next call
// closes the transport and fails with a transport exception of type NOT_OPEN, as does every
// later one. A reply read whole (an exception reply, a declared exception, a missing result)
// leaves it in step.

#include "Protocol/ReplyStartWait.h"

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/protocol/TVirtualProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Talvo
{
namespace Protocol
{
    /// A message that would pass the largest message the connection accepts.
    class ReplyTooLargeException : public apache::thrift::protocol::TProtocolException
    {
    public:
        explicit ReplyTooLargeException(int64_t in_limit);

        /// The largest message, in bytes.
        int64_t GetLimit() const { return m_limit; }

    private:
        int64_t m_limit;
    };

    /// The library's buffered transport counts the bytes it hands out against the largest
    /// message across every reply of the connection; this one starts the count again with each
    /// reply, so that the bound is one reply's.
    class ReplyBufferedTransport : public apache::thrift::transport::TBufferedTransport, public IBufferedInput
    {
    public:
        using TBufferedTransport::TBufferedTransport;

        bool HasUnreadInput() const override { return rBound_ != rBase_; }

        uint32_t readEnd() override;

        /// A read longer than the buffer, with the buffer empty, goes straight to the socket in
        /// one call instead of one buffer's worth at a time.
        uint32_t readSlow(uint8_t* out_buffer, uint32_t in_length) override;

        /// The bytes in the buffer not yet read, without a virtual call: the protocol decodes
        /// small values in place.
        const uint8_t* BufferedBytes(uint32_t& out_count) const
        {
            out_count = static_cast<uint32_t>(rBound_ - rBase_);
            return rBase_;
        }

        /// Marks in_count of the BufferedBytes read.
        void SkipBuffered(uint32_t in_count) { rBase_ += in_count; }

        /// The room left in the write buffer, without a virtual call: the protocol encodes small
        /// values in place.
        uint8_t* FreeBytes(uint32_t& out_count) const
        {
            out_count = static_cast<uint32_t>(wBound_ - wBase_);
            return wBase_;
        }

        /// Marks in_count of the FreeBytes written.
        void SkipFree(uint32_t in_count) { wBase_ += in_count; }
    };

    class BoundedBinaryProtocol
        : public apache::thrift::protocol::TVirtualProtocol<
              BoundedBinaryProtocol,
              apache::thrift::protocol::TBinaryProtocolT<apache::thrift::transport::TTransport>>
    {
    public:
        /// Upper bound of the in-memory size of any message class that travels as a list, set or
        /// map element; a test keeps it true.
        static constexpr int64_t STRUCT_ELEMENT_COST = 640;

        /// The same bound for the HiveServer1 and metastore records (Table, Partition and Index
        /// are larger than any HiveServer2 element); a test keeps it true.
        static constexpr int64_t HS1_STRUCT_ELEMENT_COST = 1024;

        /// Strict writing on, strict reading off; the limits come from the transport's
        /// configuration. in_structElementCost bounds one struct element of a container.
        explicit BoundedBinaryProtocol(std::shared_ptr<apache::thrift::transport::TTransport> in_transport,
                                       int64_t in_structElementCost = STRUCT_ELEMENT_COST);

        /// The protocol of a HiveServer1 connection: the HiveServer1 element cost, step-guarded.
        static std::shared_ptr<BoundedBinaryProtocol> MakeHiveServer1(
            std::shared_ptr<apache::thrift::transport::TTransport> in_transport);

        /// Makes the protocol step-guarded (see above); before its first call.
        void GuardMessageSteps() { m_isStepGuarded = true; }

        /// Turned on between calls: each call written while on waits for its reply behind the
        /// calls written before it. Off, a call written forgets any reply still awaited (the
        /// FetchResults reader reads its reply around the protocol). Not for a step-guarded
        /// protocol.
        void WriteAhead(bool in_isOn);

        /// False once a reply to another call has been refused, or a call has failed part-way
        /// through a message on a step-guarded protocol.
        bool IsUsable() const { return MessageStep::IDLE == m_step; }

        /// Remembers a call, so that its reply can be checked.
        uint32_t writeMessageBegin(const std::string& in_name,
                                   apache::thrift::protocol::TMessageType in_type,
                                   int32_t in_seqid);

        uint32_t writeMessageEnd();

        uint32_t writeFieldBegin(const char*, apache::thrift::protocol::TType in_fieldType, int16_t in_fieldId)
        {
            return writeByte(static_cast<int8_t>(in_fieldType)) + writeI16(in_fieldId);
        }

        uint32_t writeFieldStop() { return writeByte(static_cast<int8_t>(apache::thrift::protocol::T_STOP)); }

        uint32_t writeBool(bool in_value) { return writeByte(in_value ? 1 : 0); }
        uint32_t writeByte(int8_t in_value) { return WriteFixed(in_value, &TBinaryProtocolT::writeByte); }
        uint32_t writeI16(int16_t in_value) { return WriteFixed(in_value, &TBinaryProtocolT::writeI16); }
        uint32_t writeI32(int32_t in_value) { return WriteFixed(in_value, &TBinaryProtocolT::writeI32); }
        uint32_t writeI64(int64_t in_value) { return WriteFixed(in_value, &TBinaryProtocolT::writeI64); }
        uint32_t writeDouble(double in_value)
        {
            uint64_t bits = 0;
            std::memcpy(&bits, &in_value, sizeof(bits));
            return WriteFixed(static_cast<int64_t>(bits), &TBinaryProtocolT::writeI64);
        }

        /// Starts a new message: the memory budget is full again. A reply must answer the call
        /// last written, when there is one.
        uint32_t readMessageBegin(std::string& out_name,
                                  apache::thrift::protocol::TMessageType& out_type,
                                  int32_t& out_seqid);

        uint32_t readMessageEnd();

        /// Refuses (INVALID_DATA) a message that is not the reply or exception reply to the call
        /// in_call.
        static void CheckReplyHeader(const std::string& in_call,
                                     const std::string& in_name,
                                     apache::thrift::protocol::TMessageType in_type);

        /// Refuses a field type byte that names no wire type (INVALID_DATA), before it becomes a
        /// TType: a peer's byte outside the enumeration's range must not reach it.
        uint32_t readFieldBegin(std::string&, apache::thrift::protocol::TType& out_fieldType, int16_t& out_fieldId)
        {
            int8_t type = 0;
            uint32_t result = readByte(type);
            out_fieldType = ToWireType(type, true);
            if (apache::thrift::protocol::T_STOP == out_fieldType)
            {
                out_fieldId = 0;
                return result;
            }
            result += readI16(out_fieldId);
            return result;
        }

        uint32_t readListBegin(apache::thrift::protocol::TType& out_elemType, uint32_t& out_size);

        uint32_t readSetBegin(apache::thrift::protocol::TType& out_elemType, uint32_t& out_size);

        uint32_t readMapBegin(apache::thrift::protocol::TType& out_keyType,
                              apache::thrift::protocol::TType& out_valType,
                              uint32_t& out_size);

        template <typename StrType>
        uint32_t readString(StrType& out_str)
        {
            int32_t size = 0;
            const uint32_t result = readI32(size);
            return result + ReadStringBody(out_str, size);
        }

        uint32_t readBinary(std::string& out_str) { return readString(out_str); }

        uint32_t readBool(bool& out_value) { return ReadFixed(out_value, &TBinaryProtocolT::readBool); }
        uint32_t readBool(std::vector<bool>::reference out_value);
        uint32_t readByte(int8_t& out_value) { return ReadFixed(out_value, &TBinaryProtocolT::readByte); }
        uint32_t readI16(int16_t& out_value) { return ReadFixed(out_value, &TBinaryProtocolT::readI16); }
        uint32_t readI32(int32_t& out_value) { return ReadFixed(out_value, &TBinaryProtocolT::readI32); }
        uint32_t readI64(int64_t& out_value) { return ReadFixed(out_value, &TBinaryProtocolT::readI64); }
        uint32_t readDouble(double& out_value) { return ReadFixed(out_value, &TBinaryProtocolT::readDouble); }

        /// Fills the memory budget again; for a caller that decodes messages without an envelope.
        void ResetBudget();

        /// Memory the current message may still claim, in bytes.
        int64_t GetRemainingBudget() const { return m_remainingBudget; }

        /// The message type in_value names; INVALID_DATA for any other value.
        static apache::thrift::protocol::TMessageType ToMessageType(int32_t in_value);

        /// The wire type in_byte names; INVALID_DATA for any other byte (T_STOP only where
        /// in_isStopAllowed).
        static apache::thrift::protocol::TType ToWireType(int8_t in_byte, bool in_isStopAllowed)
        {
            using namespace apache::thrift::protocol;
            // One bit for each type code a value can have.
            constexpr uint32_t VALUE_TYPES = (1u << T_BOOL) | (1u << T_BYTE) | (1u << T_DOUBLE) | (1u << T_I16) |
                (1u << T_I32) | (1u << T_I64) | (1u << T_STRING) | (1u << T_STRUCT) | (1u << T_MAP) |
                (1u << T_SET) | (1u << T_LIST);
            const uint32_t known = VALUE_TYPES | (in_isStopAllowed ? (1u << T_STOP) : 0u);
            const uint8_t code = static_cast<uint8_t>(in_byte);
            if ((code < 32) && (0 != ((known >> code) & 1u)))
            {
                return static_cast<TType>(code);
            }
            RefuseTypeByte(in_byte);
        }

        struct TypeCost
        {
            /// Smallest number of wire bytes one value of the type takes (a struct: its stop byte).
            int64_t minWireSize;
            /// Upper bound of the memory one value of the type takes once decoded.
            int64_t memory;
        };

        /// What one element of in_type costs on the wire and in memory (no count passes a
        /// type that no value has); a struct costs in_structCost.
        static TypeCost CostOf(apache::thrift::protocol::TType in_type, int64_t in_structCost = STRUCT_ELEMENT_COST);

        /// Extra memory of a set or map element: it lives in a tree node of its own.
        static constexpr int64_t MAP_NODE_OVERHEAD = 32;

    private:
        [[noreturn]] static void RefuseTypeByte(int8_t in_byte);

        /// Where the connection stands between and within the messages of a call.
        enum class MessageStep
        {
            IDLE,
            WRITING_CALL,
            WRITING_ONEWAY,
            AWAITING_REPLY,
            READING_REPLY,
            BROKEN
        };

        /// Moves a step-guarded protocol from in_from to in_to; from any other step the
        /// connection is out of step: closed, and NOT_OPEN.
        void Step(MessageStep in_from, MessageStep in_to);

        /// Closes the transport for good, ignoring errors while closing.
        void Break();

        /// Brings the input depth back to 0 after a read that failed part-way.
        void RestoreInputDepth();

        template <typename StrType>
        uint32_t ReadStringBody(StrType& out_str, int32_t in_size)
        {
            CheckStringLength(in_size);
            if (in_size == 0)
            {
                out_str.clear();
                return 0;
            }
            uint32_t buffered = 0;
            const uint8_t* bytes = (nullptr != m_replyBuffer) ? m_replyBuffer->BufferedBytes(buffered) : nullptr;
            if (buffered >= static_cast<uint32_t>(in_size))
            {
                out_str.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(in_size));
                m_replyBuffer->SkipBuffered(static_cast<uint32_t>(in_size));
                return static_cast<uint32_t>(in_size);
            }
            const uint8_t* borrowed = nullptr;
            uint32_t got = static_cast<uint32_t>(in_size);
            if ((borrowed = this->trans_->borrow(nullptr, &got)) != nullptr)
            {
                out_str.assign(reinterpret_cast<const char*>(borrowed), static_cast<size_t>(in_size));
                this->trans_->consume(static_cast<uint32_t>(in_size));
                return static_cast<uint32_t>(in_size);
            }
            out_str.resize(static_cast<size_t>(in_size));
            this->trans_->readAll(reinterpret_cast<uint8_t*>(&out_str[0]), static_cast<uint32_t>(in_size));
            return static_cast<uint32_t>(in_size);
        }

        /// Reads a list or set header; each element costs its type's memory plus in_nodeOverhead.
        uint32_t ReadCollectionBegin(apache::thrift::protocol::TType& out_elemType,
                                     uint32_t& out_size,
                                     int64_t in_nodeOverhead);

        /// Refuses a negative length or one beyond the message or the budget, and charges it.
        void CheckStringLength(int32_t in_size);

        /// Counts in_bytes more of the message on the wire; ReplyTooLargeException past the largest.
        void ChargeWireBytes(int64_t in_bytes)
        {
            if (in_bytes > m_remainingWireBytes)
            {
                RefuseTooLarge();
            }
            m_remainingWireBytes -= in_bytes;
        }

        [[noreturn]] void RefuseTooLarge() const;

        /// A value of fixed size (its wire size is its size in memory), counted before it is read;
        /// decoded in place when the reply buffer holds it, else read through the base protocol.
        template <typename T>
        uint32_t ReadFixed(T& out_value, uint32_t (TBinaryProtocolT::*in_read)(T&))
        {
            ChargeWireBytes(static_cast<int64_t>(sizeof(T)));
            uint32_t buffered = 0;
            const uint8_t* bytes = (nullptr != m_replyBuffer) ? m_replyBuffer->BufferedBytes(buffered) : nullptr;
            if (buffered >= sizeof(T))
            {
                FromBigEndian(bytes, out_value);
                m_replyBuffer->SkipBuffered(static_cast<uint32_t>(sizeof(T)));
                return static_cast<uint32_t>(sizeof(T));
            }
            return (this->*in_read)(out_value);
        }

        /// A value of fixed size, encoded in place when the write buffer has room for it, else
        /// written through the base protocol.
        template <typename T>
        uint32_t WriteFixed(T in_value, uint32_t (TBinaryProtocolT::*in_write)(T))
        {
            uint32_t room = 0;
            uint8_t* out = (nullptr != m_replyBuffer) ? m_replyBuffer->FreeBytes(room) : nullptr;
            if (room >= sizeof(T))
            {
                uint64_t bits = static_cast<uint64_t>(in_value);
                for (size_t i = sizeof(T); 0 < i; --i)
                {
                    out[i - 1] = static_cast<uint8_t>(bits);
                    bits >>= 8;
                }
                m_replyBuffer->SkipFree(static_cast<uint32_t>(sizeof(T)));
                return static_cast<uint32_t>(sizeof(T));
            }
            return (this->*in_write)(in_value);
        }

        static uint64_t BigEndianBits(const uint8_t* in_bytes, size_t in_width)
        {
            uint64_t bits = 0;
            for (size_t i = 0; i < in_width; ++i)
            {
                bits = (bits << 8) | in_bytes[i];
            }
            return bits;
        }

        static void FromBigEndian(const uint8_t* in_bytes, bool& out_value) { out_value = (0 != in_bytes[0]); }

        static void FromBigEndian(const uint8_t* in_bytes, double& out_value)
        {
            const uint64_t bits = BigEndianBits(in_bytes, sizeof(double));
            std::memcpy(&out_value, &bits, sizeof(double));
        }

        template <typename T>
        static void FromBigEndian(const uint8_t* in_bytes, T& out_value)
        {
            out_value = static_cast<T>(BigEndianBits(in_bytes, sizeof(T)));
        }

        /// Refuses a negative count or one beyond the message or the budget, and charges it.
        void CheckCount(int32_t in_count, int64_t in_minWireSize, int64_t in_memoryCost);

        /// The transport when it is the reply buffer, whose bytes are read and written in place;
        /// else null.
        ReplyBufferedTransport* m_replyBuffer;
        int64_t m_structElementCost;
        bool m_isStepGuarded;
        MessageStep m_step;
        /// The calls written whose replies are not read yet, oldest first.
        std::deque<std::string> m_pendingCalls;
        bool m_isWritingAhead = false;
        /// A message has been begun and not ended on the input.
        bool m_isReadingMessage;
        int64_t m_maxMessageBytes;
        int64_t m_remainingWireBytes;
        int64_t m_memoryBudget;
        int64_t m_remainingBudget;
    };
}
}
