/*
 * Walks a byte range one framed message at a time. Each call parses the length prefix, verifies
 * the metadata, measures the body and then moves the position past both. The body is handed out as
 * a pointer into the input; the metadata is too, unless it sits unaligned and has to be copied.
 * The position moves on success or at an end marker, so a call that fails leaves it at the start
 * of the bad message.
 */
#include "ArrowIpc/ArrowMessageReader.h"

#include "ArrowIpc/Message_generated.h"

#include <cstring>
#include <string>

namespace Talvo
{
namespace ArrowIpc
{
    namespace
    {
        constexpr uint32_t CONTINUATION_MARKER = 0xFFFFFFFFu;

        // Far above any real schema or batch header, and below the flatbuffer verifier's own limit.
        constexpr int32_t MAX_METADATA_SIZE = 64 * 1024 * 1024;

        // IPC integers are little-endian, as is every host this builds for.
        int32_t ReadInt32(const uint8_t* in_bytes)
        {
            int32_t value;
            std::memcpy(&value, in_bytes, sizeof(value));
            return value;
        }

        std::string At(size_t in_offset)
        {
            return " at offset " + std::to_string(in_offset);
        }
    }

    ArrowResult<bool> ArrowMessageReader::ReadNextMessage(ArrowMessage& out_message)
    {
        const size_t start = m_position;
        // Cannot wrap: the position grows only by amounts already checked against the bytes left.
        const size_t remaining = m_size - m_position;
        if (m_isEnded || 0 == remaining)
        {
            return false;
        }
        if (remaining < 4)
        {
            return ArrowStatus::Invalid("truncated message length" + At(start));
        }

        size_t prefix = 4;
        int32_t metadataSize = ReadInt32(m_data + start);
        // Read as signed, the marker is -1, so it has to be recognised before the range check
        // below refuses negative lengths.
        if (static_cast<uint32_t>(metadataSize) == CONTINUATION_MARKER)
        {
            if (remaining < 8)
            {
                return ArrowStatus::Invalid("truncated message length" + At(start));
            }
            prefix = 8;
            metadataSize = ReadInt32(m_data + start + 4);
        }
        if (0 == metadataSize)
        {
            // Remembered because bytes may follow the marker; later calls return false without
            // looking at them.
            m_isEnded = true;
            m_position += prefix;
            return false;
        }
        if (metadataSize < 0 || metadataSize > MAX_METADATA_SIZE)
        {
            return ArrowStatus::Invalid("metadata length " + std::to_string(metadataSize) + " out of range" +
                                        At(start));
        }
        if (static_cast<size_t>(metadataSize) > remaining - prefix)
        {
            return ArrowStatus::Invalid("metadata length " + std::to_string(metadataSize) + " exceeds the " +
                                        std::to_string(remaining - prefix) + " bytes left" + At(start));
        }

        const uint8_t* metadata = m_data + start + prefix;
        if (0 != reinterpret_cast<uintptr_t>(metadata) % alignof(uint64_t))
        {
            // Rounds up to whole 8-byte words: 13 bytes of metadata take (13 + 7) / 8 = 2 words.
            out_message.m_alignedMetadata.resize((static_cast<size_t>(metadataSize) + 7) / 8);
            std::memcpy(out_message.m_alignedMetadata.data(), metadata, metadataSize);
            metadata = reinterpret_cast<const uint8_t*>(out_message.m_alignedMetadata.data());
        }

        flatbuffers::Verifier verifier(metadata, static_cast<size_t>(metadataSize));
        if (!Format::VerifyMessageBuffer(verifier))
        {
            return ArrowStatus::Invalid("message metadata is not a valid flatbuffer" + At(start));
        }
        const Format::Message* header = Format::GetMessage(metadata);
        if (header->version() != Format::MetadataVersion_V4 && header->version() != Format::MetadataVersion_V5)
        {
            // The enum counts from zero, so one is added to print the version's own number.
            return ArrowStatus::NotImplemented("metadata version " + std::to_string(header->version() + 1) +
                                               " is not supported" + At(start));
        }

        // At most m_size, since the metadata was found to fit; the subtraction below therefore
        // cannot wrap. With start 0, an 8-byte prefix and 200 bytes of metadata, the body starts
        // at 208.
        const size_t bodyStart = start + prefix + static_cast<size_t>(metadataSize);
        const int64_t bodySize = header->body_length();
        if (bodySize < 0 || static_cast<uint64_t>(bodySize) > m_size - bodyStart)
        {
            return ArrowStatus::Invalid("body length " + std::to_string(bodySize) + " exceeds the " +
                                        std::to_string(m_size - bodyStart) + " bytes left" + At(start));
        }

        out_message.m_header = header;
        out_message.m_body = m_data + bodyStart;
        out_message.m_bodySize = bodySize;
        out_message.m_start = start;
        // The next message is expected directly after this body, with no padding skipped here.
        m_position = bodyStart + static_cast<size_t>(bodySize);
        return true;
    }
}
}
