#include "ODBC/Statement/Statement.h"

#include "DSI/Core/IConnection.h"
#include "DSI/Client/IDataEngine.h"
#include "DSI/Core/IStatement.h"
#include "ODBC/Attributes/StatementAttributes.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Connection/HandleMethodFrame.h"
#include "ODBC/Cursor/Cursor.h"
#include "ODBC/Descriptor/DescriptorHeader.h"
#include "ODBC/Descriptor/ImplParamDescriptor.h"
#include "ODBC/Descriptor/ImplRowDescriptor.h"
#include "ODBC/Descriptor/ImplicitAppDescriptor.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/ODBCDiagnostics/ODBCExceptions.h"
#include "ODBC/Descriptor/AppDescriptorRecord.h"
#include "ODBC/Statement/StatementAttrNames.h"
#include "ODBC/Statement/StatementGetData.h"
#include "ODBC/Statement/StatementHooks.h"
#include "ODBC/Descriptor/ImplParamDescriptorRecord.h"
#include "ODBC/QueryManager/QueryManager.h"
#include "ODBC/Statement/StatementState1.h"
#include "ODBC/Statement/StatementStateCursor.h"
#include "DSI/Core/ODBCSemantics.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/OperationCanceledException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/Messages/DSIMessageSource.h"
#include "Support/PlatformAbstraction/DMCharacteristics.h"
#include "Support/PlatformAbstraction/StepUtilities.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Tools/TalvoTrace.h"

#include <sqlext.h>

#include <atomic>
#include <string>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    const char* const NS = "Talvo::ODBC";

    std::atomic<Statement::Factory> s_factory(nullptr);
    std::atomic<Statement::InitialStateFactory> s_initialStateFactory(nullptr);

    bool StartsWith(const std::string& in_text, const char* in_prefix)
    {
        return 0 == in_text.compare(0, std::char_traits<char>::length(in_prefix), in_prefix);
    }

    /// Whether unixODBC, having closed its cursor state for a cancel beside in_function, opens it
    /// again as in_function returns in_result: a fetch with a row, a scrolling fetch that gave a
    /// row or found none, a further result or a new one. After any other call it stays closed.
    bool ReopensCursorAfterCancel(const std::string& in_function, SQLRETURN in_result)
    {
        if ((in_function == "SQLFetchScroll") || (in_function == "SQLExtendedFetch"))
        {
            return SQL_SUCCEEDED(in_result) || (SQL_NO_DATA == in_result);
        }
        return SQL_SUCCEEDED(in_result) &&
               ((in_function == "SQLFetch") || (in_function == "SQLMoreResults") || (in_function == "SQLExecute") ||
                (in_function == "SQLExectDirectW") || (in_function == "ExecuteCatalogFunction"));
    }
}

void Statement::SetFactory(Factory in_factory)
{
    s_factory.store(in_factory);
}

Statement* Statement::Create(Connection& in_connection)
{
    const Factory factory = s_factory.load();
    return (nullptr != factory) ? factory(in_connection) : new Statement(&in_connection);
}

void Statement::SetInitialStateFactory(InitialStateFactory in_factory)
{
    s_initialStateFactory.store(in_factory);
}

Statement::Statement(Connection* in_connection)
    : m_state(nullptr),
      m_connection(in_connection),
      m_diagMgr(*in_connection->GetDSIConnection()->GetMessageSource().Get(), talvo_wstring(), talvo_wstring()),
      m_log(in_connection->GetDSIConnection()->GetLog()),
      m_currentARD(nullptr),
      m_currentAPD(nullptr),
      m_isCancelRequested(false),
      m_isInCancelableFunction(false),
      m_isCancelBesideCall(false),
      m_isCloseAfterCancel(false),
      m_isPreparedBySQLPrepare(false)
{
    DSI::IConnection* dsiConnection = in_connection->GetDSIConnection();
    try
    {
        m_dsiStatement.Attach(dsiConnection->CreateStatement());
        m_log = m_dsiStatement->GetLog();
        m_attributes.Attach(new StatementAttributes(*this, *in_connection));
        m_dsiStatement->RegisterWarningListener(&m_diagMgr);
        m_diagMgr.SetLocale(in_connection->GetDiagManager()->GetLocale());
        m_diagMgr.SetODBCVersion(in_connection->GetDiagManager()->GetODBCVersion());
        InitializeDescriptors(*dsiConnection->GetMessageSource().Get());

        const InitialStateFactory makeInitialState = s_initialStateFactory.load();
        m_state = (nullptr != makeInitialState) ? makeInitialState(*this) : new StatementState1(*this);

        if (in_connection->GetStatementExecutionMode())
        {
            m_attributes->SetAttribute(SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON),
                                       SQL_IS_UINTEGER);
        }
    }
    catch (...)
    {
        ErrorException::LogCurrentException(m_log, "Statement/Statement.cpp", NS, "Statement", "Statement", __LINE__);
        // The descriptors registered so far must not stay reachable through their handles.
        Driver* driver = Driver::GetDriverUnchecked();
        if (!m_implicitARD.IsNull()) driver->UnregisterAppDescriptor(m_implicitARD->GetHandle());
        if (!m_implicitAPD.IsNull()) driver->UnregisterAppDescriptor(m_implicitAPD->GetHandle());
        if (!m_ird.IsNull()) driver->UnregisterImplDescriptor(m_ird->GetHandle());
        if (!m_ipd.IsNull()) driver->UnregisterImplDescriptor(m_ipd->GetHandle());
        delete m_state;
        throw;
    }
}

