/*
 * Keeps one HiveServer2 session for a connection, hands its handle to callers, and also sets up
 * HiveServer1 sessions. The constructor fills a reusable TOpenSessionReq; GetSession sends it when
 * no session is open, settles the protocol version, applies properties, catalog and schema, and
 * afterwards returns the stored handle. A null m_openSessionResp is what "no session" means
 * throughout. m_lock guards the session and stays held during calls to the server, while
 * m_requestLock covers just short reads and writes of the request. After the server loses a
 * session, OpenNewSession drops it, GetSession replays the settings collected through
 * NoteStatement, and the resulting warnings are posted once the locks are free.
 */
#include "Fenro/HiveClient/FenroSessionManager.h"

#include "DriverSupport/Logging/DSLogger.h"
#include "Fenro/Core/FenroCurrentDatabaseManager.h"
#include "Fenro/Core/FenroSSPropertyManager.h"
#include "Fenro/Core/FenroTCLIServiceUtils.h"
#include "Fenro/HiveClient/FenroHiveCxnFactory.h"
#include "Fenro/HiveClient/FenroHiveCxnPool.h"
#include "Fenro/HiveClient/FenroTCLIServiceIf.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroText.h"
#include "Fenro/Utils/FenroUtils.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/IWarningListener.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "Protocol/ThriftHive.h"

#include <thrift/protocol/TProtocolException.h>
#include <thrift/transport/TTransportException.h>

#include <algorithm>
#include <cctype>

using namespace Talvo::Support;
namespace hs2 = apache::hive::service::cli::thrift;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "GVSessionManager";
    const char* const SSP_CATALOG_KEY = "velmora.catalog";
    // Stands in as the current catalog when the server has no catalogs. Where the server does have
    // them, a request for this name is passed over unless a setting says it is valid there too.
    const char* const SYNTHETIC_CATALOG = "SPARK";
    // Asked for in the next OpenSession after a server answered with an empty catalog name, see
    // InitializeCatalog.
    const char* const EMPTY_CATALOG_REPLACEMENT = "hive_metastore";
    const char* const DEFAULT_DATABASE = "default";
    // Highest version the driver asks for. A first session that comes back with a newer one is
    // closed and opened again at this version.
    const talvo_int32 MAX_CLIENT_PROTOCOL = hs2::TProtocolVersion::SPARK_CLI_SERVICE_PROTOCOL_V8;


    // CloseSession waits for a server that froze at most the cancel time-out, or what is left of
    // the disconnect under way (at least a millisecond: 0 is no bound); the socket's own bound
    // (none after connect) is given back after it.
    int CloseBound(const FenroSettings& in_settings, const FenroHiveCxnPool& in_pool)
    {
        // Seconds to milliseconds, with a setting of zero or less counted as one second, so the
        // close is bounded whatever the setting.
        const int own = std::max(1, in_settings.m_cancelTimeout) * 1000;
        const talvo_int64 teardown = in_pool.GetTeardownDeadline();
        if (0 == teardown)
        {
            return own;
        }
        const talvo_int64 left = teardown - FenroTCLIServiceIf::SteadyNowMilliseconds();
        // With a cancel time-out of 5 the own bound is 5000: 1200 ms left of the disconnect gives
        // 1200, 9000 left gives 5000, and a deadline passed 300 ms ago gives -300 and so 1.
        return static_cast<int>(std::max<talvo_int64>(1, std::min<talvo_int64>(own, left)));
    }

    // Gives the bound in milliseconds to put back after a close: 30 becomes 30000, while zero and
    // negative settings become 0, which is no bound.
    int RestoredBound(const FenroSettings& in_settings)
    {
        return std::max(0, in_settings.m_socketTimeout) * 1000;
    }

    // Throws a general error whose message key belongs to the Thrift extension component. Being
    // noreturn, it lets callers end a branch with it and go on as if the condition were settled.
    [[noreturn]] void ThrowTE(const wchar_t* in_key, std::vector<talvo_wstring> in_parameters = {})
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR, talvo_wstring(in_key), in_parameters));
    }


    /// A name the server reads as an identifier without quotes: letters, digits, underscores,
    /// and dots between catalog and schema.
    bool IsBareName(const std::string& in_name)
    {
        // An empty name is not bare, so it is sent in back quotes and not as a "use" with nothing
        // after it.
        if (in_name.empty())
        {
            return false;
        }
        for (const char c : in_name)
        {
            // The cast matters: isalnum is undefined for a negative char, which a byte of a UTF-8
            // name can be. "sales.q1" passes, "my-db" does not because of the hyphen.
            if (!std::isalnum(static_cast<unsigned char>(c)) && ('_' != c) && ('.' != c))
            {
                return false;
            }
        }
        return true;
    }

    /// The error of a schema the server refused twice: unknown (a syntax or semantic error), or
    /// not settable.
    [[noreturn]] void ThrowSchemaError(const ErrorException& in_retryError, const std::string& in_schema,
                                       const std::string& in_firstText, const std::string& in_retryText)
    {
        // The retry's state alone chooses the message. A syntax or access error names just the
        // schema; any other error carries the texts of both attempts, so the user can tell why the
        // plain and the quoted form failed.
        if (DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION == in_retryError.GetStateKey())
        {
            TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroIncorrectDatabaseError"),
                                       std::vector<talvo_wstring>{ Wide(in_schema) }));
        }
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroSetInitialDatabaseError"),
                                   std::vector<talvo_wstring>{ Wide(in_schema), Wide(in_firstText), Wide(in_retryText) }));
    }

    bool HasLineBreakOrNul(const std::string& in_text)
    {
        // The length 3 is needed: without it the string would be built up to the NUL and the
        // search would miss that character.
        return std::string::npos != in_text.find_first_of(std::string("\r\n\0", 3));
    }

    const char* const SUBSTITUTE_KEY = "spark.sql.variable.substitute";

    // Spark substitutes ${...} in the OpenSession configuration's values and in statement text
    // unless spark.sql.variable.substitute is false.
    bool HoldsVariableReference(const std::pair<const std::string, std::string>& in_property)
    {
        // The opening "${" is enough, closed or not, and a key counts as much as a value, because
        // both become part of the statement text.
        return (std::string::npos != in_property.first.find("${")) ||
               (std::string::npos != in_property.second.find("${"));
    }

    /// Runs a HiveServer1 statement. A refusal by the server (its exception, or an exception
    /// reply) gives false and its text; a lost connection propagates.
    bool TryHS1Statement(Apache::Hadoop::Hive::ThriftHiveIf& in_cxn, const std::string& in_statement,
                         const FenroSettings& in_settings, std::string& out_error)
    {
        // The handlers go from special to general. Transport and protocol exceptions derive from
        // TException too, so if the last handler came first, a dead connection would be reported
        // as a refusal and the caller would carry on with it.
        try
        {
            ExecuteHS1Statement(in_cxn, in_statement, in_settings);
            return true;
        }
        catch (const apache::thrift::transport::TTransportException&)
        {
            throw;
        }
        catch (const apache::thrift::protocol::TProtocolException&)
        {
            throw;
        }
        catch (const Apache::Hadoop::Hive::HiveServerException& e)
        {
            // HiveServerException carries the server's text in its message field, which is why it
            // is caught apart from the general TException below. out_error is left as it was when
            // the statement succeeds.
            out_error = e.message;
        }
        catch (const apache::thrift::TException& e)
        {
            out_error = e.what();
        }
        return false;
    }

    // Compares identity exactly: both identifier parts must match, and the protocol version must
    // be set in both or in neither. The version's value is compared just when it is set, since an
    // unset field holds no answer from the server.
    bool IsSameSession(const hs2::TSessionHandle& in_left, const hs2::TSessionHandle& in_right)
    {
        return (in_left.sessionId.guid == in_right.sessionId.guid) &&
               (in_left.sessionId.secret == in_right.sessionId.secret) &&
               (in_left.__isset.serverProtocolVersion == in_right.__isset.serverProtocolVersion) &&
               (!in_left.__isset.serverProtocolVersion ||
                (in_left.serverProtocolVersion == in_right.serverProtocolVersion));
    }
}

