// What the scalar-function factory reads of an algebra call: the factory is part of the
// execution tree, which does not read algebra trees, so this part lives with the materializer.
#include "SQLEngine/ETree/Value/ScalarFunctions/ETScalarFnFactory.h"

#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEScalarFn.h"
#include "SQLEngine/AETree/Value/AEValueList.h"

namespace Talvo
{
namespace SQLEngine
{
Support::SharedPtr<ETValueExpr> ETScalarFnFactory::MakeNewScalarFn(AEScalarFn& in_node,
                                                                   DSIExtExecutorContext& in_context,
                                                                   Support::AutoPtr<ETValueList>& io_arguments)
{
    Call call = {in_node.GetScalarFnID(), in_node.GetMetadata(), in_node.GetExpectedArgMetadata(), nullptr,
                 Support::talvo_wstring()};
    AEValueExpr* first = (in_node.HasArguments() && (in_node.GetArguments()->GetChildCount() > 0))
                             ? in_node.GetArguments()->GetChild(0)->GetAsValueExpr()
                             : nullptr;
    if (SE_FN_LENGTH == call.m_id)
    {
        TALVO_ASSERT(first);
        call.m_firstArgumentAsWritten = first->GetMetadata();
    }
    else if (SE_FN_EXTRACT == call.m_id)
    {
        TALVO_ASSERT(first);
        call.m_extractField = first->GetAsLiteral()->GetLiteralValue();
    }
    return MakeNewScalarFn(call, in_context, io_arguments);
}
}
}