void Statement::InitializeDescriptors(IMessageSource& in_messageSource)
{
    Driver* driver = Driver::GetDriver();
    const std::string locale = m_diagMgr.GetLocale();
    const talvo_uint32 version = m_diagMgr.GetODBCVersion();

    m_ipd.Attach(new ImplParamDescriptor(&in_messageSource, m_log, *this));
    m_ipd->GetDiagManager()->SetLocale(locale);
    m_ipd->GetDiagManager()->SetODBCVersion(version);
    driver->RegisterImplDescriptor(m_ipd.Get());

    m_ird.Attach(new ImplRowDescriptor(&in_messageSource, m_log, this));
    m_ird->GetDiagManager()->SetLocale(locale);
    m_ird->GetDiagManager()->SetODBCVersion(version);
    driver->RegisterImplDescriptor(m_ird.Get());

    m_implicitAPD.Attach(new ImplicitAppDescriptor(&in_messageSource, m_log, false, this));
    m_implicitAPD->GetDiagManager()->SetLocale(locale);
    m_implicitAPD->GetDiagManager()->SetODBCVersion(version);
    driver->RegisterAppDescriptor(m_implicitAPD.Get());

    m_implicitARD.Attach(new ImplicitAppDescriptor(&in_messageSource, m_log, true, this));
    m_implicitARD->GetDiagManager()->SetLocale(locale);
    m_implicitARD->GetDiagManager()->SetODBCVersion(version);
    driver->RegisterAppDescriptor(m_implicitARD.Get());

    m_currentAPD = m_implicitAPD.Get();
    m_currentARD = m_implicitARD.Get();
}

Statement::~Statement()
{
    TALVO_ASSERT_MSG(!m_operationExecutingSynchronously, "!m_operationExecutingSynchronously");
    if (!m_task.IsNull())
    {
        m_connection->OnChildStatementFinishAsync();
        m_task.Attach(nullptr);
    }
    if ((nullptr != m_state) && m_state->IsNeedDataState())
    {
        m_connection->OnChildStatementExitingNeedData();
    }
    if (m_currentAPD->IsExplicit())
    {
        m_currentAPD->UnregisterListener(this);
    }
    if (m_currentARD->IsExplicit())
    {
        m_currentARD->UnregisterListener(this);
    }
    Driver* driver = Driver::GetDriverUnchecked();
    driver->UnregisterImplDescriptor(m_ipd->GetHandle());
    driver->UnregisterImplDescriptor(m_ird->GetHandle());
    driver->UnregisterAppDescriptor(m_implicitAPD->GetHandle());
    driver->UnregisterAppDescriptor(m_implicitARD->GetHandle());
    // The query manager's cursor refers to the IRD and the data engine's results.
    m_queryManager.Attach(nullptr);
    m_dataEngine.Attach(nullptr);
    delete m_state;
}

void Statement::ReplaceQueryManager(QueryManager* in_queryManager)
{
    CriticalSectionLock lock(m_cancelCriticalSection);
    if (in_queryManager != m_queryManager.Get())
    {
        m_queryManager.Attach(in_queryManager);
    }
    // Renewed only when next needed, so that it reads the connection's state of that moment.
    if (nullptr == in_queryManager)
    {
        m_isDataEngineSpent = true;
    }
}

