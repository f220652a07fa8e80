/*
 * Shared helpers that read diagnostics off a handle, name the data type of a SQLGetInfo value,
 * convert or copy text between application, driver and driver manager buffers, and build catalog
 * function restrictions. The diagnostic calls resolve a handle by kind, stay entered on its object
 * while its DiagManager answers, and report SQL_INVALID_HANDLE when nothing is found. The text
 * helpers share one idea of code unit size, taken from the encoding, and need it wherever a length
 * may be in units or in bytes. Two encodings held as statics of talvo_wstring steer them: one for
 * the application's narrow text, one for the driver manager's wide text.
 */
#include "ODBC/CInterface/CInterfaceUtilities.h"

#include "DSI/Core/DSIPropertyUtilities.h"
#include "ODBC/CatalogFunctions/CatalogFunctionInfo.h"
#include "ODBC/Connection/Connection.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "ODBC/Descriptor/Descriptor.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Environment/Environment.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/NumberCast.h"
#include "Support/PlatformAbstraction/IODBCStringConverter.h"
#include "Support/PlatformAbstraction/ODBCStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Tools/TalvoCHelpers.h"

#include <sqlext.h>

#include <algorithm>
#include <cstring>

using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    // One run of consecutive information types that share a data type. Both ends are inclusive, so
    // a single type is written with m_first equal to m_last.
    struct InfoTypeRange
    {
        SQLUSMALLINT m_first;
        SQLUSMALLINT m_last;
        AttributeType m_type;
    };

    // Information types that are not unsigned 32-bit, ordered; every other type up to 173, and
    // 10001 and 10021 to 10025, is unsigned 32-bit.
    constexpr InfoTypeRange INFO_TYPES[] = {
        {0, 1, ATTR_UINT16},       {2, 2, ATTR_WSTRING},      {3, 5, ATTR_UINT_NATIVE},  {6, 7, ATTR_WSTRING},
        {8, 8, ATTR_INT32},        {9, 9, ATTR_INT16},        {10, 11, ATTR_WSTRING},    {12, 12, ATTR_INT16},
        {13, 14, ATTR_WSTRING},    {15, 15, ATTR_INT16},      {16, 21, ATTR_WSTRING},    {22, 24, ATTR_UINT16},
        {25, 25, ATTR_WSTRING},    {27, 27, ATTR_WSTRING},    {28, 28, ATTR_UINT16},     {29, 29, ATTR_WSTRING},
        {30, 35, ATTR_UINT16},     {36, 42, ATTR_WSTRING},    {43, 43, ATTR_INT32},      {45, 45, ATTR_WSTRING},
        {46, 46, ATTR_UINT16},     {47, 47, ATTR_WSTRING},    {73, 73, ATTR_WSTRING},    {74, 75, ATTR_UINT16},
        {76, 76, ATTR_UINT_NATIVE}, {77, 77, ATTR_WSTRING},   {78, 80, ATTR_INT32},      {83, 83, ATTR_INT32},
        {84, 85, ATTR_UINT16},     {86, 86, ATTR_INT32},      {87, 87, ATTR_WSTRING},    {88, 88, ATTR_UINT16},
        {89, 90, ATTR_WSTRING},    {93, 93, ATTR_UINT16},     {94, 94, ATTR_WSTRING},    {97, 101, ATTR_UINT16},
        {103, 103, ATTR_WSTRING},  {106, 107, ATTR_UINT16},   {111, 111, ATTR_WSTRING},  {113, 113, ATTR_WSTRING},
        {114, 114, ATTR_UINT16},   {116, 116, ATTR_UINT16},   {135, 135, ATTR_UINT_NATIVE}, {171, 171, ATTR_WSTRING},
        {10000, 10000, ATTR_WSTRING}, {10002, 10004, ATTR_WSTRING}, {10005, 10005, ATTR_UINT16},
    };

    // Evaluated by the compiler through the static_assert below, so a misplaced table row stops
    // the build and costs nothing at run time. GetInfoSqlType depends on this order: it gives up
    // at the first range that starts above the type it wants.
    constexpr bool AreInfoTypesOrdered()
    {
        for (size_t i = 1; i < sizeof(INFO_TYPES) / sizeof(INFO_TYPES[0]); ++i)
        {
            // The comparison is <= because the ends are inclusive: {3, 5} followed by {5, 7} would
            // claim type 5 twice.
            if ((INFO_TYPES[i].m_first <= INFO_TYPES[i - 1].m_last) || (INFO_TYPES[i].m_last < INFO_TYPES[i].m_first))
            {
                return false;
            }
        }
        return true;
    }
    static_assert(AreInfoTypesOrdered(), "ranges ordered and disjoint");
}

