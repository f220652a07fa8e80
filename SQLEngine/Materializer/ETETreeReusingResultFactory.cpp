/*
 * Runs a statement's parameter sets on one execution tree that is built for the first set and then
 * only fed new values. Execute decides whether the tree of an earlier execution may stay, but
 * building or refreshing waits for ExecuteCurrentParameterSet, since the parameter sources arrive
 * there. The tree and the parameter slots belong to the factory, so an Execution must not outlive
 * it. The subclass's begin hook runs once the tree exists, each set then goes to its execute hook,
 * and a begun execution is ended through the factory, at the latest by the destructor.
 */
#include "SQLEngine/Materializer/ETETreeReusingResultFactory.h"

#include "DSI/Core/IParameterSource.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Statement/AEStatement.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/ETree/ETParameterData.h"
#include "SQLEngine/ETree/Statement/ETStatement.h"
#include "SQLEngine/Materializer/ETExecutionHandles.h"
#include "SQLEngine/Materializer/ETMaterializer.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Tools/TalvoTrace.h"

#include <set>

namespace Talvo
{
namespace SQLEngine
{
ETETreeReusingResultFactory::Execution::Execution(ETETreeReusingResultFactory& in_factory,
                                                  size_t in_parameterSetCount,
                                                  DSIExtExecutionContext& in_context)
    : ETResultFactory::Execution(in_factory, in_parameterSetCount),
      m_context(in_context),
      m_begun(false)
{
}

ETETreeReusingResultFactory::Execution::~Execution()
{
    // An exception must not leave a destructor, which would terminate the program. The subclass's
    // part of the execution is already destroyed here, so a DoEndExecution reached this way can
    // rely only on the base part.
    try
    {
        EndExecution();
    }
    catch (const std::exception& e)
    {
        TALVO_TRACE(1, "Exception: %s", e.what());
    }
    catch (...)
    {
        TALVO_TRACE(1, "Exception");
    }
}

ETETreeReusingResultFactory& ETETreeReusingResultFactory::Execution::GetReusingFactory() const
{
    return static_cast<ETETreeReusingResultFactory&>(GetParentFactory());
}

void ETETreeReusingResultFactory::Execution::ExecuteCurrentParameterSet(
    size_t in_parameterSet, const std::vector<DSI::IParameterSource*>& in_inputs,
    const std::vector<DSI::IParameterSource*>& in_outputs, const PushedParamSet* in_pushedData)
{
    TALVO_ASSERT(in_parameterSet);
    // Sets are numbered from 1 here and from 0 in the hook: with 3 sets, 1 to 3 are accepted and
    // passed on as 0 to 2.
    if (in_parameterSet > GetNumParameterSets())
    {
        SE_THROW_INVALID_OPR("ExecuteCurrentParameterSet");
    }
    ETETreeReusingResultFactory& factory = GetReusingFactory();
    // A tree kept by Execute is refreshed even for the first set of a new execution.
    if (factory.m_materializedStmt.IsNull())
    {
        factory.MaterializeETree(in_inputs, in_outputs, in_pushedData);
    }
    else
    {
        UpdateETParameters(in_inputs, in_pushedData, factory.m_parameterDatas);
    }
    TALVO_ASSERT(!factory.m_materializedStmt.IsNull());
    if (!m_begun)
    {
        // The flag is set only after the hook returns: if it throws, EndExecution has nothing to
        // end and the next set begins again.
        DoBeginExecution();
        m_begun = true;
    }
    DoExecuteCurrentParameterSet(in_parameterSet - 1);
}

void ETETreeReusingResultFactory::Execution::EndExecution()
{
    if (m_begun)
    {
        // Cleared first: a failing end is not retried by the destructor.
        m_begun = false;
        // The end hook is on the factory because a virtual call on the execution itself would not
        // reach the subclass from the base destructor.
        GetReusingFactory().DoEndExecution(*this);
    }
}

ETETreeReusingResultFactory::ETETreeReusingResultFactory(AEStatement& in_statement,
                                                         DSIExtExecutorContext& in_context,
                                                         bool in_rowCountsCoalesced,
                                                         bool in_resultSetsCoalesced)
    : ETAlgebraResultFactory(in_context, in_rowCountsCoalesced, in_resultSetsCoalesced),
      m_statement(in_statement)
{
}

AEStatement& ETETreeReusingResultFactory::GetMaterializedTree() const
{
    return m_clonedStmt.IsNull() ? m_statement : *m_clonedStmt;
}

Support::talvo_wstring ETETreeReusingResultFactory::GetETreeLog()
{
    return DumpETree(m_materializedStmt.Get());
}

Support::AutoPtr<ETResultFactory::Execution> ETETreeReusingResultFactory::Execute(
    size_t in_parameterSetCount, bool in_bindingsChanged, DSIExtExecutionContext& in_context)
{
    if (0 == in_parameterSetCount)
    {
        SE_THROW_INVALID_ARG();
    }
    // The count must match because the optimizer was given it. After a run of 10 sets, another 10
    // with unchanged bindings keep the tree, while 5 sets discard it. Running 1 set after 1 set
    // keeps it only for a statement without parameters.
    const bool keep = (in_parameterSetCount == m_parameterSetCount) && !in_bindingsChanged &&
                      !(HasParameters() && (1 == in_parameterSetCount));
    if (!keep)
    {
        DiscardETree();
    }
    m_parameterSetCount = in_parameterSetCount;
    return Support::AutoPtr<ETResultFactory::Execution>(
        DoExecute(in_parameterSetCount, in_context).Detach());
}

void ETETreeReusingResultFactory::DiscardETree()
{
    // The execution tree goes before the algebra tree it was built from. The raw pointers must go
    // too: they point at data the algebra tree holds, and MaterializeETree asserts that the vector
    // is empty.
    m_materializedStmt = Support::SharedPtr<ETStatement>();
    m_clonedStmt.Clear();
    m_parameterDatas.clear();
}

void ETETreeReusingResultFactory::MaterializeETree(
    const std::vector<DSI::IParameterSource*>& in_inputs,
    const std::vector<DSI::IParameterSource*>& in_outputs, const PushedParamSet* in_pushedData)
{
    UpdateParameters(in_inputs, in_outputs, in_pushedData, true, m_hasExecuted, m_statement);
    m_statement.Reset();

    // The optimizer and the materializer rewrite the tree they get, so the prepared one stays as
    // the builder left it, except for a direct execution, which builds no second tree.
    DSIExtDataEngineContext& context = *m_executorContext.GetDataEngineContext();
    AEStatement* tree = &m_statement;
    std::vector<AEParameter*> parameters = context.GetNonDefaultParameters();
    if (!IsDirectExecute())
    {
        m_clonedStmt =
            Support::AutoPtr<AEStatement>(static_cast<AEStatement*>(m_statement.Clone()));
        tree = m_clonedStmt.Get();
        // The context's parameters are nodes of the prepared statement, while the optimizer needs
        // those of the copy, so they are matched by index. With indexes 1 and 3 collected, the
        // walk picks the copy's nodes for 1 and 3 and passes over one for 2.
        std::set<talvo_uint16> indexes;
        for (AEParameter* param : parameters)
        {
            indexes.insert(param->GetIndex());
        }
        parameters.clear();
        for (AETreeWalker walker(tree); walker.HasMore();)
        {
            AENode* node = walker.GetNext();
            if (AE_NT_VX_PARAMETER != node->GetNodeType())
            {
                continue;
            }
            AEParameter* param = node->GetAsValueExpr()->GetAsParameter();
            if (indexes.count(param->GetIndex()))
            {
                parameters.push_back(param);
            }
        }
    }

    // With a single set the optimizer gets an empty parameter list; Execute's refusal to keep such
    // a tree goes together with this.
    OptimizeTree(*tree, static_cast<unsigned long>(m_parameterSetCount),
                 (m_parameterSetCount > 1) ? parameters : std::vector<AEParameter*>());

    Support::SharedPtr<ETStatement> materialized = CreateMaterializer()->Materialize(tree);
    TALVO_ASSERT(!materialized.IsNull());

    TALVO_ASSERT(m_parameterDatas.empty());
    const AEStatement::ParameterDataMap& datas = tree->GetParameterDatas();
    if (!datas.empty())
    {
        // The map's last key is its highest, and slot n - 1 serves parameter n. Keys 1 and 3 give
        // three slots: 0 and 2 are filled, and 1 stays null because the tree has no data for
        // parameter 2.
        const talvo_uint16 highestParamNum = datas.rbegin()->first;
        m_parameterDatas.assign(highestParamNum, nullptr);
        for (const auto& entry : datas)
        {
            TALVO_ASSERT((entry.first > 0) && (entry.first <= highestParamNum));
            TALVO_ASSERT(!entry.second.IsNull());
            m_parameterDatas[entry.first - 1] = ETParameterDataOf(entry.second.Get());
        }
    }
    // Stored only after the steps that can fail, since a non-null statement tells
    // ExecuteCurrentParameterSet that tree and slots are ready to refresh.
    m_materializedStmt = materialized;
    LogETree(m_materializedStmt.Get());
    m_hasExecuted = true;
}

void ETETreeReusingResultFactory::UpdateETParameters(
    const std::vector<DSI::IParameterSource*>& in_inputs, const PushedParamSet* in_pushedParams,
    const std::vector<ETParameterData*>& in_parameterDatas)
{
    for (DSI::IParameterSource* source : in_inputs)
    {
        TALVO_ASSERT(source);
        const talvo_uint16 parameterNumber = source->GetParameterNumber();
        TALVO_ASSERT((parameterNumber > 0) && (parameterNumber <= in_parameterDatas.size()));
        // Sources are matched by number, not by their place in the list. A null slot means the
        // tree holds no data for that parameter.
        ETParameterData* data = in_parameterDatas[parameterNumber - 1];
        TALVO_ASSERT(data);
        if (source->IsInputDefaultValue())
        {
            data->SetIsDefaultValue(true);
        }
        else if (source->IsPushedValue())
        {
            TALVO_ASSERT(in_pushedParams);
            TALVO_ASSERT(in_pushedParams->count(parameterNumber));
            const PushedParamData& piece = in_pushedParams->at(parameterNumber).front();
            data->SetInputData(piece.m_data.Get(), piece.m_length);
        }
        else
        {
            talvo_uint32 length = 0;
            // Fetched before the call below because GetInputData fills in the length, and the
            // arguments of one call have no fixed order of evaluation. NULL is passed as a null
            // pointer with length 0.
            const void* input = source->IsNull() ? nullptr : source->GetInputData(length);
            data->SetInputData(input, length);
        }
    }
}
}  // namespace SQLEngine
}  // namespace Talvo
