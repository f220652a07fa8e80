/*
 * Serialises the calls made on one HiveServer1 connection and records them in the log. Each
 * overridden call passes its generated base-class version to Forward as a lambda; Forward holds
 * m_lock through the whole request and reply and writes a trace record on either side. Parameters,
 * where they are logged, are written first, outside the lock. The lock covers a single call, so
 * keeping execute, the fetches and clean in order is left to the callers.
 */
#include "Fenro/HiveClient/FenroThriftHiveThreadSafeClient.h"

#include "Fenro/HiveClient/FenroTCLIServiceThreadSafeClient.h"
#include "Fenro/Utils/FenroUtils.h"
#include "Protocol/BoundedBinaryProtocol.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Logging/ILogger.h"
#include "Support/Logging/LogHelpers.h"
#include "Tools/TalvoTrace.h"

using namespace Talvo::Support;
namespace hive = Apache::Hadoop::Hive;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    // Text for the log only; it differs from the C++ class name, so log searches need this
    // spelling.
    const char* const LOG_CLASS = "GVThriftHiveThreadSafeClient";
    const int PARAMETER_TRACE_LEVEL = 3;
}

// m_boundedProtocol owns nothing: it stays valid because the base class keeps its shared pointer
// to the same protocol.
FenroThriftHiveThreadSafeClient::FenroThriftHiveThreadSafeClient(
    std::shared_ptr<apache::thrift::protocol::TProtocol> in_protocol, ILogger* in_logger) :
    ThriftHiveClient(in_protocol),
    m_logger(in_logger),
    m_boundedProtocol(dynamic_cast<Protocol::BoundedBinaryProtocol*>(in_protocol.get()))
{
    TALVO_ASSERT(nullptr != m_logger);
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, LOG_NAMESPACE, LOG_CLASS, "GVThriftHiveThreadSafeClient");
}

FenroThriftHiveThreadSafeClient::~FenroThriftHiveThreadSafeClient()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, LOG_NAMESPACE, LOG_CLASS, "~GVThriftHiveThreadSafeClient");
}

bool FenroThriftHiveThreadSafeClient::IsUsable() const
{
    // A protocol of another type has no such state to ask, so the answer is then true. No lock is
    // taken here.
    return (nullptr == m_boundedProtocol) || m_boundedProtocol->IsUsable();
}

bool FenroThriftHiveThreadSafeClient::IsParameterLineOn() const
{
    // Either source is enough: with the log below DEBUG, trace level 3 turns the lines on and
    // level 2 does not.
    return (m_logger->GetLogLevel() >= LOG_DEBUG) || (talvo_trace_level() >= PARAMETER_TRACE_LEVEL);
}

template <typename Call>
void FenroThriftHiveThreadSafeClient::Forward(const char* in_api, Call&& in_call)
{
    // Taken before the first record, so the enter and leave lines of two threads do not mix and
    // waiting for the lock is not counted between them.
    CriticalSectionLock lock(m_lock);
    m_logger->LogTrace(LOG_NAMESPACE, LOG_CLASS, in_api, "+++++ profile enter +++++");
    try
    {
        in_call();
    }
    catch (...)
    {
        // Written here too, so that a failed call still closes its enter record; the bare throw
        // then passes on the original exception with its type intact.
        m_logger->LogTrace(LOG_NAMESPACE, LOG_CLASS, in_api, "+++++ profile leave +++++");
        throw;
    }
    m_logger->LogTrace(LOG_NAMESPACE, LOG_CLASS, in_api, "+++++ profile leave +++++");
}

void FenroThriftHiveThreadSafeClient::execute(const std::string& in_query)
{
    if (IsParameterLineOn())
    {
        // Server-side properties travel as "set key=value"; their values can be credentials.
        // A statement with parameter values written in is shown as its scope gives it.
        const std::string* shown = FenroStatementLogScope::Current();
        // Only the logged text is replaced and masked; the server gets in_query as it came.
        TALVO_LOG_INFO(m_logger, LOG_NAMESPACE, LOG_CLASS, "execute", "\n    query = %s",
                       FenroUtils::MaskSetStatementValue((nullptr != shown) ? *shown : in_query).c_str());
    }
    // The qualified name calls the generated version directly. A plain execute would dispatch back
    // to this override and enter Forward again without end.
    Forward("execute", [&]() { ThriftHiveClient::execute(in_query); });
}

void FenroThriftHiveThreadSafeClient::fetchOne(std::string& out_row)
{
    Forward("fetchOne", [&]() { ThriftHiveClient::fetchOne(out_row); });
}

void FenroThriftHiveThreadSafeClient::fetchN(std::vector<std::string>& out_rows, const int32_t in_numRows)
{
    // Sent once per block of rows: the debug trace alone does not write it.
    if (m_logger->GetLogLevel() >= LOG_DEBUG)
    {
        TALVO_LOG_INFO(m_logger, LOG_NAMESPACE, LOG_CLASS, "fetchN", "\n    numRows = %s",
                       std::to_string(in_numRows).c_str());
    }
    Forward("fetchN", [&]() { ThriftHiveClient::fetchN(out_rows, in_numRows); });
}

void FenroThriftHiveThreadSafeClient::fetchAll(std::vector<std::string>& out_rows)
{
    Forward("fetchAll", [&]() { ThriftHiveClient::fetchAll(out_rows); });
}

void FenroThriftHiveThreadSafeClient::getSchema(hive::Schema& out_schema)
{
    Forward("getSchema", [&]() { ThriftHiveClient::getSchema(out_schema); });
}

void FenroThriftHiveThreadSafeClient::clean()
{
    Forward("clean", [&]() { ThriftHiveClient::clean(); });
}

void FenroThriftHiveThreadSafeClient::get_all_databases(std::vector<std::string>& out_names)
{
    Forward("get_all_databases", [&]() { ThriftHiveClient::get_all_databases(out_names); });
}

void FenroThriftHiveThreadSafeClient::get_all_tables(std::vector<std::string>& out_names,
                                                     const std::string& in_dbName)
{
    if (IsParameterLineOn())
    {
        TALVO_LOG_INFO(m_logger, LOG_NAMESPACE, LOG_CLASS, "get_all_tables", "\n    db_name = %s", in_dbName.c_str());
    }
    // Capturing by reference works because Forward runs the lambda before it returns.
    Forward("get_all_tables", [&]() { ThriftHiveClient::get_all_tables(out_names, in_dbName); });
}

void FenroThriftHiveThreadSafeClient::get_schema(std::vector<hive::FieldSchema>& out_fields,
                                                 const std::string& in_dbName, const std::string& in_tableName)
{
    if (IsParameterLineOn())
    {
        TALVO_LOG_INFO(m_logger, LOG_NAMESPACE, LOG_CLASS, "get_schema", "\n    db_name = %s\n    table_name = %s",
                       in_dbName.c_str(), in_tableName.c_str());
    }
    Forward("get_schema", [&]() { ThriftHiveClient::get_schema(out_fields, in_dbName, in_tableName); });
}
}
}
