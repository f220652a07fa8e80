/*
 * Converts the operand's value to another SQL type, row by row or, for a literal, once.
 * RetrieveData picks the path by m_cacheStatus: a row goes through Convert to a converting data
 * source that pulls the operand through OperandWrapper; a literal goes the same way in
 * CacheLiteral and is then served from m_cachedBytes. After KeepDeclaredLength, which must precede
 * the first conversion, character values take ConvertToDeclaredLength, which holds the row's whole
 * value in m_rowBytes. Conversion diagnostics pass through DiagnosticCache, so a literal's can be
 * repeated at each read. Each row's value must first be read from offset 0.
 */
#include "SQLEngine/ETree/Value/ETConvert.h"

#include "DSI/Core/IConnection.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/ETSatisfyWith.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/EncodingInfo.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/ISqlToSqlConverter.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

#include <algorithm>
#include <cstring>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // A literal, or the negation of one: converted once.
    bool IsLiteral(ETValueExpr& in_operand)
    {
        if (ET_NT_LITERAL == in_operand.GetNodeType())
        {
            return true;
        }
        // A negation over the literal 5 passes; a negation of that negation has no literal as its
        // child and is converted row by row like other operands. The child count is tested before
        // GetChild(0) is called.
        return (ET_NT_NEGATE == in_operand.GetNodeType()) && (1 == in_operand.GetChildCount()) &&
               (ET_NT_LITERAL == in_operand.GetChild(0)->GetNodeType());
    }

    // Longer declared lengths leave values as they come: no value reaches them, and CHAR
    // padding would allocate the whole length.
    const talvo_uint64 LONGEST_CHECKED_LENGTH = 1u << 20;

    // The declared length in characters, or 0 for no length rule: for types other than the four
    // listed and for lengths above 1048576. Convert takes 0 as the sign to hand pieces straight to
    // the request. So CHAR(1048576) is still cut and padded, and CHAR(1048577) is not.
    talvo_uint64 DeclaredLength(const Support::SqlTypeMetadata& in_target)
    {
        switch (in_target.GetSqlType())
        {
            case SQL_CHAR:
            case SQL_VARCHAR:
            case SQL_WCHAR:
            case SQL_WVARCHAR:
                break;
            default:
                return 0;
        }
        const talvo_uint64 length = in_target.GetColumnSize();
        return (length <= LONGEST_CHECKED_LENGTH) ? length : 0;
    }

    // The text's characters one by one: each start offset, in code units of one to four bytes or
    // UTF-8 sequences.
    class TextCursor
    {
    public:
        TextCursor(const std::vector<talvo_uint8>& in_bytes, Support::EncodingType in_encoding)
            : m_bytes(in_bytes),
              m_unit(Support::EncodingInfo::GetNumBytesInCodeUnit(in_encoding)),
              m_isUtf8(Support::ENC_UTF8 == in_encoding),
              m_isBigEndian((Support::ENC_UTF16_BE == in_encoding) || (Support::ENC_UTF32_BE == in_encoding))
        {
        }

        // The offset past the character at in_offset.
        size_t Next(size_t in_offset) const
        {
            // Outside UTF-8 each code unit counts as one character, so the step is fixed.
            if (!m_isUtf8)
            {
                return in_offset + m_unit;
            }
            size_t next = in_offset + 1;
            // Continuation bytes have the form 10xxxxxx, which the mask 0xC0 picks out. From the
            // start of E2 82 AC the loop passes 82 and AC and ends at offset 3; the size test
            // stops it at the end of the text.
            while ((next < m_bytes.size()) && (0x80 == (m_bytes[next] & 0xC0)))
            {
                ++next;
            }
            return next;
        }

        // Compares one code unit with a space, byte by byte: UTF-16 has 20 00 in little-endian
        // order and 00 20 in big-endian order. In UTF-8 the unit is a single byte, and no byte of
        // a longer sequence is 0x20, so testing one byte is enough. A full unit must be present at
        // in_offset.
        bool IsBlankAt(size_t in_offset) const
        {
            for (size_t i = 0; i < m_unit; ++i)
            {
                const bool isLow = m_isBigEndian ? (i + 1 == m_unit) : (0 == i);
                if (m_bytes[in_offset + i] != (isLow ? 0x20 : 0))
                {
                    return false;
                }
            }
            return true;
        }

        // Writes a blank in the byte order that IsBlankAt expects. io_bytes may be the very vector
        // the cursor reads, as it is in ReadConvertedValue.
        void AppendBlank(std::vector<talvo_uint8>& io_bytes) const
        {
            for (size_t i = 0; i < m_unit; ++i)
            {
                const bool isLow = m_isBigEndian ? (i + 1 == m_unit) : (0 == i);
                io_bytes.push_back(isLow ? 0x20 : 0);
            }
        }

    private:
        // A reference, not a copy: Next sees the vector's size as it is at the call, and the
        // vector must outlive the cursor.
        const std::vector<talvo_uint8>& m_bytes;
        const size_t m_unit;
        const bool m_isUtf8;
        const bool m_isBigEndian;
    };
}

