#include "SQLEngine/Materializer/ETAlgebraResultFactory.h"

#include "DSI/Core/IParameterSource.h"
#include "SQLEngine/AEOptimizer/AETalvoOptimizer.h"
#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"
#include "SQLEngine/AETree/Statement/AEStatement.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/ETree/ETTreeLog.h"
#include "SQLEngine/Materializer/ETMaterializer.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <map>
#include <string>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
// A return value is bound as an output on both sides.
talvo_int32 BindingDirection(talvo_int32 in_type)
{
    return (DSI::PARAMETER_TYPE_RETURN_VALUE == in_type) ? DSI::PARAMETER_TYPE_OUTPUT : in_type;
}

[[noreturn]] void ThrowParameterError(SESqlErrorType in_code, size_t in_value)
{
    TALVO_THROW(SESqlErrorException(SESqlError(in_code),
                                    {Support::talvo_wstring(std::to_string(in_value).c_str())}));
}

template <class Visit>
void ForEachSource(const std::vector<DSI::IParameterSource*>& in_inputs,
                   const std::vector<DSI::IParameterSource*>& in_outputs, Visit in_visit)
{
    for (DSI::IParameterSource* source : in_inputs)
    {
        in_visit(source);
    }
    for (DSI::IParameterSource* source : in_outputs)
    {
        in_visit(source);
    }
}

Support::AutoPtr<Support::SqlTypeMetadata> CopyOfType(DSI::IParameterSource& in_source)
{
    return in_source.GetMetadata()->Clone();
}
}  // namespace

void ETAlgebraResultFactory::SetParameterVariabilty(const std::vector<AEParameter*>& in_parameters,
                                                    bool in_varies)
{
    for (AEParameter* param : in_parameters)
    {
        TALVO_ASSERT(param);
        param->SetValueVariesDuringExecution(in_varies);
    }
}

void ETAlgebraResultFactory::UpdateParameters(const std::vector<DSI::IParameterSource*>& in_inputs,
                                              const std::vector<DSI::IParameterSource*>& in_outputs,
                                              const PushedParamSet* in_pushedData,
                                              bool in_firstTime, bool in_executedBefore,
                                              AENode& in_statement)
{
    if (!in_firstTime)
    {
        CheckAndResetDefaultParameters(in_inputs, in_outputs, Parameters());
        UpdateAEParameters(in_inputs, in_outputs, in_pushedData, false, in_executedBefore);
        return;
    }
    ValidateParameterTypes(in_inputs, in_outputs);
    UpdateAEParameters(in_inputs, in_outputs, in_pushedData, true, in_executedBefore);
    if (!m_executorContext.GetDataEngineContext()->GetParameters().empty())
    {
        UpdateAETrees(in_statement);
    }
}

const std::vector<AEParameter*>& ETAlgebraResultFactory::Parameters() const
{
    return m_executorContext.GetDataEngineContext()->GetNonDefaultParameters();
}

AEParameter* ETAlgebraResultFactory::NumberedParameter(
    DSI::IParameterSource* in_source, const std::vector<AEParameter*>& in_parameters) const
{
    TALVO_ASSERT(in_source);
    // Number 0 wraps round to the largest position, so it is refused with the others.
    const talvo_uint16 position = static_cast<talvo_uint16>(in_source->GetParameterNumber() - 1);
    if (position >= in_parameters.size())
    {
        ThrowParameterError(SE_ERR_INVALID_NUM_PARAMS, in_parameters.size());
    }
    return in_parameters[position];
}

void ETAlgebraResultFactory::ValidateParameterTypes(
    const std::vector<DSI::IParameterSource*>& in_inputs,
    const std::vector<DSI::IParameterSource*>& in_outputs)
{
    const std::vector<AEParameter*>& parameters = Parameters();
    ForEachSource(in_inputs, in_outputs,
                  [&](DSI::IParameterSource* in_source)
                  { ValidateParameterType(in_source, NumberedParameter(in_source, parameters)); });
}

