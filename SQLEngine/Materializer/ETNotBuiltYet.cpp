#include "SQLEngine/Materializer/ETNotBuiltYet.h"

#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
void ETThrowNotBuiltYet(const char* in_operation, const char* in_file, int in_line)
{
    std::vector<Support::talvo_wstring> params = SEOperationFileAndLine(in_operation, in_file, in_line);
    params.insert(params.begin() + 1, Support::talvo_wstring(NOT_BUILT_YET_MARK));
    TALVO_THROW(SEInvalidOperationException(params));
}
}
}
