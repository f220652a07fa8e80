#pragma once
// One SASL client session against a peer that answers with the fuzz input: the negotiation, then
// data frames read in pieces of varying size. The first byte picks whether a security layer is
// negotiated, how many evaluations the mechanism needs (the initial response is the first), the
// read-buffer size and the order of the piece sizes. Shared by the fuzz target and the test that
// replays its seeds.

#include "fuzz/FuzzInputPeer.h"
#include "ThriftExtension/thrift/transport/sasltransport/TSasl.h"
#include "ThriftExtension/thrift/transport/sasltransport/TSaslTransport.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SaslFuzz
{
    /// Completes after a given number of evaluations; its layer frames are the bytes as they are,
    /// behind their length, and it accepts frames up to 70,000 bytes.
    class Mechanism : public sasl::TSasl
    {
    public:
        Mechanism(int in_rounds, bool in_layer) : m_rounds(in_rounds), m_layer(in_layer) { m_maxRecvSize = 70000; }

        const std::uint8_t* evaluateChallengeOrResponse(const std::uint8_t*, std::uint32_t,
                                                        std::uint32_t* out_length) override
        {
            m_authComplete = (++m_evaluations >= m_rounds);
            *out_length = 2;
            return reinterpret_cast<const std::uint8_t*>("ok");
        }

        std::string getMechanismName() override { return "FUZZ"; }

        bool hasInitialResponse() override { return true; }

        std::uint32_t GetNegotiatedSSF() override { return m_layer ? 1 : 0; }

        int GetMaxOutBuf(std::uint32_t& io_size) override
        {
            io_size = 4096;
            return SASL_OK;
        }

        const std::uint8_t* unwrap(const std::uint8_t* in_incoming, int in_offset, std::uint32_t in_length,
                                   std::uint32_t* out_length) override
        {
            m_decoded.assign(in_incoming + in_offset + 4, in_incoming + in_offset + in_length);
            *out_length = static_cast<std::uint32_t>(m_decoded.size());
            return m_decoded.data();
        }

    private:
        int m_rounds;
        int m_evaluations = 0;
        bool m_layer;
        std::vector<std::uint8_t> m_decoded;
    };

    /// How far a session got.
    struct Outcome
    {
        bool m_isOpen = false;
        /// The data the client read whole, piece by piece, before the input ran out or failed.
        std::string m_data;
    };

    /// Every refusal must be a Thrift transport exception; anything else leaves this function.
    inline Outcome RunSession(const std::uint8_t* in_data, std::size_t in_size)
    {
        Outcome outcome;
        if (0 == in_size)
        {
            return outcome;
        }
        const std::uint8_t choice = in_data[0];
        auto peer = std::make_shared<FuzzInput::Peer>(in_data + 1, in_size - 1);
        auto mechanism = std::make_shared<Mechanism>(1 + ((choice >> 1) & 3), 0 != (choice & 1));
        apache::thrift::transport::TSaslClientTransport transport(mechanism, peer, (choice & 8) ? 100 : 2048);
        try
        {
            transport.open();
            outcome.m_isOpen = true;
            std::vector<std::uint8_t> buffer(5000);
            const std::uint32_t pieces[] = { 1, 7, 1000, 5000 };
            for (std::size_t i = 0;; ++i)
            {
                const std::uint32_t piece = pieces[(i + (choice >> 4)) % 4];
                transport.readAll(buffer.data(), piece);
                outcome.m_data.append(reinterpret_cast<const char*>(buffer.data()), piece);
            }
        }
        catch (const apache::thrift::transport::TTransportException&)
        {
        }
        return outcome;
    }
}
