/*
 * Evaluates LIKE by building a matcher from the pattern and optional escape, then running it on
 * the value's bytes. Two listeners report whether what the value and the pattern depend on has
 * changed: a changed pattern rebuilds the matcher, a changed value alone reuses it, and with
 * neither changed the last answer is returned. Evaluate() reads both operands each time and deals
 * with NULLs before it turns to the cached answer.
 */
#include "SQLEngine/ETree/Boolean/ETLikePredicate.h"

#include "DSI/Core/DSIResultTypes.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/ETValueBuffers.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // The wildcards cannot escape.
    const Support::talvo_wstring LIKE_SINGLE_WILDCARD(L"_");
    const Support::talvo_wstring LIKE_MULTI_WILDCARD(L"%");

    bool IsNullOrEmpty(Support::SqlData* in_data)
    {
        return in_data->IsNull() || (0 == in_data->GetLength());
    }
}

ETLikePredicate::ETLikePredicate(const Support::SqlTypeMetadata& in_metadata,
                                 const Support::SharedPtr<DSI::ICollation>& in_collation, bool in_isEmptyStringNull,
                                 Support::SharedPtr<ETValueExpr> in_matchValue, Support::SharedPtr<ETValueExpr> in_pattern,
                                 Support::SharedPtr<ETValueExpr> in_escape)
    : ETBinaryValueOperandNodeT(std::move(in_matchValue), std::move(in_pattern)),
      m_matchData(in_metadata, true),
      m_patternData(in_metadata, true),
      m_cachedAnswer(ET_FALSE),
      m_collation(in_collation),
      m_escape(std::move(in_escape)),
      m_matchValueSqlData(nullptr),
      m_patternValueSqlData(nullptr),
      m_escapeSqlData(nullptr),
      m_isEmptyStringNull(in_isEmptyStringNull)
{
    TALVO_ASSERT(!m_collation.IsNull());
    Initialize(in_metadata);
}

ETLikePredicate::ETLikePredicate(const Description& in_description, bool in_isEmptyStringNull,
                                 Support::SharedPtr<ETValueExpr> in_matchValue,
                                 Support::SharedPtr<ETValueExpr> in_pattern,
                                 Support::SharedPtr<ETValueExpr> in_escape)
    : ETLikePredicate(*in_description.m_metadata, in_description.m_collation, in_isEmptyStringNull,
                      std::move(in_matchValue), std::move(in_pattern), std::move(in_escape))
{
    // The delegated constructor has finished by now, so the node is set up before its listeners
    // are tied to the dependencies.
    m_matchListener.RegisterDependencies(in_description.m_matchDependencies);
    m_patternListener.RegisterDependencies(in_description.m_patternDependencies);
}

ETLikePredicate::~ETLikePredicate() {}

void ETLikePredicate::Initialize(const Support::SqlTypeMetadata& in_metadata)
{
    m_matchData.SetMaxSize(DSI::RETRIEVE_ALL_DATA);
    m_patternData.SetMaxSize(DSI::RETRIEVE_ALL_DATA);
    // Shortcuts to the values inside the requests. m_escapeSqlData stays null when there is no
    // escape, and Evaluate() tests for that.
    m_matchValueSqlData = m_matchData.GetSqlData();
    m_patternValueSqlData = m_patternData.GetSqlData();
    if (!m_escape.IsNull())
    {
        m_escapeData.Attach(new Support::DataRequest(in_metadata, true));
        m_escapeData->SetMaxSize(DSI::RETRIEVE_ALL_DATA);
        m_escapeSqlData = m_escapeData->GetSqlData();
    }
    // The matcher is built with the pattern's encoding alone and then run on the value's raw
    // bytes, so both must share one encoding.
    TALVO_ASSERT(m_patternValueSqlData->GetMetadata()->GetEncoding() ==
                 m_matchValueSqlData->GetMetadata()->GetEncoding());
}

void ETLikePredicate::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitLikePredicate(this);
}

Support::talvo_wstring ETLikePredicate::GetLogString() const
{
    return Support::talvo_wstring(L"ETLikePredicate");
}

