#include "Support/PlatformAbstraction/SwapFile.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/LocalizableDiagnosticBuilder.h"
#include "Support/Exceptions/ProductException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Tools/TalvoCHelpers.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace Talvo
{
namespace Support
{
namespace
{
    const char* const SWAP_FILE_NAMESPACE = "Talvo::Support";
    const char* const SWAP_FILE_CLASS = "SwapFile";
    constexpr int NAME_ATTEMPTS = 100;

    // The counters of every swap file, made on first use so that no static initialiser can
    // reach them before they exist.
    struct SwapDiskState
    {
        CriticalSection s_criticalSection;
        talvo_uint64 s_usedSwapDiskSize = 0;
        talvo_uint64 s_maximumSwapDiskSize = 0;
    };

    SwapDiskState& GetSwapDiskState()
    {
        static SwapDiskState* s_state = new SwapDiskState();
        return *s_state;
    }

    std::atomic<talvo_uint32> g_tempFileIndex(0);

    [[noreturn]] void ThrowCannotGenerate(const std::string& in_directory, int in_errorNumber)
    {
        if (0 == in_errorNumber)
        {
            TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"CannotGenerateTempFileNoError",
                                       std::vector<talvo_wstring>{talvo_wstring(in_directory)}));
        }
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"CannotGenerateTempFileName",
                                   std::vector<talvo_wstring>{talvo_wstring(in_directory),
                                                              talvo_wstring(talvo_strerror(in_errorNumber))}));
    }
}

SwapFile::OpenedFile SwapFile::OpenSwapFile(const std::string& in_directory)
{
    TALVO_ASSERT(!in_directory.empty());
    const std::string separator = ('/' == in_directory.back()) ? "" : "/";
    // A random part: another local user cannot plant every name this process will try.
    std::random_device device;
    for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt)
    {
        char name[96];
        std::snprintf(name, sizeof(name), "swp%d-%u-%08x.tmp", static_cast<int>(getpid()), g_tempFileIndex++,
                      static_cast<unsigned>(device()));
        const std::string path = in_directory + separator + name;
        const int descriptor = open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
        const int error = (descriptor < 0) ? errno : 0;
        talvo_trace(2, __func__, __FILE__, __LINE__, "\"%s\" -> %d, %d", path.c_str(), descriptor, error);
        if (descriptor < 0)
        {
            if (EEXIST == error)
            {
                continue;
            }
            ThrowCannotGenerate(in_directory, error);
        }
        if (0 != unlink(path.c_str()))
        {
            const int unlinkError = errno;
            close(descriptor);
            talvo_trace(1, __func__, __FILE__, __LINE__, "Failed to delete swap file \"%s\": %s", path.c_str(),
                        talvo_strerror(unlinkError).c_str());
            TALVO_THROW(ProductException(LocalizableDiagnosticBuilder(SUPPORT_ERROR, L"CannotOpenFile")
                                             .AddParameter(path)
                                             .AddParameter("Failed to delete swap file after creation.")
                                             .Build()));
        }
        FILE* const stream = fdopen(descriptor, "w+b");
        if (nullptr == stream)
        {
            const int streamError = errno;
            close(descriptor);
            ThrowCannotGenerate(in_directory, streamError);
        }
        return OpenedFile{path, stream};
    }
    ThrowCannotGenerate(in_directory, 0);
}

SwapFile::SwapFile(const talvo_wstring& in_directory, ILogger* in_log)
    : SwapFile(OpenSwapFile(in_directory.GetAsAnsiString(ENC_UTF8)), in_log)
{
}

SwapFile::SwapFile(ILogger* in_log) : SwapFile(talvo_wstring("."), in_log) {}

SwapFile::SwapFile(const OpenedFile& in_file, ILogger* in_log)
    : BinaryFile(talvo_wstring(in_file.m_path), in_file.m_stream, in_log), m_log(in_log), m_fileSize(0), m_currentPosition(0)
{
}

SwapFile::~SwapFile()
{
    try
    {
        FreeSpace(static_cast<talvo_int64>(m_fileSize));
    }
    catch (...)
    {
        TALVO_ABORT_ON_UNEXPECTED_EXCEPTION();
    }
}

void SwapFile::SetSwapFileLimit(talvo_uint64 in_bytes)
{
    SwapDiskState& state = GetSwapDiskState();
    CriticalSectionLock lock(state.s_criticalSection);
    if ((0 != in_bytes) && (in_bytes < state.s_usedSwapDiskSize))
    {
        std::vector<LocalizableString> parameters;
        parameters.emplace_back(talvo_wstring("SwapFile.cpp"));
        parameters.emplace_back(talvo_wstring(std::to_string(__LINE__)));
        TALVO_THROW(InvalidArgumentException(SupportError(QV_ERR_INVALID_ARG), parameters));
    }
    state.s_maximumSwapDiskSize = in_bytes;
}

