#pragma once
// The object behind an ODBC statement handle: its DSI statement, attribute store, diagnostics,
// four descriptors and current state. Every handle method takes the statement's locks, clears
// the diagnostics, calls the operation of the same name on the current state and installs the
// state it returns.

#include "ODBC/CatalogFunctions/CatalogFunctionInfo.h"
#include "ODBC/Descriptor/Descriptor.h"
#include "ODBC/Driver/ObjectWithHandle.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "ODBC/Task/ODBCTaskContainer.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <sqltypes.h>

#include <vector>

namespace Talvo
{
namespace DSI
{
    class IDataEngine;
    class IStatement;
}
namespace Support
{
    class AttributeData;
    class SqlTypeMetadata;
}
namespace ODBC
{
    class AppDescriptor;
    class AppDescriptorRecord;
    class Connection;
    class ImplParamDescriptor;
    class ImplRowDescriptor;
    class ImplicitAppDescriptor;
    class QueryManager;
    class StatementAttributes;
    class StatementState;

    /// The connection layer reaches a statement through the virtual members, so tests may stand
    /// in for one.
    class Statement : public IDescriptorListener, public ODBCTaskContainer, public ObjectWithHandle
    {
    public:
        /// Builds the DSI statement, attributes, diagnostics and descriptors, and the first state.
        explicit Statement(Connection* in_connection);
        ~Statement() override;

        // IDescriptorListener: an explicit descriptor in use goes away.
        void DropDescriptor(Descriptor* in_descriptor) override;
        // ODBCTaskContainer and ObjectWithHandle.
        Support::ILogger* GetLog() const override { return m_log; }
        void OnTaskStarted() override;
        void OnTaskFinished() override;
        void OnHandleSet() override;

        virtual DiagManager* GetDiagManager() { return &m_diagMgr; }
        /// The statement lock, which the statement's own descriptors share.
        virtual Support::CriticalSection& GetCriticalSection() { return m_criticalSection; }
        /// The cancel lock: guards the cancel flags and the current state.
        Support::CriticalSection& GetCancelCriticalSection() { return m_cancelCriticalSection; }
        /// Whether the current state holds an open cursor.
        virtual bool HasCursor();
        /// "SQL_CUR" and the handle value until the application names the cursor.
        virtual const Support::talvo_wstring& GetCursorName();
        /// Rejects the reserved prefixes "SQL_CUR" and "SQLCUR" (34000), else stores the name.
        virtual void SetCursorName(const Support::talvo_wstring& in_name);
        virtual Connection& GetParentConnection() { return *m_connection; }
        virtual DSI::IStatement* GetDSIStatement() { return m_dsiStatement.Get(); }
        /// A statement attribute's value (owned by the attribute store).
        virtual const Support::AttributeData* GetAttribute(SQLINTEGER in_attribute);
        StatementAttributes* GetAttributes() { return m_attributes.Get(); }

        // The current application descriptors, the statement's own implicit ones, and the
        // implementation descriptors.
        virtual AppDescriptor* GetARD() { return m_currentARD; }
        virtual AppDescriptor* GetAPD() { return m_currentAPD; }
        virtual Descriptor* GetIRD();
        virtual Descriptor* GetIPD();
        virtual AppDescriptor* GetImplicitARD();
        virtual AppDescriptor* GetImplicitAPD();
        ImplRowDescriptor* GetImplRowDescriptor() { return m_ird.Get(); }
        ImplParamDescriptor* GetImplParamDescriptor() { return m_ipd.Get(); }
        /// Makes in_descriptor the current ARD (APD), moving the statement's registration.
        virtual void SetARDExplicitDescriptor(AppDescriptor* in_descriptor);
        virtual void SetAPDExplicitDescriptor(AppDescriptor* in_descriptor);
        bool IsOriginalImplicitARD(AppDescriptor* in_descriptor) const;
        bool IsOriginalImplicitAPD(AppDescriptor* in_descriptor) const;

        /// Installs in_next (owned from now on) and tells the connection of cursors opened or
        /// closed and need-data sequences entered or left; null keeps the current state.
        void TransitionState(StatementState* in_next);
        /// The current state (read under the cancel lock by callers on other threads).
        StatementState* GetCurrentState() { return m_state; }

        bool IsInCancelableFunction() const { return m_isInCancelableFunction; }
        /// Read by the states' SQLCancel: a call holds the statement (a cancelable one, or any
        /// other on another thread), so the cancel may only reach the data store, never close
        /// or replace what that call works on.
        bool IsCallRunning() const { return m_isInCancelableFunction || m_isCancelBesideCall; }
        /// Once its free has begun: cancels a call still inside the statement (a fetch waiting for
        /// a server that stopped answering), which the free would otherwise wait for for ever.
        void CancelCallForTeardown()
        {
            if (HasCalls())
            {
                (void) SQLCancel();
            }
        }
        bool IsCancelRequested() const { return m_isCancelRequested; }
        /// Within a cancelable function whose cancel was requested: HY008 "OperationCanceled".
        void CheckAndThrowCanceledOperation();
        /// Leaves a pending cancel: IStatement::ClearCancel and the flags cleared.
        void ClearPendingCancel();
        void SetInCancelableFunction(bool in_value) { m_isInCancelableFunction = in_value; }

