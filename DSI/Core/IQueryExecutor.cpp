#include "DSI/Core/IQueryExecutor.h"

#include "DSI/Client/IResults.h"
#include "DSI/Core/IResult.h"
#include "Tools/TalvoTrace.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
namespace
{
    /// Presents an older IResults through the newer interface: the first Next hands out the
    /// current result as it stands, every later one moves first.
    class ResultsWrapper : public IQueryExecutor::Results
    {
    public:
        ResultsWrapper(IResults* in_results, bool in_ownsResults)
            : m_results(in_results),
              m_ownsResults(in_ownsResults),
              m_nextCalled(false)
        {
        }

        ~ResultsWrapper() override
        {
            if (m_ownsResults)
            {
                delete m_results;
            }
        }

        bool GetResultsCount(talvo_uint64& out_count) override
        {
            if (nullptr == m_results)
            {
                return false;
            }
            out_count = m_results->GetResultsCount();
            return true;
        }

        bool GetSourceParameterSet(talvo_uint64& out_paramSet) const override
        {
            if (nullptr == m_results)
            {
                return false;
            }
            talvo_uintnative paramSet = 0;
            if (!m_results->GetSourceParameterSet(paramSet))
            {
                return false;
            }
            out_paramSet = paramSet;
            return true;
        }

        IResult* Next(
            IWarningListener* /*in_warningListener*/,
            IParameterSetIter* /*in_outputParams*/,
            IParameterSetStatusSet* /*in_paramSetStatus*/) override
        {
            if (nullptr == m_results)
            {
                return nullptr;
            }
            if (m_nextCalled)
            {
                if (!m_results->Next())
                {
                    return nullptr;
                }
            }
            m_nextCalled = true;
            return m_results->GetCurrentResult();
        }

    private:
        IResults* m_results;
        bool m_ownsResults;
        bool m_nextCalled;
    };
}

IQueryExecutor::IQueryExecutor()
{
}

IQueryExecutor::~IQueryExecutor()
{
}

IColumns* IQueryExecutor::GetPrepareMetadata()
{
    IResults* results = GetResults();
    if (nullptr == results)
    {
        TALVO_TRACE(1, "GetResults() returned NULL!");
        return nullptr;
    }
    IResult* current = results->GetCurrentResult();
    if (nullptr == current)
    {
        TALVO_TRACE(1, "GetResults()->GetCurrentResult() returned NULL!");
        return nullptr;
    }
    if (DSI_RESULT_SET != current->GetResultType())
    {
        return nullptr;
    }
    return current->GetSelectColumns();
}

void IQueryExecutor::UpdateParameters(IParameterModifier& /*in_modifier*/)
{
}

AutoPtr<IQueryExecutor::Results> IQueryExecutor::GetResults(Result& out_result)
{
    out_result = RESULT_NONE_SUCCEEDED;
    return AutoPtr<Results>(new ResultsWrapper(GetResults(), false));
}

IQueryExecutor::PushedParamMode IQueryExecutor::GetPushedParamMode()
{
    return PUSH_PARAMS_BEFORE_EXECUTE;
}

bool IQueryExecutor::GetNextPushedParamRequested(talvo_uint64& /*out_paramSet*/, talvo_uint16& /*out_paramNumber*/)
{
    return false;
}

void IQueryExecutor::Reset()
{
}

AutoPtr<IQueryExecutor::Results> IQueryExecutor::WrapIResults(AutoPtr<IResults> in_results)
{
    return AutoPtr<Results>(new ResultsWrapper(in_results.Detach(), true));
}
}
}