// Prepares the request but contacts no server. The log, settings, pool and database manager are
// held by reference and must outlive this object. Construction fails with an ErrorException on a
// property that cannot be sent as a statement, or on an empty user catalog that the settings do
// not allow.
FenroSessionManager::FenroSessionManager(ILogger& in_log, FenroSettings& in_settings, FenroHiveCxnPool& in_pool,
                                         FenroCurrentDatabaseManager& in_currentDatabaseManager,
                                         IWarningListener* in_warningListener,
                                         const std::vector<FenroSSPropertyManager*>* in_ssPropertyManagers) :
    m_log(in_log),
    m_settings(in_settings),
    m_pool(in_pool),
    m_openSessionReq(new hs2::TOpenSessionReq()),
    m_currentDatabaseManager(in_currentDatabaseManager),
    m_warningListener(in_warningListener),
    m_ssPropertyManagers(in_ssPropertyManagers),
    m_isProtocolFixed(false),
    m_isReinitialize(false),
    m_isServerInfoRetrieved(false)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "GVSessionManager");
    const std::map<std::string, std::string>& properties = m_settings.m_serverSideProperties;
    const auto sspCatalog = properties.find(SSP_CATALOG_KEY);
    // Without the property m_sspCatalog stays null, which later differs from a catalog given as an
    // empty string: null offers no fallback catalog, empty is one the settings may allow.
    if (properties.end() != sspCatalog)
    {
        m_sspCatalog = Wide(sspCatalog->second);
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "GVSessionManager",
                        "The catalog that will be set by the velmora.catalog server side property: %s",
                        sspCatalog->second.c_str());
    }
    // A property sent as the text of a statement (all of them with queries, those holding
    // "${" always): a line break or NUL would let a value end the statement and start another.
    for (const auto& property : properties)
    {
        // Properties that travel as entries of the request's configuration map are not checked,
        // because they do not become statement text.
        if ((m_settings.m_isApplySSPWithQueries || HoldsVariableReference(property)) &&
            (HasLineBreakOrNul(property.first) || HasLineBreakOrNul(property.second)))
        {
            TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR,
                                       talvo_wstring(L"FenroInvalidServerSidePropertyError"),
                                       std::vector<talvo_wstring>{ Wide(property.first) }));
        }
    }

    hs2::TOpenSessionReq& request = *m_openSessionReq;
    // Kept in the struct although the field is marked unset below and so not sent.
    // GetProtocolVersion returns it while no session is open, and GetSession compares it with the
    // version the server answers.
    request.client_protocol = hs2::TProtocolVersion::HIVE_CLI_SERVICE_PROTOCOL_V1;
    request.connectionProperties["UseNativeQuery"] = m_settings.m_useNativeQueryText;
    request.connectionProperties["UseProxy"] = m_settings.m_proxy ? "1" : "0";
    request.__isset.connectionProperties = true;
    TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "GVSessionManager",
                    "Setting __isset.client_protocol=false to get highest supported version from server.");
    // The assignment above left this flag alone; clearing it makes sure the first request names no
    // version. It turns true through __set_client_protocol once a version is fixed.
    request.__isset.client_protocol = false;
    request.__set_canUseMultipleCatalogs(m_settings.m_isEnableMultipleCatalogsSupport);
    InitializeInitialNamespace();

    if (!m_settings.m_isApplySSPWithQueries)
    {
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "GVSessionManager",
                        "Apply SSP via SessionReq configuration field.");
        // Those holding "${" are set by statements once the session is open, with Spark's
        // substitution off.
        std::map<std::string, std::string> configuration;
        // When properties go in the request, the ones skipped here are picked up by
        // ApplyServerSidePropertiesWithQueries, called with in_isReferencesOnly true.
        for (const auto& property : properties)
        {
            if (!HoldsVariableReference(property))
            {
                configuration.insert(property);
            }
        }
        // Replaces the whole map, so the delegation user has to be added after this point or it
        // would be lost.
        request.__set_configuration(configuration);
    }
    else if (m_settings.m_isForceVelmoraCatalogSspToConfOverlay && !m_sspCatalog.IsNull())
    {
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "GVSessionManager",
                        "Adding velmora.catalog to the confOverlay of TOpenSessionReq.");
        // The other properties are sent as statements in this mode; the catalog alone goes with
        // the request, and ApplyServerSideProperty leaves it out of the statements.
        request.configuration[SSP_CATALOG_KEY] = m_sspCatalog.GetAsAnsiString(ENC_UTF8);
        request.__isset.configuration = true;
    }
    if (!m_settings.m_delegationUid.empty())
    {
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "GVSessionManager", "Applying Delegation UID: %s",
                        m_settings.m_delegationUid.c_str());
        // Assigned, not inserted, so the delegation setting wins over a server-side property of
        // the same key.
        request.configuration["hive.server2.proxy.user"] = m_settings.m_delegationUid;
        request.__isset.configuration = true;
    }
    // User name and password on the binary transport: the user name always, the password only
    // where TLS protects it.
    if ((3 == m_settings.m_authMech) && (ThriftExtension::TE_TRANSPORT_BINARY == m_settings.m_transportMode))
    {
        request.__set_username(m_settings.m_userName);
        if (m_settings.m_sslSettings.m_isSslEnabled)
        {
            request.__set_password(m_settings.m_password);
        }
    }
}

// Closes the session if one is still open. Nothing may escape a destructor, so a failure to get a
// connection ends in the handler, which aborts the pool's connections. No lock is taken: other
// threads must be done with the object by now.
FenroSessionManager::~FenroSessionManager()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "~GVSessionManager");
    // With no session there is nothing to send, and no connection is borrowed from the pool just
    // to find that out.
    if (m_openSessionResp.IsNull())
    {
        return;
    }
    try
    {
        // The connection that opened the session closes it: a new one would wait on a server
        // that froze, each of its exchanges the cancel time-out at most.
        bool isBroken = false;
        if (FenroTCLIServiceIf* opening = m_pool.GetCurrentSessionCxn())
        {
            isBroken = CleanUp(*opening);
        }
        else
        {
            // Declared before the connection is asked for, so the cap is in place while the pool
            // obtains one and is released after the connection is given back. CleanUp uses this
            // connection, since the pool knows no opening one in this branch.
            FenroSocketTimeoutCap cap(CloseBound(m_settings, m_pool));
            AutoPtr<FenroPooledHS2Cxn> cxn(m_pool.GetHS2Cxn());
            isBroken = CleanUp(*cxn->Get());
        }
        // A server that did not answer the close is not waited for again as each connection
        // closes (a TLS close waits for the server's close notification).
        if (isBroken)
        {
            m_pool.AbortHS2Cxns();
        }
    }
    catch (...)
    {
        // No connection could carry the close: the server is not waited for either.
        m_pool.AbortHS2Cxns();
    }
}

