#pragma once
// Hand-built Thrift binary-protocol bytes, and encode/decode helpers over a memory buffer, so
// wire tests compare against bytes written independently of the generated code.

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Talvo
{
namespace ProtocolTest
{
    // Wire type codes.
    enum : uint8_t
    {
        T_STOP = 0,
        T_BOOL = 2,
        T_BYTE = 3,
        T_DOUBLE = 4,
        T_I16 = 6,
        T_I32 = 8,
        T_I64 = 10,
        T_STRING = 11,
        T_STRUCT = 12,
        T_MAP = 13,
        T_LIST = 15
    };

    class Wire
    {
    public:
        Wire& U8(uint8_t in_value)
        {
            m_bytes.push_back(static_cast<char>(in_value));
            return *this;
        }

        Wire& I16(int16_t in_value) { return BigEndian(static_cast<uint16_t>(in_value), 2); }

        Wire& I32(int32_t in_value) { return BigEndian(static_cast<uint32_t>(in_value), 4); }

        Wire& I64(int64_t in_value) { return BigEndian(static_cast<uint64_t>(in_value), 8); }

        Wire& Bool(bool in_value) { return U8(in_value ? 1 : 0); }

        Wire& Str(const std::string& in_value)
        {
            I32(static_cast<int32_t>(in_value.size()));
            m_bytes += in_value;
            return *this;
        }

        /// A field header: type code then id.
        Wire& Field(uint8_t in_type, int16_t in_id) { return U8(in_type).I16(in_id); }

        Wire& Stop() { return U8(T_STOP); }

        Wire& List(uint8_t in_elementType, int32_t in_count) { return U8(in_elementType).I32(in_count); }

        Wire& Map(uint8_t in_keyType, uint8_t in_valueType, int32_t in_count)
        {
            return U8(in_keyType).U8(in_valueType).I32(in_count);
        }

        Wire& Raw(const std::string& in_bytes)
        {
            m_bytes += in_bytes;
            return *this;
        }

        /// A THandleIdentifier struct body with its stop byte.
        Wire& Handle(const std::string& in_guid, const std::string& in_secret)
        {
            return Field(T_STRING, 1).Str(in_guid).Field(T_STRING, 2).Str(in_secret).Stop();
        }

        /// A TStatus body holding only the status code.
        Wire& Status(int32_t in_code) { return Field(T_I32, 1).I32(in_code).Stop(); }

        const std::string& Bytes() const { return m_bytes; }

    private:
        Wire& BigEndian(uint64_t in_value, int in_width)
        {
            for (int i = in_width - 1; i >= 0; --i)
            {
                U8(static_cast<uint8_t>(in_value >> (8 * i)));
            }
            return *this;
        }

        std::string m_bytes;
    };

    /// The bytes a message writes with the binary protocol.
    template <typename T>
    std::string Encode(const T& in_message)
    {
        auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
        apache::thrift::protocol::TBinaryProtocol protocol(buffer);
        in_message.write(&protocol);
        return buffer->getBufferAsString();
    }

    /// Reads one message from the bytes into io_message; returns the bytes consumed.
    template <typename T>
    uint32_t Decode(const std::string& in_bytes, T& io_message,
                    std::shared_ptr<apache::thrift::TConfiguration> in_config = nullptr)
    {
        auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>(
            reinterpret_cast<uint8_t*>(const_cast<char*>(in_bytes.data())),
            static_cast<uint32_t>(in_bytes.size()),
            apache::thrift::transport::TMemoryBuffer::OBSERVE,
            in_config);
        apache::thrift::protocol::TBinaryProtocol protocol(buffer);
        return io_message.read(&protocol);
    }

    /// Hex text of bytes, for readable failure messages.
    inline std::string Hex(const std::string& in_bytes)
    {
        static const char digits[] = "0123456789ABCDEF";
        std::string out;
        for (unsigned char c : in_bytes)
        {
            out += digits[c >> 4];
            out += digits[c & 15];
            out += ' ';
        }
        return out;
    }
}
}
