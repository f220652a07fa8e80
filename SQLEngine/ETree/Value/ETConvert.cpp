#include "SQLEngine/ETree/Value/ETConvert.h"

#include "DSI/Core/IConnection.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/ETSatisfyWith.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/ISqlToSqlConverter.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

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
        return (ET_NT_NEGATE == in_operand.GetNodeType()) && (1 == in_operand.GetChildCount()) &&
               (ET_NT_LITERAL == in_operand.GetChild(0)->GetNodeType());
    }
}

ETConvert::DiagnosticCache::DiagnosticCache(Support::IWarningListener& in_listener)
    : m_listener(in_listener), m_isCaching(false)
{
}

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
            m_listener.PostWarning(diagnostic.first, diagnostic.first.GetStateKey());
        }
    }
}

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

talvo_int64 ETConvert::OperandWrapper::RetrieveData(Support::DataRequest& io_request)
{
    if (m_operand.RetrieveData(io_request))
    {
        return SQL_NO_TOTAL;
    }
    const Support::SqlData* data = io_request.GetSqlData();
    return (io_request.IsDefault() || data->IsNull()) ? 0 : static_cast<talvo_int64>(data->GetLength());
}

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
      m_cacheStatus(IsLiteral(*m_operand) ? OPERAND_IS_LITERAL : OPERAND_IS_NOT_LITERAL)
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

Support::SqlData* ETConvert::GetSqlData()
{
    if (m_sqlData.IsNull())
    {
        m_sqlData = m_connection.GetSqlDataFactory().CreateNewSqlData(*m_target);
        TALVO_ASSERT(!m_sqlData.IsNull());
    }
    return m_sqlData.Get();
}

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
    m_diagnosticCache.OutputCachedDiagnostics();
    return more;
}

bool ETConvert::Convert(Support::DataRequest& io_request)
{
    Support::SqlData& data = *io_request.GetSqlData();
    if (m_convertingDataSource.IsNull())
    {
        m_convertingDataSource = m_connection.GetSqlConverterFactory().CreateConvertingDataSource(
            m_operandWrapper, m_rowCounter, *m_source, *data.GetMetadata(), m_connection.GetSqlDataFactory(),
            m_diagnosticCache);
        TALVO_ASSERT(!m_convertingDataSource.IsNull());
    }
    const talvo_int64 total = m_convertingDataSource->RetrieveData(io_request);
    TALVO_ASSERT_MSG((SQL_NO_TOTAL == total) || (0 <= total), "unexpected length");
    TALVO_ASSERT_MSG(!data.IsNull() || (0 == total), "data for a NULL value");
    return (SQL_NO_TOTAL == total) || (total > static_cast<talvo_int64>(data.GetLength()));
}

void ETConvert::CacheLiteral(Support::DataRequest& io_request)
{
    // The whole value is converted once, whatever piece this first read asks for.
    Support::DataRequest whole(*io_request.GetSqlData()->GetMetadata(), true);
    whole.SetOffset(0);
    whole.SetMaxSize(-1);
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
    m_cacheStatus = OPERAND_IS_CACHED_LITERAL;
}
}
}