DSI::IDataEngine& Statement::GetOrCreateDataEngine()
{
    if (m_isDataEngineSpent && !m_dataEngine.IsNull() && !m_dataEngine->Renew())
    {
        m_dataEngine.Attach(nullptr);
    }
    m_isDataEngineSpent = false;
    if (m_dataEngine.IsNull())
    {
        m_dataEngine.Attach(m_dsiStatement->CreateDataEngine());
    }
    return *m_dataEngine;
}

void Statement::OnTaskStarted()
{
    m_connection->OnChildStatementStartAsync();
}

void Statement::OnTaskFinished()
{
    m_connection->OnChildStatementFinishAsync();
}

void Statement::OnHandleSet()
{
    // Handle values are unique, so default names need neither the prefix rule nor the duplicate
    // check; the data store hears of the name like of any other.
    const talvo_wstring name("SQL_CUR" + std::to_string(reinterpret_cast<talvo_uintnative>(GetHandle())));
    m_dsiStatement->NotifyCursorNameChange(name);
    m_cursorName = name;
}

bool Statement::IsSpecialAttrToSetOnStmt(SQLINTEGER in_attribute)
{
    return StatementHooks::IsSpecialAttrToSetOnStmt(in_attribute);
}

bool Statement::ShouldKivHandlePushedParamsFor(const SqlTypeMetadata& in_ipdType, AppDescriptorRecord& in_apdRecord) const
{
    return StatementHooks::ShouldKivHandlePushedParamsFor(in_ipdType, *in_apdRecord.GetSqlCData().GetMetadata());
}

const AttributeData* Statement::GetAttribute(SQLINTEGER in_attribute)
{
    return m_attributes->GetAttribute(in_attribute);
}

Descriptor* Statement::GetIRD()
{
    return m_ird.Get();
}

Descriptor* Statement::GetIPD()
{
    return m_ipd.Get();
}

AppDescriptor* Statement::GetImplicitARD()
{
    return m_implicitARD.Get();
}

AppDescriptor* Statement::GetImplicitAPD()
{
    return m_implicitAPD.Get();
}

bool Statement::IsOriginalImplicitARD(AppDescriptor* in_descriptor) const
{
    return in_descriptor == m_implicitARD.Get();
}

bool Statement::IsOriginalImplicitAPD(AppDescriptor* in_descriptor) const
{
    return in_descriptor == m_implicitAPD.Get();
}

void Statement::SetAppDescriptor(AppDescriptor*& io_current, AppDescriptor* in_descriptor)
{
    if (io_current->IsExplicit())
    {
        io_current->UnregisterListener(this);
    }
    if (in_descriptor->IsExplicit())
    {
        in_descriptor->RegisterListener(this);
    }
    io_current = in_descriptor;
}

void Statement::SetARDExplicitDescriptor(AppDescriptor* in_descriptor)
{
    SetAppDescriptor(m_currentARD, in_descriptor);
}

void Statement::SetAPDExplicitDescriptor(AppDescriptor* in_descriptor)
{
    SetAppDescriptor(m_currentAPD, in_descriptor);
}

void Statement::DropDescriptor(Descriptor* in_descriptor)
{
    if (!in_descriptor->IsExplicit())
    {
        TALVO_THROW(ODBCInternalException("DropImplicitAppDesc"));
    }
    if (in_descriptor == m_currentAPD)
    {
        SetAppDescriptor(m_currentAPD, m_implicitAPD.Get());
        if (in_descriptor != m_currentARD)
        {
            return;
        }
    }
    else if (in_descriptor != m_currentARD)
    {
        TALVO_THROW(ODBCInternalException("ExplAppDescNotFound"));
    }
    SetAppDescriptor(m_currentARD, m_implicitARD.Get());
}

void Statement::TransitionState(StatementState* in_next)
{
    if (nullptr == in_next)
    {
        return;
    }
    bool hadCursor = false;
    bool wasNeedData = false;
    {
        CriticalSectionLock lock(m_cancelCriticalSection);
        StatementState* previous = m_state;
        hadCursor = previous->HasCursor();
        wasNeedData = previous->IsNeedDataState();
        m_state = in_next;
        if (previous != in_next)
        {
            delete previous;
        }
    }
    const bool hasCursor = in_next->HasCursor();
    const bool isNeedData = in_next->IsNeedDataState();
    if (hadCursor && !hasCursor)
    {
        m_connection->NotifyCursorClosed();
    }
    else if (!hadCursor && hasCursor)
    {
        m_connection->NotifyCursorOpened();
    }
    if (!wasNeedData && isNeedData)
    {
        m_connection->OnChildStatementEnteringNeedData();
    }
    else if (wasNeedData && !isNeedData)
    {
        m_connection->OnChildStatementExitingNeedData();
    }
}