// Starts by passing diagnostics straight on; CacheLiteral is what switches to keeping them.
ETConvert::DiagnosticCache::DiagnosticCache(Support::IWarningListener& in_listener)
    : m_listener(in_listener), m_isCaching(false)
{
}

// Calls just one of its two functions: in_make builds the exception to keep, in_post forwards the
// original call. The exception is therefore not built while diagnostics are passed on. The lock is
// held through either call, so the listener runs under m_criticalSection. in_isError is stored
// only to pick the listener's method at the replay.
template <typename MakeT, typename PostT>
void ETConvert::DiagnosticCache::Post(bool in_isError, MakeT in_make, PostT in_post)
{
    Support::CriticalSectionLock lock(m_criticalSection);
    if (m_isCaching)
    {
        m_diagnostics.emplace_back(in_make(), in_isError);
    }
    else
    {
        in_post();
    }
}

bool ETConvert::DiagnosticCache::HasDiagnostics() const
{
    Support::CriticalSectionLock lock(m_criticalSection);
    return !m_diagnostics.empty();
}

// Posts the kept diagnostics in the order they came and does not remove them. RetrieveData counts
// on that: it calls this at each read of a literal, and each call posts the same list again.
void ETConvert::DiagnosticCache::OutputCachedDiagnostics() const
{
    Support::CriticalSectionLock lock(m_criticalSection);
    for (const std::pair<Support::ErrorException, bool>& diagnostic : m_diagnostics)
    {
        if (diagnostic.second)
        {
            m_listener.PostError(diagnostic.first);
        }
        else
        {
            // The state is read back from the kept exception, so a PostWarning overload has to
            // store its state in the exception it keeps.
            m_listener.PostWarning(diagnostic.first, diagnostic.first.GetStateKey());
        }
    }
}

// The locale is no diagnostic: it is read from and set on the listener at once, even while posts
// are kept.
std::string ETConvert::DiagnosticCache::GetLocale()
{
    return m_listener.GetLocale();
}

void ETConvert::DiagnosticCache::SetLocale(const std::string& in_locale)
{
    m_listener.SetLocale(in_locale);
}

// Each overload keeps an exception made from its own arguments, or passes them on unchanged.
#define ET_CONVERT_CACHE_POST(isError, method, makeArgs, postArgs)                                       \
    Post(                                                                                                \
        isError, [&] { return Support::ErrorException makeArgs; }, [&] { m_listener.method postArgs; })

void ETConvert::DiagnosticCache::PostError(Support::DiagState in_state, talvo_int32 in_component,
                                           const Support::talvo_wstring& in_key,
                                           const std::vector<Support::talvo_wstring>& in_params, talvo_int64 in_row,
                                           talvo_int32 in_column)
{
    ET_CONVERT_CACHE_POST(true, PostError, (in_state, in_component, in_key, in_params, in_row, in_column),
                          (in_state, in_component, in_key, in_params, in_row, in_column));
}

void ETConvert::DiagnosticCache::PostError(Support::DiagState in_state, talvo_int32 in_component,
                                           const Support::talvo_wstring& in_key, talvo_int64 in_row, talvo_int32 in_column)
{
    ET_CONVERT_CACHE_POST(true, PostError, (in_state, in_component, in_key, in_row, in_column),
                          (in_state, in_component, in_key, in_row, in_column));
}

void ETConvert::DiagnosticCache::PostError(const Support::SQLState& in_state, talvo_int32 in_component,
                                           const Support::talvo_wstring& in_key,
                                           const std::vector<Support::talvo_wstring>& in_params, talvo_int64 in_row,
                                           talvo_int32 in_column)
{
    ET_CONVERT_CACHE_POST(true, PostError, (in_state, in_component, in_key, in_params, in_row, in_column),
                          (in_state, in_component, in_key, in_params, in_row, in_column));
}

