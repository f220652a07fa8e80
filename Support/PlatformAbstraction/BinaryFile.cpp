/*
 * Wraps one stdio FILE* stream, opened from a path or handed in ready, and turns failed operations
 * on it into localized errors. Opening stores the stream in m_stream, reads, writes and moves act
 * on it, and Close releases it, so a null m_stream means the file is closed. Failures pass through
 * Fail, which throws or logs according to m_errorMode, and in the logging case the caller gets -1
 * or false. Opening chooses between throwing and logging by its own argument instead, because the
 * constructor runs before anyone can set a mode.
 */
#include "Support/PlatformAbstraction/BinaryFile.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/LocalizableDiagnosticBuilder.h"
#include "Support/Exceptions/ProductException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/FileUtils.h"

#include <cerrno>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace Talvo
{
namespace Support
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Support";
    const char* const LOG_CLASS = "BinaryFile";

    // The overloads differ in how many parameters the message gets: none, the path, or the path
    // followed by a detail text. The keys name entries under SUPPORT_ERROR, so a new key needs a
    // message text there.
    ProductException MakeError(const wchar_t* in_key)
    {
        return ProductException(LocalizableDiagnosticBuilder(SUPPORT_ERROR, in_key).Build());
    }

    ProductException MakeError(const wchar_t* in_key, const talvo_wstring& in_first)
    {
        return ProductException(LocalizableDiagnosticBuilder(SUPPORT_ERROR, in_key).AddParameter(in_first).Build());
    }

    ProductException MakeError(const wchar_t* in_key, const talvo_wstring& in_first, const std::string& in_second)
    {
        return ProductException(LocalizableDiagnosticBuilder(SUPPORT_ERROR, in_key)
                                    .AddParameter(in_first)
                                    .AddParameter(in_second)
                                    .Build());
    }
}

// in_throwOnFailure governs this open alone. With false, a failed open still yields an object, but
// a closed one; since m_errorMode starts as throwing, the next Read on it throws unless
// SetErrorMode was called first.
BinaryFile::BinaryFile(
    const talvo_wstring& in_path,
    FileOpenMode in_mode,
    ILogger* in_log,
    bool in_throwOnFailure,
    bool in_isOwnerOnly) :
    m_path(in_path),
    m_stream(nullptr),
    m_log(in_log),
    m_errorMode(ERROR_THROW_EXCEPTION),
    m_isOwnerOnly(in_isOwnerOnly)
{
    Open(in_mode, in_throwOnFailure);
}

// Takes over a stream that is already open: the destructor closes it, so the caller must not. A
// null stream throws whatever the mode, and in_path then serves for messages and GetName without
// being opened.
BinaryFile::BinaryFile(const talvo_wstring& in_path, FILE* in_stream, ILogger* in_log) :
    m_path(in_path),
    m_stream(in_stream),
    m_log(in_log),
    m_errorMode(ERROR_THROW_EXCEPTION),
    m_isOwnerOnly(false)
{
    if (nullptr == in_stream)
    {
        TALVO_THROW(MakeError(L"CannotOpenFile", m_path, "no open stream was given"));
    }
}

BinaryFile::~BinaryFile()
{
    Close();
}

// Expects m_stream to be null, since it assigns a new stream without closing an old one; ReOpen
// calls Close first for this reason. A failure is recorded as a message key, plus an errno value
// when the system supplied one, and reported in one place at the end.
bool BinaryFile::Open(FileOpenMode in_mode, bool in_throwOnFailure)
{
    const std::string path = FileUtils::ToNativePath(m_path);
    int error = 0;
    const wchar_t* key = nullptr;
    if (path.empty())
    {
        key = L"InvalidFileName";
    }
    else
    {
        struct stat status;
        // A directory can be opened for reading on Linux and would fail only at the first read, so
        // it is rejected here with its own message. If stat fails, for instance because the file
        // does not exist yet, the decision is left to OpenStream.
        if ((0 == stat(path.c_str(), &status)) && S_ISDIR(status.st_mode))
        {
            key = L"CannotOpenFileIsDir";
        }
        else
        {
            m_stream = FileUtils::OpenStream(path, in_mode, m_isOwnerOnly);
            if (nullptr == m_stream)
            {
                // Saved at once, because building the message below can make calls that overwrite
                // errno.
                error = errno;
                key = L"CannotOpenFile";
            }
        }
    }
    if (nullptr == key)
    {
        return true;
    }

    // An error of 0 means the path was empty or a directory, where there is no system text to add.
    const ProductException failure = (0 == error) ?
        MakeError(key, m_path) : MakeError(key, m_path, FileUtils::GetErrorText(error));
    if (in_throwOnFailure)
    {
        TALVO_THROW(failure);
    }
    TALVO_LOG_ERROR(m_log, LOG_NAMESPACE, LOG_CLASS, "Open", failure);
    return false;
}

