// Making a parameter's data for the execution trees on the statement's first request.

#include "SQLEngine/Materializer/ETExecutionHandles.h"

#include "SQLEngine/AETree/Statement/AEStatement.h"

namespace Talvo
{
namespace SQLEngine
{
Support::SharedPtr<ETParameterData> ETGetOrCreateParameterData(AEStatement& in_statement,
                                                               AEParameter* in_parameter)
{
    // The statement knows only the general handle type, so the callback supplies the concrete
    // class when data has to be made.
    Support::SharedPtr<SEParameterDataHandle> data = in_statement.GetOrCreateParameterData(
        in_parameter,
        [](const void* in_input, talvo_uint32 in_length, bool in_isDefault, Support::SqlData* in_output) {
            return Support::SharedPtr<SEParameterDataHandle>(
                new ETParameterData(in_input, in_length, in_isDefault, in_output));
        });
    // The downcast relies on the statement's parameter data being made as ETParameterData; another
    // kind of handle stored there would break it.
    return Support::SharedPtr<ETParameterData>(ETParameterDataOf(data.Get()));
}
}
}