// Bytes per code unit, not per character: a UTF-16 surrogate pair is two units of 2. Every
// encoding other than the four UTF-16 and UTF-32 ones counts as 1, UTF-8 included.
int CInterfaceUtilities::GetCodeUnitSize(EncodingType in_encoding)
{
    if ((ENC_UTF16_LE == in_encoding) || (ENC_UTF16_BE == in_encoding))
    {
        return 2;
    }
    if ((ENC_UTF32_LE == in_encoding) || (ENC_UTF32_BE == in_encoding))
    {
        return 4;
    }
    return 1;
}

namespace
{
    /// The diagnostics and the object of a handle of in_handleType, or nulls.
    template <class H>
    DiagManager* DiagnosticsOf(H* in_object, ObjectWithHandle*& out_object)
    {
        out_object = in_object;
        return (nullptr == in_object) ? nullptr : in_object->GetDiagManager();
    }

    // Uses the driver's own getters rather than the LookUp functions, which log an invalid-handle
    // message. An unknown handle type and an unknown handle both end as null with out_object null,
    // so callers can't tell them apart. The result carries no hold on the object;
    // EnteredDiagnostics adds that.
    DiagManager* FindDiagnostics(Driver* in_driver, SQLSMALLINT in_handleType, SQLHANDLE in_handle,
                                 ObjectWithHandle*& out_object)
    {
        out_object = nullptr;
        switch (in_handleType)
        {
            case SQL_HANDLE_ENV: return DiagnosticsOf(in_driver->GetEnvironment(in_handle), out_object);
            case SQL_HANDLE_DBC: return DiagnosticsOf(in_driver->GetConnection(in_handle), out_object);
            case SQL_HANDLE_STMT: return DiagnosticsOf(in_driver->GetStatement(in_handle), out_object);
            case SQL_HANDLE_DESC: return DiagnosticsOf(in_driver->GetDescriptor(in_handle), out_object);
            default: return nullptr;
        }
    }
}

// Does for diagnostics what CallOnHandle does for the other exports: lookup and entry happen as
// one step, and the destructor leaves again. Get() may be null, and then there is nothing to
// leave.
EnteredDiagnostics::EnteredDiagnostics(SQLSMALLINT in_handleType, SQLHANDLE in_handle) : m_object(nullptr)
{
    // Raised before the lookup and lowered only after EnterCall. A teardown waits for this count
    // once it has retired the handle, so the object can't be freed between being found and being
    // entered.
    HandleRetirements::s_lookupsInFlight.fetch_add(1);
    m_diagnostics = FindDiagnostics(Driver::GetDriver(), in_handleType, in_handle, m_object);
    if (nullptr != m_object)
    {
        // The answer is not used, whereas CallOnHandle turns a false into a refusal: records stay
        // readable on a handle whose teardown has begun. LeaveCall follows in either case, as it
        // does in CallOnHandle.
        m_object->EnterCall();
    }
    HandleRetirements::s_lookupsInFlight.fetch_sub(1);
}

EnteredDiagnostics::~EnteredDiagnostics()
{
    if (nullptr != m_object)
    {
        m_object->LeaveCall();
    }
}

// Finds the diagnostics without entering the object, which is dropped here. The caller must
// already have something that keeps the handle from being freed while it uses the pointer.
DiagManager* CInterfaceUtilities::GetDiagManager(Driver* in_driver, SQLSMALLINT in_handleType, SQLHANDLE in_handle)
{
    ObjectWithHandle* object = nullptr;
    return FindDiagnostics(in_driver, in_handleType, in_handle, object);
}

