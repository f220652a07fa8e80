/*
 * Collects the errors and warnings posted on an ODBC handle and serves them through the diagnostic
 * record and field calls. The posting methods load or take a text, then funnel into
 * PostDiagnostic, which fills a record taken from a pool and marks the list unsorted. The first
 * read of a record field sorts the list by row and rank, and record numbers refer to that order.
 * Clearing moves the records back to the pool for reuse. One lock guards records, header fields
 * and locale; since locked methods call one another, it has to be re-entrant.
 */
#include "ODBC/ODBCDiagnostics/DiagManager.h"

#include "DSI/Core/ExecutedSQLInfo.h"
#include "DSI/Core/IResult.h"
#include "ODBC/Attributes/TalvoWStringHelper.h"
#include "ODBC/ODBCDiagnostics/IParameterSetMapper.h"
#include "ODBC/ODBCDiagnostics/ODBCExceptions.h"
#include "ODBC/ODBCDiagnostics/StateUtilities.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/IMessageSource.h"
#include "Support/PlatformAbstraction/DMCharacteristics.h"
#include "Support/PlatformAbstraction/IODBCStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"

#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    // SQLGetDiagRec reports at most this many records (a 16-bit record number plus one past).
    constexpr talvo_int32 MAX_REPORTED_RECORDS = 32766;
    // Long texts are first written at most this many characters long (see GetStringField).
    constexpr talvo_int32 DIAG_MESSAGE_CUT = 512;

    // These fields describe the whole call, so SQLGetDiagFieldW skips the record number check for
    // them. The list must match the first switch in GetField: any identifier left out here needs a
    // valid record number first.
    bool IsHeaderField(talvo_int16 in_diagIdent)
    {
        return (SQL_DIAG_NUMBER == in_diagIdent) || (SQL_DIAG_ROW_COUNT == in_diagIdent) ||
               (SQL_DIAG_DYNAMIC_FUNCTION == in_diagIdent) || (SQL_DIAG_DYNAMIC_FUNCTION_CODE == in_diagIdent) ||
               (SQL_DIAG_CURSOR_ROW_COUNT == in_diagIdent);
    }

    // Picks the states that GetSqlStateRank places above other errors. It looks at the DiagState,
    // not at the SQLSTATE text.
    bool IsTransactionFailure(DiagState in_state)
    {
        switch (in_state)
        {
            case DIAG_CONN_FAILURE_IN_TRANS:
            case DIAG_INVALID_TRANS_STATE:
            case DIAG_TRANS_STATE_UNKNOWN:
            case DIAG_TRANS_STILL_ACTIVE:
            case DIAG_TRANS_ROLLED_BACK:
            case DIAG_SERIALIZATION_FAILURE:
            case DIAG_TRANS_INTEGRITY_CONSTRAINT_VIOLATION:
            case DIAG_STMT_COMPLETION_UNKNOWN:
            case DIAG_INVALID_TRANS_OPER_CODE:
                return true;
            default:
                return false;
        }
    }

    // Lower row numbers come first; within a row the higher rank comes first. An error of rank 201
    // on row 3 thus precedes a warning of rank 1 on row 3, but follows any record of row 2.
    bool RecordCompare(const DiagRecord* in_left, const DiagRecord* in_right)
    {
        if (in_left->m_rowNumber != in_right->m_rowNumber)
        {
            return in_left->m_rowNumber < in_right->m_rowNumber;
        }
        return in_left->m_rank > in_right->m_rank;
    }

    // The type V decides how many bytes the application's buffer receives, which is why callers
    // cast row counts to SQLLEN. Copying bytewise puts no alignment demand on the pointer, and a
    // null pointer is skipped.
    template <typename V>
    void WriteInteger(void* out_value, V in_value)
    {
        if (nullptr != out_value)
        {
            std::memcpy(out_value, &in_value, sizeof(V));
        }
    }
}

// PostWarning compares message keys with this one to choose the shared truncation text.
const char* const DiagManager::TRUNCATION_WARNING_KEY = "StrRightTruncWarn";

// Starts with the same header fields as OnNoResult sets: counts of 0 and the unknown statement.
// The truncation text is not loaded until first needed, and version 3.80 applies until
// SetODBCVersion is called.
DiagManager::DiagManager(IMessageSource& in_messageSource, const talvo_wstring& in_serverName,
                         const talvo_wstring& in_connectionName)
    : m_rowCount(0),
      m_cursorRowCount(0),
      m_dynamicFunction(DSI::ExecutedSQLInfo::UNKNOWN_STATEMENT.GetFunctionText()),
      m_dynamicFunctionCode(DSI::ExecutedSQLInfo::UNKNOWN_STATEMENT.GetFunctionCode()),
      m_serverName(in_serverName),
      m_connectionName(in_connectionName),
      m_truncationState(SQLState(DIAG_STR_RIGHT_TRUNC_WARNING)),
      m_locale(TalvoSettingReader::GetDriverLocale()),
      m_messageSource(in_messageSource),
      m_parameterSetMapper(nullptr),
      m_cachedTruncationNativeError(-1),
      m_isCachedTruncationValid(false),
      m_flags(0),
      m_isSorted(false),
      m_odbcVersion(SQL_OV_ODBC3_80)
{
}