// The false return is reached in the return-value mode only, which lets bool methods write "return
// Fail(...)" while the others follow the call with return -1.
bool BinaryFile::Fail(const ProductException& in_error, const char* in_function) const
{
    if (ERROR_THROW_EXCEPTION == m_errorMode)
    {
        TALVO_THROW(in_error);
    }
    TALVO_LOG_ERROR(m_log, LOG_NAMESPACE, LOG_CLASS, in_function, in_error);
    return false;
}

// The error number is passed in by value so that it is captured before the message is built and
// errno can change.
bool BinaryFile::FailRW(int in_errorNumber, const char* in_function) const
{
    return Fail(MakeError(L"BinaryFileRWError", m_path, FileUtils::GetErrorText(in_errorNumber)), in_function);
}

bool BinaryFile::IsOpen() const
{
    return nullptr != m_stream;
}

bool BinaryFile::Flush()
{
    if (nullptr == m_stream)
    {
        return Fail(MakeError(L"BinaryFileNotOpen"), "Flush");
    }
    if (0 != fflush(m_stream))
    {
        return FailRW(errno, "Flush");
    }
    return true;
}

IFile::ErrorMode BinaryFile::GetErrorMode() const
{
    return m_errorMode;
}

talvo_wstring BinaryFile::GetName() const
{
    return m_path;
}

talvo_int64 BinaryFile::GetPosition()
{
    if (nullptr == m_stream)
    {
        Fail(MakeError(L"BinaryFileNotOpen"), "GetPosition");
        return -1;
    }
    const off_t position = ftello(m_stream);
    if (position < 0)
    {
        FailRW(errno, "GetPosition");
        return -1;
    }
    return static_cast<talvo_int64>(position);
}

// Works through the IFile interface and takes the log and class names as arguments, so it does not
// depend on this class's members. The checks run in order and the first hit wins: a closed file
// given a null buffer reports "not open". An exception object is created only when a check fails.
bool BinaryFile::DoRWParamChecks(
    const IFile& in_file,
    ILogger* in_log,
    const void* in_buffer,
    talvo_int64 in_size,
    bool in_isRead,
    const char* in_namespace,
    const char* in_className)
{
    const char* function = in_isRead ? "Read" : "Write";
    AutoPtr<ProductException> failure;
    if (!in_file.IsOpen())
    {
        failure.Attach(new ProductException(MakeError(L"BinaryFileNotOpen")));
    }
    else if (nullptr == in_buffer)
    {
        failure.Attach(new ProductException(MakeError(L"BinaryFileRWNullBuffer")));
    }
    else if (in_size < 0)
    {
        failure.Attach(new ProductException(LocalizableDiagnosticBuilder(SUPPORT_ERROR, L"BinaryFileNegSize")
                                                .AddParameter(in_namespace)
                                                .AddParameter(in_className)
                                                .AddParameter(function)
                                                .AddParameter(in_file.GetName())
                                                .AddParameter(std::to_string(in_size))
                                                .Build()));
    }
    if (failure.IsNull())
    {
        return true;
    }
    if (ERROR_THROW_EXCEPTION == in_file.GetErrorMode())
    {
        TALVO_THROW(*failure);
    }
    TALVO_LOG_ERROR(in_log, in_namespace, in_className, function, *failure);
    return false;
}

// The sign of in_size has to be checked before the cast to the span's length type, where -1 would
// no longer be recognisable as negative. A null buffer is rejected here even for size 0, unlike in
// the span overload.
talvo_int64 BinaryFile::Read(void* out_buffer, talvo_int64 in_size)
{
    if (!DoRWParamChecks(*this, m_log, out_buffer, in_size, true, LOG_NAMESPACE, LOG_CLASS))
    {
        return -1;
    }
    return Read(talvo_thirdparty_zrk::span<talvo_uint8>(
        static_cast<talvo_uint8*>(out_buffer), static_cast<talvo_size_t>(in_size)));
}