bool Statement::HasCursor()
{
    CriticalSectionLock lock(m_cancelCriticalSection);
    return m_state->HasCursor();
}

const talvo_wstring& Statement::GetCursorName()
{
    return m_cursorName;
}

void Statement::SetCursorName(const talvo_wstring& in_name)
{
    CriticalSectionLock lock(m_criticalSection);
    const std::string name = in_name.GetAsAnsiString(ENC_UTF8);
    if (StartsWith(name, "SQL_CUR") || StartsWith(name, "SQLCUR"))
    {
        TALVO_THROW(ErrorException(DIAG_INVALID_CURSOR_NAME, ODBC_ERROR, "CursorNameBeginWithReservedPrefix"));
    }
    m_dsiStatement->NotifyCursorNameChange(in_name);
    m_cursorName = in_name;
}

void Statement::ClearPendingCancel()
{
    m_isCloseAfterCancel = false;
    if (!m_isCancelRequested)
    {
        return;
    }
    try
    {
        m_dsiStatement->ClearCancel();
    }
    catch (...)
    {
        ErrorException::LogCurrentException(m_log, __FILE__, NS, "Statement", "ClearPendingCancel", __LINE__);
        throw;
    }
    m_isCancelRequested = false;
}

void Statement::CheckAndThrowCanceledOperation()
{
    CriticalSectionLock lock(m_cancelCriticalSection);
    if (m_isInCancelableFunction && m_isCancelRequested)
    {
        TALVO_THROW(DSI::OperationCanceledException(ODBC_ERROR, "OperationCanceled"));
    }
}

// Holds the statement lock and the cancel lock for the whole method, so SQLCancel waits.
template <typename Body>
SQLRETURN Statement::NonCancelable(const char* in_function, bool in_clearDiagnostics, Body in_body)
{
    CriticalSectionLock lock(m_criticalSection);
    try
    {
        CriticalSectionLock cancelLock(m_cancelCriticalSection);
        ClearPendingCancel();
        m_isInCancelableFunction = false;
        TALVO_LOG_FUNCTION_ENTRANCE(m_log, NS, "Statement", in_function);
        if (in_clearDiagnostics)
        {
            m_diagMgr.Clear();
        }
        return in_body();
    }
    catch (...)
    {
        return HandleMethodFrame::PostCurrentException(m_diagMgr, m_log, "Statement", in_function);
    }
}

// Holds the cancel lock only while entering and leaving, so SQLCancel can reach the statement
// while the body runs.
template <typename Body>
SQLRETURN Statement::Cancelable(const char* in_function, const char* in_stepMessage, Body in_body)
{
    CriticalSectionLock lock(m_criticalSection);
    SQLRETURN result = SQL_ERROR;
    try
    {
        {
            CriticalSectionLock cancelLock(m_cancelCriticalSection);
            ClearPendingCancel();
            m_isInCancelableFunction = true;
        }
        if (nullptr != in_stepMessage)
        {
            StepUtilities::SendStepMessage(in_stepMessage);
        }
        TALVO_LOG_FUNCTION_ENTRANCE(m_log, NS, "Statement", in_function);
        m_diagMgr.Clear();
        result = in_body();
    }
    catch (...)
    {
        result = HandleMethodFrame::PostCurrentException(m_diagMgr, m_log, "Statement", in_function);
    }
    CriticalSectionLock cancelLock(m_cancelCriticalSection);
    m_isInCancelableFunction = false;
    CloseCursorAfterCancel(in_function, result);
    return result;
}

void Statement::CloseCursorAfterCancel(const char* in_function, SQLRETURN in_result)
{
    if (!m_isCloseAfterCancel)
    {
        return;
    }
    m_isCloseAfterCancel = false;
    if (!m_state->HasCursor() || ReopensCursorAfterCancel(in_function, in_result))
    {
        return;
    }
    try
    {
        TransitionState(m_state->SQLCloseCursor());
    }
    catch (...)
    {
        ErrorException::LogCurrentException(m_log, __FILE__, NS, "Statement", in_function, __LINE__);
    }
}