        /// True for the six cursor attributes, which the states refuse once a statement is
        /// prepared or executed.
        static bool IsSpecialAttrToSetOnStmt(SQLINTEGER in_attribute);
        /// True when this layer gathers and converts the parameter's data-at-execution pieces;
        /// false when both sides are character, wide-character or binary types.
        bool ShouldKivHandlePushedParamsFor(const Support::SqlTypeMetadata& in_ipdType, AppDescriptorRecord& in_apdRecord) const;

        bool GetPreparedBySQLPrepare() const { return m_isPreparedBySQLPrepare; }
        void SetPreparedBySQLPrepare(bool in_value) { m_isPreparedBySQLPrepare = in_value; }

        /// The query manager of what was last prepared, executed or listed; null for none.
        QueryManager* GetQueryManager() { return m_queryManager.Get(); }
        /// Makes in_queryManager (owned from now on) current, deleting the old one; null also
        /// ends the data engine's use for what it served. Under the cancel lock, so SQLCancel
        /// never meets a query manager being deleted.
        void ReplaceQueryManager(QueryManager* in_queryManager);
        /// The data engine, made by the DSI statement on first use; one whose use ended is
        /// renewed, or made again where it cannot be.
        DSI::IDataEngine& GetOrCreateDataEngine();

        // Handle methods; each returns an ODBC return code.
        SQLRETURN SQLBindCol(SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType, SQLPOINTER in_targetValue,
                             SQLLEN in_bufferLength, SQLLEN* in_strLenOrInd);
        SQLRETURN SQLBindParameter(SQLUSMALLINT in_parameterNumber, SQLSMALLINT in_inputOutputType,
                                   SQLSMALLINT in_valueType, SQLSMALLINT in_parameterType, SQLULEN in_columnSize,
                                   SQLSMALLINT in_decimalDigits, SQLPOINTER in_parameterValue, SQLLEN in_bufferLength,
                                   SQLLEN* in_strLenOrInd);
        /// Runs beside a call on another thread: the statement lock only when it is free, then
        /// the cancel lock.
        SQLRETURN SQLCancel();
        virtual SQLRETURN SQLCloseCursor();
        SQLRETURN SQLColAttributeW(SQLUSMALLINT in_columnNumber, SQLUSMALLINT in_fieldIdentifier,
                                   SQLPOINTER out_characterAttribute, SQLSMALLINT in_bufferLength,
                                   SQLSMALLINT* out_stringLength, SQLLEN* out_numericAttribute);
        SQLRETURN SQLDescribeColW(SQLUSMALLINT in_columnNumber, SQLWCHAR* out_columnName, SQLSMALLINT in_bufferLength,
                                  SQLSMALLINT* out_nameLength, SQLSMALLINT* out_dataType, SQLULEN* out_columnSize,
                                  SQLSMALLINT* out_decimalDigits, SQLSMALLINT* out_nullable);
        SQLRETURN SQLDescribeParam(SQLUSMALLINT in_parameterNumber, SQLSMALLINT* out_dataType, SQLULEN* out_parameterSize,
                                   SQLSMALLINT* out_decimalDigits, SQLSMALLINT* out_nullable);
        /// The connection's transaction manager, after a commit (0) or rollback (1); keeps the
        /// statement's diagnostics.
        virtual SQLRETURN EndTransaction(SQLSMALLINT in_completionType, bool in_flag);
        virtual SQLRETURN SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length);
        virtual SQLRETURN SQLExecute();
        SQLRETURN SQLExtendedFetch(SQLUSMALLINT in_orientation, SQLLEN in_offset, SQLULEN* out_rowCount,
                                   SQLUSMALLINT* out_rowStatus);
        SQLRETURN SQLFetch();
        SQLRETURN SQLFetchScroll(SQLSMALLINT in_orientation, SQLLEN in_offset);
        /// Takes the connection lock unless statements may run side by side.
        SQLRETURN SQLFreeStmt(SQLUSMALLINT in_option);
        SQLRETURN SQLGetCursorNameW(SQLWCHAR* out_name, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_nameLength);
        /// Called once per column and row: no entrance log, and a cancelable section only when
        /// the driver lets SQLGetData be cancelled.
        SQLRETURN SQLGetData(SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType, SQLPOINTER out_targetValue,
                             SQLLEN in_bufferLength, SQLLEN* out_strLenOrInd);
        /// SQLGetData's frame, defined inline in StatementGetData.h for the export to fold in;
        /// in_isCancelable is the driver's switch for cancelling SQLGetData, as read by the caller.
        inline SQLRETURN GetDataFrame(bool in_isCancelable, SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType,
                                      SQLPOINTER out_targetValue, SQLLEN in_bufferLength, SQLLEN* out_strLenOrInd);
        SQLRETURN SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                  SQLINTEGER* out_stringLength);
        SQLRETURN SQLMoreResults();
        SQLRETURN SQLNumParams(SQLSMALLINT* out_count);
        SQLRETURN SQLNumResultCols(SQLSMALLINT* out_count);
        SQLRETURN SQLParamData(SQLPOINTER* out_value);
        SQLRETURN SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length);
        SQLRETURN SQLPutData(SQLPOINTER in_data, SQLLEN in_strLenOrInd);
        SQLRETURN SQLRowCount(SQLLEN* out_rowCount);
        SQLRETURN SQLSetCursorNameW(SQLWCHAR* in_name, SQLSMALLINT in_length);
        SQLRETURN SQLSetPos(SQLULEN in_rowNumber, SQLUSMALLINT in_operation, SQLUSMALLINT in_lockType);
        virtual SQLRETURN SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length);
        /// Runs a catalog function in the statement's own frame; errors go to its diagnostics.
        virtual SQLRETURN ExecuteCatalogFunction(CatalogFunctionId in_id, const std::vector<Support::Variant>& in_restrictions);

        /// Makes a new statement on a connection.
        typedef Statement* (*Factory)(Connection& in_connection);
        static void SetFactory(Factory in_factory);
        /// A new statement from the installed factory, else a Statement.
        static Statement* Create(Connection& in_connection);

        /// Makes the state a new statement starts in: S1 unless a test installs another (null
        /// restores S1).
        typedef StatementState* (*InitialStateFactory)(Statement& in_statement);
        static void SetInitialStateFactory(InitialStateFactory in_factory);

    private:
        void InitializeDescriptors(Support::IMessageSource& in_messageSource);
        void SetAppDescriptor(AppDescriptor*& io_current, AppDescriptor* in_descriptor);

        template <typename Body>
        SQLRETURN NonCancelable(const char* in_function, bool in_clearDiagnostics, Body in_body);
        template <typename Body>
        SQLRETURN Cancelable(const char* in_function, const char* in_stepMessage, Body in_body);
        /// As a cancelable call ends, under the cancel lock: the cursor closed when a cancel came
        /// beside it and the driver manager's cursor state stays closed after in_result.
        void CloseCursorAfterCancel(const char* in_function, SQLRETURN in_result);
        /// The connection lock around in_body unless statements may run side by side; with a
        /// step name, "GetConnectionLock_" and "FreeConnectionLock_" go to the step trace.
        template <typename Body>
        SQLRETURN WithConnectionLock(const char* in_stepName, Body in_body);
        /// "Attribute: %s (%d)" at INFO.
        void LogAttribute(SQLINTEGER in_attribute);

        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        StatementState* m_state;
        Support::AutoPtr<DSI::IStatement> m_dsiStatement;
        Connection* m_connection;
        Support::AutoPtr<StatementAttributes> m_attributes;
        DiagManager m_diagMgr;
        Support::ILogger* m_log;
        Support::AutoPtr<ImplParamDescriptor> m_ipd;
        Support::AutoPtr<ImplRowDescriptor> m_ird;
        Support::AutoPtr<ImplicitAppDescriptor> m_implicitAPD;
        Support::AutoPtr<ImplicitAppDescriptor> m_implicitARD;
        AppDescriptor* m_currentARD;
        AppDescriptor* m_currentAPD;
        // Lock order, outermost first: the connection lock (when a call takes it), the
        // connection's statement-list lock, m_criticalSection (which the implicit descriptors,
        // the IRD and the IPD share), m_cancelCriticalSection, explicit descriptors' locks, the
        // attribute store's lock, then the connection's transaction-manager and state-manager
        // locks.
        Support::CriticalSection m_criticalSection;
        Support::CriticalSection m_cancelCriticalSection;
        bool m_isCancelRequested;
        bool m_isInCancelableFunction;
        // Set by SQLCancel, under the cancel lock, while it runs beside a call that holds the
        // statement lock.
        bool m_isCancelBesideCall;
        // Set by SQLCancel beside a cancelable call while the cursor is open, under a driver
        // manager that closes its own cursor state then; read as that call ends.
        bool m_isCloseAfterCancel;
        Support::talvo_wstring m_cursorName;
        bool m_isPreparedBySQLPrepare;
        Support::AutoPtr<QueryManager> m_queryManager;
        Support::AutoPtr<DSI::IDataEngine> m_dataEngine;
        // The data engine's use ended with the query manager it served.
        bool m_isDataEngineSpent = false;
    };
}
}
