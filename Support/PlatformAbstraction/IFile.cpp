/*
 * Supplies the parts of a file that don't depend on its storage: the pointer-and-size calls
 * forward to the span overloads, full reads repeat the single read, and a shared handler turns
 * exceptions into the result the error mode asks for.
 */
#include "Support/PlatformAbstraction/IFile.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ProductException.h"
#include "Support/Logging/LogHelpers.h"

namespace Talvo
{
namespace Support
{
talvo_int64 IFile::Read(void* out_buffer, talvo_int64 in_size)
{
    // Checked before the cast, because -1 as an unsigned size would become a huge span.
    TALVO_ASSERT(in_size >= 0);
    return Read(talvo_thirdparty_zrk::span<talvo_uint8>(
        static_cast<talvo_uint8*>(out_buffer), static_cast<talvo_size_t>(in_size)));
}

bool IFile::ReadFully(void* out_buffer, talvo_int64 in_size)
{
    TALVO_ASSERT(in_size >= 0);
    return ReadFully(talvo_thirdparty_zrk::span<talvo_uint8>(
        static_cast<talvo_uint8*>(out_buffer), static_cast<talvo_size_t>(in_size)));
}

// Read may deliver less than asked, so it is repeated on the remainder: for 10 bytes, reads of 6
// and 4 move done to 6, then 10. An empty span succeeds without reading. After a failure, bytes
// already read stay in the buffer and the position isn't moved back.
bool IFile::ReadFully(talvo_thirdparty_zrk::span<talvo_uint8> out_buffer)
{
    talvo_size_t done = 0;
    while (done < out_buffer.size())
    {
        const talvo_int64 got = Read(out_buffer.subspan(done));
        if (got < 0)
        {
            return false;
        }
        if (0 == got)
        {
            if (ERROR_THROW_EXCEPTION == GetErrorMode())
            {
                TALVO_THROW(ProductException(L"ReadFullyEOF"));
            }
            return false;
        }
        done += static_cast<talvo_size_t>(got);
    }
    return true;
}

talvo_int64 IFile::Write(const void* in_data, talvo_int64 in_size)
{
    TALVO_ASSERT(in_size >= 0);
    return Write(talvo_thirdparty_zrk::span<const talvo_uint8>(
        static_cast<const talvo_uint8*>(in_data), static_cast<talvo_size_t>(in_size)));
}

talvo_int64 IFile::HandleFailure(ILogger* in_log, const char* in_namespace, const char* in_class,
                                 const char* in_function) const
{
    try
    {
        // Rethrows the exception being handled to regain its type; outside a catch handler this
        // would terminate the process. Anything but an ErrorException passes on to the caller in
        // every mode.
        throw;
    }
    catch (const ErrorException& e)
    {
        if (ERROR_THROW_EXCEPTION == GetErrorMode())
        {
            TALVO_RETHROW();
        }
        TALVO_LOG_ERROR(in_log, in_namespace, in_class, in_function, "%s", e.GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8).c_str());
        return -1;
    }
}
}
}
