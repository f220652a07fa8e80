#pragma once
// The diagnostics of one handle: ranked records, header fields, SQLGetDiagRec/SQLGetDiagField.

#include "ODBC/ODBCDiagnostics/DiagRecord.h"
#include "Support/Exceptions/IWarningListener.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <atomic>
#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    class IMessageSource;
}
namespace DSI
{
    class IResult;
}
namespace ODBC
{
    class DataWarningOrError;
    class IParameterSetMapper;

    /// Every layer posts into it through IWarningListener. Records are recycled through a pool,
    /// sorted lazily on the first read after a post, and translated for ODBC 2 applications.
    class DiagManager : public Support::IWarningListener
    {
    public:
        /// Key of the string-truncation warning, whose text is cached per locale.
        static const char* const TRUNCATION_WARNING_KEY;

        DiagManager(
            Support::IMessageSource& in_messageSource,
            const Support::talvo_wstring& in_serverName,
            const Support::talvo_wstring& in_connectionName);
        ~DiagManager() override;

        std::string GetLocale() override;
        void SetLocale(const std::string& in_locale) override;
        Support::IMessageSource& GetMessageSource() { return m_messageSource; }

        /// 2, 3 or 380; anything else is HY024 "InvalidAttrVal".
        void SetODBCVersion(talvo_uint32 in_version);
        bool IsAtLeastODBCVersion(talvo_uint32 in_version) const;
        talvo_uint32 GetODBCVersion() const { return m_odbcVersion; }

        /// Row numbers posted while a mapper is registered are mapped to the application's rows.
        void RegisterParameterSetMapper(const IParameterSetMapper& in_mapper);
        void UnregisterParameterSetMapper(const IParameterSetMapper& in_mapper);

        void PostError(Support::DiagState in_diagState, talvo_int32 in_componentId, const Support::talvo_wstring& in_messageKey,
                       const std::vector<Support::talvo_wstring>& in_messageParams, talvo_int64 in_rowNumber,
                       talvo_int32 in_columnNumber) override;
        void PostError(Support::DiagState in_diagState, talvo_int32 in_componentId, const Support::talvo_wstring& in_messageKey,
                       talvo_int64 in_rowNumber, talvo_int32 in_columnNumber) override;
        void PostError(const Support::SQLState& in_sqlState, talvo_int32 in_componentId, const Support::talvo_wstring& in_messageKey,
                       const std::vector<Support::talvo_wstring>& in_messageParams, talvo_int64 in_rowNumber,
                       talvo_int32 in_columnNumber) override;
        void PostError(const Support::SQLState& in_sqlState, talvo_int32 in_componentId, const Support::talvo_wstring& in_messageKey,
                       talvo_int64 in_rowNumber, talvo_int32 in_columnNumber) override;
        void PostError(const Support::ErrorException& in_errorException) override;
        void PostPreformattedError(Support::DiagState in_diagState, talvo_int32 in_nativeErrorCode,
                                   const Support::talvo_wstring& in_messageText, talvo_int64 in_rowNumber,
                                   talvo_int32 in_columnNumber) override;
        void PostPreformattedError(const Support::SQLState& in_sqlState, talvo_int32 in_nativeErrorCode,
                                   const Support::talvo_wstring& in_messageText, talvo_int64 in_rowNumber,
                                   talvo_int32 in_columnNumber) override;
        void PostPreformattedWarning(Support::DiagState in_diagState, talvo_int32 in_nativeErrorCode,
                                     const Support::talvo_wstring& in_messageText, talvo_int64 in_rowNumber,
                                     talvo_int32 in_columnNumber) override;
        void PostPreformattedWarning(const Support::SQLState& in_sqlState, talvo_int32 in_nativeErrorCode,
                                     const Support::talvo_wstring& in_messageText, talvo_int64 in_rowNumber,
                                     talvo_int32 in_columnNumber) override;
        void PostWarning(Support::DiagState in_diagState, talvo_int32 in_componentId, const Support::talvo_wstring& in_messageKey,
                         talvo_int64 in_rowNumber, talvo_int32 in_columnNumber) override;
        void PostWarning(const Support::SQLState& in_sqlState, talvo_int32 in_componentId, const Support::talvo_wstring& in_messageKey,
                         talvo_int64 in_rowNumber, talvo_int32 in_columnNumber) override;
        /// With component ODBC_ERROR and TRUNCATION_WARNING_KEY the record shares the cached text.
        void PostWarning(Support::DiagState in_diagState, talvo_int32 in_componentId, const Support::talvo_wstring& in_messageKey,
                         const std::vector<Support::talvo_wstring>& in_messageParams, talvo_int64 in_rowNumber,
                         talvo_int32 in_columnNumber) override;
        void PostWarning(const Support::SQLState& in_sqlState, talvo_int32 in_componentId, const Support::talvo_wstring& in_messageKey,
                         const std::vector<Support::talvo_wstring>& in_messageParams, talvo_int64 in_rowNumber,
                         talvo_int32 in_columnNumber) override;
        void PostWarning(const Support::ErrorException& in_errorException, Support::DiagState in_diagState) override;
        void PostWarning(const Support::ErrorException& in_errorException, const Support::SQLState& in_sqlState) override;