void FenroSessionManager::InitializeInitialNamespace()
{
    // Set by hand because __set_catalogName and __set_schemaName mark fields inside the namespace,
    // not the namespace itself. Without it Thrift would leave both names out of the request.
    m_openSessionReq->__isset.initialNamespace = true;
    // A catalog is named just when the user chose one; otherwise the server decides and reports
    // its choice in the reply.
    if (m_settings.m_isEnableMultipleCatalogsSupport && m_settings.m_isCatalogSetByUser)
    {
        SetCatalogInInitialNamespace(m_settings.m_initialCatalog);
    }
    SetSchemaInInitialNamespace(m_settings.m_database);
}

// Writes the catalog for the next OpenSession, or leaves the request as it is when catalogs are
// off or the name is the synthetic one. The tests run before the lock is taken and their order
// counts: an empty name is an error only when catalogs are enabled.
void FenroSessionManager::SetCatalogInInitialNamespace(const std::string& in_catalog)
{
    TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "SetCatalogInInitialNamespace",
                    "Attempting to set %s to TOpenSessionReq.initialNamespace.catalogName.", in_catalog.c_str());
    if (!m_settings.m_isEnableMultipleCatalogsSupport)
    {
        return;
    }
    if (in_catalog.empty() && !m_settings.m_isAllowEmptyStringCurrentCatalog)
    {
        ThrowTE(L"TEEmptyStringAsCurrentCatalogError");
    }
    // The comparison ignores case, so "spark" is passed over as well. The server then picks its
    // own catalog and InitializeCatalog adopts the one in its reply.
    if (IsEqualCI(in_catalog, SYNTHETIC_CATALOG) && !m_settings.m_isSyntheticCatalogValidServerSideCurrentCatalog)
    {
        return;
    }
    TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "SetCatalogInInitialNamespace",
                    "Setting %s to TOpenSessionReq.initialNamespace.catalogName.", in_catalog.c_str());
    CriticalSectionLock lock(m_requestLock);
    m_openSessionReq->initialNamespace.__set_catalogName(in_catalog);
}

void FenroSessionManager::SetSchemaInInitialNamespace(const std::string& in_schema)
{
    TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "SetSchemaInInitialNamespace",
                    "Setting %s to TOpenSessionReq.initialNamespace.schemaName.", in_schema.c_str());
    CriticalSectionLock lock(m_requestLock);
    m_openSessionReq->initialNamespace.__set_schemaName(in_schema);
}

// Returns a copy, so the caller can send it to the server without holding m_requestLock while
// another thread changes the namespace.
hs2::TOpenSessionReq FenroSessionManager::GetOpenSessionRequest()
{
    CriticalSectionLock lock(m_requestLock);
    return *m_openSessionReq;
}

// The switch is rewritten by SetProtocolDependentSettings while GetSession holds m_lock, so the
// lock makes a caller wait for an open in progress and see the value that belongs to the session.
bool FenroSessionManager::IsDirectResultsInUse()
{
    CriticalSectionLock lock(m_lock);
    return m_settings.m_isUseDirectResults;
}

bool FenroSessionManager::IsSessionOpen()
{
    CriticalSectionLock lock(m_lock);
    return !m_openSessionResp.IsNull();
}

// Before a session is open this is the version held in the request: HiveServer2 V1 at first, later
// the one fixed from the Hive version or an earlier session. With a session it is what the server
// answered.
talvo_int32 FenroSessionManager::GetProtocolVersion()
{
    CriticalSectionLock lock(m_lock);
    return m_openSessionResp.IsNull() ? m_openSessionReq->client_protocol
                                      : m_openSessionResp->serverProtocolVersion;
}

// Only raises a flag; the work is done by the next GetSession, on the same session. Nothing is
// flagged when no session is open, because a new one is initialized in full anyway.
void FenroSessionManager::ReinitializeSession()
{
    if (!m_openSessionResp.IsNull())
    {
        m_isReinitialize.store(true);
    }
}

// Ends the session for good from the driver's side, even if the server does not answer. A later
// GetSession opens a new one.
void FenroSessionManager::CloseSession(FenroTCLIServiceIf& in_cxn)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "CloseSession");
    CriticalSectionLock lock(m_lock);
    CleanUp(in_cxn);
}

// Closes the session and forgets it whatever the server says. Returns whether the connection that
// carried the close is broken, which the destructor uses to avoid waiting on the same server
// again. Callers hold m_lock, except the destructor. With no session it returns false and touches
// nothing.
bool FenroSessionManager::CleanUp(FenroTCLIServiceIf& in_cxn)
{
    if (m_openSessionResp.IsNull())
    {
        return false;
    }
    FenroTCLIServiceIf* opening = m_pool.GetCurrentSessionCxn();
    // in_cxn is the second choice: the connection that opened the session is preferred whenever
    // the pool still records one.
    FenroTCLIServiceIf* target = (nullptr != opening) ? opening : &in_cxn;
    try
    {
        // The object needs a name, as an unnamed temporary would end before the call it is to
        // bound. It goes out of scope with the try block, on success and on failure.
        const FenroRpcTimeoutScope bound(*target, CloseBound(m_settings, m_pool), RestoredBound(m_settings));
        FenroTCLIServiceUtils::CloseSession(m_openSessionResp->sessionHandle, *target);
    }
    catch (...)
    {
        // A failed close is logged and dropped, since the session is given up in either case and
        // an exception would keep the state below from being reset.
        TALVO_LOG_TRACE(&m_log, LOG_NAMESPACE, LOG_CLASS, "CleanUp", "Error occurred while closing session.");
    }
    // Read before the pool is told to forget the opening connection; target is not used after
    // that.
    const bool isBroken = target->IsBroken();
    if (nullptr != opening)
    {
        m_pool.ClearCurrentSessionCxn();
    }
    // Every test for an open session looks at this pointer, so clearing it makes the next
    // GetSession open a new one. A reinitialization still pending was meant for the old session
    // and is cancelled with it.
    m_openSessionResp.Attach(nullptr);
    m_isReinitialize.store(false);
    return isBroken;
}

// Closes a session that was opened but will not be used, on the connection given. Unlike CleanUp
// it leaves the pool's record of the opening connection and the reinitialize flag alone:
// SendOpenSession calls it before that record is made, and InitializeCatalog clears the record
// itself.
void FenroSessionManager::AbandonSession(FenroTCLIServiceIf& in_cxn)
{
    if (m_openSessionResp.IsNull())
    {
        return;
    }
    try
    {
        const FenroRpcTimeoutScope bound(in_cxn, CloseBound(m_settings, m_pool), RestoredBound(m_settings));
        FenroTCLIServiceUtils::CloseSession(m_openSessionResp->sessionHandle, in_cxn);
    }
    catch (...)
    {
        TALVO_LOG_TRACE(&m_log, LOG_NAMESPACE, LOG_CLASS, "AbandonSession", "Error occurred while closing session.");
    }
    m_openSessionResp.Attach(nullptr);
}

