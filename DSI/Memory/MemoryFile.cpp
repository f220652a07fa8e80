#include "DSI/Memory/MemoryFile.h"

#include "DSI/Memory/MemoryErrors.h"
#include "DSI/Memory/MemoryFileBlock.h"
#include "DSI/Memory/MemoryManager.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/LocalizableDiagnosticBuilder.h"
#include "Support/Exceptions/ProductException.h"

#include <cstring>
#include <limits>
#include <string>

namespace Talvo
{
namespace DSI
{
namespace
{
    const char* const g_fakeFileName = "MemoryFile";
    const wchar_t* const MF_EK_MEM_ALLOC_ERROR = L"DSIMemAllocErr";
    const wchar_t* const MF_EK_READ_ERROR = L"SwapReadError";
    constexpr talvo_int64 MAX_POSITION = std::numeric_limits<talvo_int64>::max();

    DSIException MakeFileError(const wchar_t* in_key)
    {
        return DSIException(Support::DIAG_GENERAL_ERROR, Support::LocalizableDiagnostic(Support::DSI_ERROR, in_key));
    }

    // One memory copy; a copy past the block's end would be a bug of the caller.
    void CopyBytes(void* out_destination, talvo_size_t in_destinationSize, const void* in_source, talvo_size_t in_size)
    {
        if (in_destinationSize < in_size)
        {
            Support::Impl::abort_helper abort(__func__, __FILE__, __LINE__, "in_destSize = %zu < %zu = in_size_toCopy");
            abort.OutputAbortMessage("in_destSize = %zu < %zu = in_size_toCopy", in_destinationSize, in_size);
        }
        std::memcpy(out_destination, in_source, in_size);
    }
}

class MemoryFile::FileLengthUpdater
{
public:
    explicit FileLengthUpdater(MemoryFile& io_file) : m_file(io_file)
    {
        TALVO_ASSERT(m_file.m_filePosition <= m_file.m_fileLength);
    }

    ~FileLengthUpdater()
    {
        if (m_file.m_fileLength < m_file.m_filePosition)
        {
            m_file.m_fileLength = m_file.m_filePosition;
        }
    }

