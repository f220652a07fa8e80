#ifndef TALVO_ARROWIPC_ARROWMESSAGEREADER_H
#define TALVO_ARROWIPC_ARROWMESSAGEREADER_H

#include "ArrowIpc/ArrowStatus.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Talvo
{
namespace ArrowIpc
{
    namespace Format
    {
        struct Message;
    }

    /// One framed IPC message: its verified metadata and its body. The body points into the
    /// bytes the message was read from.
    class ArrowMessage
    {
    public:
        ArrowMessage() = default;

        // The header may point into m_alignedMetadata: a copy would point into the original.
        ArrowMessage(const ArrowMessage&) = delete;
        ArrowMessage& operator=(const ArrowMessage&) = delete;
        ArrowMessage(ArrowMessage&&) = default;
        ArrowMessage& operator=(ArrowMessage&&) = default;

        /// The metadata table; null until a message has been read into this object.
        const Format::Message* GetHeader() const { return m_header; }

        const uint8_t* GetBody() const { return m_body; }
        int64_t GetBodySize() const { return m_bodySize; }

        /// Where the message began in the reader's bytes, for error messages.
        size_t GetStart() const { return m_start; }

    private:
        friend class ArrowMessageReader;

        const Format::Message* m_header = nullptr;
        const uint8_t* m_body = nullptr;
        int64_t m_bodySize = 0;
        size_t m_start = 0;

        // The metadata copied to 8-byte alignment when the framing left it unaligned; the
        // flatbuffer accessors read scalars in place.
        std::vector<uint64_t> m_alignedMetadata;
    };

    /// Splits bytes into IPC messages. Accepts the continuation-marker framing (0xFFFFFFFF, then
    /// the metadata length) and the older framing with the length alone; a zero length ends the
    /// stream, as does the end of the bytes. Every message's metadata is a verified flatbuffer of
    /// metadata version 4 or 5, and its body lies within the bytes.
    class ArrowMessageReader
    {
    public:
        ArrowMessageReader(const uint8_t* in_data, size_t in_size) : m_data(in_data), m_size(in_size) {}

        /// Reads the next message into out_message. False at the end of the stream.
        ArrowResult<bool> ReadNextMessage(ArrowMessage& out_message);

        /// Bytes consumed so far.
        size_t GetPosition() const { return m_position; }

    private:
        const uint8_t* m_data;
        size_t m_size;
        size_t m_position = 0;
        bool m_isEnded = false;
    };
}
}

#endif