// Opens a session and leaves m_openSessionResp set on success. On any exception it is null again,
// so a failed attempt cannot be taken for an open session.
void FenroSessionManager::SendOpenSession(FenroTCLIServiceIf& in_cxn)
{
    // The reply object has to exist before the call, which fills it in. That is why both handlers
    // below must clear it.
    m_openSessionResp.Attach(new hs2::TOpenSessionResp());
    try
    {
        in_cxn.OpenSession(*m_openSessionResp, GetOpenSessionRequest());
    }
    catch (...)
    {
        m_openSessionResp.Attach(nullptr);
        throw;
    }
    try
    {
        // A status of failure means the server opened nothing, so the reply is dropped without a
        // close.
        FenroTCLIServiceUtils::ThrowOnNotSuccess(m_openSessionResp->status, "OpenSession", m_log, m_settings);
    }
    catch (...)
    {
        m_openSessionResp.Attach(nullptr);
        throw;
    }
    try
    {
        CheckMultipleCatalogsSupport();
    }
    catch (...)
    {
        // The server opened a session that this connection will not use: close it first.
        AbandonSession(in_cxn);
        throw;
    }
}

// Returns the handle of the open session, opening and initializing one first if needed. The
// reference points into m_openSessionResp and is good only until that session is closed or
// replaced; OpenNewSession copies it for this reason. m_lock is held to the end, so of several
// threads arriving together one opens the session and the rest find it.
hs2::TSessionHandle& FenroSessionManager::GetSession(FenroTCLIServiceIf& in_cxn)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "GetSession");
    CriticalSectionLock lock(m_lock);
    // Written under both locks, read under either; the namespace may change under the request
    // lock alone, which is never held across a call to the server.
    hs2::TOpenSessionReq& request = *m_openSessionReq;
    if (!m_isServerInfoRetrieved)
    {
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "GetSession",
                        "Setting SERVER_NAME and DBMS_VER in OpenSession getInfos field.");
        {
            CriticalSectionLock requestLock(m_requestLock);
            // The order fixes how the answer is read below: index 0 is the server name, index 1
            // the version. The request is repeated with each open until both have arrived once.
            request.__set_getInfos({ hs2::TGetInfoType::CLI_SERVER_NAME, hs2::TGetInfoType::CLI_DBMS_VER });
        }
    }
    // A Hive version known in advance settles the protocol without asking. It is done once, as
    // m_isProtocolFixed then stays true.
    if (m_settings.m_isHiveVersionDetermined && !m_isProtocolFixed)
    {
        const talvo_uint16 major = m_settings.m_hiveMajorVersion;
        const talvo_uint16 minor = m_settings.m_hiveMinorVersion;
        // Hive 0.11 and older map to V1, 0.12 to V3, 0.13 and later 0.x to V6, and 1.0 and 1.1 to
        // V6. From 1.2 on, this starting value stays.
        talvo_int32 version = MAX_CLIENT_PROTOCOL;
        if (0 == major)
        {
            version = (minor < 12) ? hs2::TProtocolVersion::HIVE_CLI_SERVICE_PROTOCOL_V1
                                   : ((12 == minor) ? hs2::TProtocolVersion::HIVE_CLI_SERVICE_PROTOCOL_V3
                                                    : hs2::TProtocolVersion::HIVE_CLI_SERVICE_PROTOCOL_V6);
        }
        else if ((1 == major) && (minor < 2))
        {
            version = hs2::TProtocolVersion::HIVE_CLI_SERVICE_PROTOCOL_V6;
        }
        {
            CriticalSectionLock requestLock(m_requestLock);
            request.__set_client_protocol(static_cast<hs2::TProtocolVersion::type>(version));
        }
        m_isProtocolFixed = true;
        // An open session that speaks less than the detected version is closed, and the code below
        // then finds none and opens another. A session at the same or a newer version is kept.
        if (!m_openSessionResp.IsNull() && (m_openSessionResp->serverProtocolVersion < version))
        {
            TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "GetSession",
                            "Closing current session because protocol version detected %s is different from the "
                            "current protocol version %s.",
                            std::to_string(version).c_str(),
                            std::to_string(m_openSessionResp->serverProtocolVersion).c_str());
            CleanUp(in_cxn);
        }
    }
    if (!m_openSessionResp.IsNull())
    {
        // The session itself is kept; its properties, catalog and schema are applied again.
        // InitializeHS2Session lowers the flag even when it throws.
        if (m_isReinitialize.load())
        {
            InitializeHS2Session(in_cxn);
        }
        return m_openSessionResp->sessionHandle;
    }

    TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "GetSession", "Getting new session handle.");
    if (m_settings.m_isPassMaxProtocolVerInOpenSessionReq)
    {
        {
            CriticalSectionLock requestLock(m_requestLock);
            // Announces the maximum in a separate field, leaving client_protocol as it was, so the
            // comparisons below still see the earlier value.
            request.__set_client_protocol_i64(MAX_CLIENT_PROTOCOL);
        }
    }
    SendOpenSession(in_cxn);
    talvo_int32 serverVersion = m_openSessionResp->serverProtocolVersion;
    // The server answered with a version the driver knows, so it is adopted and named in later
    // requests. SetProtocolDependentSettings must follow SendOpenSession, because it reads
    // m_isServerSupportsCatalogs, which the catalog check in there sets.
    if (!m_isProtocolFixed && (serverVersion <= MAX_CLIENT_PROTOCOL))
    {
        m_isProtocolFixed = true;
        {
            CriticalSectionLock requestLock(m_requestLock);
            request.__set_client_protocol(static_cast<hs2::TProtocolVersion::type>(serverVersion));
        }
        SetProtocolDependentSettings(serverVersion);
    }
    else if (m_isProtocolFixed)
    {
        // Fixed before this session (a known Hive version, or an earlier session): the switches
        // still follow the version this session speaks.
        SetProtocolDependentSettings(serverVersion);
    }
    // Recorded before any further step can fail, so a later close goes out on the connection that
    // opened the session. The CleanUp below already relies on it.
    m_pool.SetSessionOpeningCxn(in_cxn);
    // Reached when the first answer is newer than the maximum and nothing fixed the version
    // before. The request must be changed before the second open, and the close comes between so
    // that the server does not keep the first session.
    if (!m_isProtocolFixed && (request.client_protocol < serverVersion))
    {
        // The server speaks a newer version than the driver asks for: open again at ours.
        {
            CriticalSectionLock requestLock(m_requestLock);
            request.__set_client_protocol(static_cast<hs2::TProtocolVersion::type>(MAX_CLIENT_PROTOCOL));
        }
        CleanUp(in_cxn);
        m_isProtocolFixed = true;
        SendOpenSession(in_cxn);
        serverVersion = m_openSessionResp->serverProtocolVersion;
        SetProtocolDependentSettings(serverVersion);
        // CleanUp cleared the pool's record together with the first session, so it is made again
        // for the second.
        m_pool.SetSessionOpeningCxn(in_cxn);
    }
    // Both values are needed, since they are read by position. With another count nothing is taken
    // over, and the next open asks again.
    if (m_openSessionResp->__isset.getInfos && (2 == m_openSessionResp->getInfos.size()))
    {
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "GetSession",
                        "Retrieving SERVER_NAME and DBMS_VER from OpenSession getInfos field.");
        m_settings.m_serverName = m_openSessionResp->getInfos[0].stringValue;
        m_settings.m_serverVersion = m_openSessionResp->getInfos[1].stringValue;
        {
            CriticalSectionLock requestLock(m_requestLock);
            // Only the flag is cleared: the list stays in the struct but is no longer sent.
            request.__isset.getInfos = false;
        }
        m_isServerInfoRetrieved = true;
    }
    InitializeHS2Session(in_cxn);
    // Comes after the normal initialization on purpose: settings the application made with SET are
    // run after the server-side properties and so win over them where the keys are the same.
    if (m_isSessionLost)
    {
        RestoreAfterLoss(in_cxn);
    }
    return m_openSessionResp->sessionHandle;
}