SQLRETURN CInterfaceUtilities::DoGetDiagFieldW(SQLSMALLINT in_handleType, SQLHANDLE in_handle, SQLSMALLINT in_recNumber,
                                               SQLSMALLINT in_diagIdent, SQLPOINTER out_diagInfo,
                                               SQLSMALLINT in_bufferLength, SQLSMALLINT* out_stringLength)
{
    // Row and column numbers exist only on statement records. This test comes before the lookup,
    // so asking for them on another handle type gives SQL_ERROR even when the handle itself is
    // invalid.
    if ((SQL_HANDLE_STMT != in_handleType) &&
        ((SQL_DIAG_ROW_NUMBER == in_diagIdent) || (SQL_DIAG_COLUMN_NUMBER == in_diagIdent)))
    {
        TALVO_TRACE(1, "HandleType: %d, DiagIdentifier: %d", in_handleType, in_diagIdent);
        return SQL_ERROR;
    }
    // Must outlive the call on diag below: its destructor, which runs after the return value is
    // computed, is what lets a waiting teardown go on.
    EnteredDiagnostics entered(in_handleType, in_handle);
    DiagManager* diag = entered.Get();
    if (nullptr == diag)
    {
        return SQL_INVALID_HANDLE;
    }
    return diag->SQLGetDiagFieldW(in_recNumber, in_diagIdent, out_diagInfo, in_bufferLength, out_stringLength);
}

SQLRETURN CInterfaceUtilities::DoGetDiagRecW(SQLSMALLINT in_handleType, SQLHANDLE in_handle, SQLSMALLINT in_recNumber,
                                             SQLWCHAR* out_sqlState, SQLINTEGER* out_nativeError,
                                             SQLWCHAR* out_messageText, SQLSMALLINT in_bufferLength,
                                             SQLSMALLINT* out_textLength)
{
    EnteredDiagnostics entered(in_handleType, in_handle);
    DiagManager* diag = entered.Get();
    if (nullptr == diag)
    {
        return SQL_INVALID_HANDLE;
    }
    // The casts only change the pointer type; no text is converted here. The record number and
    // buffer length go through unchecked, so their ranges are the DiagManager's to judge.
    return diag->SQLGetDiagRecW(in_recNumber, reinterpret_cast<wchar_t*>(out_sqlState), out_nativeError,
                                reinterpret_cast<wchar_t*>(out_messageText), in_bufferLength, out_textLength);
}

// Looks for the type in the exceptions table first and falls back to unsigned 32-bit for the
// remaining known types. Type 26 lies between {25, 25} and {27, 27}: the scan stops at 27 and the
// fallback answers ATTR_UINT32. Type 174 stops at 10000, fits no fallback range and throws, as
// does 10006, which runs off the end of the table.
AttributeType CInterfaceUtilities::GetInfoSqlType(SQLUSMALLINT in_infoType)
{
    for (const InfoTypeRange& range : INFO_TYPES)
    {
        if (in_infoType < range.m_first)
        {
            break;
        }
        if (in_infoType <= range.m_last)
        {
            return range.m_type;
        }
    }
    if ((in_infoType <= 173) || (10001 == in_infoType) || ((10021 <= in_infoType) && (in_infoType <= 10025)))
    {
        return ATTR_UINT32;
    }
    TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, "InvalidGetInfoField"));
}

int CInterfaceUtilities::ConvertSQLCHARBufferToSQLWCHARBuffer(const unsigned char* in_buffer, int in_length,
                                                              SQLWCHAR* out_buffer, int in_bufferLength,
                                                              bool in_isLengthInBytes, bool& out_isTruncated)
{
    // A null source returns 0 without touching out_buffer or out_isTruncated, so the caller should
    // have given both a value beforehand.
    if (nullptr == in_buffer)
    {
        return 0;
    }
    const talvo_wstring text(reinterpret_cast<const char*>(in_buffer), in_length);
    return Platform::GetODBCStringConverter()->ConvertWStringToSQLWCHARString(
        text, reinterpret_cast<unsigned char*>(out_buffer), in_bufferLength, in_isLengthInBytes, out_isTruncated);
}