// A record is in exactly one of the two lists at a time, so each is deleted once.
DiagManager::~DiagManager()
{
    for (DiagRecord* record : m_records)
    {
        delete record;
    }
    for (DiagRecord* record : m_recordPool)
    {
        delete record;
    }
}

std::string DiagManager::GetLocale()
{
    CriticalSectionLock lock(m_lock);
    return m_locale;
}

void DiagManager::SetLocale(const std::string& in_locale)
{
    CriticalSectionLock lock(m_lock);
    if (in_locale != m_locale)
    {
        // The cached truncation text is only marked stale here; the next truncation warning loads
        // it again. Setting the same locale keeps the cache.
        m_locale = in_locale;
        m_isCachedTruncationValid = false;
    }
}

// Decides whether later records get ODBC 2.x or 3.x states. Records already posted keep the state
// they were given.
void DiagManager::SetODBCVersion(talvo_uint32 in_version)
{
    if ((SQL_OV_ODBC2 != in_version) && (SQL_OV_ODBC3 != in_version) && (SQL_OV_ODBC3_80 != in_version))
    {
        TALVO_THROW(ErrorException(DIAG_INVALID_ATTR_VAL, ODBC_ERROR, "InvalidAttrVal"));
    }
    m_odbcVersion = in_version;
}

// A version other than the three known ones yields false, whatever is set. With SQL_OV_ODBC3 set,
// asking for 2 or 3 gives true and asking for 3.80 gives false.
bool DiagManager::IsAtLeastODBCVersion(talvo_uint32 in_version) const
{
    switch (in_version)
    {
        case SQL_OV_ODBC3_80:
            return SQL_OV_ODBC3_80 == m_odbcVersion;
        case SQL_OV_ODBC3:
            return (SQL_OV_ODBC3 == m_odbcVersion) || (SQL_OV_ODBC3_80 == m_odbcVersion);
        case SQL_OV_ODBC2:
            return (SQL_OV_ODBC2 == m_odbcVersion) || (SQL_OV_ODBC3 == m_odbcVersion) ||
                   (SQL_OV_ODBC3_80 == m_odbcVersion);
        default:
            return false;
    }
}

// Only one mapper can be registered at a time. Just its address is kept, so it must stay alive
// until it is unregistered.
void DiagManager::RegisterParameterSetMapper(const IParameterSetMapper& in_mapper)
{
    CriticalSectionLock lock(m_lock);
    TALVO_ASSERT_MSG(nullptr == m_parameterSetMapper,
                     "Calling RegisterParameterSetMapper() when a mapper is already registered!");
    m_parameterSetMapper = &in_mapper;
}

void DiagManager::UnregisterParameterSetMapper(const IParameterSetMapper& in_mapper)
{
    CriticalSectionLock lock(m_lock);
    // The very object that was registered has to be passed; another one, or a second call for the
    // same one, ends in the abort helper.
    if (&in_mapper != m_parameterSetMapper)
    {
        Impl::abort_helper abort(__func__, __FILE__, __LINE__, "%s");
        abort.OutputAbortMessage("%s", "Unregistering mapper which wasn't registered!");
    }
    m_parameterSetMapper = nullptr;
}

// Appends a record to the list, reusing a pooled one if possible, and returns it still holding old
// contents or defaults; the caller has to initialize it. The caller also holds the lock.
DiagRecord* DiagManager::AcquireRecord()
{
    m_flags.fetch_or(FLAG_RECORDS);
    // Shortcut for the usual single diagnostic: swapping the vectors moves the one pooled record
    // over without allocating. ReleaseRecords swaps it back in the same way.
    if (m_records.empty() && (1 == m_recordPool.size()))
    {
        m_records.swap(m_recordPool);
        return m_records.back();
    }
    // Room for the record before taking it from the pool, so the push below cannot throw. The
    // capacity grows geometrically: growing by one copied every record on every post.
    if (m_records.size() == m_records.capacity())
    {
        // Capacity goes 0, 8, 16, 32 and so on; a vector of capacity 1 also jumps to 8.
        m_records.reserve(std::max<size_t>(8, 2 * m_records.capacity()));
    }
    if (!m_recordPool.empty())
    {
        m_records.push_back(m_recordPool.back());
        m_recordPool.pop_back();
    }
    else
    {
        // If the allocation throws, the list is still unchanged, as the push comes after it.
        m_records.push_back(new DiagRecord());
    }
    return m_records.back();
}

// Empties the list but keeps the record objects for the next posts. The caller holds the lock.
void DiagManager::ReleaseRecords()
{
    m_flags.fetch_and(static_cast<talvo_uint8>(~FLAG_RECORDS));
    // An empty pool can take the whole vector, which leaves m_records empty and needs no
    // allocation.
    if (m_recordPool.empty())
    {
        m_recordPool.swap(m_records);
        return;
    }
    try
    {
        m_recordPool.insert(m_recordPool.end(), m_records.begin(), m_records.end());
    }
    catch (...)
    {
        // Pooling is only an optimization: if the pool cannot grow, the records are deleted. The
        // insert at the end leaves the pool as it was when its allocation fails.
        TALVO_TRACE(1, "Could not pool %zu diagnostic records", m_records.size());
        for (DiagRecord* record : m_records)
        {
            delete record;
        }
    }
    // Reached after both outcomes; the pointers now belong to the pool or are already deleted, so
    // they must not stay listed.
    m_records.clear();
}

