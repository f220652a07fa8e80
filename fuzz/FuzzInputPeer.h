#pragma once
// The server's side of a fuzzed client: reads come from the fuzz input, in pieces of at most a
// given size; the client's writes go nowhere.

#include <thrift/TConfiguration.h>
#include <thrift/transport/TVirtualTransport.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

namespace FuzzInput
{
    class Peer : public apache::thrift::transport::TVirtualTransport<Peer>
    {
    public:
        /// in_configuration sets the largest message (Thrift's default without one).
        Peer(const std::uint8_t* in_data, std::size_t in_size,
             std::uint32_t in_piece = std::numeric_limits<std::uint32_t>::max(),
             std::shared_ptr<apache::thrift::TConfiguration> in_configuration = nullptr) :
            TVirtualTransport(in_configuration), m_data(in_data), m_size(in_size), m_piece(in_piece)
        {
        }

        bool isOpen() const override { return true; }

        void open() override {}

        void close() override {}

        std::uint32_t read(std::uint8_t* out_buffer, std::uint32_t in_length)
        {
            const std::size_t count = std::min<std::size_t>({ in_length, m_piece, m_size - m_position });
            if (0 != count)
            {
                std::memcpy(out_buffer, m_data + m_position, count);
            }
            m_position += count;
            return static_cast<std::uint32_t>(count);
        }

        void write(const std::uint8_t*, std::uint32_t) {}

    private:
        const std::uint8_t* m_data;
        std::size_t m_size;
        std::size_t m_position = 0;
        std::uint32_t m_piece;
    };
}