// Goes through talvo_wstring: wide text in, then the application's narrow encoding out, always
// terminated when there is room for at least one byte. With a null out_buffer it returns at once
// and sets neither out_length nor out_isTruncated.
void CInterfaceUtilities::ConvertSQLWCHARBufferToSQLCHARBuffer(const SQLWCHAR* in_buffer, SQLSMALLINT in_length,
                                                               unsigned char* out_buffer, SQLSMALLINT in_bufferLength,
                                                               SQLSMALLINT* out_length, bool in_isLengthInBytes,
                                                               EncodingType in_encoding, bool& out_isTruncated)
{
    if (nullptr == out_buffer)
    {
        return;
    }
    talvo_wstring text;
    Platform::GetODBCStringConverter()->ConvertSQLWCHARCharsToWString(
        reinterpret_cast<const unsigned char*>(in_buffer), in_length, in_isLengthInBytes, text, true);
    const std::string narrow = text.GetAsAnsiString(talvo_wstring::s_appCharEncoding);
    // Reports the whole converted length, without the terminator and before any cut, so the
    // application can see how much it missed. It is capped at what SQLSMALLINT holds: 40000 bytes
    // are reported as 32767.
    if (nullptr != out_length)
    {
        *out_length = static_cast<SQLSMALLINT>(std::min<size_t>(narrow.size(), INT16_MAX));
    }
    // The terminator counts towards the need: 4 bytes of text in a buffer of 4 are truncated, in a
    // buffer of 5 they are not. A negative buffer length is taken as no room, which keeps it from
    // turning into a huge size_t.
    const size_t needed = narrow.size() + 1;
    const size_t room = (in_bufferLength > 0) ? static_cast<size_t>(in_bufferLength) : 0;
    out_isTruncated = needed > room;
    if (0 == room)
    {
        return;
    }
    // The room given in code units only matters to callers that pass a wide-sized buffer; the
    // copy itself never goes past in_bufferLength bytes.
    const size_t destinationSize = in_isLengthInBytes ? room : room * GetCodeUnitSize(in_encoding);
    // Both operands are at least 1 here, since zero room has returned already, so the subtraction
    // can't wrap. The result leaves one byte for the terminator.
    size_t count = std::min(needed, room) - 1;
    // narrow[count] is the first byte left out. If it is a continuation byte, the cut is inside a
    // character and moves back to that character's lead byte. For "a" plus a three-byte character
    // in a room of 4, count goes from 3 to 1 and only "a" is copied.
    if (out_isTruncated && (ENC_UTF8 == talvo_wstring::s_appCharEncoding))
    {
        // A cut never leaves the first bytes of a character without the rest.
        while ((0 < count) && (0x80 == (static_cast<unsigned char>(narrow[count]) & 0xC0)))
        {
            --count;
        }
    }
    talvo_strncpy(reinterpret_cast<char*>(out_buffer), std::min(destinationSize, room), narrow.c_str(), count);
    out_buffer[count] = '\0';
}

// Takes a length in code units or SQL_NTS and returns the length in code units, while out_buffer
// is sized in bytes. With 2-byte units, a length of 3 copies 6 bytes and returns 3. The copy has
// exactly the counted bytes; no terminator is added.
int CInterfaceUtilities::CopySQLWCHARBufferFromDriverManager(const SQLWCHAR* in_buffer, int in_length,
                                                             AutoArrayPtr<unsigned char>& out_buffer)
{
    const EncodingType encoding = talvo_wstring::s_driverManagerEncoding;
    const int codeUnitByteSize = GetCodeUnitSize(encoding);
    int numberBytes = 0;
    if (SQL_NTS == in_length)
    {
        numberBytes = talvo_number_cast<int>(static_cast<long>(
            ODBCStringConverter::GetNullTerminatedSQLWCHARLength(in_buffer, encoding, codeUnitByteSize)));
        TALVO_ASSERT(0 == (numberBytes % codeUnitByteSize));
    }
    else
    {
        TALVO_ASSERT(0 <= in_length);
        // Widened before multiplying, so a large length with 4-byte units can't overflow int ahead
        // of the checked cast.
        numberBytes = talvo_number_cast<int>(static_cast<long long>(in_length) * codeUnitByteSize);
    }
    // A buffer that already has the right size is reused. A null one is reallocated even for zero
    // bytes.
    if (out_buffer.IsNull() || (out_buffer.GetLength() != static_cast<size_t>(numberBytes)))
    {
        out_buffer.Reallocate(static_cast<size_t>(numberBytes));
    }
    if (0 < numberBytes)
    {
        std::memcpy(out_buffer.Get(), in_buffer, static_cast<size_t>(numberBytes));
    }
    return numberBytes / codeUnitByteSize;
}