talvo_int64 BinaryFile::Read(talvo_thirdparty_zrk::span<talvo_uint8> out_buffer)
{
    // An empty span may carry no pointer at all; only a closed file rejects it.
    if ((!out_buffer.empty() || !IsOpen()) &&
        !DoRWParamChecks(*this, m_log, out_buffer.data(), 0, true, LOG_NAMESPACE, LOG_CLASS))
    {
        return -1;
    }
    if (out_buffer.empty())
    {
        return 0;
    }
    // A short count without a stream error is the end of the file, not a failure. With 10 bytes
    // left and a 16-byte buffer this returns 10, and the next call returns 0.
    const size_t got = fread(out_buffer.data(), 1, out_buffer.size(), m_stream);
    if ((got < out_buffer.size()) && ferror(m_stream))
    {
        // errno is kept before clearerr, which resets the stream's error flag so that a later read
        // is not blamed for this failure.
        const int error = errno;
        clearerr(m_stream);
        FailRW(error, "Read");
        return -1;
    }
    return static_cast<talvo_int64>(got);
}

// If the new open fails, the object stays closed, as the previous stream has already been
// released.
bool BinaryFile::ReOpen(FileOpenMode in_mode)
{
    // An unusable mode is the caller's error: report it before the open file is closed.
    (void)FileUtils::GetModeString(in_mode);
    Close();
    return Open(in_mode, ERROR_THROW_EXCEPTION == m_errorMode);
}

// Returns the new absolute position. Backward and from-end offsets are given as positive distances
// and negated: from position 100, backward 10 lands on 90, and 4 from the end of a 100-byte file
// lands on 96.
talvo_int64 BinaryFile::Seek(talvo_int64 in_offset, SeekDirection in_direction)
{
    if (nullptr == m_stream)
    {
        Fail(MakeError(L"BinaryFileNotOpen"), "Seek");
        return -1;
    }

    int whence;
    talvo_int64 offset;
    switch (in_direction)
    {
        case DIRECTION_FORWARD:
            whence = SEEK_CUR;
            offset = in_offset;
            break;
        case DIRECTION_BACKWARD:
            // The smallest 64-bit value has no positive counterpart, so negating it would
            // overflow, which is undefined behaviour; it is reported as EINVAL instead.
            if (std::numeric_limits<talvo_int64>::min() == in_offset)
            {
                FailRW(EINVAL, "Seek");
                return -1;
            }
            whence = SEEK_CUR;
            offset = -in_offset;
            break;
        case DIRECTION_FROM_START:
            whence = SEEK_SET;
            offset = in_offset;
            break;
        case DIRECTION_FROM_END:
            if (std::numeric_limits<talvo_int64>::min() == in_offset)
            {
                FailRW(EINVAL, "Seek");
                return -1;
            }
            whence = SEEK_END;
            offset = -in_offset;
            break;
        default:
            TALVO_ASSERT_MSG(false, "Invalid enum value %lld", static_cast<long long>(in_direction));
    }

    if (0 != fseeko(m_stream, static_cast<off_t>(offset), whence))
    {
        FailRW(errno, "Seek");
        return -1;
    }
    return GetPosition();
}

// An unknown mode throws even in the return-value mode and leaves the current one unchanged. Fail
// tests for the throwing mode alone, so a stray value would otherwise act as logging.
void BinaryFile::SetErrorMode(ErrorMode in_mode)
{
    if ((ERROR_RETURN_VALUE != in_mode) && (ERROR_THROW_EXCEPTION != in_mode))
    {
        TALVO_THROW(InvalidArgumentException(SupportError(QV_ERR_INVALID_ARG), {}));
    }
    m_errorMode = in_mode;
}

talvo_int64 BinaryFile::Write(const void* in_data, talvo_int64 in_size)
{
    if (!DoRWParamChecks(*this, m_log, in_data, in_size, false, LOG_NAMESPACE, LOG_CLASS))
    {
        return -1;
    }
    return Write(talvo_thirdparty_zrk::span<const talvo_uint8>(
        static_cast<const talvo_uint8*>(in_data), static_cast<talvo_size_t>(in_size)));
}

