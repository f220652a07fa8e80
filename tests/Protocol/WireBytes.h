#pragma once
// Hand-built Thrift binary-protocol bytes, a reader of such bytes, and encode/decode helpers over
// a memory buffer, so wire tests compare against bytes written and read independently of the
// generated code.

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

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
        T_SET = 14,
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

    /// Reads binary-protocol bytes written by the code under test, independently of the library.
    /// Every read past the end throws std::out_of_range.
    class WireReader
    {
    public:
        explicit WireReader(std::string in_bytes) : m_bytes(std::move(in_bytes)) {}

        uint8_t U8()
        {
            if (m_offset >= m_bytes.size())
            {
                throw std::out_of_range("read past the end at " + std::to_string(m_offset));
            }
            return static_cast<uint8_t>(m_bytes[m_offset++]);
        }

        int16_t I16() { return static_cast<int16_t>(BigEndian(2)); }

        int32_t I32() { return static_cast<int32_t>(BigEndian(4)); }

        int64_t I64() { return static_cast<int64_t>(BigEndian(8)); }

        std::string Str()
        {
            const int32_t size = I32();
            if ((size < 0) || (static_cast<size_t>(size) > m_bytes.size() - m_offset))
            {
                throw std::out_of_range("string of " + std::to_string(size) + " bytes at " + std::to_string(m_offset));
            }
            std::string out = m_bytes.substr(m_offset, static_cast<size_t>(size));
            m_offset += static_cast<size_t>(size);
            return out;
        }

        /// Passes over one value of the wire type.
        void Skip(uint8_t in_type)
        {
            switch (in_type)
            {
                case T_BOOL:
                case T_BYTE: U8(); break;
                case T_I16: I16(); break;
                case T_I32: I32(); break;
                case T_I64:
                case T_DOUBLE: I64(); break;
                case T_STRING: Str(); break;
                case T_STRUCT:
                    for (uint8_t type = U8(); T_STOP != type; type = U8())
                    {
                        I16();
                        Skip(type);
                    }
                    break;
                case T_MAP:
                {
                    const uint8_t key = U8();
                    const uint8_t value = U8();
                    for (int32_t i = 0, n = I32(); i < n; ++i)
                    {
                        Skip(key);
                        Skip(value);
                    }
                    break;
                }
                case T_LIST:
                case T_SET:
                {
                    const uint8_t element = U8();
                    for (int32_t i = 0, n = I32(); i < n; ++i)
                    {
                        Skip(element);
                    }
                    break;
                }
                default: throw std::out_of_range("unknown wire type " + std::to_string(in_type));
            }
        }

        size_t Remaining() const { return m_bytes.size() - m_offset; }

    private:
        uint64_t BigEndian(int in_width)
        {
            uint64_t value = 0;
            for (int i = 0; i < in_width; ++i)
            {
                value = (value << 8) | U8();
            }
            return value;
        }

        std::string m_bytes;
        size_t m_offset = 0;
    };

    /// One field of a struct as it travelled: its id and wire type.
    struct WireField
    {
        int16_t m_id;
        uint8_t m_type;

        bool operator==(const WireField& in_other) const { return (m_id == in_other.m_id) && (m_type == in_other.m_type); }
    };

    /// A message as it travelled: the strict header, then one struct whose fields are listed.
    struct WireMessage
    {
        std::string m_name;
        int m_type = 0;
        int32_t m_seqid = -1;
        std::vector<WireField> m_fields;
        /// Bytes after the struct.
        size_t m_trailing = 0;
    };

    /// The fields of one struct at the reader's position, up to and with its stop.
    inline std::vector<WireField> ReadFields(WireReader& io_reader)
    {
        std::vector<WireField> fields;
        for (uint8_t type = io_reader.U8(); T_STOP != type; type = io_reader.U8())
        {
            const int16_t id = io_reader.I16();
            fields.push_back({id, type});
            io_reader.Skip(type);
        }
        return fields;
    }

    inline WireMessage ReadMessage(const std::string& in_bytes)
    {
        WireReader reader(in_bytes);
        WireMessage message;
        const uint32_t version = static_cast<uint32_t>(reader.I32());
        if ((version & 0xffff0000u) != 0x80010000u)
        {
            throw std::out_of_range("not a strict message header");
        }
        message.m_type = static_cast<int>(version & 0xffu);
        message.m_name = reader.Str();
        message.m_seqid = reader.I32();
        message.m_fields = ReadFields(reader);
        message.m_trailing = reader.Remaining();
        return message;
    }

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