void ETConvert::DiagnosticCache::PostError(const Support::SQLState& in_state, talvo_int32 in_component,
                                           const Support::talvo_wstring& in_key, talvo_int64 in_row, talvo_int32 in_column)
{
    ET_CONVERT_CACHE_POST(true, PostError, (in_state, in_component, in_key, in_row, in_column),
                          (in_state, in_component, in_key, in_row, in_column));
}

void ETConvert::DiagnosticCache::PostError(const Support::ErrorException& in_error)
{
    ET_CONVERT_CACHE_POST(true, PostError, (in_error), (in_error));
}

// A preformatted diagnostic keeps its finished text when it is posted again.
void ETConvert::DiagnosticCache::PostPreformattedError(Support::DiagState in_state, talvo_int32 in_native,
                                                       const Support::talvo_wstring& in_text, talvo_int64 in_row,
                                                       talvo_int32 in_column)
{
    // A kept one is replayed through PostError, not PostPreformattedError, so the exception itself
    // has to carry that its text is finished.
    ET_CONVERT_CACHE_POST(true, PostPreformattedError, (true, in_state, in_native, in_text, in_row, in_column),
                          (in_state, in_native, in_text, in_row, in_column));
}

void ETConvert::DiagnosticCache::PostPreformattedError(const Support::SQLState& in_state, talvo_int32 in_native,
                                                       const Support::talvo_wstring& in_text, talvo_int64 in_row,
                                                       talvo_int32 in_column)
{
    ET_CONVERT_CACHE_POST(true, PostPreformattedError, (true, in_state, in_native, in_text, in_row, in_column),
                          (in_state, in_native, in_text, in_row, in_column));
}

void ETConvert::DiagnosticCache::PostPreformattedWarning(Support::DiagState in_state, talvo_int32 in_native,
                                                         const Support::talvo_wstring& in_text, talvo_int64 in_row,
                                                         talvo_int32 in_column)
{
    ET_CONVERT_CACHE_POST(false, PostPreformattedWarning, (true, in_state, in_native, in_text, in_row, in_column),
                          (in_state, in_native, in_text, in_row, in_column));
}

void ETConvert::DiagnosticCache::PostPreformattedWarning(const Support::SQLState& in_state, talvo_int32 in_native,
                                                         const Support::talvo_wstring& in_text, talvo_int64 in_row,
                                                         talvo_int32 in_column)
{
    ET_CONVERT_CACHE_POST(false, PostPreformattedWarning, (true, in_state, in_native, in_text, in_row, in_column),
                          (in_state, in_native, in_text, in_row, in_column));
}

void ETConvert::DiagnosticCache::PostWarning(Support::DiagState in_state, talvo_int32 in_component,
                                             const Support::talvo_wstring& in_key, talvo_int64 in_row, talvo_int32 in_column)
{
    ET_CONVERT_CACHE_POST(false, PostWarning, (in_state, in_component, in_key, in_row, in_column),
                          (in_state, in_component, in_key, in_row, in_column));
}

void ETConvert::DiagnosticCache::PostWarning(const Support::SQLState& in_state, talvo_int32 in_component,
                                             const Support::talvo_wstring& in_key, talvo_int64 in_row, talvo_int32 in_column)
{
    ET_CONVERT_CACHE_POST(false, PostWarning, (in_state, in_component, in_key, in_row, in_column),
                          (in_state, in_component, in_key, in_row, in_column));
}

void ETConvert::DiagnosticCache::PostWarning(Support::DiagState in_state, talvo_int32 in_component,
                                             const Support::talvo_wstring& in_key,
                                             const std::vector<Support::talvo_wstring>& in_params, talvo_int64 in_row,
                                             talvo_int32 in_column)
{
    ET_CONVERT_CACHE_POST(false, PostWarning, (in_state, in_component, in_key, in_params, in_row, in_column),
                          (in_state, in_component, in_key, in_params, in_row, in_column));
}

void ETConvert::DiagnosticCache::PostWarning(const Support::SQLState& in_state, talvo_int32 in_component,
                                             const Support::talvo_wstring& in_key,
                                             const std::vector<Support::talvo_wstring>& in_params, talvo_int64 in_row,
                                             talvo_int32 in_column)
{
    ET_CONVERT_CACHE_POST(false, PostWarning, (in_state, in_component, in_key, in_params, in_row, in_column),
                          (in_state, in_component, in_key, in_params, in_row, in_column));
}

