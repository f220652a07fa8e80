/*
 * Splits a text at its semicolons and runs the pieces as one statement. MakeBatchExecutor builds a
 * query executor for each non-blank piece, and the batch executor forwards execution and cancel
 * calls to them in order. It is also its own result list: m_current names the part whose results
 * are being read, and Next moves to the following part once the current one has no more.
 */
#include "TestStore/TestStoreBatch.h"

#include "TestStore/TestStoreQueries.h"

#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/SQLState.h"

#include <string>

using namespace Talvo::DSI;
using namespace Talvo::Support;

namespace TalvoTest
{
    AutoPtr<IQueryExecutor> MakeBatchExecutor(IStatement& in_statement, const talvo_wstring& in_text)
    {
        const std::string text = in_text.GetAsAnsiString(ENC_UTF8);
        // A semicolon anywhere makes a batch, even inside the message of a RAISE statement.
        if (std::string::npos == text.find(';'))
        {
            return AutoPtr<IQueryExecutor>();
        }
        std::vector<AutoPtr<IQueryExecutor>> parts;
        size_t start = 0;
        // The test allows start to equal the size, where substr still gives an empty piece. For
        // "a;" the pieces are "a" and "", and the blank one is skipped.
        while (start <= text.size())
        {
            const size_t end = std::min(text.find(';', start), text.size());
            const std::string part = text.substr(start, end - start);
            if (std::string::npos != part.find_first_not_of(" \t\r\n"))
            {
                parts.emplace_back(new TestStoreQueryExecutor(in_statement, talvo_wstring(part)));
            }
            start = end + 1;
        }
        // Reached for a text such as " ; ", which has separators but no statement.
        if (parts.empty())
        {
            throw ErrorException(true, SQLState("42000"), -1, talvo_wstring("Syntax error or access violation"),
                                 NO_ROW_NUMBER, NO_COLUMN_NUMBER);
        }
        return AutoPtr<IQueryExecutor>(new TestStoreBatchExecutor(std::move(parts)));
    }

    void TestStoreBatchExecutor::CancelExecute()
    {
        for (AutoPtr<IQueryExecutor>& part : m_parts)
        {
            part->CancelExecute();
        }
    }

    void TestStoreBatchExecutor::ClearCancel()
    {
        for (AutoPtr<IQueryExecutor>& part : m_parts)
        {
            part->ClearCancel();
        }
    }

    void TestStoreBatchExecutor::Execute(IWarningListener* in_warningListener, IParameterSetIter* in_inputs,
                                         IParameterSetIter* in_outputs, IParameterSetStatusSet* in_statuses)
    {
        for (AutoPtr<IQueryExecutor>& part : m_parts)
        {
            part->Execute(in_warningListener, in_inputs, in_outputs, in_statuses);
        }
        // Reading starts again at the first part. If a part throws, later parts do not run and
        // this line is not reached.
        m_current = 0;
    }

    IResult* TestStoreBatchExecutor::GetCurrentResult()
    {
        return (m_current < m_parts.size()) ? m_parts[m_current]->GetResults()->GetCurrentResult() : nullptr;
    }

    talvo_uint16 TestStoreBatchExecutor::GetResultsCount()
    {
        talvo_uint16 count = 0;
        for (AutoPtr<IQueryExecutor>& part : m_parts)
        {
            count = static_cast<talvo_uint16>(count + part->GetResults()->GetResultsCount());
        }
        return count;
    }

    bool TestStoreBatchExecutor::Next()
    {
        if (m_current >= m_parts.size())
        {
            return false;
        }
        if (m_parts[m_current]->GetResults()->Next())
        {
            return true;
        }
        // The following part already stands at its first result, so its own Next is not called
        // here.
        ++m_current;
        return m_current < m_parts.size();
    }

    void TestStoreBatchExecutor::Reset()
    {
        for (AutoPtr<IQueryExecutor>& part : m_parts)
        {
            part->GetResults()->Reset();
        }
        m_current = 0;
    }

}