SQLRETURN Statement::SQLBindCol(SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType, SQLPOINTER in_targetValue,
                                SQLLEN in_bufferLength, SQLLEN* in_strLenOrInd)
{
    return NonCancelable("SQLBindCol", true, [&]() {
        try
        {
            m_state->SQLBindCol(in_columnNumber, in_targetType, in_targetValue, in_bufferLength, in_strLenOrInd);
        }
        catch (const InvalidCTypeException& e)
        {
            TALVO_THROW(ErrorException(DIAG_INVALID_APP_BUFFER_TYPE, e.GetDiagnostic(), NO_ROW_NUMBER, NO_COLUMN_NUMBER));
        }
        return HandleMethodFrame::WarningFlagOnly(m_diagMgr);
    });
}

SQLRETURN Statement::SQLBindParameter(SQLUSMALLINT in_parameterNumber, SQLSMALLINT in_inputOutputType,
                                      SQLSMALLINT in_valueType, SQLSMALLINT in_parameterType, SQLULEN in_columnSize,
                                      SQLSMALLINT in_decimalDigits, SQLPOINTER in_parameterValue,
                                      SQLLEN in_bufferLength, SQLLEN* in_strLenOrInd)
{
    return NonCancelable("SQLBindParameter", true, [&]() {
        m_state->SQLBindParameter(in_parameterNumber, in_inputOutputType, in_valueType, in_parameterType,
                                  in_columnSize, in_decimalDigits, in_parameterValue, in_bufferLength, in_strLenOrInd);
        return HandleMethodFrame::WarningFlagOnly(m_diagMgr);
    });
}

SQLRETURN Statement::SQLCancel()
{
    // Free statement lock: no call runs, and none starts before the cancel ends. Held: a call
    // runs (SQLGetData outside a cancelable section among them), and closing the cursor or
    // leaving need data would delete the state that call is in. Under a manager that counts a
    // call as running from its own entry on, a call inside the statement that has not taken its
    // lock yet runs beside the cancel too: that manager keeps its cursor state open for it. While
    // the statement is being freed the cancel only reaches the data store too: it may be what
    // ends the call the free waits for.
    struct StatementLockIfFree
    {
        const CriticalSection& m_lock;
        const bool m_isHeld;
        ~StatementLockIfFree()
        {
            if (m_isHeld)
            {
                m_lock.Leave();
            }
        }
    } statementLock{m_criticalSection, m_criticalSection.TryEnter()};
    CriticalSectionLock cancelLock(m_cancelCriticalSection);
    const bool isCallEntering = HasOtherCalls() && DMCharacteristicsSingleton::GetInstance()->KnowsCallsInFlight();
    m_isCancelBesideCall = !statementLock.m_isHeld || IsTearingDown() || isCallEntering;
    const bool functionRunning = m_isInCancelableFunction || m_isCancelBesideCall;
    struct ClearBesideCall
    {
        bool& m_flag;
        ~ClearBesideCall() { m_flag = false; }
    } clearBesideCall{m_isCancelBesideCall};
    try
    {
        if (!functionRunning && !IsAsynchronous())
        {
            m_diagMgr.Clear();
        }
        m_isCancelRequested = true;
        TALVO_LOG_FUNCTION_ENTRANCE(m_log, NS, "Statement", "SQLCancel");
        StatementState* next = m_state->SQLCancel();
        if (nullptr != next)
        {
            if (functionRunning)
            {
                // The running function keeps its state; it sees the cancel through the flag.
                delete next;
            }
            else
            {
                TransitionState(next);
            }
        }
        // unixODBC closes its cursor state as this cancel returns: the running call closes the
        // cursor as it ends unless its result opens that state again.
        if (m_isInCancelableFunction && !IsTearingDown() && !IsAsynchronous() && m_state->HasCursor() &&
            DMCharacteristicsSingleton::GetInstance()->ClosesCursorOnCancelBesideCall())
        {
            m_isCloseAfterCancel = true;
        }
        return HandleMethodFrame::WarningFlagOnly(m_diagMgr);
    }
    catch (...)
    {
        const ErrorException error = ErrorException::GetCurrentExceptionAsErrorException(ODBC_ERROR);
        if (!functionRunning)
        {
            // The running function's records stay undisturbed.
            m_diagMgr.PostError(error);
        }
        TALVO_TRACE_ERROR(error);
        ErrorException::LogCurrentException(m_log, __FILE__, NS, "Statement", "SQLCancel", __LINE__);
        return SQL_ERROR;
    }
}