void ETAlgebraResultFactory::ValidateParameterType(DSI::IParameterSource* in_paramSource,
                                                   AEParameter* in_dsiParameter)
{
    TALVO_ASSERT(in_paramSource);
    TALVO_ASSERT(in_dsiParameter);
    const talvo_int32 declared = BindingDirection(in_dsiParameter->GetParameterType());
    const talvo_int32 bound = BindingDirection(in_paramSource->GetParameterType());
    CheckAndResetDefaultParameter(in_paramSource, in_dsiParameter);
    if ((declared != bound) && (DSI::PARAMETER_TYPE_INPUT_OUTPUT != bound))
    {
        TALVO_THROW(DSI::DSIException(
            Support::DIAG_INVALID_PARAM_TYPE,
            Support::LocalizableDiagnostic(
                Support::DSI_ERROR, L"IncompatibleParameterTypes",
                Support::LocalizableStringVecBuilder(1)
                    .AddParameter(std::to_string(in_paramSource->GetParameterNumber()))
                    .GetParameters())));
    }
}

void ETAlgebraResultFactory::CheckAndResetDefaultParameters(
    const std::vector<DSI::IParameterSource*>& in_inputs,
    const std::vector<DSI::IParameterSource*>& in_outputs,
    const std::vector<AEParameter*>& in_parameters)
{
    ForEachSource(
        in_inputs, in_outputs,
        [&](DSI::IParameterSource* in_source)
        { CheckAndResetDefaultParameter(in_source, NumberedParameter(in_source, in_parameters)); });
}

void ETAlgebraResultFactory::CheckAndResetDefaultParameter(DSI::IParameterSource* in_paramSource,
                                                           AEParameter* in_aeParameter)
{
    TALVO_ASSERT(in_paramSource);
    TALVO_ASSERT(in_aeParameter);
    const bool marker = in_paramSource->IsInputDefaultValue();
    const talvo_int32 type = in_aeParameter->GetParameterType();
    bool useDefault = false;
    if (DSI::PARAMETER_TYPE_INPUT_OUTPUT == type)
    {
        useDefault = marker || in_aeParameter->UseDefaultValue();
    }
    else if (marker)
    {
        if (DSI::PARAMETER_TYPE_OUTPUT == type)
        {
            ThrowParameterError(SE_ERR_INVALID_DEFAULT_PARAM, in_aeParameter->GetIndex() - 1);
        }
        useDefault = true;
    }
    if (useDefault && !in_aeParameter->HasDefaultValue())
    {
        ThrowParameterError(SE_ERR_PARAM_HAS_NO_DEFAULT, in_aeParameter->GetIndex() - 1);
    }
    // The execution tree reads the decision from its parameter data, by marker index.
    in_aeParameter->SetUseDefaultValue(useDefault);
}

void ETAlgebraResultFactory::UpdateAEParameters(
    const std::vector<DSI::IParameterSource*>& in_inputs,
    const std::vector<DSI::IParameterSource*>& in_outputs, const PushedParamSet* in_pushedData,
    bool in_firstTime, bool in_executedBefore)
{
    for (AEParameter* param : Parameters())
    {
        const talvo_int32 type = param->GetParameterType();
        if ((DSI::PARAMETER_TYPE_INPUT == type) || (DSI::PARAMETER_TYPE_INPUT_OUTPUT == type))
        {
            DSI::IParameterSource* source = GetParameterSource(in_inputs, param->GetIndex());
            if (!in_executedBefore || (in_firstTime && source->HasBindingChanged()))
            {
                param->SetMetadata(CopyOfType(*source));
            }
            if (!(source->IsPushedValue() && param->UseDefaultValue()) &&
                !source->IsInputDefaultValue())
            {
                const auto pushed = (nullptr == in_pushedData)
                                        ? PushedParamSet::const_iterator()
                                        : in_pushedData->find(param->GetIndex());
                if ((nullptr != in_pushedData) && (in_pushedData->end() != pushed) &&
                    !pushed->second.empty())
                {
                    TALVO_ASSERT(source->IsPushedValue());
                    param->SetInputData(pushed->second.front().m_data.Get(),
                                        pushed->second.front().m_length);
                }
                else
                {
                    TALVO_ASSERT(!source->IsPushedValue());
                    talvo_uint32 length = 0;
                    const void* data = source->IsNull() ? nullptr : source->GetInputData(length);
                    param->SetInputData(data, length);
                }
            }
        }
        if (DSI::PARAMETER_TYPE_INPUT != type)
        {
            DSI::IParameterSource* source = GetParameterSource(in_outputs, param->GetIndex());
            if (in_firstTime && (DSI::PARAMETER_TYPE_INPUT_OUTPUT != type) &&
                source->HasBindingChanged())
            {
                param->SetMetadata(CopyOfType(*source));
            }
            param->SetOutputData(*source->GetSqlDataForOutput());
        }
    }
}