// The kept copy is rebuilt around in_state instead of storing in_error as it is, because the
// replay passes on the state found in the kept exception.
void ETConvert::DiagnosticCache::PostWarning(const Support::ErrorException& in_error, Support::DiagState in_state)
{
    ET_CONVERT_CACHE_POST(false, PostWarning,
                          (in_state, in_error.GetCustomState(), in_error.GetDiagnostic(), in_error.GetRowNumber(),
                           in_error.GetColumnNumber()),
                          (in_error, in_state));
}

void ETConvert::DiagnosticCache::PostWarning(const Support::ErrorException& in_error, const Support::SQLState& in_state)
{
    ET_CONVERT_CACHE_POST(false, PostWarning,
                          (in_error.GetStateKey(), in_state, in_error.GetDiagnostic(), in_error.GetRowNumber(),
                           in_error.GetColumnNumber()),
                          (in_error, in_state));
}

#undef ET_CONVERT_CACHE_POST

// Adapts the operand's "more data" answer to the length that the converting data source works
// with: SQL_NO_TOTAL while more follows, otherwise the length of this last piece, and 0 for a
// default or NULL. m_failed is cleared at the start of each call, so it tells whether the latest
// read of the operand threw; RetrieveConverted relies on it.
talvo_int64 ETConvert::OperandWrapper::RetrieveData(Support::DataRequest& io_request)
{
    m_failed = false;
    bool more = false;
    try
    {
        more = m_operand.RetrieveData(io_request);
    }
    catch (...)
    {
        m_failed = true;
        throw;
    }
    if (more)
    {
        return SQL_NO_TOTAL;
    }
    const Support::SqlData* data = io_request.GetSqlData();
    return (io_request.IsDefault() || data->IsNull()) ? 0 : static_cast<talvo_int64>(data->GetLength());
}

// The operand is reached through m_operand in the initializers below, since in_operand has been
// moved from by then. Whether it is a literal is settled here once and decides the path of each
// later read.
ETConvert::ETConvert(const Support::SqlTypeMetadata& in_target, Support::SharedPtr<ETValueExpr> in_operand,
                     const Support::SqlTypeMetadata& in_source, Support::IWarningListener& in_listener,
                     DSI::IConnection& in_connection)
    : ETUnaryValueExpr(std::move(in_operand)),
      m_target(in_target.Clone()),
      m_listener(in_listener),
      m_diagnosticCache(in_listener),
      m_source(in_source.Clone()),
      m_operandWrapper(*m_operand),
      m_connection(in_connection),
      m_rowCounter(0),
      m_isCachedNull(false),
      m_cacheStatus(IsLiteral(*m_operand) ? OPERAND_IS_LITERAL : OPERAND_IS_NOT_LITERAL),
      m_declaredLength(0),
      m_padsToLength(false),
      m_isRowNull(false)
{
}

ETConvert::~ETConvert() {}

void ETConvert::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitConvert(this);
}

Support::talvo_wstring ETConvert::GetLogString() const
{
    return Support::talvo_wstring(L"ETConvert");
}

// Turns on the length rule for character targets; for other types m_declaredLength stays 0 and
// nothing changes. It must run before the first conversion: Convert and ReadConvertedValue share
// m_convertingDataSource, but only ReadConvertedValue creates m_pieceData beside it. With the
// source already made by Convert, the declared-length path would find no piece buffer.
void ETConvert::KeepDeclaredLength()
{
    TALVO_ASSERT(m_convertingDataSource.IsNull());
    m_declaredLength = DeclaredLength(*m_target);
    m_padsToLength = (SQL_CHAR == m_target->GetSqlType()) || (SQL_WCHAR == m_target->GetSqlType());
}

Support::SqlData* ETConvert::GetSqlData()
{
    if (m_sqlData.IsNull())
    {
        m_sqlData = m_connection.GetSqlDataFactory().CreateNewSqlData(*m_target);
        TALVO_ASSERT(!m_sqlData.IsNull());
    }
    return m_sqlData.Get();
}

// Made at the first call between the two ends of the cast: GetSqlData's buffer of the target type
// and m_inputConverterTarget of the operand's type. It is given m_listener itself, so its
// diagnostics bypass m_diagnosticCache and are not repeated with a literal's.
Support::ISqlToSqlConverter* ETConvert::GetInputConverter()
{
    if (m_inputConverter.IsNull())
    {
        Support::SqlData* target = GetSqlData();
        m_inputConverterTarget = m_connection.GetSqlDataFactory().CreateNewSqlData(*m_source);
        m_inputConverter =
            m_connection.GetSqlConverterFactory().CreateNewSqlToSqlConverter(*target, *m_inputConverterTarget, &m_listener);
        TALVO_ASSERT(!m_inputConverter.IsNull());
    }
    return m_inputConverter.Get();
}