SQLRETURN Statement::SQLCloseCursor()
{
    const bool takeConnectionLock = !Driver::s_allowIncreasedStmtConc;
    if (takeConnectionLock)
    {
        m_connection->GetCriticalSection().Enter();
        StepUtilities::SendStepMessage("GetConnectionLock_SQLCloseCursor");
    }
    const SQLRETURN result = NonCancelable("SQLCloseCursor", true, [&]() {
        TransitionState(m_state->SQLCloseCursor());
        return HandleMethodFrame::WarningFlagOnly(m_diagMgr);
    });
    if (takeConnectionLock)
    {
        StepUtilities::SendStepMessage("FreeConnectionLock_SQLCloseCursor");
        m_connection->GetCriticalSection().Leave();
    }
    return result;
}

SQLRETURN Statement::SQLColAttributeW(SQLUSMALLINT in_columnNumber, SQLUSMALLINT in_fieldIdentifier,
                                      SQLPOINTER out_characterAttribute, SQLSMALLINT in_bufferLength,
                                      SQLSMALLINT* out_stringLength, SQLLEN* out_numericAttribute)
{
    return Cancelable("SQLColAttributeW", nullptr, [&]() {
        TALVO_LOG_INFO(m_log, NS, "Statement", "SQLColAttributeW", "FieldIdentifier: %s (%u)",
                       GetColAttrName(in_fieldIdentifier), static_cast<unsigned>(in_fieldIdentifier));
        const StatementStateResult result = m_state->SQLColAttributeW(
            in_columnNumber, in_fieldIdentifier, out_characterAttribute, in_bufferLength, out_stringLength,
            out_numericAttribute);
        TransitionState(result.first);
        return HandleMethodFrame::PromoteReturnCode(m_diagMgr, result.second);
    });
}

SQLRETURN Statement::SQLDescribeColW(SQLUSMALLINT in_columnNumber, SQLWCHAR* out_columnName, SQLSMALLINT in_bufferLength,
                                     SQLSMALLINT* out_nameLength, SQLSMALLINT* out_dataType, SQLULEN* out_columnSize,
                                     SQLSMALLINT* out_decimalDigits, SQLSMALLINT* out_nullable)
{
    return Cancelable("SQLDescribeColW", nullptr, [&]() {
        m_state->SQLDescribeColW(in_columnNumber, out_columnName, in_bufferLength, out_nameLength, out_dataType,
                                 out_columnSize, out_decimalDigits, out_nullable);
        return HandleMethodFrame::WarningFlagOnly(m_diagMgr);
    });
}

SQLRETURN Statement::SQLDescribeParam(SQLUSMALLINT in_parameterNumber, SQLSMALLINT* out_dataType,
                                      SQLULEN* out_parameterSize, SQLSMALLINT* out_decimalDigits,
                                      SQLSMALLINT* out_nullable)
{
    return Cancelable("SQLDescribeParam", nullptr, [&]() {
        m_state->SQLDescribeParam(in_parameterNumber, out_dataType, out_parameterSize, out_decimalDigits, out_nullable);
        DSI::ODBCSemantics& semantics = *Driver::GetDriverUnchecked()->GetSemantics();
        if ((nullptr != out_parameterSize) && (0 == *out_parameterSize))
        {
            semantics.OnSqlDescribeParamReturnsZeroSize(*m_dsiStatement);
        }
        const SqlTypeMetadata& type = m_ipd->GetRecordOrDefault(in_parameterNumber).GetMetadata();
        semantics.SQLDescribeParamPostHook(*m_dsiStatement, in_parameterNumber, out_dataType, out_parameterSize,
                                           out_decimalDigits, out_nullable, type);
        return HandleMethodFrame::WarningFlagOnly(m_diagMgr);
    });
}

SQLRETURN Statement::EndTransaction(SQLSMALLINT in_completionType, bool in_flag)
{
    return NonCancelable("EndTransaction", false, [&]() {
        const StatementStateResult result = m_state->EndTransaction(in_completionType, in_flag);
        TransitionState(result.first);
        return HandleMethodFrame::PromoteReturnCode(m_diagMgr, result.second);
    });
}

SQLRETURN Statement::SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length)
{
    return Cancelable("SQLExectDirectW", "SetCancelable_SQLExecDirect", [&]() {
        if ((1 > in_length) && (SQL_NTS != in_length))
        {
            TALVO_THROW(ErrorException(DIAG_INVALID_STR_OR_BUFFER_LENGTH, ODBC_ERROR, "InvalidStrOrBuffLen"));
        }
        const StatementStateResult result = m_state->SQLExecDirectW(in_text, in_length);
        TransitionState(result.first);
        return HandleMethodFrame::PromoteReturnCode(m_diagMgr, result.second);
    });
}