    FileLengthUpdater(const FileLengthUpdater&) = delete;
    FileLengthUpdater& operator=(const FileLengthUpdater&) = delete;

private:
    MemoryFile& m_file;
};

MemoryFile::MemoryFile(talvo_size_t in_blockSize) : MemoryFile(in_blockSize, MemoryManager::GetInstance()) {}

MemoryFile::MemoryFile(talvo_size_t in_blockSize, MemoryManager& in_manager)
    : m_filePosition(0),
      m_fileLength(0),
      m_blockSize(in_blockSize),
      m_errorMode(ERROR_RETURN_VALUE),
      m_memoryManager(in_manager)
{
    TALVO_ASSERT(0 < in_blockSize);
}

MemoryFile::~MemoryFile()
{
    try
    {
        Clear();
    }
    catch (...)
    {
        TALVO_ABORT_ON_UNEXPECTED_EXCEPTION();
    }
}

Support::talvo_wstring MemoryFile::GetName() const
{
    return Support::talvo_wstring(g_fakeFileName);
}

template <typename Error>
talvo_int64 MemoryFile::Fail(const Error& in_error)
{
    if (ERROR_THROW_EXCEPTION == m_errorMode)
    {
        TALVO_THROW(in_error);
    }
    return -1;
}

talvo_int64 MemoryFile::FailInvalidArgument(int in_line)
{
    if (ERROR_THROW_EXCEPTION == m_errorMode)
    {
        ThrowInvalidArgument(__FILE__, in_line);
    }
    return -1;
}

talvo_int64 MemoryFile::FailSeek(talvo_int64 in_offset, SeekDirection in_direction)
{
    return Fail(Support::ProductException(
        Support::LocalizableDiagnosticBuilder(Support::SUPPORT_ERROR, L"MemFileSeekError")
            .AddParameter(std::to_string(in_offset))
            .AddParameter((DIRECTION_FORWARD == in_direction) ? "DIRECTION_FORWARD" : "DIRECTION_BACKWARD")
            .AddParameter(std::to_string(m_filePosition))
            .Build()));
}

MemoryFileBlock* MemoryFile::GetOrMakeBlock(talvo_uint64 in_index)
{
    const auto found = m_blocks.find(in_index);
    if (m_blocks.end() != found)
    {
        return found->second;
    }
    MemoryFileBlock* const block = m_memoryManager.AllocateMemoryFileBlock(m_blockSize);
    if (nullptr == block)
    {
        talvo_trace(1, __func__, __FILE__, __LINE__, "Failed to allocate %zu bytes", m_blockSize);
        return nullptr;
    }
    try
    {
        m_blocks.emplace(in_index, block);
    }
    catch (const std::bad_alloc&)
    {
        m_memoryManager.ReleaseBlock(block);
        return nullptr;
    }
    return block;
}

talvo_int64 MemoryFile::Write(talvo_thirdparty_zrk::span<const talvo_uint8> in_data)
{
    if (nullptr == in_data.data())
    {
        return FailInvalidArgument(__LINE__);
    }
    if (0 == in_data.size())
    {
        return 0;
    }
    if (in_data.size() > static_cast<talvo_uint64>(MAX_POSITION - m_filePosition))
    {
        talvo_trace(1, __func__, __FILE__, __LINE__, "Too much data, would cause overflow of file position.");
        return FailInvalidArgument(__LINE__);
    }

    FileLengthUpdater updater(*this);
    talvo_uint64 index = static_cast<talvo_uint64>(m_filePosition) / m_blockSize;
    talvo_size_t offset = static_cast<talvo_size_t>(static_cast<talvo_uint64>(m_filePosition) % m_blockSize);
    talvo_size_t written = 0;
    while (written < in_data.size())
    {
        MemoryFileBlock* const block = GetOrMakeBlock(index);
        if (nullptr == block)
        {
            if ((ERROR_THROW_EXCEPTION != m_errorMode) && (0 != written))
            {
                return static_cast<talvo_int64>(written);
            }
            return Fail(MakeFileError(MF_EK_MEM_ALLOC_ERROR));
        }
        const talvo_size_t count = std::min(m_blockSize - offset, in_data.size() - written);
        CopyBytes(block->GetBuffer() + offset, m_blockSize - offset, in_data.data() + written, count);
        written += count;
        m_filePosition += static_cast<talvo_int64>(count);
        ++index;
        offset = 0;
    }
    return static_cast<talvo_int64>(written);
}

talvo_int64 MemoryFile::Read(talvo_thirdparty_zrk::span<talvo_uint8> out_buffer)
{
    if (nullptr == out_buffer.data())
    {
        return FailInvalidArgument(__LINE__);
    }
    if ((0 == out_buffer.size()) || (m_filePosition >= m_fileLength))
    {
        return 0;
    }
    talvo_uint64 index = static_cast<talvo_uint64>(m_filePosition) / m_blockSize;
    talvo_size_t offset = static_cast<talvo_size_t>(static_cast<talvo_uint64>(m_filePosition) % m_blockSize);
    const talvo_size_t amount =
        static_cast<talvo_size_t>(std::min<talvo_uint64>(out_buffer.size(), static_cast<talvo_uint64>(m_fileLength - m_filePosition)));
    talvo_size_t done = 0;
    while (done < amount)
    {
        const auto found = m_blocks.find(index);
        if (m_blocks.end() == found)
        {
            talvo_trace(1, __func__, __FILE__, __LINE__, "Trying to read non-existent data (should never happen in normal use)");
            if (0 != done)
            {
                return static_cast<talvo_int64>(done);
            }
            return Fail(MakeFileError(MF_EK_READ_ERROR));
        }
        const talvo_size_t count = std::min(m_blockSize - offset, amount - done);
        CopyBytes(out_buffer.data() + done, out_buffer.size() - done, found->second->GetBuffer() + offset, count);
        done += count;
        m_filePosition += static_cast<talvo_int64>(count);
        ++index;
        offset = 0;
    }
    return static_cast<talvo_int64>(done);
}

talvo_int64 MemoryFile::Seek(talvo_int64 in_offset, SeekDirection in_direction)
{
    FileLengthUpdater updater(*this);
    talvo_int64 position = 0;
    bool isRefused = false;
    switch (in_direction)
    {
        case DIRECTION_FORWARD:
            isRefused = __builtin_add_overflow(m_filePosition, in_offset, &position);
            break;
        case DIRECTION_BACKWARD:
            isRefused = (in_offset > m_filePosition) || __builtin_sub_overflow(m_filePosition, in_offset, &position);
            break;
        case DIRECTION_FROM_START:
            position = in_offset;
            break;
        case DIRECTION_FROM_END:
            isRefused = (in_offset > m_fileLength) || __builtin_sub_overflow(m_fileLength, in_offset, &position);
            break;
        default:
            TALVO_ASSERT_MSG(false, "Invalid enum value %lld", static_cast<long long>(in_direction));
    }
    if (isRefused)
    {
        return FailSeek(in_offset, in_direction);
    }
    TALVO_ASSERT(position >= 0);
    m_filePosition = position;
    return m_filePosition;
}

void MemoryFile::SetErrorMode(ErrorMode in_mode)
{
    if (ERROR_THROW_EXCEPTION < in_mode)
    {
        ThrowInvalidArgument(__FILE__, __LINE__);
    }
    m_errorMode = in_mode;
}

talvo_int64 MemoryFile::Extend(talvo_int64 in_newLength)
{
    if (in_newLength < 0)
    {
        return Fail(Support::ProductException(Support::LocalizableDiagnosticBuilder(Support::SUPPORT_ERROR, L"BinaryFileNegSize")
                                                  .AddParameter("Talvo::Support")
                                                  .AddParameter("BinaryFile")
                                                  .AddParameter("Extend")
                                                  .AddParameter(g_fakeFileName)
                                                  .AddParameter(std::to_string(in_newLength))
                                                  .Build()));
    }
    if (in_newLength < m_fileLength)
    {
        return Fail(Support::ProductException(
            Support::LocalizableDiagnosticBuilder(Support::SUPPORT_ERROR, L"BinaryFileExtendTooSmall")
                .AddParameter("Talvo::DSI::MemoryFile")
                .AddParameter(std::to_string(in_newLength))
                .AddParameter(g_fakeFileName)
                .AddParameter(std::to_string(m_fileLength))
                .Build()));
    }
    m_fileLength = in_newLength;
    return m_fileLength;
}

bool MemoryFile::Clear()
{
    while (!m_blocks.empty())
    {
        const auto last = std::prev(m_blocks.end());
        MemoryFileBlock* const block = last->second;
        m_blocks.erase(last);
        m_memoryManager.ReleaseBlock(block);
    }
    m_filePosition = 0;
    m_fileLength = 0;
    return true;
}

bool MemoryFile::ReOpen(Support::FileOpenMode in_mode)
{
    if ((Support::OPENMODE_WRITEONLY == in_mode) || (Support::OPENMODE_READWRITE_NEW == in_mode))
    {
        Clear();
    }
    return true;
}
}
}