talvo_uint64 SwapFile::GetSwapFileLimit()
{
    SwapDiskState& state = GetSwapDiskState();
    CriticalSectionLock lock(state.s_criticalSection);
    return state.s_maximumSwapDiskSize;
}

talvo_uint64 SwapFile::GetUsedSwapDiskSize()
{
    SwapDiskState& state = GetSwapDiskState();
    CriticalSectionLock lock(state.s_criticalSection);
    return state.s_usedSwapDiskSize;
}

void SwapFile::ReserveSpace(talvo_int64 in_size)
{
    TALVO_FATAL_ASSERT(in_size >= 0);
    SwapDiskState& state = GetSwapDiskState();
    CriticalSectionLock lock(state.s_criticalSection);
    const talvo_uint64 limit = (0 == state.s_maximumSwapDiskSize) ? UINT64_MAX : state.s_maximumSwapDiskSize;
    TALVO_ASSERT(state.s_usedSwapDiskSize <= limit);
    const talvo_uint64 available = limit - state.s_usedSwapDiskSize;
    if (available < static_cast<talvo_uint64>(in_size))
    {
        TALVO_LOG_ERROR(m_log, SWAP_FILE_NAMESPACE, SWAP_FILE_CLASS, "ReserveSpace",
                        "availableToReserve = (limit [= %llu] - s_usedSwapDiskSize [= %llu]) = %llu < in_size = %llu",
                        static_cast<unsigned long long>(limit), static_cast<unsigned long long>(state.s_usedSwapDiskSize),
                        static_cast<unsigned long long>(available), static_cast<unsigned long long>(in_size));
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"SwapLimitErr"));
    }
    state.s_usedSwapDiskSize += static_cast<talvo_uint64>(in_size);
    m_fileSize += static_cast<talvo_uint64>(in_size);
}

void SwapFile::FreeSpace(talvo_int64 in_size)
{
    SwapDiskState& state = GetSwapDiskState();
    CriticalSectionLock lock(state.s_criticalSection);
    TALVO_ASSERT_MSG(in_size >= 0, "in_size(%lld) < 0", static_cast<long long>(in_size));
    TALVO_ASSERT_MSG(static_cast<talvo_uint64>(in_size) <= m_fileSize, "in_size(%lld) > m_fileSize(%llu)",
                     static_cast<long long>(in_size), static_cast<unsigned long long>(m_fileSize));
    TALVO_ASSERT(state.s_usedSwapDiskSize >= m_fileSize);
    state.s_usedSwapDiskSize -= static_cast<talvo_uint64>(in_size);
    m_fileSize -= static_cast<talvo_uint64>(in_size);
}

talvo_int64 SwapFile::GetPosition()
{
    const talvo_int64 position = BinaryFile::GetPosition();
    if (position >= 0)
    {
        m_currentPosition = position;
    }
    return position;
}

talvo_int64 SwapFile::Seek(talvo_int64 in_offset, SeekDirection in_direction)
{
    const talvo_int64 position = BinaryFile::Seek(in_offset, in_direction);
    if (position >= 0)
    {
        m_currentPosition = position;
    }
    return position;
}

talvo_int64 SwapFile::Write(talvo_thirdparty_zrk::span<const talvo_uint8> in_data)
{
    if (!DoRWParamChecks(*this, m_log, in_data.data(), static_cast<talvo_int64>(in_data.size()), false, SWAP_FILE_NAMESPACE,
                         SWAP_FILE_CLASS))
    {
        return -1;
    }
    TALVO_ASSERT_MSG(m_currentPosition >= 0, "Invalid current position %lld!", static_cast<long long>(m_currentPosition));
    TALVO_ASSERT_MSG(static_cast<talvo_uint64>(m_currentPosition) <= m_fileSize, "m_currentPosition = %lld > %llu = m_fileSize",
                     static_cast<long long>(m_currentPosition), static_cast<unsigned long long>(m_fileSize));
    const talvo_uint64 room = m_fileSize - static_cast<talvo_uint64>(m_currentPosition);
    const talvo_int64 reserved = (in_data.size() > room) ? static_cast<talvo_int64>(in_data.size() - room) : 0;
    try
    {
        ReserveSpace(reserved);
    }
    catch (const ErrorException&)
    {
        return HandleFailure(m_log, SWAP_FILE_NAMESPACE, SWAP_FILE_CLASS, "Write");
    }
    talvo_int64 count = -1;
    try
    {
        count = BinaryFile::Write(in_data);
    }
    catch (...)
    {
        FreeSpace(reserved);
        throw;
    }
    if (count < 0)
    {
        FreeSpace(reserved);
        return count;
    }
    TALVO_ASSERT(static_cast<talvo_uint64>(count) <= in_data.size());
    // What a short write did not use goes back.
    const talvo_uint64 end = static_cast<talvo_uint64>(m_currentPosition) + static_cast<talvo_uint64>(count);
    const talvo_uint64 oldSize = m_fileSize - static_cast<talvo_uint64>(reserved);
    const talvo_uint64 used = (end > oldSize) ? (end - oldSize) : 0;
    FreeSpace(reserved - static_cast<talvo_int64>(used));
    m_currentPosition += count;
    return count;
}

