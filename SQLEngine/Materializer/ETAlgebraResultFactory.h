#pragma once
// The result factory of a statement's algebra tree: binds the application's parameters to the
// tree and readies the tree for the optimizer, for the factories of each statement kind.

#include "SQLEngine/DSIExt/PushedParamData.h"
#include "SQLEngine/ETree/ETResultFactory.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
class AENode;
class AEParameter;
class AEStatement;
class ETMaterializer;
class ETNode;

class ETAlgebraResultFactory : public ETResultFactory
{
protected:
    using ETResultFactory::ETResultFactory;

    /// Marks each parameter as varying during execution, so that the optimizer keeps it.
    static void SetParameterVariabilty(const std::vector<AEParameter*>& in_parameters,
                                       bool in_varies);

    /// Binds the sources of one parameter set: checked and typed on the first time, only
    /// their defaults and values afterwards.
    void UpdateParameters(const std::vector<DSI::IParameterSource*>& in_inputs,
                          const std::vector<DSI::IParameterSource*>& in_outputs,
                          const PushedParamSet* in_pushedData, bool in_firstTime,
                          bool in_executedBefore, AENode& in_statement);

    void ValidateParameterTypes(const std::vector<DSI::IParameterSource*>& in_inputs,
                                const std::vector<DSI::IParameterSource*>& in_outputs);

    void ValidateParameterType(DSI::IParameterSource* in_paramSource, AEParameter* in_dsiParameter);

    void CheckAndResetDefaultParameters(const std::vector<DSI::IParameterSource*>& in_inputs,
                                        const std::vector<DSI::IParameterSource*>& in_outputs,
                                        const std::vector<AEParameter*>& in_parameters);

    /// Decides whether the parameter takes its default for this set.
    void CheckAndResetDefaultParameter(DSI::IParameterSource* in_paramSource,
                                       AEParameter* in_aeParameter);

    void UpdateAEParameters(const std::vector<DSI::IParameterSource*>& in_inputs,
                            const std::vector<DSI::IParameterSource*>& in_outputs,
                            const PushedParamSet* in_pushedData, bool in_firstTime,
                            bool in_executedBefore);

    /// Derives again the metadata of every node that depends on a parameter, dependencies first.
    void UpdateAETrees(AENode& in_statement);

    /// The first source numbered in_index; none raises SEInvalidArgumentException.
    static DSI::IParameterSource* GetParameterSource(
        const std::vector<DSI::IParameterSource*>& in_sources, talvo_uint16 in_index);

    /// Marks the columns that execution must fetch.
    static void SetDataNeededAll(AEStatement* in_node);

    /// Readies a tree for the materializer: the columns it fetches, optimized for
    /// in_parameterSetCount sets with in_varying marked as varying meanwhile, validated.
    void OptimizeTree(AEStatement& io_tree, unsigned long in_parameterSetCount,
                      const std::vector<AEParameter*>& in_varying = {});

    /// The tree as GetETreeLog gives it; none yet raises SEInvalidOperationException.
    static Support::talvo_wstring DumpETree(ETNode* in_tree);

    /// The query executor's materializer, owned by the caller.
    Support::AutoPtr<ETMaterializer> CreateMaterializer() const;

private:
    const std::vector<AEParameter*>& Parameters() const;

    /// The parameter a source numbers; a number outside 1 to the count is refused.
    AEParameter* NumberedParameter(DSI::IParameterSource* in_source,
                                   const std::vector<AEParameter*>& in_parameters) const;
};
}  // namespace SQLEngine
}  // namespace Talvo
