#include "SQLEngine/AEBuilder/Value/AEScalarFnMetadataFactory.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <atomic>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    std::atomic<AEScalarFnMetadataFactory::Rules*> s_scalarFnRules{nullptr};

    AEScalarFnMetadataFactory::Rules& InstalledScalarFnRules(const Support::talvo_wstring& in_scalarFnName)
    {
        AEScalarFnMetadataFactory::Rules* rules = s_scalarFnRules.load();
        if (nullptr == rules)
        {
            TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SCALAR_FN_NAME), {in_scalarFnName}));
        }
        return *rules;
    }
}

void AEScalarFnMetadataFactory::MakeNewMetadata(DSIExtDataEngineContext* in_context,
                                                const Support::talvo_wstring& in_scalarFnName,
                                                SEScalarFnID in_scalarFnID, AEValueList* in_arguments,
                                                Support::AutoPtr<Support::SqlTypeMetadata>& out_scalarMetadata,
                                                Support::AutoPtr<DSI::DSIColumnMetadata>& out_columnMetadata,
                                                std::vector<Support::SqlTypeMetadata*>& out_argsMetadata)
{
    TALVO_ASSERT(out_argsMetadata.size() <= 0);
    TALVO_ASSERT(out_scalarMetadata.IsNull());
    TALVO_ASSERT(out_columnMetadata.IsNull());
    InstalledScalarFnRules(in_scalarFnName)
        .MakeNewMetadata(in_context, in_scalarFnName, in_scalarFnID, in_arguments, out_scalarMetadata,
                         out_columnMetadata, out_argsMetadata);
}

void AEScalarFnMetadataFactory::ValidateMetadata(DSIExtDataEngineContext* in_context,
                                                 const Support::talvo_wstring& in_scalarFnName,
                                                 SEScalarFnID in_scalarFnID, AEValueList* in_arguments)
{
    InstalledScalarFnRules(in_scalarFnName).ValidateMetadata(in_context, in_scalarFnName, in_scalarFnID, in_arguments);
}

AEScalarFnMetadataFactory::Rules* AEScalarFnMetadataFactory::InstallRules(Rules* in_rules)
{
    return s_scalarFnRules.exchange(in_rules);
}
}
}