// For a caller whose handle the server no longer accepts: io_handle goes in as the lost handle and
// comes back as a usable one. The warnings about what was lost go to in_listener, or to the
// manager's own listener if that is null.
void FenroSessionManager::OpenNewSession(hs2::TSessionHandle& io_handle, FenroTCLIServiceIf& in_cxn,
                                         IWarningListener* in_listener)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "OpenNewSession");
    {
        CriticalSectionLock lock(m_lock);
        // The stored session is dropped only if it is the one the caller lost. If another thread
        // has already replaced it, the handles differ and the caller simply receives the newer
        // session, which is not closed under the other thread.
        if (!m_openSessionResp.IsNull() && IsSameSession(m_openSessionResp->sessionHandle, io_handle))
        {
            TALVO_LOG_WARNING(&m_log, LOG_NAMESPACE, LOG_CLASS, "OpenNewSession",
                              "The server no longer knows the session; a new one is opened.");
            CleanUp(in_cxn);
            // Tells the next GetSession that the session it opens replaces a lost one and needs
            // the application's settings again.
            m_isSessionLost = true;
        }
    }
    io_handle = GetSession(in_cxn);
    // Posted after GetSession has released m_lock, so the listener is not called while the session
    // is locked.
    PostSessionLoss(in_listener);
}

// Takes no session lock here; the record of changes has a lock of its own, so noting a statement
// does not wait for an open in progress.
void FenroSessionManager::NoteStatement(const std::string& in_statement)
{
    m_changes.NoteStatement(in_statement);
}

// Runs inside GetSession, with m_lock held and the new session already initialized. It replays the
// noted settings and prepares the report that PostSessionLoss delivers later.
void FenroSessionManager::RestoreAfterLoss(FenroTCLIServiceIf& in_cxn)
{
    m_isSessionLost = false;
    SessionLoss loss;
    loss.m_isPending = true;
    // Must be read before StartNewSession below, which empties the list of temporary objects.
    loss.m_lostObjects = m_changes.GetTemporaryObjects();
    // Each statement is run as the application wrote it, and its key goes to one of two lists by
    // the result. If SET a is accepted and SET b refused, m_setAgain holds a and m_refused holds
    // b. GetSettings returns a copy, so statements noted meanwhile do not disturb the loop.
    for (const std::pair<std::string, std::string>& setting : m_changes.GetSettings())
    {
        // Values can be credentials: the log names the key only.
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "RestoreAfterLoss", "Setting again: %s=*****",
                        setting.first.c_str());
        (RunSessionStatement(in_cxn, setting.second) ? loss.m_setAgain : loss.m_refused).push_back(setting.first);
    }
    // Refused settings are forgotten, so another loss does not try them again or report them
    // twice.
    m_changes.StartNewSession(loss.m_refused);
    m_loss = loss;
    // Raised last, after the report is complete, because PostSessionLoss looks at this flag
    // without the lock.
    m_isLossPending.store(true);
}

void FenroSessionManager::PostSessionLoss(IWarningListener* in_listener)
{
    // A quick exit without the lock when nothing is waiting to be reported.
    if (!m_isLossPending.load())
    {
        return;
    }
    SessionLoss loss;
    {
        CriticalSectionLock lock(m_lock);
        // Swapping with an empty report under the lock means that, of two threads that both saw
        // the flag, one takes the report and the other finds m_isPending false and returns.
        std::swap(loss, m_loss);
        m_isLossPending.store(false);
    }
    IWarningListener* listener = (nullptr != in_listener) ? in_listener : m_warningListener;
    // Without a listener the report is dropped; it has been taken out of m_loss and is not kept
    // for a later call.
    if (!loss.m_isPending || (nullptr == listener))
    {
        return;
    }
    // Posts one warning, with the names joined as "a, b" in a single parameter. An empty list
    // gives no parameter at all, as the reopening message is called with.
    const auto post = [listener](const wchar_t* in_key, const std::vector<std::string>& in_names) {
        std::string list;
        for (const std::string& name : in_names)
        {
            list += (list.empty() ? "" : ", ") + name;
        }
        std::vector<talvo_wstring> parameters;
        if (!list.empty())
        {
            parameters.push_back(Wide(list));
        }
        listener->PostWarning(DIAG_GENERAL_WARNING, FENRO_ERROR, talvo_wstring(in_key), parameters, NO_ROW_NUMBER,
                              NO_COLUMN_NUMBER);
    };
    // The reopening is reported first, since the other warnings explain its effects. Those are
    // posted only when they have names to show.
    post(L"FenroSessionReopened", {});
    if (!loss.m_setAgain.empty())
    {
        post(L"FenroSessionSettingsSetAgain", loss.m_setAgain);
    }
    if (!loss.m_refused.empty())
    {
        post(L"FenroSessionSettingsRefused", loss.m_refused);
    }
    if (!loss.m_lostObjects.empty())
    {
        post(L"FenroSessionObjectsLost", loss.m_lostObjects);
    }
}

// Records whether the server uses catalogs, an unset field counting as no. A server that uses them
// without being asked is an error; the opposite is not, and InitializeCatalog then falls back to
// the synthetic catalog.
void FenroSessionManager::CheckMultipleCatalogsSupport()
{
    const bool serverUsesCatalogs =
        m_openSessionResp->__isset.canUseMultipleCatalogs && m_openSessionResp->canUseMultipleCatalogs;
    m_settings.m_isServerSupportsCatalogs = serverUsesCatalogs;
    if (serverUsesCatalogs && !m_settings.m_isEnableMultipleCatalogsSupport)
    {
        // Taken back before the throw, so the settings do not claim catalog support for a session
        // that is about to be closed.
        m_settings.m_isServerSupportsCatalogs = false;
        ThrowTE(L"TEServerEnabledMultipleCatalogsButDriverDidNotRequestError");
    }
}