talvo_int64 SwapFile::Read(talvo_thirdparty_zrk::span<talvo_uint8> out_buffer)
{
    if (!DoRWParamChecks(*this, m_log, out_buffer.data(), static_cast<talvo_int64>(out_buffer.size()), true,
                         SWAP_FILE_NAMESPACE, SWAP_FILE_CLASS))
    {
        return -1;
    }
    TALVO_ASSERT_MSG(m_currentPosition >= 0, "Invalid current position %lld!", static_cast<long long>(m_currentPosition));
    const talvo_int64 count = BinaryFile::Read(out_buffer);
    if (count > 0)
    {
        m_currentPosition += count;
    }
    return count;
}

talvo_int64 SwapFile::Extend(talvo_int64 in_newSize)
{
    if (in_newSize < 0)
    {
        if (ERROR_THROW_EXCEPTION == GetErrorMode())
        {
            TALVO_THROW(ProductException(LocalizableDiagnosticBuilder(SUPPORT_ERROR, L"BinaryFileNegSize")
                                             .AddParameter("Talvo::Support")
                                             .AddParameter("SwapFile")
                                             .AddParameter("Extend")
                                             .AddParameter(GetName())
                                             .AddParameter(std::to_string(in_newSize))
                                             .Build()));
        }
        return -1;
    }
    if (static_cast<talvo_uint64>(in_newSize) == m_fileSize)
    {
        return in_newSize;
    }
    if (static_cast<talvo_uint64>(in_newSize) < m_fileSize)
    {
        if (ERROR_THROW_EXCEPTION == GetErrorMode())
        {
            TALVO_THROW(ProductException(LocalizableDiagnosticBuilder(SUPPORT_ERROR, L"BinaryFileExtendTooSmall")
                                             .AddParameter("Talvo::Support::SwapFile")
                                             .AddParameter(std::to_string(in_newSize))
                                             .AddParameter(GetName())
                                             .AddParameter(std::to_string(m_fileSize))
                                             .Build()));
        }
        return -1;
    }
    const talvo_int64 growth = in_newSize - static_cast<talvo_int64>(m_fileSize);
    try
    {
        ReserveSpace(growth);
    }
    catch (const ErrorException&)
    {
        return HandleFailure(m_log, SWAP_FILE_NAMESPACE, SWAP_FILE_CLASS, "Extend");
    }
    talvo_int64 result = -1;
    try
    {
        result = BinaryFile::Extend(in_newSize);
    }
    catch (...)
    {
        FreeSpace(growth);
        throw;
    }
    if (result != in_newSize)
    {
        FreeSpace(growth);
        return -1;
    }
    // The disk file leaves its position at the start.
    m_currentPosition = 0;
    return in_newSize;
}

bool SwapFile::Clear()
{
    const bool isCleared = BinaryFile::Clear();
    FreeSpace(static_cast<talvo_int64>(m_fileSize));
    m_currentPosition = 0;
    return isCleared;
}

void SwapFile::Close()
{
    m_currentPosition = -1;
    BinaryFile::Close();
    FreeSpace(static_cast<talvo_int64>(m_fileSize));
}

void SwapFile::Delete()
{
    Close();
}

bool SwapFile::ReOpen(FileOpenMode)
{
    if (ERROR_THROW_EXCEPTION == GetErrorMode())
    {
        TALVO_THROW(ProductException(LocalizableDiagnosticBuilder(SUPPORT_ERROR, L"CannotReopenSwapFile").AddParameter(GetName()).Build()));
    }
    TALVO_LOG_ERROR(m_log, SWAP_FILE_NAMESPACE, SWAP_FILE_CLASS, "ReOpen", "Can't reopen \"%s\" since this is a swap file.",
                    GetName().GetAsAnsiString(ENC_UTF8).c_str());
    return false;
}
}
}