bool ETConvert::RetrieveData(Support::DataRequest& io_request)
{
    TALVO_ASSERT(nullptr != io_request.GetSqlData());
    switch (m_cacheStatus)
    {
        case OPERAND_IS_NOT_LITERAL:
            // A piece past the start continues the value being read; only a read from the start
            // is a new row's value.
            if (0 == io_request.GetOffset())
            {
                ++m_rowCounter;
            }
            return Convert(io_request);
        case OPERAND_IS_LITERAL:
            CacheLiteral(io_request);
            break;
        case OPERAND_IS_CACHED_LITERAL:
            break;
        default:
            TALVO_ASSERT_MSG(false, "unexpected cache status");
    }
    // An empty value is not NULL: it needs bytes to point at.
    static const talvo_uint8 s_empty = 0;
    const void* bytes = m_isCachedNull ? nullptr : (m_cachedBytes.empty() ? &s_empty : m_cachedBytes.data());
    const bool more = SatisfyWith(io_request, bytes, static_cast<unsigned>(m_cachedBytes.size()));
    // Nothing was posted while the literal was converted, so the first read posts its diagnostics
    // here too, like the later ones.
    m_diagnosticCache.OutputCachedDiagnostics();
    return more;
}

bool ETConvert::Convert(Support::DataRequest& io_request)
{
    if (0 != m_declaredLength)
    {
        return ConvertToDeclaredLength(io_request);
    }
    Support::SqlData& data = *io_request.GetSqlData();
    if (m_convertingDataSource.IsNull())
    {
        // Built for the type of the first request and kept for later ones, so later requests must
        // hold a value of that same type.
        m_convertingDataSource = m_connection.GetSqlConverterFactory().CreateConvertingDataSource(
            m_operandWrapper, m_rowCounter, *m_source, *data.GetMetadata(), m_connection.GetSqlDataFactory(),
            m_diagnosticCache);
        TALVO_ASSERT(!m_convertingDataSource.IsNull());
    }
    const talvo_int64 total = RetrieveConverted(io_request);
    TALVO_ASSERT_MSG((SQL_NO_TOTAL == total) || (0 <= total), "unexpected length");
    TALVO_ASSERT_MSG(!data.IsNull() || (0 == total), "data for a NULL value");
    // The total counts from the request's offset: with 100 bytes left and 40 delivered, 100 > 40
    // says that more follows. An unknown total also means more.
    return (SQL_NO_TOTAL == total) || (total > static_cast<talvo_int64>(data.GetLength()));
}

talvo_int64 ETConvert::RetrieveConverted(Support::DataRequest& io_request)
{
    try
    {
        return m_convertingDataSource->RetrieveData(io_request);
    }
    catch (const Support::ErrorException& error)
    {
        // The conversion's own error names neither type; an error of the operand passes as it is.
        if (!m_operandWrapper.HasFailed() && SEIsConversionOutOfRange(error))
        {
            SEThrowOutOfTypeRange(*m_source, *io_request.GetSqlData()->GetMetadata());
        }
        throw;
    }
}

// Only a read at offset 0 touches the operand; it fills m_rowBytes or sets m_isRowNull, and reads
// further on are served from these. The whole value is needed first because cutting and padding
// depend on its end.
bool ETConvert::ConvertToDeclaredLength(Support::DataRequest& io_request)
{
    if (0 == io_request.GetOffset())
    {
        ReadConvertedValue(io_request);
        // ReadConvertedValue has marked the request already, and a default has no bytes to serve.
        if (io_request.IsDefault())
        {
            return false;
        }
    }
    if (m_isRowNull)
    {
        return SatisfyWith(io_request, nullptr, 0);
    }
    static const talvo_uint8 s_empty = 0;
    return SatisfyWith(io_request, m_rowBytes.empty() ? &s_empty : m_rowBytes.data(),
                       static_cast<unsigned>(m_rowBytes.size()));
}