// Derives feature switches from the version of the session. Version 0xA501 allows direct results
// but not the two listing switches, 0xA502 adds those, 0xA503 adds the native query when its
// setting is "2", and 0xA504 adds the catalog property if the server has catalogs.
void FenroSessionManager::SetProtocolDependentSettings(talvo_int32 in_version)
{
    m_settings.m_isUseDirectResults =
        m_settings.m_enableDirectResults && (in_version > 0xA500) && (in_version <= 0xFFFF);
    const bool isSparkV2 = (in_version > 0xA501);
    m_settings.m_isGlobalTempViewListed = isSparkV2;
    m_settings.m_isEmptyTableTypeReportedAsTable = isSparkV2;
    // A value the user set is left alone, and this step only ever turns the switch on.
    if (m_settings.m_isServerSupportsCatalogs && (in_version >= 0xA504) &&
        !m_settings.m_isServerSupportsVelmoraCatalogSspSetByUser)
    {
        m_settings.m_isServerSupportsVelmoraCatalogSsp = true;
    }
    // With any other text the native query switch keeps the value it already had.
    if ("2" == m_settings.m_useNativeQueryText)
    {
        m_settings.m_useNativeQuery = (in_version > 0xA502);
    }
}

// Brings the open session to the expected state, both for a new session and for one being
// reinitialized. Properties come first, then the catalog, then the schema, because a "use" with a
// plain schema name is resolved in the catalog current at that moment.
void FenroSessionManager::InitializeHS2Session(FenroTCLIServiceIf& in_cxn)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "InitializeHS2Session");
    if (m_openSessionResp.IsNull())
    {
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "InitializeHS2Session", "Session not yet opened.");
        return;
    }
    // Read once, so that all steps below agree on the mode even if ReinitializeSession raises the
    // flag meanwhile.
    const bool isReinitializing = m_isReinitialize.load();
    // Lowers the flag on each way out, exceptions included, so a failing reinitialization is not
    // repeated by every later call. It acts only if the flag was up at the start: a request that
    // arrives during a first initialization is kept for the next GetSession.
    struct ClearFlag
    {
        std::atomic<bool>& m_flag;
        bool m_isSet;
        ~ClearFlag()
        {
            if (m_isSet)
            {
                m_flag.store(false);
            }
        }
    } clearFlag{ m_isReinitialize, isReinitializing };

    // A new session knows only the server-side properties (whose keys may reach the server in
    // lower case, where this one is another key).
    m_settings.m_isEscapedStringLiterals = false;
    // Replays each property into the local settings, also those already sent with the request, so
    // the driver's view starts from the state of a fresh session.
    for (const auto& property : m_settings.m_serverSideProperties)
    {
        FenroUtils::NoteSessionSetting("set " + property.first + "=" + property.second, m_settings);
    }
    // The second argument is true when the rest already went with OpenSession, so that just the
    // properties holding "${" are sent here.
    ApplyServerSidePropertiesWithQueries(in_cxn, !m_settings.m_isApplySSPWithQueries);
    // A reinitialized session is the same session, so the managers are told only of new ones.
    if (!isReinitializing && (nullptr != m_ssPropertyManagers))
    {
        for (FenroSSPropertyManager* manager : *m_ssPropertyManagers)
        {
            if (nullptr != manager)
            {
                manager->NotifyOpenSession();
            }
        }
    }
    InitializeCatalog(in_cxn, isReinitializing);
    InitializeSchema(in_cxn, isReinitializing);
}

// Runs the properties in key order and switches substitution off around each run of those that
// hold "${". For a=1, b=${x}, c=2 the server gets: set a, substitution off, set b, substitution
// restored, set c. Neighbouring references share one off and one restore.
void FenroSessionManager::ApplyServerSidePropertiesWithQueries(FenroTCLIServiceIf& in_cxn,
                                                               bool in_isReferencesOnly)
{
    const std::map<std::string, std::string>& properties = m_settings.m_serverSideProperties;
    bool isSubstitutionOff = false;
    for (const auto& property : properties)
    {
        const bool holdsReference = HoldsVariableReference(property);
        if (in_isReferencesOnly && !holdsReference)
        {
            continue;
        }
        if (holdsReference && !isSubstitutionOff)
        {
            TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "InitializeHS2Session",
                            "Variable substitution off while server-side properties holding ${ are set.");
            RunSessionStatement(in_cxn, std::string("set ") + SUBSTITUTE_KEY + "=false");
            isSubstitutionOff = true;
        }
        else if (!holdsReference && isSubstitutionOff)
        {
            RestoreSubstitution(in_cxn);
            isSubstitutionOff = false;
        }
        ApplyServerSideProperty(in_cxn, property);
    }
    // Needed when the last property sent held a reference, as no later one restored the switch
    // inside the loop.
    if (isSubstitutionOff)
    {
        RestoreSubstitution(in_cxn);
    }
}

// Puts substitution back to what the user's properties say, or resets the key when they do not
// name it. The result is not checked, so a refusal goes unreported.
void FenroSessionManager::RestoreSubstitution(FenroTCLIServiceIf& in_cxn)
{
    const auto given = m_settings.m_serverSideProperties.find(SUBSTITUTE_KEY);
    RunSessionStatement(in_cxn, (m_settings.m_serverSideProperties.end() != given)
                                    ? std::string("set ") + SUBSTITUTE_KEY + "=" + given->second
                                    : std::string("reset ") + SUBSTITUTE_KEY);
}

void FenroSessionManager::ApplyServerSideProperty(FenroTCLIServiceIf& in_cxn,
                                                  const std::pair<const std::string, std::string>& in_property)
{
    // This property already went with OpenSession, so the comparison keeps it from being sent a
    // second time.
    if (m_settings.m_isForceVelmoraCatalogSspToConfOverlay && IsEqualCI(in_property.first, SSP_CATALOG_KEY))
    {
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "InitializeHS2Session",
                        "Skip sending velmora.catalog as query as it's forced to be sent via the confOverlay in "
                        "TOpenSessionReq.");
        return;
    }
    // Values can be credentials: the log names the key only.
    TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "InitializeHS2Session", "Apply SSP with query: set %s=*****",
                    in_property.first.c_str());
    // The text is put together without quoting, which is why the constructor rejects line breaks
    // and NUL in properties sent this way. A refusal becomes a warning and the session stays
    // usable; a broken connection is an exception and does propagate.
    if (!RunSessionStatement(in_cxn, "set " + in_property.first + "=" + in_property.second))
    {
        TALVO_LOG_WARNING(&m_log, LOG_NAMESPACE, LOG_CLASS, "InitializeHS2Session",
                          "The server refused the server-side property %s.", in_property.first.c_str());
        if (nullptr != m_warningListener)
        {
            m_warningListener->PostWarning(DIAG_GENERAL_WARNING, FENRO_ERROR,
                                           talvo_wstring(L"FenroServerSidePropertyRefused"),
                                           std::vector<talvo_wstring>{ Wide(in_property.first) }, NO_ROW_NUMBER,
                                           NO_COLUMN_NUMBER);
        }
    }
}