// Common end of all posting paths; the caller must hold the lock. It settles the SQLSTATE, fills a
// record and leaves setting the error or warning flag to the caller. With in_copy false the record
// refers to in_message, which must then outlive it, as the cached truncation text does.
void DiagManager::PostDiagnostic(talvo_int64 in_rowNumber, talvo_int32 in_columnNumber, DiagState in_diagState,
                                 SQLState in_sqlState, talvo_int32 in_nativeErrorCode, const talvo_wstring& in_message,
                                 bool in_copy)
{
    // An explicit state wins; otherwise the state is derived from in_diagState.
    if (!in_sqlState.IsSet())
    {
        in_sqlState = StateUtilities::GetODBC3xState(in_diagState);
    }
    // Comes after the lookup above, so that derived and explicit 3.x states alike are converted
    // for a 2.x application.
    if (SQL_OV_ODBC2 == m_odbcVersion)
    {
        in_sqlState = StateUtilities::ConvertODBC3xTo2xState(in_sqlState);
    }
    // The level is tested first because converting the message for the trace costs time on every
    // post.
    if (0 < talvo_trace_level())
    {
        TALVO_TRACE(1, "Row=%zd Column=%d DiagState=%d SQLState=%s NativeErrorCode=%d Message=%s",
                    static_cast<ssize_t>(in_rowNumber), in_columnNumber, static_cast<int>(in_diagState),
                    in_sqlState.c_str(), in_nativeErrorCode, in_message.GetAsAnsiString(ENC_UTF8).c_str());
        talvo_tstack(4, __func__, __FILE__, __LINE__);
    }
    DiagRecord* record = AcquireRecord();
    TALVO_ASSERT(record == m_records.back());
    try
    {
        talvo_int64 row = in_rowNumber;
        // Mapped at posting time, so a mapper registered later does not affect existing records.
        // Every row number goes through it, NO_ROW_NUMBER included.
        if (nullptr != m_parameterSetMapper)
        {
            row = m_parameterSetMapper->MapDSIIParameterSetToApplicationParameterSet(row);
        }
        record->InitializeRecord(row, in_columnNumber, in_diagState, in_sqlState, in_nativeErrorCode, in_message, in_copy);
        // Makes the next read of a record field sort again; the new record may then take a lower
        // number than older ones.
        m_isSorted = false;
    }
    catch (...)
    {
        // The failed record is the last one, as asserted above, so this removes just that record
        // and readers never see it half filled.
        m_records.pop_back();
        try
        {
            m_recordPool.push_back(record);
        }
        catch (...)
        {
            // In neither list now, so it has to be deleted here.
            delete record;
            TALVO_TRACE(1, "Could not pool a diagnostic record");
        }
        TALVO_TRACE(1, "Rethrowing current exception");
        throw;
    }
}

// Loads the text for a message key in the current locale and posts it. The lock covers both steps,
// so the locale cannot change in between. Null in_messageParams selects the lookup without
// parameters.
void DiagManager::PostKeyed(DiagState in_diagState, const SQLState& in_sqlState, talvo_int32 in_componentId,
                            const talvo_wstring& in_messageKey, const std::vector<talvo_wstring>* in_messageParams,
                            talvo_int64 in_rowNumber, talvo_int32 in_columnNumber, bool in_isError)
{
    CriticalSectionLock lock(m_lock);
    talvo_wstring text;
    talvo_int32 nativeErrorCode = 0;
    if (nullptr == in_messageParams)
    {
        m_messageSource.LoadMessage(m_locale, in_messageKey, in_componentId, text, nativeErrorCode);
    }
    else
    {
        m_messageSource.LoadMessage(m_locale, in_messageKey, in_componentId, *in_messageParams, text, nativeErrorCode);
    }
    PostDiagnostic(in_rowNumber, in_columnNumber, in_diagState, in_sqlState, nativeErrorCode, text, true);
    // Set after the post, so an exception on the way leaves the error and warning flags as they
    // were.
    m_flags.fetch_or(in_isError ? FLAG_ERROR : FLAG_WARNING);
}

// Like PostKeyed, but the exception supplies its own localized text, native code, row and column.
// The states are passed separately so that callers can override those of the exception.
void DiagManager::PostErrorException(const ErrorException& in_error, DiagState in_diagState, const SQLState& in_sqlState,
                                     bool in_isError)
{
    CriticalSectionLock lock(m_lock);
    talvo_int32 nativeErrorCode = 0;
    const talvo_wstring text = in_error.GetDiagnostic().GetLocalizedString(&m_messageSource, m_locale, nativeErrorCode);
    PostDiagnostic(in_error.GetRowNumber(), in_error.GetColumnNumber(), in_diagState, in_sqlState, nativeErrorCode, text, true);
    m_flags.fetch_or(in_isError ? FLAG_ERROR : FLAG_WARNING);
}

// The default SQLState passed on is unset, so PostDiagnostic derives the state from in_diagState.
void DiagManager::PostError(DiagState in_diagState, talvo_int32 in_componentId, const talvo_wstring& in_messageKey,
                            const std::vector<talvo_wstring>& in_messageParams, talvo_int64 in_rowNumber,
                            talvo_int32 in_columnNumber)
{
    PostKeyed(in_diagState, SQLState(), in_componentId, in_messageKey, &in_messageParams, in_rowNumber, in_columnNumber, true);
}