talvo_int64 BinaryFile::Write(talvo_thirdparty_zrk::span<const talvo_uint8> in_data)
{
    // An empty span on an open file skips the checks because its pointer may be null. The size
    // passed is 0 since a span's length cannot be negative.
    if ((!in_data.empty() || !IsOpen()) &&
        !DoRWParamChecks(*this, m_log, in_data.data(), 0, false, LOG_NAMESPACE, LOG_CLASS))
    {
        return -1;
    }
    if (in_data.empty())
    {
        return 0;
    }
    const size_t written = fwrite(in_data.data(), 1, in_data.size(), m_stream);
    if (written != in_data.size())
    {
        // EIO stands in when the short write left errno at 0, so the message has an error text.
        // Some of the bytes may already have been accepted by then.
        const int error = (0 == errno) ? EIO : errno;
        clearerr(m_stream);
        FailRW(error, "Write");
        return -1;
    }
    return static_cast<talvo_int64>(written);
}

// Grows the file and moves to its start. Extending 100 bytes to 150 adds 50 zero bytes and returns
// 150; asking for 80 is an error, while 100 keeps the size and still rewinds.
talvo_int64 BinaryFile::Extend(talvo_int64 in_newSize)
{
    if (nullptr == m_stream)
    {
        Fail(MakeError(L"BinaryFileNotOpen"), "Extend");
        return -1;
    }
    if (in_newSize < 0)
    {
        Fail(ProductException(LocalizableDiagnosticBuilder(SUPPORT_ERROR, L"BinaryFileNegSize")
                                  .AddParameter(LOG_NAMESPACE)
                                  .AddParameter(LOG_CLASS)
                                  .AddParameter("Extend")
                                  .AddParameter(m_path)
                                  .AddParameter(std::to_string(in_newSize))
                                  .Build()),
             "Extend");
        return -1;
    }

    // Buffered writes count towards the size.
    if (0 != fflush(m_stream))
    {
        FailRW(errno, "Extend");
        return -1;
    }
    struct stat status;
    if (0 != fstat(fileno(m_stream), &status))
    {
        FailRW(errno, "Extend");
        return -1;
    }
    if (in_newSize < static_cast<talvo_int64>(status.st_size))
    {
        Fail(ProductException(LocalizableDiagnosticBuilder(SUPPORT_ERROR, L"BinaryFileExtendTooSmall")
                                  .AddParameter("Talvo::Support::BinaryFile")
                                  .AddParameter(std::to_string(in_newSize))
                                  .AddParameter(m_path)
                                  .AddParameter(std::to_string(static_cast<long long>(status.st_size)))
                                  .Build()),
             "Extend");
        return -1;
    }
    if ((0 != ftruncate(fileno(m_stream), static_cast<off_t>(in_newSize))) ||
        (0 != fseeko(m_stream, 0, SEEK_SET)))
    {
        FailRW(errno, "Extend");
        return -1;
    }
    return in_newSize;
}

bool BinaryFile::Clear()
{
    if (nullptr == m_stream)
    {
        return Fail(MakeError(L"BinaryFileNotOpen"), "Clear");
    }
    // Buffered bytes are flushed first, or they could be written back after the truncation. The
    // rewind makes the next write start at offset 0 instead of leaving a gap of zeros before it.
    if ((0 != fflush(m_stream)) || (0 != fseeko(m_stream, 0, SEEK_SET)) ||
        (0 != ftruncate(fileno(m_stream), 0)))
    {
        return FailRW(errno, "Clear");
    }
    return true;
}

// Does nothing on a closed file, so the destructor can call it after an explicit Close.
void BinaryFile::Close()
{
    if (nullptr == m_stream)
    {
        return;
    }
    TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, LOG_CLASS, "Close", "Closing file %s",
                    FileUtils::ToNativePath(m_path).c_str());
    // Data that cannot be written at close is lost either way; the stream is released.
    fclose(m_stream);
    // The pointer is invalid after fclose even if that failed; null is what marks the file as
    // closed for the other methods.
    m_stream = nullptr;
}

// The descriptor still belongs to the stream and must not be closed by the caller. Written data
// may sit in the stream's buffer, so call Flush before using the descriptor directly.
int BinaryFile::GetFD() const
{
    return (nullptr == m_stream) ? -1 : fileno(m_stream);
}
}
}