SQLRETURN Statement::SQLExecute()
{
    return Cancelable("SQLExecute", "SetCancelable_SQLExecute", [&]() {
        const StatementStateResult result = m_state->SQLExecute();
        TransitionState(result.first);
        return HandleMethodFrame::PromoteReturnCode(m_diagMgr, result.second);
    });
}

SQLRETURN Statement::SQLExtendedFetch(SQLUSMALLINT in_orientation, SQLLEN in_offset, SQLULEN* out_rowCount,
                                      SQLUSMALLINT* out_rowStatus)
{
    return Cancelable("SQLExtendedFetch", nullptr, [&]() {
        const StatementStateResult result = m_state->SQLExtendedFetch(in_orientation, in_offset, out_rowCount, out_rowStatus);
        TransitionState(result.first);
        return HandleMethodFrame::PromoteReturnCode(m_diagMgr, result.second);
    });
}

SQLRETURN Statement::SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length)
{
    return NonCancelable("SQLSetStmtAttrW", true, [&]() {
        LogAttribute(in_attribute);
        m_state->SQLSetStmtAttrW(in_attribute, in_value, in_length);
        return HandleMethodFrame::WarningFlagOnly(m_diagMgr);
    });
}

SQLRETURN Statement::ExecuteCatalogFunction(CatalogFunctionId in_id, const std::vector<Variant>& in_restrictions)
{
    return Cancelable("ExecuteCatalogFunction", nullptr, [&]() {
        const StatementStateResult result = m_state->ExecuteCatalogFunction(in_id, in_restrictions);
        TransitionState(result.first);
        return HandleMethodFrame::PromoteReturnCode(m_diagMgr, result.second);
    });
}

// The connection lock around the operations that serialise with the whole connection, unless the
// driver allows statements of one connection to run side by side.
template <typename Body>
SQLRETURN Statement::WithConnectionLock(const char* in_stepName, Body in_body)
{
    const bool takeConnectionLock = !Driver::s_allowIncreasedStmtConc;
    if (takeConnectionLock)
    {
        m_connection->GetCriticalSection().Enter();
    }
    if (nullptr != in_stepName)
    {
        StepUtilities::SendStepMessage("GetConnectionLock_", in_stepName);
    }
    const SQLRETURN result = in_body();
    if (nullptr != in_stepName)
    {
        StepUtilities::SendStepMessage("FreeConnectionLock_", in_stepName);
    }
    if (takeConnectionLock)
    {
        m_connection->GetCriticalSection().Leave();
    }
    return result;
}

SQLRETURN Statement::SQLFetch()
{
    return Cancelable("SQLFetch", nullptr, [&]() {
        const StatementStateResult result = m_state->SQLFetch();
        TransitionState(result.first);
        return HandleMethodFrame::PromoteReturnCode(m_diagMgr, result.second);
    });
}

SQLRETURN Statement::SQLFetchScroll(SQLSMALLINT in_orientation, SQLLEN in_offset)
{
    return Cancelable("SQLFetchScroll", nullptr, [&]() {
        const StatementStateResult result = m_state->SQLFetchScroll(in_orientation, in_offset);
        TransitionState(result.first);
        return HandleMethodFrame::PromoteReturnCode(m_diagMgr, result.second);
    });
}

SQLRETURN Statement::SQLFreeStmt(SQLUSMALLINT in_option)
{
    return WithConnectionLock("SQLFreeStmt", [&]() {
        return NonCancelable("SQLFreeStmt", true, [&]() {
            TransitionState(m_state->SQLFreeStmt(in_option));
            return HandleMethodFrame::WarningFlagOnly(m_diagMgr);
        });
    });
}

SQLRETURN Statement::SQLGetCursorNameW(SQLWCHAR* out_name, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_nameLength)
{
    return NonCancelable("SQLGetCursorNameW", true, [&]() {
        m_state->SQLGetCursorNameW(out_name, in_bufferLength, out_nameLength);
        return HandleMethodFrame::WarningFlagOnly(m_diagMgr);
    });
}

StatementStateResult StatementStateCursor::SQLGetData(SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType,
                                                      SQLPOINTER out_targetValue, SQLLEN in_bufferLength,
                                                      SQLLEN* out_strLenOrInd)
{
    return GetDataOnRow(in_columnNumber, in_targetType, out_targetValue, in_bufferLength, out_strLenOrInd);
}