void ETLikePredicate::Open()
{
    m_leftOperand->Open();
    m_rightOperand->Open();
    if (!m_escape.IsNull())
    {
        m_escape->Open();
    }
}

void ETLikePredicate::Close()
{
    m_leftOperand->Close();
    m_rightOperand->Close();
    if (!m_escape.IsNull())
    {
        m_escape->Close();
    }
}

bool ETLikePredicate::IsOpen()
{
    return m_leftOperand->IsOpen() && m_rightOperand->IsOpen() && (m_escape.IsNull() || m_escape->IsOpen());
}

void ETLikePredicate::Reset()
{
    m_leftOperand->Reset();
    m_rightOperand->Reset();
    if (!m_escape.IsNull())
    {
        m_escape->Reset();
    }
}

// Returns false just for a NULL escape; no matcher is built then and the pattern's flag is not
// lowered, so the next evaluation tries again.
bool ETLikePredicate::RebuildMatcher()
{
    const unsigned char* escape = nullptr;
    unsigned int escapeLength = 0;
    if (!m_escape.IsNull())
    {
        m_escape->RetrieveData(*m_escapeData);
        if (m_escapeSqlData->IsNull())
        {
            return false;
        }
        // Converted to text so that the length is not measured in bytes: a backslash in UTF-16
        // takes two bytes but has length 1. It passes, while '', 'ab', '_' and '%' raise the
        // error.
        const Support::talvo_wstring text(*m_escapeSqlData);
        if ((1 != text.GetLength()) || (LIKE_SINGLE_WILDCARD == text) || (LIKE_MULTI_WILDCARD == text))
        {
            TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_ESC_CHAR), {text}));
        }
        escape = static_cast<const unsigned char*>(m_escapeSqlData->GetBuffer());
        escapeLength = m_escapeSqlData->GetLength();
    }
    m_matcher = m_collation->CreateLikeMatcher(static_cast<const unsigned char*>(m_patternValueSqlData->GetBuffer()),
                                               m_patternValueSqlData->GetLength(), escape, escapeLength,
                                               m_patternValueSqlData->GetMetadata()->GetEncoding());
    // Lowered after the matcher exists: if building it throws, the next evaluation builds it
    // again.
    m_patternListener.SetInvalidated(false);
    return true;
}

ETBoolean ETLikePredicate::Evaluate()
{
    ClearValueBuffer(m_matchValueSqlData);
    ClearValueBuffer(m_patternValueSqlData);
    if (nullptr != m_escapeSqlData)
    {
        ClearValueBuffer(m_escapeSqlData);
    }
    // Read before any retrieval, which may move what the inputs depend on.
    const bool patternChanged = m_patternListener.IsInvalidated();
    const bool matchChanged = m_matchListener.IsInvalidated();
    m_leftOperand->RetrieveData(m_matchData);
    m_rightOperand->RetrieveData(m_patternData);
    // Must precede the NULL test: with m_isEmptyStringNull set, a NULL value against an empty
    // pattern is TRUE, whereas the test below would answer UNKNOWN.
    if (m_isEmptyStringNull && IsNullOrEmpty(m_matchValueSqlData) && IsNullOrEmpty(m_patternValueSqlData))
    {
        return ET_TRUE;
    }
    if (m_matchValueSqlData->IsNull() || m_patternValueSqlData->IsNull())
    {
        return ET_UNKNOWN;
    }
    if (!patternChanged && !matchChanged)
    {
        return m_cachedAnswer;
    }
    if (patternChanged && !RebuildMatcher())
    {
        return ET_UNKNOWN;
    }
    m_cachedAnswer = m_matcher->Match(m_matchValueSqlData->GetBuffer(), m_matchValueSqlData->GetLength()) ? ET_TRUE
                                                                                                        : ET_FALSE;
    // Not reached when a side is NULL. If 'abc' gave TRUE and the value then changes to NULL, the
    // flag is not lowered, so the next present value is matched instead of getting the TRUE kept
    // for 'abc'.
    m_matchListener.SetInvalidated(false);
    return m_cachedAnswer;
}
}
}