void DiagManager::PostError(DiagState in_diagState, talvo_int32 in_componentId, const talvo_wstring& in_messageKey,
                            talvo_int64 in_rowNumber, talvo_int32 in_columnNumber)
{
    PostKeyed(in_diagState, SQLState(), in_componentId, in_messageKey, nullptr, in_rowNumber, in_columnNumber, true);
}

// The general error serves as DiagState beside the explicit SQLSTATE. It is also the fallback if
// in_sqlState is unset, and it means such a record never ranks as a transaction failure.
void DiagManager::PostError(const SQLState& in_sqlState, talvo_int32 in_componentId, const talvo_wstring& in_messageKey,
                            const std::vector<talvo_wstring>& in_messageParams, talvo_int64 in_rowNumber,
                            talvo_int32 in_columnNumber)
{
    PostKeyed(DIAG_GENERAL_ERROR, in_sqlState, in_componentId, in_messageKey, &in_messageParams, in_rowNumber,
              in_columnNumber, true);
}

void DiagManager::PostError(const SQLState& in_sqlState, talvo_int32 in_componentId, const talvo_wstring& in_messageKey,
                            talvo_int64 in_rowNumber, talvo_int32 in_columnNumber)
{
    PostKeyed(DIAG_GENERAL_ERROR, in_sqlState, in_componentId, in_messageKey, nullptr, in_rowNumber, in_columnNumber, true);
}

// A custom state carried by the exception takes precedence over its state key.
void DiagManager::PostError(const ErrorException& in_errorException)
{
    PostErrorException(in_errorException, in_errorException.GetStateKey(), in_errorException.GetCustomState(), true);
}

// For texts that are already complete: no message lookup takes place, and the native code is
// stored as given.
void DiagManager::PostPreformattedError(DiagState in_diagState, talvo_int32 in_nativeErrorCode,
                                        const talvo_wstring& in_messageText, talvo_int64 in_rowNumber,
                                        talvo_int32 in_columnNumber)
{
    CriticalSectionLock lock(m_lock);
    PostDiagnostic(in_rowNumber, in_columnNumber, in_diagState, SQLState(), in_nativeErrorCode, in_messageText, true);
    m_flags.fetch_or(FLAG_ERROR);
}

void DiagManager::PostPreformattedError(const SQLState& in_sqlState, talvo_int32 in_nativeErrorCode,
                                        const talvo_wstring& in_messageText, talvo_int64 in_rowNumber,
                                        talvo_int32 in_columnNumber)
{
    CriticalSectionLock lock(m_lock);
    PostDiagnostic(in_rowNumber, in_columnNumber, DIAG_GENERAL_ERROR, in_sqlState, in_nativeErrorCode, in_messageText, true);
    m_flags.fetch_or(FLAG_ERROR);
}

void DiagManager::PostPreformattedWarning(DiagState in_diagState, talvo_int32 in_nativeErrorCode,
                                          const talvo_wstring& in_messageText, talvo_int64 in_rowNumber,
                                          talvo_int32 in_columnNumber)
{
    CriticalSectionLock lock(m_lock);
    PostDiagnostic(in_rowNumber, in_columnNumber, in_diagState, SQLState(), in_nativeErrorCode, in_messageText, true);
    m_flags.fetch_or(FLAG_WARNING);
}

// Falls back to the general warning's state when in_sqlState is unset.
void DiagManager::PostPreformattedWarning(const SQLState& in_sqlState, talvo_int32 in_nativeErrorCode,
                                          const talvo_wstring& in_messageText, talvo_int64 in_rowNumber,
                                          talvo_int32 in_columnNumber)
{
    CriticalSectionLock lock(m_lock);
    PostDiagnostic(in_rowNumber, in_columnNumber, DIAG_GENERAL_WARNING, in_sqlState, in_nativeErrorCode, in_messageText, true);
    m_flags.fetch_or(FLAG_WARNING);
}

void DiagManager::PostWarning(DiagState in_diagState, talvo_int32 in_componentId, const talvo_wstring& in_messageKey,
                              talvo_int64 in_rowNumber, talvo_int32 in_columnNumber)
{
    PostKeyed(in_diagState, SQLState(), in_componentId, in_messageKey, nullptr, in_rowNumber, in_columnNumber, false);
}

void DiagManager::PostWarning(const SQLState& in_sqlState, talvo_int32 in_componentId, const talvo_wstring& in_messageKey,
                              talvo_int64 in_rowNumber, talvo_int32 in_columnNumber)
{
    PostKeyed(DIAG_GENERAL_WARNING, in_sqlState, in_componentId, in_messageKey, nullptr, in_rowNumber, in_columnNumber, false);
}

