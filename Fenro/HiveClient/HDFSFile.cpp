/*
 * Buffers text for one HDFS file and appends it by POST, keeping count of the bytes the file
 * should hold. Insert and the destructor both send through Flush, which first settles an earlier
 * failed POST by comparing the file's real length with that count. The count starts at zero, so
 * the file has to be empty when opened and have no other writer. The manager must outlive this
 * object, since even the destructor may ask it for the length.
 */
#include "Fenro/HiveClient/HDFSFile.h"

#include "Fenro/HiveClient/HDFSFileManager.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"

#include <exception>

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "HDFSFile";
}

HDFSFile::HDFSFile(const std::string& in_path, const std::string& in_appendAddress, ILogger& in_log,
                   HDFSFileManager& in_manager) :
    m_restAction(in_appendAddress, "WebHDFS", in_log, 0, false, FENRO_NO_REST_ACTION_RETRY, FENRO_NO_HTTP_HEADERS),
    m_path(in_path),
    m_log(in_log),
    m_manager(in_manager),
    m_sentSize(0),
    m_unsettledSize(0),
    m_unsettledInBuffer(0)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "HDFSFile");
    m_manager.ApplyRequestLimits(m_restAction);
}

HDFSFile::~HDFSFile()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "~HDFSFile");
    const size_t size = m_buffer.size();
    try
    {
        // Whatever this throws has to be caught here, because an exception leaving a destructor
        // ends the process.
        Flush();
    }
    catch (const std::exception& e)
    {
        // The rows themselves never go to the log.
        TALVO_LOG_ERROR(&m_log, LOG_NAMESPACE, LOG_CLASS, "~HDFSFile",
                        "The last %llu bytes for %s were not sent: %s", static_cast<unsigned long long>(size),
                        m_path.c_str(), e.what());
    }
    catch (...)
    {
        TALVO_LOG_ERROR(&m_log, LOG_NAMESPACE, LOG_CLASS, "~HDFSFile", "The last %llu bytes for %s were not sent.",
                        static_cast<unsigned long long>(size), m_path.c_str());
    }
}

void HDFSFile::Insert(const std::string& in_text)
{
    m_buffer += in_text;
    // A buffer of exactly 10485760 bytes still waits. If Flush throws, in_text stays buffered, so
    // the caller must not insert it again.
    if (m_buffer.size() > MAX_BUFFER_SIZE)
    {
        Flush();
    }
}

void HDFSFile::DiscardBuffer()
{
    m_buffer.clear();
    // m_unsettledSize is kept, because the file may hold those bytes even though the buffer no
    // longer does.
    m_unsettledInBuffer = 0;
}

void HDFSFile::Flush()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "Flush");
    if (0 != m_unsettledSize)
    {
        // A failed POST may have appended part or all of its body: sending it again could put
        // rows in twice, and dropping it could lose them.
        const talvo_uint64 length = m_manager.GetHDFSFileStatus(m_path).length;
        // Example: with 100 bytes sent and a failed POST of 40, a length of 140 drops those 40
        // from the buffer, 100 sends them again, and 120 throws with the counters untouched, so
        // the next Flush asks again.
        if (length == m_sentSize + m_unsettledSize)
        {
            // Text inserted since the failure lies behind these bytes and is kept; after
            // DiscardBuffer the count is 0 and nothing is erased.
            m_buffer.erase(0, m_unsettledInBuffer);
            m_sentSize = length;
        }
        else if (length != m_sentSize)
        {
            TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"HDFSFileAppendOutcomeUnknown"),
                                       { talvo_wstring(m_path), talvo_wstring(std::to_string(length)),
                                         talvo_wstring(std::to_string(m_sentSize)),
                                         talvo_wstring(std::to_string(m_sentSize + m_unsettledSize)) }));
        }
        m_unsettledSize = 0;
        m_unsettledInBuffer = 0;
    }
    if (m_buffer.empty())
    {
        return;
    }
    m_restAction.SetEndpoint("");
    m_restAction.SetParameter(m_buffer);
    try
    {
        m_restAction.Post("", "");
    }
    catch (...)
    {
        m_unsettledSize = m_buffer.size();
        m_unsettledInBuffer = m_buffer.size();
        throw;
    }
    m_sentSize += m_buffer.size();
    m_buffer.clear();
}
}
}