// Runs one statement on the open session and closes its operation. Returns false when the server
// refuses it, and lets exceptions of the call through. m_openSessionResp must not be null.
bool FenroSessionManager::RunSessionStatement(FenroTCLIServiceIf& in_cxn, const std::string& in_statement)
{
    hs2::TExecuteStatementReq request;
    FenroTCLIServiceUtils::InitializeExecStmtReq(request, m_settings.m_isUseDirectResults,
                                                 m_settings.m_rowsFetchedPerBlock, &m_log);
    request.sessionHandle = m_openSessionResp->sessionHandle;
    request.statement = in_statement;
    hs2::TExecuteStatementResp reply;
    in_cxn.ExecuteStatement(reply, request);
    // With direct results the server can close the operation within its reply, and then there is
    // nothing left to close.
    const bool isClosedByServer = m_settings.m_isUseDirectResults && reply.__isset.directResults &&
                                  reply.directResults.__isset.closeOperation;
    // A refused statement may come back without an operation, which shows as an empty guid.
    // Otherwise the operation is closed at once, as no result of it is read.
    if (!isClosedByServer && !reply.operationHandle.operationId.guid.empty())
    {
        FenroTCLIServiceUtils::CloseOperation(reply.operationHandle, in_cxn);
    }
    // The Thrift status codes start with SUCCESS as 0 and SUCCESS_WITH_INFO as 1, so just these
    // two pass; still executing, error and invalid handle are higher and give false.
    return hs2::TStatusCode::SUCCESS_WITH_INFO_STATUS >= reply.status.statusCode;
}

// Settles the current catalog. A new session normally adopts the one in the server's reply and
// needs no statement; a reinitialized one, or a fallback for a reply without a catalog, goes
// through "use CATALOG" at the end.
void FenroSessionManager::InitializeCatalog(FenroTCLIServiceIf& in_cxn, bool in_isReinitializing)
{
    if (!m_settings.m_isServerSupportsCatalogs)
    {
        m_currentDatabaseManager.SetCurrentCatalog(SYNTHETIC_CATALOG);
        return;
    }
    std::string target;
    if (in_isReinitializing)
    {
        // The reply describes the state at the time of opening, so a reinitialization asks the
        // manager for the catalog instead.
        target = m_currentDatabaseManager.GetCurrentCatalog();
    }
    else
    {
        const hs2::TOpenSessionResp& reply = *m_openSessionResp;
        const bool hasNamespace = reply.__isset.initialNamespace;
        if (hasNamespace)
        {
            if (reply.initialNamespace.__isset.catalogName)
            {
                TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "InitializeHS2Session",
                                "Server returned %s for TOpenSessionResp.initialNamespace.catalogName.",
                                reply.initialNamespace.catalogName.c_str());
            }
            else
            {
                TALVO_LOG_WARNING(&m_log, LOG_NAMESPACE, LOG_CLASS, "InitializeHS2Session",
                                  "Server did not set TOpenSessionResp.initialNamespace.catalogName.");
            }
            if (reply.initialNamespace.__isset.schemaName)
            {
                TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "InitializeHS2Session",
                                "Server returned %s for TOpenSessionResp.initialNamespace.schemaName.",
                                reply.initialNamespace.schemaName.c_str());
            }
            else
            {
                TALVO_LOG_WARNING(&m_log, LOG_NAMESPACE, LOG_CLASS, "InitializeHS2Session",
                                  "Server did not set TOpenSessionResp.initialNamespace.schemaName.");
            }
        }
        else
        {
            TALVO_LOG_WARNING(&m_log, LOG_NAMESPACE, LOG_CLASS, "InitializeHS2Session",
                              "Server did not set TOpenSessionResp.initialNamespace.");
        }
        if (hasNamespace && reply.initialNamespace.__isset.catalogName)
        {
            std::string catalog = reply.initialNamespace.catalogName;
            if (m_settings.m_isEnableTestServerReturnsEmptyCatalog)
            {
                TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "InitializeHS2Session",
                                "Emulating the server returns an empty string in initialNamespace.catalogName");
                catalog.clear();
                // Works for one answer only, so the session opened after the error gets the
                // server's real one.
                m_settings.m_isEnableTestServerReturnsEmptyCatalog = false;
            }
            if (!catalog.empty())
            {
                m_currentDatabaseManager.SetCurrentCatalog(catalog);
                return;
            }
            // An empty answer to a request that named a catalog means the choice was not honoured,
            // and that error goes straight to the user. With no catalog asked for, the steps below
            // prepare another attempt instead.
            const hs2::TNamespace asked = GetOpenSessionRequest().initialNamespace;
            if (asked.__isset.catalogName && !asked.catalogName.empty())
            {
                ThrowTE(L"TEEmptyStringCurrentCatalogSetError");
            }
            {
                // The braces end the lock before SetCatalogInInitialNamespace, which takes the
                // same one.
                CriticalSectionLock requestLock(m_requestLock);
                m_openSessionReq->__isset.initialNamespace = true;
            }
            // Open the next session in the catalog an empty answer stands for; this one is closed
            // before the error, so the server does not keep it.
            SetCatalogInInitialNamespace(EMPTY_CATALOG_REPLACEMENT);
            // Destroys the reply that the local reference points to, so it must not be read after
            // this. The session is now null, and the next GetSession opens one with the
            // replacement catalog in its request.
            AbandonSession(in_cxn);
            // AbandonSession does not do this, and the pool would otherwise go on naming a
            // connection for a session that is gone.
            m_pool.ClearCurrentSessionCxn();
            ThrowTE(L"TEServerReturnsEmptyInitCatalogError");
        }
        bool hasFallback = false;
        // The reply named no catalog. With the fallback enabled, the property's catalog is the
        // candidate and one set by the user replaces it, being assigned second.
        if (m_settings.m_isEnableUseCatalogFallback)
        {
            if (!m_sspCatalog.IsNull())
            {
                target = m_sspCatalog.GetAsAnsiString(ENC_UTF8);
                hasFallback = true;
            }
            if (m_settings.m_isCatalogSetByUser)
            {
                target = m_settings.m_initialCatalog;
                hasFallback = true;
            }
            // The synthetic name and an empty name are dropped as candidates unless the settings
            // allow them. A user catalog of "spark" therefore ends in the error below even if the
            // property offered another.
            if (hasFallback && IsEqualCI(target, SYNTHETIC_CATALOG) &&
                !m_settings.m_isSyntheticCatalogValidServerSideCurrentCatalog)
            {
                hasFallback = false;
            }
            if (hasFallback && target.empty() && !m_settings.m_isAllowEmptyStringCurrentCatalog)
            {
                hasFallback = false;
            }
        }
        if (!hasFallback)
        {
            // The message tells which level was missing: the whole namespace, or just the catalog
            // name in it.
            ThrowTE(hasNamespace ? L"TEUnsetTNamespaceCatalogNameError" : L"TEUnsetTNamespaceError");
        }
    }
    std::string quoted;
    FenroUtils::EscapeBackQuotesAndSurroundWithBackQuotes(target, quoted);
    const std::string statement = "use CATALOG " + quoted;
    TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "InitializeHS2Session", "Setting initial catalog with query: %s",
                    statement.c_str());
    // No exception is caught here, so a catalog the server refuses makes the call to GetSession
    // fail.
    m_currentDatabaseManager.ExecuteDatabaseOrCatalogSettingStatement(statement, in_cxn,
                                                                      m_openSessionResp->sessionHandle);
}