void DiagManager::PostWarning(DiagState in_diagState, talvo_int32 in_componentId, const talvo_wstring& in_messageKey,
                              const std::vector<talvo_wstring>& in_messageParams, talvo_int64 in_rowNumber,
                              talvo_int32 in_columnNumber)
{
    // Only this exact component and key take the cached path, which does not use in_messageParams.
    // The overload with an explicit SQLState looks its text up each time.
    if ((ODBC_ERROR == in_componentId) && (talvo_wstring(TRUNCATION_WARNING_KEY) == in_messageKey))
    {
        // Many cells of one block fetch may truncate: they all share one looked-up text.
        CriticalSectionLock lock(m_lock);
        const talvo_wstring& text = GetCachedTruncationWarning();
        // Passes false for the copy, so a fetch with 1000 cut cells makes 1000 records that refer
        // to one string.
        PostDiagnostic(in_rowNumber, in_columnNumber, in_diagState, SQLState(), m_cachedTruncationNativeError, text, false);
        m_flags.fetch_or(FLAG_WARNING);
        return;
    }
    PostKeyed(in_diagState, SQLState(), in_componentId, in_messageKey, &in_messageParams, in_rowNumber, in_columnNumber, false);
}

void DiagManager::PostWarning(const SQLState& in_sqlState, talvo_int32 in_componentId, const talvo_wstring& in_messageKey,
                              const std::vector<talvo_wstring>& in_messageParams, talvo_int64 in_rowNumber,
                              talvo_int32 in_columnNumber)
{
    PostKeyed(DIAG_GENERAL_WARNING, in_sqlState, in_componentId, in_messageKey, &in_messageParams, in_rowNumber,
              in_columnNumber, false);
}

// in_diagState replaces the exception's state key, but a custom state in the exception still wins
// over both.
void DiagManager::PostWarning(const ErrorException& in_errorException, DiagState in_diagState)
{
    PostErrorException(in_errorException, in_diagState, in_errorException.GetCustomState(), false);
}

// in_sqlState replaces the exception's custom state; if it is unset, the state key decides.
void DiagManager::PostWarning(const ErrorException& in_errorException, const SQLState& in_sqlState)
{
    PostErrorException(in_errorException, in_errorException.GetStateKey(), in_sqlState, false);
}

void DiagManager::PostDataWarningOrError(const DataWarningOrError& in_error)
{
    if (in_error.IsError())
    {
        PostError(in_error);
    }
    else
    {
        // Uses the same states as PostError would; only the flag set afterwards differs.
        PostErrorException(in_error, in_error.GetStateKey(), in_error.GetCustomState(), false);
    }
}

// Loads the text on first use and after a locale change. It returns a reference to a member, so
// callers keep the lock while they use it.
const talvo_wstring& DiagManager::GetCachedTruncationWarning()
{
    CriticalSectionLock lock(m_lock);
    if (!m_isCachedTruncationValid)
    {
        // Loaded into the same string, so records that refer to it show the new locale's text.
        m_messageSource.LoadMessage(m_locale, TRUNCATION_WARNING_KEY, ODBC_ERROR, m_cachedTruncationMessage,
                                    m_cachedTruncationNativeError);
        // A native code of -1 after the load adds a general warning of its own with the loaded
        // text, copied this time. It is posted once per load, ahead of the truncation warning that
        // asked for the text.
        if (-1 == m_cachedTruncationNativeError)
        {
            PostDiagnostic(NO_ROW_NUMBER, NO_COLUMN_NUMBER, DIAG_GENERAL_WARNING, SQLState(), -1, m_cachedTruncationMessage, true);
            m_flags.fetch_or(FLAG_WARNING);
        }
        m_isCachedTruncationValid = true;
    }
    return m_cachedTruncationMessage;
}

bool DiagManager::HasRecordWithODBC3xState(const SQLState& in_state)
{
    // Records hold states already converted for the application's version, so the wanted state has
    // to be converted the same way before comparing.
    const SQLState wanted = (SQL_OV_ODBC2 == m_odbcVersion) ? StateUtilities::ConvertODBC3xTo2xState(in_state) : in_state;
    CriticalSectionLock lock(m_lock);
    for (const DiagRecord* record : m_records)
    {
        if (record->m_sqlState == wanted)
        {
            return true;
        }
    }
    return false;
}

// Fills the header fields from a new result. The count goes to the field that suits the result
// type, and the other one becomes -1.
void DiagManager::OnNewResult(DSI::IResult& in_result)
{
    CriticalSectionLock lock(m_lock);
    const DSI::ExecutedSQLInfo& info = in_result.GetExecutedSQLInfo();
    talvo_uint64 count = 0;
    // Stays -1 when the result reports no row count.
    talvo_int64 rowCount = -1;
    if (in_result.GetRowCount(count))
    {
        // An unsigned count of 2^63 or more turns negative in the cast; it is reported as -1, not
        // as a wrong number.
        if (static_cast<talvo_int64>(count) >= 0)
        {
            rowCount = static_cast<talvo_int64>(count);
        }
        else
        {
            TALVO_TRACE(2, "Rowcount truncated, originally %llu", static_cast<unsigned long long>(count));
        }
    }
    const DSI::DSIResultType type = in_result.GetResultType();
    TALVO_ASSERT_MSG((DSI::DSI_ROW_COUNT == type) || (DSI::DSI_RESULT_SET == type), "Invalid enum value %lld",
                     static_cast<long long>(type));
    m_dynamicFunctionCode = info.GetFunctionCode();
    m_dynamicFunction = info.GetFunctionText();
    if (DSI::DSI_ROW_COUNT == type)
    {
        m_rowCount = rowCount;
        m_cursorRowCount = -1;
    }
    else
    {
        m_rowCount = -1;
        m_cursorRowCount = rowCount;
    }
}

