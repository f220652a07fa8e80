#include "ThriftExtension/thrift/transport/TETHttpTransport.h"

#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/TypeConverter.h"
#include "ThriftExtension/Utils/TEUtils.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace apache
{
namespace thrift
{
namespace transport
{
    namespace
    {
        const uint32_t DEFAULT_BUFFER_SIZE = 1024;

        [[noreturn]] void Fail(const std::string& in_message)
        {
            throw TTransportException(TTransportException::UNKNOWN, in_message);
        }

        /// The chunk size of a chunk-size line without its extensions: hexadecimal digits, then
        /// optional blanks. Anything else, nothing, or more than 32 bits is an error, not 0: a 0
        /// would end the body early and leave the rest of it to be read as the next response.
        uint32_t ParseChunkSize(const char* in_text)
        {
            const char* p = in_text;
            uint64_t size = 0;
            int digit = 0;
            while ((digit = Talvo::Support::TypeConverter::HexDigitValue(*p)) >= 0)
            {
                size = (size << 4) | static_cast<uint64_t>(digit);
                if (size > 0xFFFFFFFFull)
                {
                    Fail("HTTP chunk size is larger than 4 GiB: " + std::string(in_text));
                }
                ++p;
            }
            const bool hasDigits = (p != in_text);
            while ((' ' == *p) || ('\t' == *p))
            {
                ++p;
            }
            if (!hasDigits || ('\0' != *p))
            {
                Fail("HTTP chunk size is not hexadecimal: " + std::string(in_text));
            }
            return static_cast<uint32_t>(size);
        }
    }

    TETHttpTransport::TETHttpTransport(std::shared_ptr<TTransport> in_transport) :
        TETHttpTransport(in_transport, in_transport.get())
    {
    }

    TETHttpTransport::TETHttpTransport(TTransport* in_transport) : TETHttpTransport(nullptr, in_transport)
    {
    }

    TETHttpTransport::TETHttpTransport(std::shared_ptr<TTransport> in_owner, TTransport* in_transport) :
        TVirtualTransport(in_transport->getConfiguration()),
        m_transportOwner(std::move(in_owner)),
        m_transport(in_transport),
        m_writeBuffer(DEFAULT_BUFFER_SIZE),
        m_readBuffer(DEFAULT_BUFFER_SIZE, getConfiguration()),
        m_readHeaders(true),
        m_chunked(false),
        m_chunkedDone(false),
        m_chunkSize(0),
        m_contentLength(0),
        m_lineBuffer(nullptr),
        m_position(0),
        m_length(0),
        m_bufferSize(DEFAULT_BUFFER_SIZE),
        m_headBytes(0),
        m_bodyBytes(0)
    {
        init();
    }

    TETHttpTransport::~TETHttpTransport()
    {
        std::free(m_lineBuffer);
    }

    void TETHttpTransport::init()
    {
        std::free(m_lineBuffer);
        m_lineBuffer = static_cast<char*>(std::malloc(m_bufferSize + 1));
        if (nullptr == m_lineBuffer)
        {
            throw std::bad_alloc();
        }
        m_lineBuffer[m_length] = '\0';
    }

    void TETHttpTransport::ResetResponseState()
    {
        m_readHeaders = true;
        m_chunked = false;
        m_chunkedDone = false;
        m_chunkSize = 0;
        m_contentLength = 0;
        m_position = 0;
        m_length = 0;
        m_bufferSize = DEFAULT_BUFFER_SIZE;
        m_headBytes = 0;
        m_bodyBytes = 0;
        m_readBuffer.resetBuffer();
    }

    TETHttpTransport::NetworkWait::NetworkWait(const TETHttpTransport& in_transport) :
        m_lock(in_transport.m_networkWaitLock)
    {
        if (nullptr != m_lock)
        {
            m_lock->Leave();
        }
    }

    TETHttpTransport::NetworkWait::~NetworkWait()
    {
        if (nullptr != m_lock)
        {
            m_lock->Enter();
        }
    }

    bool TETHttpTransport::peek()
    {
        const NetworkWait wait(*this);
        return m_transport->peek();
    }

    void TETHttpTransport::open()
    {
        ResetResponseState();
        init();
        const NetworkWait wait(*this);
        m_transport->open();
    }

    void TETHttpTransport::close()
    {
        std::free(m_lineBuffer);
        m_lineBuffer = nullptr;
        m_transport->close();
    }

    void TETHttpTransport::write(const uint8_t* in_buffer, uint32_t in_length)
    {
        m_writeBuffer.write(in_buffer, in_length);
    }

    uint32_t TETHttpTransport::read(uint8_t* out_buffer, uint32_t in_length)
    {
        if (0 == m_readBuffer.available_read())
        {
            if (m_chunked && m_chunkedDone && !m_readHeaders)
            {
                // The body has ended; the next response starts only after the next request.
                return 0;
            }
            m_readBuffer.resetBuffer();
            if (0 == readMoreData())
            {
                return 0;
            }
        }
        const uint32_t count = m_readBuffer.read(out_buffer, in_length);
        countConsumedMessageBytes(count);
        return count;
    }

    uint32_t TETHttpTransport::readEnd()
    {
        while (m_chunked && !m_chunkedDone)
        {
            readChunked();
        }
        return 0;
    }

    void TETHttpTransport::shift()
    {
        if (m_position < m_length)
        {
            const uint32_t unread = m_length - m_position;
            std::memmove(m_lineBuffer, m_lineBuffer + m_position, unread);
            m_length = unread;
        }
        else
        {
            m_length = 0;
        }
        m_position = 0;
        m_lineBuffer[m_length] = '\0';
    }

    void TETHttpTransport::refill(bool in_force)
    {
        if (!in_force && (m_position < m_length))
        {
            return;
        }
        if ((m_bufferSize - m_length) <= (m_bufferSize / 4))
        {
            const uint32_t grown = m_bufferSize * 2;
            char* buffer = static_cast<char*>(std::realloc(m_lineBuffer, grown + 1));
            if (nullptr == buffer)
            {
                throw std::bad_alloc();
            }
            m_lineBuffer = buffer;
            m_bufferSize = grown;
        }
        uint32_t count = 0;
        {
            const NetworkWait wait(*this);
            count = m_transport->read(reinterpret_cast<uint8_t*>(m_lineBuffer + m_length), m_bufferSize - m_length);
        }
        m_length += count;
        m_lineBuffer[m_length] = '\0';
        if (0 == count)
        {
            Fail("Could not refill buffer" +
                 Talvo::ThriftExtension::TEUtils::DescribeForeignReply(
                     reinterpret_cast<const unsigned char*>(m_lineBuffer + m_position), m_length - m_position));
        }
    }

    void TETHttpTransport::AppendToLineBuffer(const std::string& in_text)
    {
        const uint64_t needed = static_cast<uint64_t>(m_length) + in_text.size();
        if (needed > m_bufferSize)
        {
            uint64_t grown = static_cast<uint64_t>(m_bufferSize) * 2;
            while (grown < needed)
            {
                grown *= 2;
            }
            if (grown >= UINT32_MAX)
            {
                throw std::bad_alloc();
            }
            char* buffer = static_cast<char*>(std::realloc(m_lineBuffer, grown + 1));
            if (nullptr == buffer)
            {
                throw std::bad_alloc();
            }
            m_lineBuffer = buffer;
            m_bufferSize = static_cast<uint32_t>(grown);
        }
        std::memcpy(m_lineBuffer + m_length, in_text.data(), in_text.size());
        m_length += static_cast<uint32_t>(in_text.size());
        m_lineBuffer[m_length] = '\0';
    }

    char* TETHttpTransport::readLine()
    {
        for (;;)
        {
            char* const start = m_lineBuffer + m_position;
            const uint32_t unread = m_length - m_position;
            char* const end = static_cast<char*>(memmem(start, unread, "\r\n", 2));
            if (nullptr != end)
            {
                const uint32_t lineBytes = static_cast<uint32_t>(end - start) + 2;
                m_headBytes += lineBytes;
                if (m_headBytes > MAX_HEAD_SIZE)
                {
                    break;
                }
                *end = '\0';
                m_position += lineBytes;
                return start;
            }
            // Checked before reading more, so an endless line never grows the buffer past the cap.
            if ((m_headBytes + unread) > MAX_HEAD_SIZE)
            {
                break;
            }
            shift();
            refill(true);
        }
        Fail("HTTP response head is larger than " + std::to_string(MAX_HEAD_SIZE) + " bytes");
    }

    void TETHttpTransport::readHeaders()
    {
        m_chunked = false;
        m_chunkedDone = false;
        m_chunkSize = 0;
        m_contentLength = 0;
        m_headBytes = 0;
        m_bodyBytes = 0;
        bool isStatusExpected = true;
        bool isFinal = false;
        uint32_t interimCount = 0;
        for (;;)
        {
            char* const line = readLine();
            if ('\0' == *line)
            {
                if (isFinal)
                {
                    break;
                }
                isStatusExpected = true;
                continue;
            }
            if (isStatusExpected)
            {
                isStatusExpected = false;
                isFinal = parseStatusLine(line);
                if (!isFinal && (++interimCount > MAX_INTERIM_RESPONSES))
                {
                    Fail("More than " + std::to_string(MAX_INTERIM_RESPONSES) + " interim HTTP responses");
                }
            }
            else
            {
                parseHeader(line);
            }
        }
        m_readHeaders = false;
    }

    void TETHttpTransport::checkBodySize(uint32_t in_count)
    {
        const int maximum = getMaxMessageSize();
        if ((maximum > 0) && ((m_bodyBytes + in_count) > static_cast<uint64_t>(maximum)))
        {
            throw TTransportException(TTransportException::CORRUPTED_DATA,
                                      "HTTP response body of more than " + std::to_string(m_bodyBytes + in_count) +
                                          " bytes is larger than the largest message, " + std::to_string(maximum) +
                                          " bytes");
        }
        m_bodyBytes += in_count;
    }

    void TETHttpTransport::readBody(uint32_t in_count)
    {
        uint32_t remaining = in_count;
        const uint32_t buffered = std::min(remaining, m_length - m_position);
        m_readBuffer.write(reinterpret_cast<const uint8_t*>(m_lineBuffer + m_position), buffered);
        m_position += buffered;
        remaining -= buffered;
        if (m_position == m_length)
        {
            m_position = 0;
            m_length = 0;
            m_lineBuffer[0] = '\0';
        }
        // Large bodies skip the line buffer: read straight into the body buffer.
        while (0 != remaining)
        {
            uint8_t* const target = m_readBuffer.getWritePtr(remaining);
            uint32_t count = 0;
            {
                const NetworkWait wait(*this);
                count = m_transport->read(target, remaining);
            }
            if (0 == count)
            {
                Fail("Could not refill buffer");
            }
            m_readBuffer.wroteBytes(count);
            remaining -= count;
        }
    }

    uint32_t TETHttpTransport::readMoreData()
    {
        refill(false);
        if (m_readHeaders)
        {
            // Every response is a message of its own for the size accounting.
            resetConsumedMessageSize();
            readHeaders();
            CheckResponseHeaderIntegrity();
        }
        if (m_chunked)
        {
            return readChunked();
        }
        checkBodySize(m_contentLength);
        // As a framed transport does with its frame: nothing read from this body may claim more
        // bytes than the body holds.
        updateKnownMessageSize(static_cast<long>(m_contentLength));
        readBody(m_contentLength);
        m_readHeaders = true;
        return m_contentLength;
    }

    uint32_t TETHttpTransport::readChunked()
    {
        m_headBytes = 0;
        char* const line = readLine();
        char* const extensions = std::strchr(line, ';');
        if (nullptr != extensions)
        {
            *extensions = '\0';
        }
        const uint32_t size = ParseChunkSize(line);
        if (0 != size)
        {
            checkBodySize(size);
            readBody(size);
            m_headBytes = 0;
            readLine();
            return size;
        }
        m_headBytes = 0;
        while ('\0' != *readLine())
        {
        }
        m_chunkedDone = true;
        return 0;
    }
}
}
}