// Sends "use" for the schema if the session is not in it yet. A name made of plain characters is
// tried bare first and then in back quotes; any other is sent quoted, once. Only an ErrorException
// leads to the retry, other exceptions pass through.
void FenroSessionManager::InitializeSchema(FenroTCLIServiceIf& in_cxn, bool in_isReinitializing)
{
    std::string candidate;
    std::string reference;
    if (in_isReinitializing)
    {
        // Here the configured database is the goal and the current one the reference, so a session
        // that has moved elsewhere is brought back, and one still there costs no statement.
        candidate = m_settings.m_database;
        reference = m_currentDatabaseManager.GetCurrentDatabase();
    }
    else
    {
        const hs2::TOpenSessionResp& reply = *m_openSessionResp;
        if (reply.__isset.initialNamespace && reply.initialNamespace.__isset.schemaName)
        {
            // The reply's schema becomes the current one, which is enough unless the settings
            // demand a statement as well.
            m_currentDatabaseManager.SetCurrentDatabase(reply.initialNamespace.schemaName);
            if (!m_settings.m_setDatabaseWithQuery)
            {
                return;
            }
        }
        // Either the schema just taken from the reply or, if the reply had none, the one the
        // manager already held. A new session starts in "default", so that name needs no
        // statement.
        candidate = m_currentDatabaseManager.GetCurrentDatabase();
        reference = DEFAULT_DATABASE;
    }
    // Both functions change the string in place, so the trimmed name is the one compared, quoted
    // and reported below.
    LTrim(RTrim(candidate));
    if (IsEqualCI(candidate, reference))
    {
        return;
    }
    std::string quoted;
    FenroUtils::EscapeBackQuotesAndSurroundWithBackQuotes(candidate, quoted);
    // The bare form lets "cat.sales" be read as schema sales in catalog cat. In back quotes the
    // same text is a single name with a dot in it.
    const std::string first = "use " + (IsBareName(candidate) ? candidate : quoted);
    TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "InitializeHS2Session",
                    "Setting initial database with query: %s", first.c_str());
    std::string firstText;
    try
    {
        m_currentDatabaseManager.ExecuteDatabaseOrCatalogSettingStatement(first, in_cxn,
                                                                          m_openSessionResp->sessionHandle);
        return;
    }
    catch (const ErrorException& e)
    {
        firstText = EnglishText(e);
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "InitializeHS2Session",
                        "Error occurred while trying to set the database %s using query: %s \n Error message: %s",
                        candidate.c_str(), first.c_str(), firstText.c_str());
        if (!IsBareName(candidate))
        {
            // The first statement was already the quoted one: its failure is the retry's.
            ThrowSchemaError(e, candidate, firstText, firstText);
        }
    }
    // Gives a bare name its second chance: a reserved word, or a schema whose own name contains a
    // dot, is accepted only in quotes.
    const std::string retry = "use " + quoted;
    TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "InitializeHS2Session",
                    "Setting initial database with query: %s", retry.c_str());
    try
    {
        m_currentDatabaseManager.ExecuteDatabaseOrCatalogSettingStatement(retry, in_cxn,
                                                                          m_openSessionResp->sessionHandle);
    }
    catch (const ErrorException& e)
    {
        const std::string retryText = EnglishText(e);
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "InitializeHS2Session",
                        "Error occurred while trying to set the database %s using query: %s \n Error message: %s",
                        candidate.c_str(), retry.c_str(), retryText.c_str());
        // Both texts are passed on, as the reason for the first failure is often the useful one
        // when the quoted form fails for another.
        ThrowSchemaError(e, candidate, firstText, retryText);
    }
}
// Sets up a HiveServer1 session, which has no open request, so properties and database are both
// sent as statements. It works on its arguments alone and uses nothing of a manager's state.
void FenroSessionManager::InitializeHS1Session(Apache::Hadoop::Hive::ThriftHiveIf& in_cxn, FenroSettings& in_settings,
                                               FenroCurrentDatabaseManager& in_manager, ILogger& in_log)
{
    const char* const function = "InitializeHS1Session";
    TALVO_LOG_FUNCTION_ENTRANCE(&in_log, LOG_NAMESPACE, LOG_CLASS, function);
    // All properties are checked before the first is sent, so an invalid one fails the call
    // without leaving some of the others applied.
    for (const auto& property : in_settings.m_serverSideProperties)
    {
        // A line break or NUL would let a value end the statement and start another.
        if (HasLineBreakOrNul(property.first) || HasLineBreakOrNul(property.second))
        {
            TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR,
                                       talvo_wstring(L"FenroInvalidServerSidePropertyError"),
                                       std::vector<talvo_wstring>{ Wide(property.first) }));
        }
    }
    for (const auto& property : in_settings.m_serverSideProperties)
    {
        // Values can be credentials: the log names the key only.
        TALVO_LOG_DEBUG(&in_log, LOG_NAMESPACE, LOG_CLASS, function, "Apply SSP with query: set %s=*****",
                        property.first.c_str());
        std::string error;
        // A refused property is logged and the next one is tried. A lost connection leaves
        // TryHS1Statement as an exception and ends the setup.
        if (!TryHS1Statement(in_cxn, "set " + property.first + "=" + property.second, in_settings, error))
        {
            TALVO_LOG_WARNING(&in_log, LOG_NAMESPACE, LOG_CLASS, function,
                              "The server refused the server-side property %s.", property.first.c_str());
        }
    }

    talvo_uint64 changeCount = 0;
    const std::string database = in_manager.PeekCurrentDatabase(changeCount);
    std::string quoted;
    FenroUtils::EscapeBackQuotesAndSurroundWithBackQuotes(database, quoted);
    const bool isBare = IsBareName(database);
    const std::string first = "use " + (isBare ? database : quoted);
    TALVO_LOG_DEBUG(&in_log, LOG_NAMESPACE, LOG_CLASS, function, "Setting initial database with query: %s",
                    first.c_str());
    std::string firstError;
    // Unlike InitializeSchema, the statement is sent for any database name, "default" included.
    if (TryHS1Statement(in_cxn, first, in_settings, firstError))
    {
        return;
    }
    TALVO_LOG_DEBUG(&in_log, LOG_NAMESPACE, LOG_CLASS, function,
                    "Error occurred while trying to set the database %s using query: %s \n Error message: %s",
                    database.c_str(), first.c_str(), firstError.c_str());
    // A name quoted at once is not sent a second time the same way.
    std::string retryError = firstError;
    // Only a bare name has a different second form. For "my-db" the first statement was already
    // quoted, and the final error shows the same text twice.
    if (isBare)
    {
        const std::string retry = "use " + quoted;
        TALVO_LOG_DEBUG(&in_log, LOG_NAMESPACE, LOG_CLASS, function, "Setting initial database with query: %s",
                        retry.c_str());
        if (TryHS1Statement(in_cxn, retry, in_settings, retryError))
        {
            return;
        }
        TALVO_LOG_DEBUG(&in_log, LOG_NAMESPACE, LOG_CLASS, function,
                        "Error occurred while trying to set the database %s using query: %s \n Error message: %s",
                        database.c_str(), retry.c_str(), retryError.c_str());
    }
    // Reached when each form that was tried has been refused. It carries the database name and
    // both error texts, and the caller must not treat the connection as set up.
    TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroSetInitialDatabaseError"),
                               std::vector<talvo_wstring>{ Wide(database), Wide(firstError), Wide(retryError) }));
}
}
}