// Resets both counts to 0, unlike the -1 that OnNewResult uses for a count that is unknown or does
// not apply.
void DiagManager::OnNoResult()
{
    CriticalSectionLock lock(m_lock);
    m_rowCount = 0;
    m_cursorRowCount = 0;
    m_dynamicFunctionCode = DSI::ExecutedSQLInfo::UNKNOWN_STATEMENT.GetFunctionCode();
    m_dynamicFunction = DSI::ExecutedSQLInfo::UNKNOWN_STATEMENT.GetFunctionText();
}

void DiagManager::OnCancelTreatedAsCloseCursor()
{
    // Where the driver manager closes the cursor itself on such a cancel, no warning is posted.
    if (DMCharacteristicsSingleton::GetInstance()->ClosesCursorOnIdleCancel())
    {
        return;
    }
    CriticalSectionLock lock(m_lock);
    // Callers may come here only for a 2.x application.
    TALVO_ASSERT_MSG(SQL_OV_ODBC2 == m_odbcVersion, "IsODBCVersion(SQL_OV_ODBC2)");
    PostWarning(DIAG_CANCEL_TREATED_AS_CLOSE, ODBC_ERROR, "CancelTreatedAsCloseWarn", NO_ROW_NUMBER, NO_COLUMN_NUMBER);
}

// Drops the records and all three flags together, but leaves the header fields alone; those change
// in OnNewResult and OnNoResult.
void DiagManager::ClearRecords()
{
    CriticalSectionLock lock(m_lock);
    ReleaseRecords();
    m_flags.fetch_and(static_cast<talvo_uint8>(~(FLAG_ERROR | FLAG_WARNING)));
}

// The number of records an application can reach: with 40000 stored it returns 32766. All range
// checks use this count rather than the size of the list.
talvo_int32 DiagManager::GetReportedRecordCount()
{
    CriticalSectionLock lock(m_lock);
    return static_cast<talvo_int32>(std::min<size_t>(m_records.size(), MAX_REPORTED_RECORDS));
}

// Higher ranks are reported first within a row. Warnings (class 01) get 0 or 1, no data (class 02)
// 100, other errors 200 or 201, and transaction failures 250 or 251. The extra 1 goes to states
// that are not ODBC-specific, so they precede ODBC-specific ones of the same group.
talvo_int32 DiagManager::GetSqlStateRank(const DiagRecord& in_record)
{
    const SQLState& state = in_record.m_sqlState;
    TALVO_ASSERT(state.IsSet());
    const bool isODBCSpecific = StateUtilities::IsStateODBCSpecific(in_record.m_diagState);
    // The class is the first two characters of the stored state.
    if (('0' == state[0]) && ('1' == state[1]))
    {
        return isODBCSpecific ? 0 : 1;
    }
    if (('0' == state[0]) && ('2' == state[1]))
    {
        return 100;
    }
    // Example: a serialization failure gives 250, plus 1 if its state is not ODBC-specific, and so
    // precedes a general error's 200 or 201.
    return (IsTransactionFailure(in_record.m_diagState) ? 250 : 200) + (isODBCSpecific ? 0 : 1);
}

void DiagManager::SortIfNeeded()
{
    // Ranks are computed once per sort rather than in each comparison. Lists of fewer than two
    // records need neither ranks nor sorting.
    if (!m_isSorted && (m_records.size() >= 2))
    {
        for (DiagRecord* record : m_records)
        {
            record->m_rank = GetSqlStateRank(*record);
        }
        std::sort(m_records.begin(), m_records.end(), RecordCompare);
    }
    m_isSorted = true;
}

// Writes one text field to the application's buffer. in_isLengthInBytes tells the unit of
// in_bufferLength: SQLGetDiagFieldW passes bytes, SQLGetDiagRecW characters. Only the character
// form goes through the 512-character step below.
void DiagManager::GetStringField(const talvo_wstring& in_value, talvo_int32 in_bufferLength, bool in_isLengthInBytes,
                                 void* out_diagInfo, bool& out_isTruncated, talvo_int32* out_stringLength)
{
    // A negative length can mark binary data in ODBC, and no diagnostic field is binary.
    if (in_bufferLength < 0)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, "NoBinaryDiagFields"));
    }
    wchar_t* buffer = static_cast<wchar_t*>(out_diagInfo);
    // The first attempt is held to 512 characters: a buffer of 300 is used whole, one of 1024 only
    // up to 512. If the text fits, this write is final.
    const talvo_int32 firstLength =
        (in_isLengthInBytes || (in_bufferLength < DIAG_MESSAGE_CUT)) ? in_bufferLength : DIAG_MESSAGE_CUT;
    TalvoWStringHelper::ExtractWStringForODBCReturnValue(in_value, !in_isLengthInBytes, buffer, firstLength,
                                                         out_stringLength, nullptr, &out_isTruncated);
    // Reached only when a text did not fit although the buffer has room for 512 characters or
    // more.
    if (!in_isLengthInBytes && (in_bufferLength >= DIAG_MESSAGE_CUT) && out_isTruncated)
    {
        if (DMCharacteristicsSingleton::GetInstance()->NeedsDiagMessageTruncWorkaround())
        {
            // The manager copies through 512-character buffers and hands the application the
            // length given here with the cut text: the full length would have it read past the
            // text (pyodbc builds its message from that many characters). The cut text is the
            // message.
            bool cut = false;
            const talvo_int32 written = Platform::GetODBCStringConverter()->ConvertWStringToSQLWCHARString(
                in_value, reinterpret_cast<unsigned char*>(buffer), DIAG_MESSAGE_CUT, false, cut);
            // Since the cut text counts as the whole message, no truncation is reported and the
            // length is that of the text written.
            out_isTruncated = false;
            if (nullptr != out_stringLength)
            {
                *out_stringLength = written;
            }
        }
        else if (in_bufferLength > DIAG_MESSAGE_CUT)
        {
            TalvoWStringHelper::ExtractWStringForODBCReturnValue(in_value, true, buffer, in_bufferLength,
                                                                 out_stringLength, nullptr, &out_isTruncated);
        }
    }
    if (2 <= talvo_trace_level())
    {
        TALVO_TRACE(2, "Str=\"%s\" Buf=%p BufLen=%d LenInBytes=%s Truncated=%s",
                    in_value.GetAsAnsiString(ENC_UTF8).c_str(), out_diagInfo, in_bufferLength,
                    in_isLengthInBytes ? "Y" : "N", out_isTruncated ? "Y" : "N");
        if (nullptr != out_stringLength)
        {
            TALVO_TRACE(2, "outLen=%d", *out_stringLength);
        }
    }
}