        /// An error goes to PostError, a warning to PostWarning with the same fields.
        void PostDataWarningOrError(const DataWarningOrError& in_error);

        /// The string-truncation text of the current locale, loaded once per locale.
        const Support::talvo_wstring& GetCachedTruncationWarning();

        /// Whether a record carries in_state (translated first for ODBC 2 applications).
        bool HasRecordWithODBC3xState(const Support::SQLState& in_state);

        /// Header fields from a new result, or back to "no result".
        void OnNewResult(DSI::IResult& in_result);
        void OnNoResult();
        /// The 01S05 warning of an ODBC 2 SQLCancel that closed a cursor (not under unixODBC or
        /// iODBC, which report it themselves).
        void OnCancelTreatedAsCloseCursor();

        /// Returns every record to the pool and resets the error and warning flags; the header
        /// fields stay. Every handle method clears first, mostly with nothing to clear: that
        /// check is inline.
        void Clear()
        {
            // No lock when there is nothing: a record another thread posts meanwhile could as
            // well have come after this call.
            if (0 != m_flags.load(std::memory_order_acquire))
            {
                ClearRecords();
            }
        }
        bool HasError() const { return 0 != (m_flags.load() & FLAG_ERROR); }
        bool HasWarning() const { return 0 != (m_flags.load() & FLAG_WARNING); }

        /// Number of records as reported (at most 32766).
        talvo_int32 GetReportedRecordCount();

        talvo_int16 SQLGetDiagFieldW(talvo_int16 in_recNumber, talvo_int16 in_diagIdent, void* out_diagInfo,
                                     talvo_int16 in_bufferLength, talvo_int16* out_stringLength);
        talvo_int16 SQLGetDiagRecW(talvo_int16 in_recNumber, wchar_t* out_sqlState, talvo_int32* out_nativeError,
                                   wchar_t* out_messageText, talvo_int16 in_bufferLength, talvo_int16* out_textLength);

        /// Sort rank of a record (the SQLSTATE must be set).
        static talvo_int32 GetSqlStateRank(const DiagRecord& in_record);

    private:
        void PostDiagnostic(talvo_int64 in_rowNumber, talvo_int32 in_columnNumber, Support::DiagState in_diagState,
                            Support::SQLState in_sqlState, talvo_int32 in_nativeErrorCode,
                            const Support::talvo_wstring& in_message, bool in_copy);
        void PostErrorException(const Support::ErrorException& in_error, Support::DiagState in_diagState,
                                const Support::SQLState& in_sqlState, bool in_isError);
        void PostKeyed(Support::DiagState in_diagState, const Support::SQLState& in_sqlState, talvo_int32 in_componentId,
                       const Support::talvo_wstring& in_messageKey, const std::vector<Support::talvo_wstring>* in_messageParams,
                       talvo_int64 in_rowNumber, talvo_int32 in_columnNumber, bool in_isError);
        DiagRecord* AcquireRecord();
        void ReleaseRecords();
        /// Clear's work when there is something to clear.
        void ClearRecords();
        void SortIfNeeded();
        void GetField(talvo_int16 in_recNumber, talvo_int16 in_diagIdent, talvo_int32 in_bufferLength, bool in_isLengthInBytes,
                      void* out_diagInfo, bool& out_isTruncated, talvo_int32* out_stringLength);
        void GetStringField(const Support::talvo_wstring& in_value, talvo_int32 in_bufferLength, bool in_isLengthInBytes,
                            void* out_diagInfo, bool& out_isTruncated, talvo_int32* out_stringLength);

        talvo_int64 m_rowCount;
        talvo_int64 m_cursorRowCount;
        Support::talvo_wstring m_dynamicFunction;
        talvo_int32 m_dynamicFunctionCode;
        const Support::talvo_wstring m_serverName;
        const Support::talvo_wstring m_connectionName;
        const Support::SQLState m_truncationState;
        std::string m_locale;
        Support::CriticalSection m_lock;
        /// Spare records; owned.
        std::vector<DiagRecord*> m_recordPool;
        /// Posted records; owned.
        std::vector<DiagRecord*> m_records;
        Support::IMessageSource& m_messageSource;
        const IParameterSetMapper* m_parameterSetMapper;
        Support::talvo_wstring m_cachedTruncationMessage;
        talvo_int32 m_cachedTruncationNativeError;
        bool m_isCachedTruncationValid;
        // Read without the lock by the handle methods; a connection's allocate and free may run
        // beside its other calls, so the flags are atomic.
        enum : talvo_uint8
        {
            FLAG_ERROR = 1,
            FLAG_WARNING = 2,
            /// m_records may be non-empty.
            FLAG_RECORDS = 4
        };
        /// The FLAG_ bits in one word: Clear, called on every statement call, reads it once and
        /// skips the lock when there is nothing to release.
        std::atomic<talvo_uint8> m_flags;
        bool m_isSorted;
        talvo_uint32 m_odbcVersion;

        DiagManager(const DiagManager&) = delete;
        DiagManager& operator=(const DiagManager&) = delete;
    };
}
}