// in_length and in_bufferLength are both in bytes or both in code units, as in_isLengthInBytes
// says; everything is turned into bytes first, in long long so that the multiplication can't
// overflow. A text of 3 two-byte units with terminator needs 8 bytes either way. A null out_buffer
// has capacity 0 and so counts as truncated whenever anything is needed.
void CInterfaceUtilities::CopySQLWCHARBufferToDriverManager(const AutoArrayPtr<unsigned char>& in_buffer, int in_length,
                                                            SQLWCHAR* out_buffer, int in_bufferLength,
                                                            bool in_isLengthInBytes, bool& out_isTruncated,
                                                            bool in_nulTerminate)
{
    const long long unit = GetCodeUnitSize(talvo_wstring::s_driverManagerEncoding);
    const long long terminator = in_nulTerminate ? unit : 0;
    const long long needed = in_isLengthInBytes ? (static_cast<long long>(in_length) + terminator)
                                                : ((static_cast<long long>(in_length) + (in_nulTerminate ? 1 : 0)) * unit);
    long long capacity = 0;
    if ((nullptr != out_buffer) && (0 < in_bufferLength))
    {
        capacity = in_isLengthInBytes ? in_bufferLength : static_cast<long long>(in_bufferLength) * unit;
        // Only whole code units are written, so an odd byte count never splits one.
        capacity -= capacity % unit;
    }
    unsigned char* target = reinterpret_cast<unsigned char*>(out_buffer);
    if (capacity < needed)
    {
        out_isTruncated = true;
        if ((nullptr == out_buffer) || (capacity < terminator) || (0 == capacity))
        {
            return;
        }
        // Room for the terminator is set aside first. With 2-byte units, 12 bytes of text and a
        // buffer of 11, capacity becomes 10, 8 bytes of text are copied and the terminator fills
        // the last 2. The array's own length also bounds the copy, so a too large in_length never
        // reads past it.
        const long long count = std::min<long long>(capacity - terminator, static_cast<long long>(in_buffer.GetLength()));
        if (0 < count)
        {
            std::memcpy(target, in_buffer.Get(), static_cast<size_t>(count));
        }
        if (in_nulTerminate)
        {
            std::memset(target + count, 0, static_cast<size_t>(unit));
        }
        return;
    }
    out_isTruncated = false;
    // needed includes the terminator, so one that is stored in the array is copied along with the
    // text.
    const long long count = std::min<long long>(needed, static_cast<long long>(in_buffer.GetLength()));
    if (0 < count)
    {
        std::memcpy(target, in_buffer.Get(), static_cast<size_t>(count));
    }
    if (in_nulTerminate && (count < needed))
    {
        // The array ended without its terminator: write one rather than leave the bytes as they were.
        std::memset(target + count, 0, static_cast<size_t>(std::min<long long>(unit, needed - count)));
    }
}

// Appends exactly one restriction on every path, so the entries stay in step with the order in
// which the caller adds its parameters.
void CInterfaceUtilities::AddCatalogParameter(DSI::DSIMetadataTableID in_tableId, Statement& in_statement,
                                              const talvo_wstring& in_value, bool in_isPattern,
                                              std::vector<Variant>& io_restrictions)
{
    if (!in_value.IsNull())
    {
        io_restrictions.emplace_back(in_value);
        return;
    }
    const AttributeData* metadataId = in_statement.GetAttribute(SQL_ATTR_METADATA_ID);
    // A statement without the attribute is treated as if it were SQL_FALSE.
    const bool isMetadataId = (nullptr != metadataId) && (SQL_TRUE == metadataId->GetUIntNativeValue());
    // Only a null catalog on a data source with catalog support, outside metadata-id mode, gets a
    // computed filter. In the other null cases a default-constructed string holds the parameter's
    // place.
    if (DSI::DSIPropertyUtilities::HasCatalogSupport(in_statement.GetParentConnection().GetDSIConnection()) && !isMetadataId)
    {
        io_restrictions.emplace_back(CatalogFunctionUtilities::GetFilterForNullCatalog(in_tableId, in_statement, in_isPattern));
        return;
    }
    io_restrictions.emplace_back(talvo_wstring());
}