// Reads one header or record field. The caller holds the lock and, for record fields, has checked
// the record number. Integer fields leave out_stringLength untouched, and strings go through
// GetStringField.
void DiagManager::GetField(talvo_int16 in_recNumber, talvo_int16 in_diagIdent, talvo_int32 in_bufferLength,
                           bool in_isLengthInBytes, void* out_diagInfo, bool& out_isTruncated,
                           talvo_int32* out_stringLength)
{
    // Reset on every call, so a caller reading several fields has to gather the results itself, as
    // SQLGetDiagRecW does.
    out_isTruncated = false;
    switch (in_diagIdent)
    {
        case SQL_DIAG_NUMBER:
        {
            const talvo_int32 count = GetReportedRecordCount();
            TALVO_TRACE(3, "Reporting %d records", count);
            WriteInteger(out_diagInfo, count);
            return;
        }
        case SQL_DIAG_ROW_COUNT:
            WriteInteger(out_diagInfo, static_cast<SQLLEN>(m_rowCount));
            return;
        case SQL_DIAG_DYNAMIC_FUNCTION:
            GetStringField(m_dynamicFunction, in_bufferLength, in_isLengthInBytes, out_diagInfo, out_isTruncated, out_stringLength);
            return;
        case SQL_DIAG_DYNAMIC_FUNCTION_CODE:
            WriteInteger(out_diagInfo, m_dynamicFunctionCode);
            return;
        case SQL_DIAG_CURSOR_ROW_COUNT:
            WriteInteger(out_diagInfo, static_cast<SQLLEN>(m_cursorRowCount));
            return;
        default:
            break;
    }
    // Rejects unknown identifiers before a record is touched; the second switch further down can
    // therefore treat its default as the column number.
    switch (in_diagIdent)
    {
        case SQL_DIAG_SQLSTATE:
        case SQL_DIAG_NATIVE:
        case SQL_DIAG_MESSAGE_TEXT:
        case SQL_DIAG_CLASS_ORIGIN:
        case SQL_DIAG_SUBCLASS_ORIGIN:
        case SQL_DIAG_CONNECTION_NAME:
        case SQL_DIAG_SERVER_NAME:
        case SQL_DIAG_ROW_NUMBER:
        case SQL_DIAG_COLUMN_NUMBER:
            break;
        default:
            TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, "InvalidDiagIdent",
                                       std::vector<talvo_wstring>{talvo_wstring(std::to_string(in_diagIdent))}));
    }
    TALVO_ASSERT((1 <= in_recNumber) && (in_recNumber <= GetReportedRecordCount()));
    // Has to come before the indexing, because a record number means a position in the sorted
    // order.
    SortIfNeeded();
    // Record numbers start at 1, vector positions at 0.
    const DiagRecord& record = *m_records[in_recNumber - 1];
    switch (in_diagIdent)
    {
        case SQL_DIAG_SQLSTATE:
            GetStringField(talvo_wstring(record.m_sqlState.c_str()), in_bufferLength, in_isLengthInBytes, out_diagInfo,
                           out_isTruncated, out_stringLength);
            break;
        case SQL_DIAG_NATIVE:
            WriteInteger(out_diagInfo, record.m_nativeErrorCode);
            break;
        case SQL_DIAG_MESSAGE_TEXT:
            GetStringField(*record.m_message, in_bufferLength, in_isLengthInBytes, out_diagInfo, out_isTruncated,
                           out_stringLength);
            break;
        case SQL_DIAG_CLASS_ORIGIN:
            GetStringField(talvo_wstring(StateUtilities::GetClassOrigin(record.m_sqlState)), in_bufferLength,
                           in_isLengthInBytes, out_diagInfo, out_isTruncated, out_stringLength);
            break;
        case SQL_DIAG_SUBCLASS_ORIGIN:
            GetStringField(talvo_wstring(StateUtilities::GetSubclassOrigin(record.m_diagState)), in_bufferLength,
                           in_isLengthInBytes, out_diagInfo, out_isTruncated, out_stringLength);
            break;
        case SQL_DIAG_CONNECTION_NAME:
            GetStringField(m_connectionName, in_bufferLength, in_isLengthInBytes, out_diagInfo, out_isTruncated,
                           out_stringLength);
            break;
        case SQL_DIAG_SERVER_NAME:
            GetStringField(m_serverName, in_bufferLength, in_isLengthInBytes, out_diagInfo, out_isTruncated,
                           out_stringLength);
            break;
        case SQL_DIAG_ROW_NUMBER:
            WriteInteger(out_diagInfo, static_cast<SQLLEN>(record.m_rowNumber));
            break;
        default: // SQL_DIAG_COLUMN_NUMBER
            WriteInteger(out_diagInfo, record.m_columnNumber);
            break;
    }
}