void ETConvert::ReadConvertedValue(Support::DataRequest& io_request)
{
    const Support::SqlTypeMetadata& type = *io_request.GetSqlData()->GetMetadata();
    if (m_convertingDataSource.IsNull())
    {
        m_pieceData = m_connection.GetSqlDataFactory().CreateNewSqlData(type);
        m_convertingDataSource = m_connection.GetSqlConverterFactory().CreateConvertingDataSource(
            m_operandWrapper, m_rowCounter, *m_source, type, m_connection.GetSqlDataFactory(), m_diagnosticCache);
        TALVO_ASSERT(!m_convertingDataSource.IsNull());
    }
    // The whole value, a piece at a time.
    m_rowBytes.clear();
    m_isRowNull = false;
    Support::DataRequest piece(*m_pieceData);
    piece.SetMaxSize(64 * 1024);
    talvo_int64 offset = 0;
    for (;;)
    {
        piece.SetOffset(offset);
        piece.SetIsDefault(false);
        // m_pieceData outlives the row, so the flag of an earlier NULL row would otherwise still
        // be set.
        m_pieceData->SetNull(false);
        const talvo_int64 total = RetrieveConverted(piece);
        if (piece.IsDefault())
        {
            io_request.SetIsDefault(true);
            return;
        }
        if (m_pieceData->IsNull())
        {
            m_isRowNull = true;
            return;
        }
        const talvo_uint32 length = m_pieceData->GetLength();
        const talvo_uint8* bytes = static_cast<const talvo_uint8*>(m_pieceData->GetBuffer());
        m_rowBytes.insert(m_rowBytes.end(), bytes, bytes + length);
        offset += length;
        // Each total is what remains from the current offset. A value of 150000 bytes comes as
        // 65536, 65536 and 18928, with totals of 150000, 84464 and 18928; the third total equals
        // its piece and ends the loop. An unknown total goes on until an empty piece, which also
        // keeps the loop from running without progress.
        if ((0 == length) || ((SQL_NO_TOTAL != total) && (total <= static_cast<talvo_int64>(length))))
        {
            break;
        }
    }
    // Past the declared length only blanks may be cut; then CHAR pads up to it.
    const TextCursor cursor(m_rowBytes, type.GetEncoding());
    size_t end = 0;
    talvo_uint64 characters = 0;
    // Counts characters, not bytes, so a two-byte UTF-8 letter uses up one place. The loop leaves
    // end at the cut and characters at the number kept, which the padding below goes on from.
    while ((end < m_rowBytes.size()) && (characters < m_declaredLength))
    {
        end = cursor.Next(end);
        ++characters;
    }
    for (size_t rest = end; rest < m_rowBytes.size(); rest = cursor.Next(rest))
    {
        if (!cursor.IsBlankAt(rest))
        {
            TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_RIGHT_DATA_TRUNCATION, -1, -1)));
        }
    }
    // Next can step past the end when the last code unit is incomplete; without the minimum,
    // resize would then add zero bytes instead of only cutting.
    m_rowBytes.resize(std::min(end, m_rowBytes.size()));
    // In a one-byte encoding, CHAR(5) turns "ab" into "ab" and three blanks. VARCHAR(3) cuts "abc"
    // with two blanks after it to "abc" and adds nothing, while "abcd" has raised the truncation
    // error above.
    for (; m_padsToLength && (characters < m_declaredLength); ++characters)
    {
        cursor.AppendBlank(m_rowBytes);
    }
}

void ETConvert::CacheLiteral(Support::DataRequest& io_request)
{
    // The whole value is converted once, whatever piece this first read asks for.
    Support::DataRequest whole(*io_request.GetSqlData()->GetMetadata(), true);
    whole.SetOffset(0);
    whole.SetMaxSize(-1);
    // Must come before Convert, so that the conversion's diagnostics are kept; otherwise they
    // would go out during this one conversion and later reads would have none to repeat.
    m_diagnosticCache.StartCaching();
    const bool more = Convert(whole);
    TALVO_ASSERT_MSG(!whole.IsDefault(), "!io_request.IsDefault()");
    TALVO_ASSERT_MSG(!more, "a literal converts whole");
    Support::SqlData& data = *whole.GetSqlData();
    m_isCachedNull = data.IsNull();
    if (!m_isCachedNull)
    {
        const talvo_uint8* bytes = static_cast<const talvo_uint8*>(data.GetBuffer());
        m_cachedBytes.assign(bytes, bytes + data.GetLength());
    }
    // Set last: when the conversion throws, the status stays OPERAND_IS_LITERAL and the next read
    // converts again instead of serving bytes that were never stored.
    m_cacheStatus = OPERAND_IS_CACHED_LITERAL;
}
}
}