SQLRETURN Statement::SQLGetData(SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType, SQLPOINTER out_targetValue,
                                SQLLEN in_bufferLength, SQLLEN* out_strLenOrInd)
{
    return GetDataFrame(Driver::s_allowSqlGetDataToBeCancelledOrRunAsynchronously, in_columnNumber, in_targetType,
                        out_targetValue, in_bufferLength, out_strLenOrInd);
}

SQLRETURN Statement::SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                     SQLINTEGER* out_stringLength)
{
    return NonCancelable("SQLGetStmtAttrW", true, [&]() {
        LogAttribute(in_attribute);
        m_state->SQLGetStmtAttrW(in_attribute, out_value, in_bufferLength, out_stringLength);
        return HandleMethodFrame::WarningFlagOnly(m_diagMgr);
    });
}

SQLRETURN Statement::SQLMoreResults()
{
    return WithConnectionLock("SQLMoreResults", [&]() {
        return Cancelable("SQLMoreResults", nullptr, [&]() {
            const StatementStateResult result = m_state->SQLMoreResults();
            TransitionState(result.first);
            return HandleMethodFrame::PromoteReturnCode(m_diagMgr, result.second);
        });
    });
}

SQLRETURN Statement::SQLNumParams(SQLSMALLINT* out_count)
{
    return Cancelable("SQLNumParams", nullptr, [&]() {
        m_state->SQLNumParams(out_count);
        return HandleMethodFrame::WarningFlagOnly(m_diagMgr);
    });
}

SQLRETURN Statement::SQLNumResultCols(SQLSMALLINT* out_count)
{
    return Cancelable("SQLNumResultCols", nullptr, [&]() {
        m_state->SQLNumResultCols(out_count);
        return HandleMethodFrame::WarningFlagOnly(m_diagMgr);
    });
}

SQLRETURN Statement::SQLParamData(SQLPOINTER* out_value)
{
    return WithConnectionLock(nullptr, [&]() {
        return Cancelable("SQLParamData", nullptr, [&]() {
            const StatementStateResult result = m_state->SQLParamData(out_value);
            TransitionState(result.first);
            return HandleMethodFrame::PromoteReturnCode(m_diagMgr, result.second);
        });
    });
}

SQLRETURN Statement::SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length)
{
    return WithConnectionLock("SQLPrepare", [&]() {
        return Cancelable("SQLPrepareW", nullptr, [&]() {
            const StatementStateResult result = m_state->SQLPrepareW(in_text, in_length);
            TransitionState(result.first);
            return HandleMethodFrame::PromoteReturnCode(m_diagMgr, result.second);
        });
    });
}

SQLRETURN Statement::SQLPutData(SQLPOINTER in_data, SQLLEN in_strLenOrInd)
{
    return WithConnectionLock(nullptr, [&]() {
        return Cancelable("SQLPutData", nullptr, [&]() {
            const StatementStateResult result = m_state->SQLPutData(in_data, in_strLenOrInd);
            TransitionState(result.first);
            return HandleMethodFrame::PromoteReturnCode(m_diagMgr, result.second);
        });
    });
}

SQLRETURN Statement::SQLRowCount(SQLLEN* out_rowCount)
{
    return NonCancelable("SQLRowCount", true, [&]() {
        m_state->SQLRowCount(out_rowCount);
        return HandleMethodFrame::WarningFlagOnly(m_diagMgr);
    });
}

SQLRETURN Statement::SQLSetCursorNameW(SQLWCHAR* in_name, SQLSMALLINT in_length)
{
    // The name is checked against the other statements under the connection's statement-list
    // lock, which comes before every statement lock: it is taken before this statement's own.
    CriticalSectionLock listLock(m_connection->GetStatementListLock());
    return NonCancelable("SQLSetCursorNameW", true, [&]() {
        m_state->SQLSetCursorNameW(in_name, in_length);
        return HandleMethodFrame::WarningFlagOnly(m_diagMgr);
    });
}

SQLRETURN Statement::SQLSetPos(SQLULEN in_rowNumber, SQLUSMALLINT in_operation, SQLUSMALLINT in_lockType)
{
    return Cancelable("SQLSetPos", nullptr, [&]() {
        const StatementStateResult result = m_state->SQLSetPos(in_rowNumber, in_operation, in_lockType);
        TransitionState(result.first);
        return HandleMethodFrame::PromoteReturnCode(m_diagMgr, result.second);
    });
}

void Statement::LogAttribute(SQLINTEGER in_attribute)
{
    TALVO_LOG_INFO(m_log, NS, "Statement", "LogAttribute", "Attribute: %s (%d)", GetStmtAttrName(in_attribute),
                   static_cast<int>(in_attribute));
}