// Returns one field with lengths in bytes. Failures are only traced and returned as SQL_ERROR;
// nothing is posted, so reading diagnostics never adds to them.
talvo_int16 DiagManager::SQLGetDiagFieldW(talvo_int16 in_recNumber, talvo_int16 in_diagIdent, void* out_diagInfo,
                                          talvo_int16 in_bufferLength, talvo_int16* out_stringLength)
{
    try
    {
        CriticalSectionLock lock(m_lock);
        // Record numbers of 0 or below are an error, while numbers past the end give SQL_NO_DATA,
        // which is how an application finds the last record.
        if (!IsHeaderField(in_diagIdent))
        {
            if (in_recNumber <= 0)
            {
                return SQL_ERROR;
            }
            if (in_recNumber > GetReportedRecordCount())
            {
                return SQL_NO_DATA;
            }
        }
        bool truncated = false;
        talvo_int32 length = 0;
        GetField(in_recNumber, in_diagIdent, in_bufferLength, true, out_diagInfo, truncated,
                 (nullptr == out_stringLength) ? nullptr : &length);
        // The length is capped at 32767 to fit the 16-bit output. For integer fields it is 0, as
        // GetField does not set it.
        if (nullptr != out_stringLength)
        {
            *out_stringLength = static_cast<talvo_int16>(std::min<talvo_int32>(length, INT16_MAX));
        }
        return truncated ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    }
    catch (const std::exception& e)
    {
        TALVO_TRACE(1, "SQLGetDiagFieldW failed: %s", e.what());
    }
    catch (...)
    {
        TALVO_TRACE(1, "SQLGetDiagFieldW failed");
    }
    return SQL_ERROR;
}

// Returns state, native code and message of one record, with lengths in characters. Each output
// pointer may be null, and that part is then left out.
talvo_int16 DiagManager::SQLGetDiagRecW(talvo_int16 in_recNumber, wchar_t* out_sqlState, talvo_int32* out_nativeError,
                                        wchar_t* out_messageText, talvo_int16 in_bufferLength, talvo_int16* out_textLength)
{
    try
    {
        CriticalSectionLock lock(m_lock);
        if (in_recNumber <= 0)
        {
            TALVO_TRACE(1, "RecNumber == %d <= 0", in_recNumber);
            return SQL_ERROR;
        }
        const talvo_int32 count = GetReportedRecordCount();
        if (in_recNumber > count)
        {
            // Asking for count + 1 is the normal end of a reading loop; only numbers beyond that
            // are worth a trace.
            if (in_recNumber > count + 1)
            {
                TALVO_TRACE(1, "Attempted to retrieve (1-based) record %d even though only %d reported", in_recNumber, count);
            }
            return SQL_NO_DATA;
        }
        TALVO_TRACE(3, "RecNumber == %d", in_recNumber);
        bool truncated = false;
        bool anyTruncated = false;
        if (nullptr != out_nativeError)
        {
            GetField(in_recNumber, SQL_DIAG_NATIVE, 0, false, out_nativeError, truncated, nullptr);
        }
        if (nullptr != out_sqlState)
        {
            // Six characters: the five of a SQLSTATE and the terminator.
            GetField(in_recNumber, SQL_DIAG_SQLSTATE, 6, false, out_sqlState, truncated, nullptr);
            anyTruncated = anyTruncated || truncated;
        }
        // Either pointer is enough, so an application can ask for the length alone.
        if ((nullptr != out_messageText) || (nullptr != out_textLength))
        {
            talvo_int32 length = 0;
            GetField(in_recNumber, SQL_DIAG_MESSAGE_TEXT, in_bufferLength, false, out_messageText, truncated, &length);
            anyTruncated = anyTruncated || truncated;
            if (nullptr != out_textLength)
            {
                *out_textLength = static_cast<talvo_int16>(std::min<talvo_int32>(length, INT16_MAX));
            }
        }
        // A cut in the state or the message turns the result into SQL_SUCCESS_WITH_INFO; the
        // native code is an integer and cannot be cut.
        return anyTruncated ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    }
    catch (const std::exception& e)
    {
        TALVO_TRACE(1, "SQLGetDiagRecW failed: %s", e.what());
    }
    catch (...)
    {
        TALVO_TRACE(1, "SQLGetDiagRecW failed");
    }
    return SQL_ERROR;
}