void ETAlgebraResultFactory::UpdateAETrees(AENode& in_statement)
{
    // Each node's direct dependencies, keyed by node; the marks say what is still to order.
    enum Mark
    {
        UNVISITED,
        IN_PROGRESS
    };
    std::map<AENode*, std::vector<AENode*>> dependencies;
    std::map<AENode*, Mark> marks;
    std::vector<AENode*> pending(1, &in_statement);
    while (!pending.empty())
    {
        AENode* node = pending.back();
        pending.pop_back();
        if (!marks.emplace(node, UNVISITED).second)
        {
            continue;
        }
        node->GetDirectDependencies(dependencies[node]);
        for (size_t i = 0; i < node->GetChildCount(); ++i)
        {
            pending.push_back(node->GetChild(i));
        }
    }

    // Depth first without recursion: a frame is a node and the next dependency to visit.
    std::vector<AENode*> ordered;
    std::vector<std::pair<AENode*, size_t>> frames;
    while (!marks.empty())
    {
        frames.emplace_back(marks.begin()->first, 0);
        while (!frames.empty())
        {
            AENode* node = frames.back().first;
            size_t& next = frames.back().second;
            const auto mark = marks.find(node);
            if (0 == next)
            {
                if (marks.end() == mark)
                {
                    frames.pop_back();
                    continue;
                }
                if (IN_PROGRESS == mark->second)
                {
                    AE_THROW_INVALID_AET();
                }
                mark->second = IN_PROGRESS;
            }
            const std::vector<AENode*>& direct = dependencies[node];
            if (next < direct.size())
            {
                frames.emplace_back(direct[next++], 0);
                continue;
            }
            marks.erase(node);
            ordered.push_back(node);
            frames.pop_back();
        }
    }

    DSIExtDataEngineContext& context = *m_executorContext.GetDataEngineContext();
    bool fromParameter = false;
    for (AENode* node : ordered)
    {
        fromParameter = fromParameter || (AE_NT_VX_PARAMETER == node->GetNodeType());
        if (fromParameter)
        {
            node->UpdateMetadata(context);
        }
    }
}

DSI::IParameterSource* ETAlgebraResultFactory::GetParameterSource(
    const std::vector<DSI::IParameterSource*>& in_sources, talvo_uint16 in_index)
{
    for (DSI::IParameterSource* source : in_sources)
    {
        if (in_index == source->GetParameterNumber())
        {
            return source;
        }
    }
    SE_THROW_INVALID_ARG();
}

void ETAlgebraResultFactory::SetDataNeededAll(AEStatement* in_node)
{
    TALVO_ASSERT(in_node);
    for (AENamedRelationalExpr* relation : in_node->GetReferencedNamedRelations())
    {
        for (AEColumn* column : relation->GetReferencedColumns())
        {
            column->GetNamedRelationalExpr()->SetDataNeeded(column->GetColumnNumInNamedRelation(), true);
        }
    }
    if ((AE_NT_STMT_QUERY == in_node->GetNodeType()) &&
        (AE_NT_RX_TABLE == in_node->GetChild(0)->GetNodeType()))
    {
        AERelationalExpr* table = in_node->GetChild(0)->GetAsRelationalExpr();
        for (talvo_uint16 i = 0; i < table->GetColumnCount(); ++i)
        {
            table->SetDataNeeded(i, true);
        }
    }
}

void ETAlgebraResultFactory::OptimizeTree(AEStatement& io_tree, unsigned long in_parameterSetCount,
                                          const std::vector<AEParameter*>& in_varying)
{
    // Varying values are not folded into the tree that several sets share.
    SetParameterVariabilty(in_varying, true);
    SetDataNeededAll(&io_tree);
    AETalvoOptimizer(m_executorContext, in_parameterSetCount).Optimize(&io_tree);
    SetParameterVariabilty(in_varying, false);
    io_tree.Validate();
    SetDataNeededAll(&io_tree);
}

Support::talvo_wstring ETAlgebraResultFactory::DumpETree(ETNode* in_tree)
{
    if (nullptr == in_tree)
    {
        SE_THROW_INVALID_OPR("GetETreeLog");
    }
    return ETTreeLog(Support::talvo_wstring(L"ETree.log")).DumpToString(in_tree);
}

Support::AutoPtr<ETMaterializer> ETAlgebraResultFactory::CreateMaterializer() const
{
    return m_executorContext.CreateMaterializer();
}
}  // namespace SQLEngine
}  // namespace Talvo
