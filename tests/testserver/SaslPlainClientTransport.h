/*
 * Wraps another Thrift transport so that a client signs in with a user and password first and then
 * exchanges messages as length-prefixed frames. open() sends the sign-in and waits for the
 * verdict, and has to succeed before messages are exchanged. Writes gather in m_out until flush()
 * sends them as one frame. Reads are served from m_frame, which is refilled from m_next once it is
 * used up.
 */
#pragma once
// The client side of SASL PLAIN framing, written for the test server's tests: negotiation on
// open, then each flushed message as one length-prefixed frame.

#include <thrift/transport/TTransportException.h>
#include <thrift/transport/TVirtualTransport.h>

#include <cstdint>
#include <memory>
#include <string>

namespace TalvoTest
{
    class SaslPlainClientTransport
        : public apache::thrift::transport::TVirtualTransport<SaslPlainClientTransport>
    {
    public:
        SaslPlainClientTransport(std::shared_ptr<apache::thrift::transport::TTransport> in_next, std::string in_user,
                                 std::string in_password)
            : m_next(std::move(in_next)), m_user(std::move(in_user)), m_password(std::move(in_password))
        {
        }

        bool isOpen() const override { return m_next->isOpen(); }

        void open() override
        {
            if (!m_next->isOpen())
            {
                m_next->open();
            }
            Send(1, "PLAIN");
            // Each NUL is built as a one-character string, since appending the literal "\0" would
            // add nothing. User "u" with password "p" gives four bytes: NUL, u, NUL, p.
            Send(5, std::string(1, '\0') + m_user + std::string(1, '\0') + m_password);
            m_next->flush();
            uint8_t status = 0;
            m_next->readAll(&status, 1);
            // Read before the status is judged: on a refusal the payload is the exception's text,
            // and on success its bytes must be off the stream before the first frame's length.
            std::string payload(ReadLength(), '\0');
            if (!payload.empty())
            {
                m_next->readAll(reinterpret_cast<uint8_t*>(&payload[0]), static_cast<uint32_t>(payload.size()));
            }
            if (5 != status)
            {
                throw apache::thrift::transport::TTransportException(
                    apache::thrift::transport::TTransportException::NOT_OPEN, "SASL refused: " + payload);
            }
        }

        void close() override { m_next->close(); }

        uint32_t read(uint8_t* out_buffer, uint32_t in_length)
        {
            // A loop, not an if: an empty frame leaves m_position equal to the size, and returning
            // 0 for it would look like the end of the stream.
            while (m_position == m_frame.size())
            {
                const uint32_t length = ReadLength();
                // Test replies stay far below this; a larger claim is a broken stream.
                if (length > 512u * 1024u * 1024u)
                {
                    throw apache::thrift::transport::TTransportException(
                        apache::thrift::transport::TTransportException::CORRUPTED_DATA, "frame too long");
                }
                m_frame.assign(length, '\0');
                m_position = 0;
                if (length)
                {
                    m_next->readAll(reinterpret_cast<uint8_t*>(&m_frame[0]), length);
                }
            }
            // Stops at the frame's end, so a caller can get less than asked: 10 wanted with 4 left
            // returns 4.
            const uint32_t count = std::min<uint32_t>(in_length, static_cast<uint32_t>(m_frame.size() - m_position));
            std::copy(m_frame.data() + m_position, m_frame.data() + m_position + count, out_buffer);
            m_position += count;
            return count;
        }

        void write(const uint8_t* in_buffer, uint32_t in_length)
        {
            m_out.append(reinterpret_cast<const char*>(in_buffer), in_length);
        }

        void flush() override
        {
            std::string frame;
            PutLength(frame, static_cast<uint32_t>(m_out.size()));
            frame += m_out;
            // Cleared before the write, so a write that throws does not leave this message to go
            // out again with the next.
            m_out.clear();
            m_next->write(reinterpret_cast<const uint8_t*>(frame.data()), static_cast<uint32_t>(frame.size()));
            m_next->flush();
        }

    private:
        static void PutLength(std::string& io_bytes, uint32_t in_length)
        {
            for (int shift = 24; shift >= 0; shift -= 8)
            {
                io_bytes.push_back(static_cast<char>(in_length >> shift));
            }
        }

        uint32_t ReadLength()
        {
            uint8_t bytes[4];
            m_next->readAll(bytes, 4);
            // Widened before shifting, as a byte of 0x80 or more promoted to int would reach the
            // sign bit. The bytes 0, 0, 1, 2 give 258.
            return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
        }

        void Send(uint8_t in_status, const std::string& in_payload)
        {
            std::string bytes(1, static_cast<char>(in_status));
            PutLength(bytes, static_cast<uint32_t>(in_payload.size()));
            bytes += in_payload;
            m_next->write(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
        }

        std::shared_ptr<apache::thrift::transport::TTransport> m_next;
        std::string m_user;
        std::string m_password;
        std::string m_frame;
        std::size_t m_position = 0;
        std::string m_out;
    };
}
